// The reading of the official list against damaged and hostile files: a workbook that fails its
// checksum, one-bit flips, bombs, deep nesting, long texts, rows before the header, malformed
// shared-string indexes and lists that are not files, each refused in one line of Portuguese with
// the catalogue byte for byte as it was; a list through a pipe; the reading's progress and cancel.
#include <gtest/gtest.h>
#include <zip.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/Texto1252.h"
#include "importacao/AcompanhamentoImportacao.h"
#include "importacao/LeitorCsv.h"
#include "importacao/ListaPrecos.h"
#include "importacao/PlanilhaXlsx.h"
#include "tests/support/RetratoPasta.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ExecucaoFerramenta.h"

namespace fs = std::filesystem;

namespace {

const std::string kAmostra = std::string(EZOV_DADOS_TESTE) + "/lista-precos-amostra.csv";
const std::string kPlanilha = "xl/worksheets/sheet1.xml";

void gravarArquivo(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// The sample's header and its first `n` rows.
std::vector<std::vector<std::string>> amostra(size_t n) {
    std::ifstream texto(kAmostra, std::ios::binary);
    LeitorCsv csv(texto, ';');
    std::vector<std::vector<std::string>> linhas;
    for (RegistroCsv r; linhas.size() <= n && csv.proximo(r);) linhas.push_back(r.campos);
    return linhas;
}

std::string xml(const std::string& texto) {
    std::string t;
    for (char c : texto) t += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return t;
}

// Rows as the <row> elements of a sheet, every text an inline string, from row `primeira`.
std::string linhasXml(const std::vector<std::vector<std::string>>& linhas, size_t primeira = 1) {
    std::string s;
    for (size_t l = 0; l < linhas.size(); ++l) {
        s += "<row r=\"" + std::to_string(primeira + l) + "\">";
        for (const std::string& campo : linhas[l])
            s += campo.empty() ? "<c/>" : "<c t=\"inlineStr\"><is><t>" + xml(campo) + "</t></is></c>";
        s += "</row>";
    }
    return s;
}

const std::string kAntesDasLinhas =
    "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const std::string kDepoisDasLinhas = "</sheetData></worksheet>";

// A sheet of a few rows followed by `tamanho` blank bytes, made as libzip packs it: a bomb that
// takes no memory to build, and none of the time of parsing what the reader need only count.
zip_source_t* planilhaEnorme(zip_t* zip, const std::string& planilha, uint64_t tamanho) {
    struct Gerador {
        Gerador(const std::string& p, uint64_t t) : planilha(p), tamanho(t) { zip_error_init(&erro); }
        std::string planilha, brancos = std::string(65536, ' ');
        uint64_t tamanho, lido = 0;
        zip_error_t erro;

        // Copies the bytes from `lido` on; 0 at the end.
        size_t copiar(char* destino, size_t n) {
            std::string_view pedaco;
            if (lido < planilha.size())
                pedaco = std::string_view(planilha).substr(lido);
            else if (lido < planilha.size() + tamanho)
                pedaco = std::string_view(brancos).substr(0, std::min<uint64_t>(brancos.size(), planilha.size() + tamanho - lido));
            n = std::min(n, pedaco.size());
            if (n > 0) std::memcpy(destino, pedaco.data(), n);
            lido += n;
            return n;
        }
    };
    auto* g = new Gerador(planilha, tamanho);
    auto gerar = [](void* estado, void* dados, zip_uint64_t n, zip_source_cmd_t comando) -> zip_int64_t {
        auto* g = static_cast<Gerador*>(estado);
        switch (comando) {
        case ZIP_SOURCE_OPEN:
            g->lido = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            zip_uint64_t feitos = 0;
            for (size_t k; feitos < n && (k = g->copiar(static_cast<char*>(dados) + feitos, n - feitos)) > 0;) feitos += k;
            return zip_int64_t(feitos);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            zip_stat_init(static_cast<zip_stat_t*>(dados));
            return sizeof(zip_stat_t);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&g->erro, dados, n);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&g->erro);
            delete g;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&g->erro, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    };
    return zip_source_function(zip, gerar, g);
}

// A workbook of one sheet: `linhas` inside its <sheetData>, `textos` the shared strings' <si>
// elements; the sheet stored or deflated as `metodo` says, `bomba` blank bytes after it.
struct PastaDeTrabalho {
    std::string linhas, textos;
    zip_int32_t metodo = ZIP_CM_DEFLATE;
    uint64_t bomba = 0;

    std::string planilha() const { return kAntesDasLinhas + linhas + kDepoisDasLinhas; }

    void gravar(const fs::path& arquivo) const {
        const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        const std::vector<std::pair<std::string, std::string>> partes = {
            {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns:r=\"" + rel +
                                    "\"><sheets><sheet name=\"Lista\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<?xml version=\"1.0\"?><Relationships>"
             "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
            {"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst>" + textos + "</sst>"},
            {kPlanilha, planilha()},
        };
        int erro = 0;
        zip_t* zip = zip_open(arquivo.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
        ASSERT_NE(zip, nullptr);
        for (const auto& [nome, texto] : partes) {
            zip_source_t* fonte = bomba && nome == kPlanilha ? planilhaEnorme(zip, texto, bomba)
                                                             : zip_source_buffer(zip, texto.data(), texto.size(), 0);
            const zip_int64_t i = zip_file_add(zip, nome.c_str(), fonte, 0);
            ASSERT_GE(i, 0);
            // Level 1: the bomb's quarter of a gigabyte is packed in a moment.
            ASSERT_EQ(zip_set_file_compression(zip, zip_uint64_t(i), nome == kPlanilha ? metodo : ZIP_CM_DEFLATE, 1), 0);
        }
        ASSERT_EQ(zip_close(zip), 0);
    }
};

PastaDeTrabalho listaBoa(size_t linhas = 100) { return {linhasXml(amostra(linhas)), ""}; }

// Where the packed bytes of the part `nome` lie in the container: after its local header.
std::pair<size_t, size_t> dadosDaParte(const std::string& zip, const std::string& nome) {
    auto numero = [&](size_t p, int bytes) {
        size_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(zip[p + size_t(i)]);
        return v;
    };
    for (size_t p = 0; (p = zip.find("PK\x03\x04", p)) != std::string::npos; ++p) {
        const size_t tamanhoNome = numero(p + 26, 2), extra = numero(p + 28, 2);
        if (zip.compare(p + 30, tamanhoNome, nome) == 0) return {p + 30 + tamanhoNome + extra, numero(p + 18, 4)};
    }
    throw std::runtime_error("sem a parte " + nome);
}

// The container with the size `nome` declares unpacked replaced in both of its headers.
std::string comTamanhoDeclarado(std::string zip, const std::string& nome, uint32_t tamanho) {
    auto gravar = [&](size_t p) {
        for (int i = 0; i < 4; ++i) zip[p + size_t(i)] = char((tamanho >> (8 * i)) & 0xFF);
    };
    gravar(zip.rfind("PK\x03\x04", dadosDaParte(zip, nome).first) + 22);
    for (size_t p = 0; (p = zip.find("PK\x01\x02", p)) != std::string::npos; ++p)
        if (zip.compare(p + 46, nome.size(), nome) == 0) gravar(p + 24);
    return zip;
}

// A refusal speaks Portuguese: no exception's name, none of libzip's or Qt's English.
void esperarSoPortugues(const std::string& erro, const std::string& caso) {
    for (const char* ingles : {"std::", "error", "Error", "zip archive", "Premature", "bad_alloc", "such file"})
        EXPECT_FALSE(contem(erro, ingles)) << caso << ": " << erro;
}

Execucao importar(const TempDir& dir, const std::string& lista, const fs::path& pasta) {
    return executar(dir, "importar --lista " + q(lista) + " --pasta " + q(pasta.string()));
}

class ListaDanificada : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(executar(dir_, "importar --lista " + q(kAmostra) + " --pasta " + q(pasta_.string()) + " --edicao 338").status, 0);
        antes_ = retratoPasta(pasta_);
    }

    struct Caso {
        std::string nome, lista, esperado;  // the file given as --lista, the words of its refusal
    };

    // Each list refused with status 2, in one line saying `esperado`, the catalogue untouched.
    void esperarRecusas(const std::vector<Caso>& casos) {
        for (const Caso& c : casos) {
            const Execucao r = importar(dir_, c.lista, pasta_);
            EXPECT_EQ(r.status, 2) << c.nome << "\n" << r.saida << r.erros;
            EXPECT_EQ(std::count(r.erros.begin(), r.erros.end(), '\n'), 1) << c.nome << ": " << r.erros;
            EXPECT_TRUE(contem(r.erros, c.esperado)) << c.nome << ": " << r.erros;
            esperarSoPortugues(r.erros, c.nome);
            EXPECT_TRUE(retratoPasta(pasta_) == antes_) << c.nome;
        }
    }

    std::string arquivo(const std::string& nome, const std::string& bytes) {
        gravarArquivo(dir_.path() / nome, bytes);
        return dir_.file(nome);
    }
    std::string arquivo(const std::string& nome, const PastaDeTrabalho& p) {
        p.gravar(dir_.path() / nome);
        return dir_.file(nome);
    }

    TempDir dir_;
    const fs::path pasta_ = dir_.path() / "catalogo";
    std::map<std::string, std::string> antes_;
};

// A stored sheet whose price was changed after its checksum was written imports no longer; the
// same workbook untouched does.
TEST_F(ListaDanificada, SomaDeVerificacaoQueNaoConfere) {
    PastaDeTrabalho guardada = listaBoa();
    guardada.metodo = ZIP_CM_STORE;
    const std::string boa = arquivo("boa.xlsx", guardada);
    std::string alterada = conteudoArquivo(boa);
    const auto [inicio, tamanho] = dadosDaParte(alterada, kPlanilha);
    const size_t preco = alterada.find("<t>50,28</t>", inicio);
    ASSERT_LT(preco, inicio + tamanho);
    alterada[preco + 3] = '9';

    esperarRecusas({{"preço alterado", arquivo("alterada.xlsx", alterada),
                     "pasta de trabalho danificada (a soma de verificação de xl/worksheets/sheet1.xml não confere): "
                     "baixe a lista de novo"}});
    const Execucao r = importar(dir_, boa, dir_.path() / "outro");
    EXPECT_EQ(r.status, 0) << r.erros;
}

// One bit flipped anywhere in the sheet's packed bytes, stored or deflated, is refused as damage;
// never read as another price.
TEST(ListaDanificadaBits, UmBitTrocadoNuncaViraOutroPreco) {
    TempDir dir;
    for (zip_int32_t metodo : {ZIP_CM_STORE, ZIP_CM_DEFLATE}) {
        PastaDeTrabalho p = listaBoa(8);
        p.metodo = metodo;
        p.gravar(dir.path() / "boa.xlsx");
        const std::string boa = conteudoArquivo(dir.path() / "boa.xlsx");
        const ListaPrecos lida = lerListaPrecos(dir.file("boa.xlsx"));
        ASSERT_EQ(lida.itens.size(), 8u);
        const auto [inicio, tamanho] = dadosDaParte(boa, kPlanilha);
        size_t recusadas = 0, trocas = 0;
        for (size_t k = 0; k < 160; ++k, ++trocas) {
            std::string trocada = boa;
            trocada[inicio + k * tamanho / 160] ^= char(1 << (k % 8));
            gravarArquivo(dir.path() / "trocada.xlsx", trocada);
            try {
                const ListaPrecos l = lerListaPrecos(dir.file("trocada.xlsx"));
                ASSERT_EQ(l.itens.size(), lida.itens.size()) << metodo << " byte " << k;
                for (size_t i = 0; i < l.itens.size(); ++i)
                    EXPECT_TRUE(l.itens[i].pf == lida.itens[i].pf && l.itens[i].pmc == lida.itens[i].pmc)
                        << metodo << " byte " << k << " linha " << i;
            } catch (const PlanilhaIlegivel& e) {
                ++recusadas;
                EXPECT_TRUE(contem(e.what(), "pasta de trabalho danificada")) << e.what();
                esperarSoPortugues(e.what(), "troca");
            }
        }
        // A stored sheet's checksum sees every flip; a deflated one may also flip a bit that
        // inflating ignores, and then reads the same.
        if (metodo == ZIP_CM_STORE) {
            EXPECT_EQ(recusadas, trocas);
        }
        EXPECT_GT(recusadas, trocas * 9 / 10) << "método " << metodo;
    }
}

// Workbooks past the bounds of a price list, or damaged in their container or XML.
TEST_F(ListaDanificada, PastasDeTrabalhoRecusadas) {
    // A quarter of a gigabyte of blanks packs into a few hundred kilobytes.
    PastaDeTrabalho bomba = listaBoa(3);
    bomba.bomba = PlanilhaXlsx::kMaiorParte;
    const std::string bombaBytes = conteudoArquivo(arquivo("bomba.xlsx", bomba));

    auto comLinha = [](const std::string& linha) { return PastaDeTrabalho{linhasXml(amostra(3)) + linha, ""}; };
    const std::string longo(100 * 1024, 'A');
    std::string encaixados;
    for (int i = 0; i < 100000; ++i) encaixados += "<x>";
    std::vector<std::vector<std::string>> antesDoCabecalho(100000, {"linha institucional"});
    std::vector<std::vector<std::string>> deslocado = amostra(3);
    for (auto& l : deslocado) l.insert(l.begin(), 300, "");

    esperarRecusas({
        {"bomba", dir_.file("bomba.xlsx"), "xl/worksheets/sheet1.xml descompactada passa de 256 MB"},
        // The bytes are counted as they are unpacked: a declared size is no guard.
        {"bomba com tamanho falso", arquivo("falso.xlsx", comTamanhoDeclarado(bombaBytes, kPlanilha, 4096)),
         "xl/worksheets/sheet1.xml descompactada passa de 256 MB"},
        {"elementos encaixados", arquivo("encaixados.xlsx", PastaDeTrabalho{encaixados, ""}),
         "a pasta de trabalho não é uma lista de preços (elementos encaixados em mais de 64 níveis em "
         "xl/worksheets/sheet1.xml)"},
        {"textos encaixados", arquivo("textos-encaixados.xlsx", PastaDeTrabalho{"", encaixados}),
         "elementos encaixados em mais de 64 níveis em xl/sharedStrings.xml"},
        {"célula longa", arquivo("celula.xlsx", comLinha(linhasXml({{longo}}, 9))),
         "um texto de xl/worksheets/sheet1.xml passa de 64 KB"},
        {"texto compartilhado longo", arquivo("compartilhado.xlsx", PastaDeTrabalho{"", "<si><t>" + longo + "</t></si>"}),
         "um texto de xl/sharedStrings.xml passa de 64 KB"},
        {"valor longo", arquivo("valor.xlsx", comLinha("<row r=\"9\"><c><v>" + std::string(100 * 1024, '7') + "</v></c></row>")),
         "passa de 64 KB"},
        {"atributo sem fim", arquivo("atributo.xlsx", comLinha("<row r=\"9\"><c r=\"" + std::string(1 << 20, 'A'))),
         "um texto de xl/worksheets/sheet1.xml passa de 64 KB"},
        {"linhas antes do cabeçalho",
         arquivo("antes.xlsx", PastaDeTrabalho{linhasXml(antesDoCabecalho) + linhasXml(amostra(3), 100001), ""}),
         "não é uma lista de preços: nenhuma das primeiras 200 linhas traz os nomes das colunas da lista"},
        {"cabeçalho além da coluna 256", arquivo("largo.xlsx", PastaDeTrabalho{linhasXml(deslocado), ""}),
         "não é uma lista de preços: nenhuma linha traz os nomes das colunas da lista"},
        {"coluna além do Excel", arquivo("coluna.xlsx", comLinha("<row r=\"9\"><c r=\"ZZZ9\"><v>1</v></c></row>")),
         "pasta de trabalho danificada (a linha 9 passa de 16384 colunas)"},
        {"XML malformado", arquivo("malformado.xlsx", comLinha("<row r=\"9\"><c></row>")),
         "pasta de trabalho danificada (XML inválido em xl/worksheets/sheet1.xml, linha 1): baixe a lista de novo"},
        {"não é zip", arquivo("nao-zip.xlsx", std::string("PK\x03\x04", 4) + std::string(3000, 'x')),
         "pasta de trabalho danificada (o arquivo está cortado ou não é um .xlsx): baixe a lista de novo"},
    });
}

// A shared string is cited by its index in plain digits; anything else is damage, never another
// text of the workbook.
TEST_F(ListaDanificada, IndicesDeTextoQueNaoSaoNumeros) {
    std::vector<std::vector<std::string>> linhas = amostra(3);
    const std::string textos = "<si><t>LISTA DE PRECOS DE MEDICAMENTOS</t></si><si><t>a</t></si><si><t>b</t></si>"
                               "<si><t>" + linhas[1][8] + "</t></si>";
    std::vector<Caso> casos;
    for (const std::string indice : {"abc", "3abc", "1.5", "0x3", "", "-1", " 3", "+3", "4", "99999999999999999999"}) {
        std::vector<std::vector<std::string>> l = linhas;
        l[1][8] = "\x01";  // the product's cell, replaced below by one citing a shared string
        std::string sheet = linhasXml(l);
        sheet.replace(sheet.find("<c t=\"inlineStr\"><is><t>\x01</t></is></c>"),
                      std::string("<c t=\"inlineStr\"><is><t>\x01</t></is></c>").size(),
                      "<c t=\"s\"><v>" + indice + "</v></c>");
        casos.push_back({"índice \"" + indice + "\"", arquivo("indice" + std::to_string(casos.size()) + ".xlsx",
                                                              PastaDeTrabalho{sheet, textos}),
                         "pasta de trabalho danificada (a linha 2 cita um texto que não existe): baixe a lista de novo"});
    }
    esperarRecusas(casos);
}

// Lists that are no file, or hold nothing, say what is wrong; those that are a device stop at
// the first bytes, which already decide.
TEST_F(ListaDanificada, ListasQueNaoSaoArquivos) {
    fs::create_directories(dir_.path() / "uma pasta");
    esperarRecusas({
        {"/dev/zero", "/dev/zero", "a lista não é texto UTF-8 nem Windows-1252: byte inválido na linha 1"},
        {"/dev/urandom", "/dev/urandom", "a lista não é texto UTF-8 nem Windows-1252"},
        {"/dev/null", "/dev/null", "a lista está vazia: baixe-a de novo"},
        {"arquivo vazio", arquivo("vazia.csv", ""), "a lista está vazia: baixe-a de novo"},
        {"só linhas em branco", arquivo("branca.csv", "\n\r\n\n"), "a lista está vazia: baixe-a de novo"},
        {"planilha vazia", arquivo("vazia.xlsx", PastaDeTrabalho{"<row r=\"1\"/>", ""}),
         "a lista está vazia: a primeira planilha da pasta de trabalho não tem nenhuma linha"},
        {"pasta", dir_.file("uma pasta"), "é uma pasta, não um arquivo: escolha o arquivo da lista (.xlsx ou .csv)"},
        {"inexistente", dir_.file("sumiu.xlsx"), "não existe"},
        {"outro texto", arquivo("carta.txt", "Prezados,\nsegue a lista.\n"),
         "não é uma lista de preços: nenhuma linha traz os nomes das colunas da lista"},
    });
}

// A list given through a pipe is read once, and imports as from a file: text or workbook.
TEST(ListaPorPipe, ImportaComoDeUmArquivo) {
    TempDir dir;
    listaBoa().gravar(dir.path() / "lista.xlsx");
    for (const std::string& lista : {kAmostra, dir.file("lista.xlsx")}) {
        const fs::path pasta = dir.path() / (fs::path(lista).filename().string() + ".catalogo");
        const std::string comando = "cat " + q(lista) + " | " + EZOV_BIN_DIR + "/tools/ezovcatalogo importar --lista "
                                    "/dev/stdin --pasta " + q(pasta.string()) + " --edicao 7 2>&1";
        FILE* p = popen(comando.c_str(), "r");
        std::string saida;
        char bloco[4096];
        for (size_t n; (n = fread(bloco, 1, sizeof bloco, p)) > 0;) saida.append(bloco, n);
        EXPECT_EQ(pclose(p), 0) << lista << "\n" << saida;
        EXPECT_TRUE(contem(saida, "produtos gravados: 100 ")) << lista << "\n" << saida;
    }
}

// A few dozen lines above the header are a list as published.
TEST(ListaDanificadaLimites, LinhasInstitucionaisAcimaDoCabecalho) {
    TempDir dir;
    std::vector<std::vector<std::string>> linhas(60, {"AGÊNCIA NACIONAL - SECRETARIA-EXECUTIVA"});
    linhas.push_back({"Publicada em 20/06/2026"});
    for (auto& l : amostra(100)) linhas.push_back(l);
    PastaDeTrabalho{linhasXml(linhas), ""}.gravar(dir.path() / "lista.xlsx");
    const ListaPrecos lista = lerListaPrecos(dir.file("lista.xlsx"));
    EXPECT_EQ(lista.itens.size(), 100u);
    EXPECT_EQ(lista.mesPublicacao, 6);
}

// The rows read are reported every few hundred rows and at the end; a cancel during the reading,
// from its first byte or after the first report, stops it with ImportacaoCancelada.
TEST(ListaLeitura, ProgressoECancelamento) {
    TempDir dir;
    std::vector<std::vector<std::string>> linhas = amostra(100);
    for (size_t vez = 0; vez < 9; ++vez)
        for (size_t i = 1; i <= 100; ++i) linhas.push_back(linhas[i]);
    PastaDeTrabalho{linhasXml(linhas), ""}.gravar(dir.path() / "lista.xlsx");
    std::string texto;
    for (const auto& l : linhas) {
        for (size_t i = 0; i < l.size(); ++i) texto += (i ? ";\"" : "\"") + l[i] + "\"";
        texto += "\n";
    }
    gravarArquivo(dir.path() / "lista.csv", texto);

    for (const char* forma : {"lista.csv", "lista.xlsx"}) {
        std::vector<size_t> avisos;
        AcompanhamentoImportacao a;
        a.linhasLidas = [&](size_t n) { avisos.push_back(n); };
        const ListaPrecos lista = lerListaPrecos(dir.file(forma), a);
        ASSERT_EQ(lista.linhasLidas, 1000u) << forma;
        EXPECT_EQ(avisos, (std::vector<size_t>{256, 512, 768, 1000})) << forma;

        bool cancelar = true;
        a.cancelado = [&] { return cancelar; };
        avisos.clear();
        EXPECT_THROW(lerListaPrecos(dir.file(forma), a), ImportacaoCancelada) << forma;
        EXPECT_TRUE(avisos.empty()) << forma;

        cancelar = false;
        a.linhasLidas = [&](size_t n) {
            avisos.push_back(n);
            cancelar = true;
        };
        EXPECT_THROW(lerListaPrecos(dir.file(forma), a), ImportacaoCancelada) << forma;
        EXPECT_EQ(avisos, std::vector<size_t>{256}) << forma;
    }
}

// Trademark signs go from the names as the accents do: "ZYTIGA®" is found as ZYTIGA.
TEST(ListaLeitura, SinaisDeMarcaSaemDosNomes) {
    const struct {
        const char* lido;  // UTF-8
        const char* dobrado;
    } casos[] = {
        {"ZYTIGA®", "ZYTIGA"},
        {"ZYTIGA ®", "ZYTIGA"},
        {"Acetato de Abiraterona™", "ACETATO DE ABIRATERONA"},
        {"ÁCIDO™ ZOLEDRÔNICO", "ACIDO ZOLEDRONICO"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(nomeDobrado(paraWindows1252(QString::fromUtf8(c.lido))), c.dobrado) << c.lido;

    TempDir dir;
    std::vector<std::vector<std::string>> linhas = amostra(2);
    linhas[1][0] = "ACETATO DE ABIRATERONA™";
    linhas[1][8] = "ZYTIGA®";
    PastaDeTrabalho{linhasXml(linhas), ""}.gravar(dir.path() / "lista.xlsx");
    const ListaPrecos lista = lerListaPrecos(dir.file("lista.xlsx"));
    ASSERT_EQ(lista.itens.size(), 2u);
    EXPECT_EQ(lista.itens[0].produto, "ZYTIGA");
    EXPECT_EQ(lista.itens[0].substancia, "ACETATO DE ABIRATERONA");
}

}  // namespace
