// Times `importar` on a full monthly price list: the sample list repeated with new GGREM codes,
// registrations and EANs up to the size of a real one. Measures a new catalogue and the next
// month over it (every product matched, its old prices deciphered and compared), medians of
// several runs; then the same list as the published workbook (.xlsx, prices as number cells),
// beside the time of only unpacking its sheet, in the same run. Leaves the last catalogue in the
// folder for a start-up measurement. With --so-listas it writes the lists (both months' CSV and
// the workbook) and stops, for timing them as whole processes (bench/figuras.sh).
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "importacao/ImportadorCatalogo.h"
#include "importacao/LeitorCsv.h"
#include "importacao/PlanilhaXlsx.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"

namespace fs = std::filesystem;

namespace {

std::string conteudo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `linhas` rows: the sample's, then copies whose codes are replaced by new unique ones.
std::string listaGrande(size_t linhas, std::string& ultimaLinhaNova) {
    const std::string amostra = conteudo(EZOV_AMOSTRA_LISTA);
    std::istringstream entrada(amostra);
    LeitorCsv csv(entrada, ';');
    RegistroCsv r;
    csv.proximo(r);
    const std::vector<std::string> cabecalho = r.campos;
    auto coluna = [&](const char* nome) {
        return size_t(std::find(cabecalho.begin(), cabecalho.end(), std::string(nome)) - cabecalho.begin());
    };
    const size_t ggrem = coluna("CÓDIGO GGREM"), registro = coluna("REGISTRO"), ean = coluna("EAN 1");
    std::string texto = amostra.substr(0, amostra.find('\n') + 1);
    std::vector<std::pair<std::string, RegistroCsv>> linhasAmostra;
    size_t inicio = texto.size();
    while (csv.proximo(r)) {
        size_t fim = amostra.find('\n', inicio) + 1;
        linhasAmostra.emplace_back(amostra.substr(inicio, fim - inicio), r);
        inicio = fim;
    }
    for (size_t n = 0; n < linhas + 1; ++n) {
        const auto& [linha, campos] = linhasAmostra[n % linhasAmostra.size()];
        std::string nova = linha;
        if (n >= linhasAmostra.size()) {
            // Each code occurs once in its row, so it is replaced where it stands.
            char codigo[32];
            const std::pair<size_t, const char*> trocas[] = {{ggrem, "9%014zu"}, {registro, "8%012zu"}, {ean, "2%012zu"}};
            for (const auto& [c, formato] : trocas) {
                std::snprintf(codigo, sizeof codigo, formato, n);
                nova.replace(nova.find(campos.campos[c]), campos.campos[c].size(), codigo);
            }
        }
        if (n < linhas)
            texto += nova;
        else
            ultimaLinhaNova = nova;
    }
    return texto;
}

std::string xml(const std::string& texto) {
    std::string t;
    for (char c : texto) t += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return t;
}

// The list as a workbook: two institutional lines, then its rows; prices as number cells, texts
// as inline strings.
void gravarXlsx(const fs::path& arquivo, const std::string& lista) {
    std::istringstream entrada(lista);
    LeitorCsv csv(entrada, ';');
    RegistroCsv r;
    std::string planilha = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
                           "spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                           "LISTA DE PREÇOS</t></is></c></row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>"
                           "Publicada em 20/06/2026</t></is></c></row>";
    for (size_t linha = 4; csv.proximo(r); ++linha) {
        planilha += "<row r=\"" + std::to_string(linha) + "\">";
        for (std::string& v : r.campos) {
            const bool numero = linha > 4 && v.find_first_not_of("0123456789,") == std::string::npos;
            if (v.empty()) {
                planilha += "<c/>";  // holds the column's place: the cells carry no reference
            } else if (numero) {
                std::replace(v.begin(), v.end(), ',', '.');
                planilha += "<c><v>" + v + "</v></c>";
            } else {
                planilha += "<c t=\"inlineStr\"><is><t>" + xml(v) + "</t></is></c>";
            }
        }
        planilha += "</row>";
    }
    planilha += "</sheetData></worksheet>";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::pair<std::string, std::string> partes[] = {
        {"xl/workbook.xml", "<workbook xmlns:r=\"" + rel + "\"><sheets><sheet name=\"L\" sheetId=\"1\" r:id=\"rId1\"/>"
                            "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                                           "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", planilha},
    };
    int erro = 0;
    zip_t* zip = zip_open(arquivo.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    for (const auto& [nome, texto] : partes)
        zip_file_add(zip, nome.c_str(), zip_source_buffer(zip, texto.data(), texto.size(), 0), 0);
    zip_close(zip);
}

// Unpacks the first sheet and nothing more: the floor under any reading of the workbook.
size_t descompactarPlanilha(const fs::path& arquivo) {
    const std::string parte = partePrimeiraPlanilha(arquivo.string());
    zip_t* zip = zip_open(arquivo.c_str(), ZIP_RDONLY, nullptr);
    zip_file_t* f = zip_fopen(zip, parte.c_str(), 0);
    char bloco[1 << 16];
    size_t total = 0;
    for (zip_int64_t n; (n = zip_fread(f, bloco, sizeof bloco)) > 0;) total += size_t(n);
    zip_fclose(f);
    zip_discard(zip);
    return total;
}

double segundos(std::chrono::steady_clock::time_point inicio) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    xbase::useHugePageHeap();  // as the program's and the tool's main() do
    xbase::installMappingFaultHandler();
    fs::path pasta = fs::temp_directory_path() / "ezov-bench-importacao";
    size_t linhas = 25000;
    int repeticoes = 5;
    bool soListas = false;
    for (int i = 1; i < argc; ++i) {
        const std::string opcao = argv[i];
        const bool comValor = i + 1 < argc;
        if (opcao == "--so-listas") soListas = true;
        else if (opcao == "--pasta" && comValor) pasta = argv[++i];
        else if (opcao == "--linhas" && comValor) linhas = std::strtoul(argv[++i], nullptr, 10);
        else if (opcao == "--repeticoes" && comValor) repeticoes = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "uso: bench_importacao [--pasta DIR] [--linhas N] [--repeticoes R] [--so-listas]\n");
            return 2;
        }
    }
    fs::create_directories(pasta);
    std::string linhaNova;
    const std::string lista = listaGrande(linhas, linhaNova);
    const fs::path mes1 = pasta / "lista-mes1.csv", mes2 = pasta / "lista-mes2.csv";
    std::ofstream(mes1, std::ios::binary) << lista;
    std::ofstream(mes2, std::ios::binary) << lista << linhaNova;  // next month: one product more
    std::printf("lista de %zu linhas, %.1f MB\n", linhas, double(fs::file_size(mes1)) / 1e6);
    const fs::path xlsx = pasta / "lista-mes1.xlsx";
    gravarXlsx(xlsx, lista);
    if (soListas) {
        std::printf("listas em %s: %s, %s, %s\n", pasta.c_str(), mes1.filename().c_str(), mes2.filename().c_str(),
                    xlsx.filename().c_str());
        return 0;
    }

    const fs::path anterior = pasta / "anterior", catalogo = pasta / "catalogo";
    std::vector<double> novo, seguinte;
    ResumoImportacao resumo;
    for (int r = 0; r < repeticoes; ++r) {
        fs::remove_all(anterior);
        auto inicio = std::chrono::steady_clock::now();
        resumo = importarLista({mes1.string(), anterior.string(), 338, "JULHO/2026"});
        novo.push_back(segundos(inicio));

        fs::remove_all(catalogo);
        fs::copy(anterior, catalogo);
        inicio = std::chrono::steady_clock::now();
        resumo = importarLista({mes2.string(), catalogo.string(), 0, "AGOSTO/2026"});
        seguinte.push_back(segundos(inicio));
    }
    std::printf("catálogo novo: %zu produtos, mediana %.3f s (%d execuções)\n", linhas, mediana(novo), repeticoes);
    std::printf("mês seguinte: %zu produtos (%zu novo, %zu sem alteração), mediana %.3f s\n", resumo.produtos,
                resumo.novos, resumo.semAlteracao, mediana(seguinte));

    const fs::path deXlsx = pasta / "catalogo-xlsx";
    std::vector<double> desempacotar, importarXlsx;
    size_t bytesPlanilha = 0;
    for (int r = 0; r < repeticoes; ++r) {
        auto inicio = std::chrono::steady_clock::now();
        bytesPlanilha = descompactarPlanilha(xlsx);
        desempacotar.push_back(segundos(inicio));
        fs::remove_all(deXlsx);
        inicio = std::chrono::steady_clock::now();
        resumo = importarLista({xlsx.string(), deXlsx.string(), 338, "JULHO/2026"});
        importarXlsx.push_back(segundos(inicio));
    }
    std::printf("pasta de trabalho: %.1f MB (planilha de %.1f MB descompactada)\n", double(fs::file_size(xlsx)) / 1e6,
                double(bytesPlanilha) / 1e6);
    std::printf("  só descompactar a planilha: mediana %.3f s\n", mediana(desempacotar));
    std::printf("  importar a pasta de trabalho: %zu produtos, mediana %.3f s\n", resumo.produtos, mediana(importarXlsx));
    std::printf("catálogo do mês seguinte em %s\n", catalogo.c_str());
    return 0;
}
