// Times `importar` on a full monthly price list: the sample list repeated with new GGREM codes,
// registrations and EANs up to the size of a real one. Measures a new catalogue and the next
// month over it (every product matched, its old prices deciphered and compared), medians of
// several runs. Leaves the last catalogue in the folder for a start-up measurement.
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

#include "tools/ImportadorCatalogo.h"
#include "tools/LeitorCsv.h"
#include "xbase/huge_pages.h"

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
    fs::path pasta = fs::temp_directory_path() / "ezov-bench-importacao";
    size_t linhas = 25000;
    int repeticoes = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opcao = argv[i];
        if (opcao == "--pasta") pasta = argv[i + 1];
        else if (opcao == "--linhas") linhas = std::strtoul(argv[i + 1], nullptr, 10);
        else if (opcao == "--repeticoes") repeticoes = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "uso: bench_importacao [--pasta DIR] [--linhas N] [--repeticoes R]\n");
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
    std::printf("catálogo do mês seguinte em %s\n", catalogo.c_str());
    return 0;
}
