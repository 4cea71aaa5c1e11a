// The folder side of the monthly import: one import at a time, a swap that a kill never leaves
// half done, an older or repeated list refused, an incomplete folder imported over, the old
// edition's index set removed, a broken link named, hospital-only presentations kept in their list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/PastaCatalogo.h"
#include "app/Programa.h"
#include "data/ConjuntoIndices.h"
#include "data/Crypt.h"
#include "data/EdicaoAtual.h"
#include "data/NomeComputador.h"
#include "data/OrigemIndices.h"
#include "importacao/ImportadorCatalogo.h"
#include "importacao/TabelasCatalogo.h"
#include "pricing/DetalheProduto.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/RetratoPasta.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ExecucaoFerramenta.h"
#include "xbase/dbf.h"
#include "xbase/file_path.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAmostra = fs::path(EZOV_DADOS_TESTE) / "lista-precos-amostra.csv";
// BAYCUTEN N's factory price at 18 %, and ORENCIA's (hospital use), both found once in the sample.
const std::string kPrecoBaycuten = ";37,48;", kPrecoOrencia = ";2589,85;";

// The sample with the first occurrence of each text replaced, after "Publicada em DATA" when given.
std::string variante(const std::vector<std::pair<std::string, std::string>>& trocas, const std::string& publicada = {}) {
    std::string texto = conteudoArquivo(kAmostra);
    for (const auto& [de, para] : trocas) texto.replace(texto.find(de), de.size(), para);
    return publicada.empty() ? texto : "LISTA DE PREÇOS DE MEDICAMENTOS\nPublicada em " + publicada + "\n\n" + texto;
}

fs::path gravar(const fs::path& arquivo, const std::string& texto) {
    std::ofstream(arquivo, std::ios::binary) << texto;
    return arquivo;
}

Execucao importar(const TempDir& dir, const fs::path& lista, const fs::path& pasta, const std::string& mais = {},
                  const std::string& antes = {}) {
    return executar(dir, "importar --lista " + q(lista.string()) + " --pasta " + q(pasta.string()) + " " + mais, antes);
}

Execucao verificar(const TempDir& dir, const fs::path& pasta) {
    return executar(dir, "verificar --pasta " + q(pasta.string()));
}

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Shell text that makes the tool stop at a rename (see RenomeacaoInterrompida.cpp).
std::string interromperRenomeacao(const std::string& pedido) {
    return "export LD_PRELOAD=" + q(EZOV_RENOMEACAO_INTERROMPIDA) + " EZOV_TESTE_RENOMEACAO=" + q(pedido) +
           " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"";
}

int edicaoDe(const fs::path& pasta) {
    xbase::Table c(xbase::resolvePath(pasta.string(), "C.ARQ"));
    return numeroEdicao(Crypt("D", c.fieldText("EDN")));
}

// A field of the product with this first EAN, deciphered when it is a price.
std::string campoProduto(const fs::path& pasta, const std::string& ean, const std::string& campo) {
    xbase::DbfFile t(xbase::resolvePath(pasta.string(), "ZOVPRECO.DBF"));
    const xbase::FieldDef& codbar = t.fields()[size_t(t.fieldIndex("CODBAR"))];
    const xbase::FieldDef& f = t.fields()[size_t(t.fieldIndex(campo))];
    auto texto = [&](uint32_t r, const xbase::FieldDef& campo) {  // numbers stand right-aligned
        const std::string_view v = xbase::trimmedText(t.record(r), campo);
        return std::string(v.substr(std::min(v.size(), v.find_first_not_of(' '))));
    };
    for (uint32_t r = 1; r <= t.recordCount(); ++r)
        if (texto(r, codbar) == ean) return campo.rfind("PRC", 0) == 0 ? Crypt("D", texto(r, f)) : texto(r, f);
    return "<sem o EAN " + ean + ">";
}

std::vector<std::string> pastasDeImportacao(const fs::path& pasta) {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta))
        if (e.path().filename().string().rfind(".importacao-", 0) == 0) nomes.push_back(e.path().filename().string());
    return nomes;
}

// This machine's index set of an edition, with its origin record, as the program names them.
std::vector<std::string> conjuntoIndices(const fs::path& pasta, int edicao) {
    char maquina[256] = {};
    gethostname(maquina, sizeof maquina - 1);
    const std::string prefixo = prefixoMaquina(QString::fromLocal8Bit(maquina)).toStdString() + std::to_string(edicao);
    std::vector<std::string> nomes;
    for (const DefinicaoIndice& d : definicoesIndices(edicao)) nomes.push_back(nomeArquivoIndice(prefixo, d.sufixo));
    nomes.push_back(fs::path(caminhoOrigemIndices(pasta.string(), prefixo)).filename().string());
    return nomes;
}

size_t presentes(const fs::path& pasta, const std::vector<std::string>& nomes) {
    size_t n = 0;
    for (const std::string& nome : nomes) n += fs::exists(pasta / nome);
    return n;
}

}  // namespace

// The import killed right before its first rename and right after each one: the next `verificar`
// or start of the program finds the old catalogue whole, or the new one whole, never a mix, and
// the next month's list then imports.
TEST(TrocaDeEdicao, MorteEmCadaRenomeacao) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    const fs::path base = dir.path() / "base";
    ASSERT_EQ(importar(dir, kAmostra, base, "--edicao 338 --mes JULHO/2026").status, 0);
    gravarIcms(base, 3, 3);
    const fs::path agosto = gravar(dir.path() / "agosto.csv", variante({{kPrecoBaycuten, ";41,23;"}}));
    const fs::path setembro =
        gravar(dir.path() / "setembro.csv", variante({{kPrecoBaycuten, ";41,23;"}, {kPrecoOrencia, ";2600,00;"}}));
    const auto antes = retratoPasta(base);

    int n = 0;  // 0: killed before the first rename; n: right after the nth
    for (;; ++n) {
        SCOPED_TRACE("renomeação " + std::to_string(n));
        const fs::path pasta = dir.path() / ("morta-" + std::to_string(n));
        fs::copy(base, pasta, fs::copy_options::recursive);
        Execucao r = importar(dir, agosto, pasta, {},
                              interromperRenomeacao(n == 0 ? "matar-antes 1" : "matar " + std::to_string(n)));
        if (r.status == 0) break;  // fewer renames than n: every one was tried
        ASSERT_EQ(r.status, -1) << r.saida << r.erros;
        ASSERT_FALSE(pastasDeImportacao(pasta).empty());

        const bool nova = n > 0;  // the journal's rename decides the edition
        if (n % 2 == 0) {
            r = verificar(dir, pasta);
            EXPECT_EQ(r.status, 0) << r.saida;
            EXPECT_EQ(contem(r.saida, "a importação interrompida da edição 339 foi concluída"), nova) << r.saida;
            if (!nova) {
                EXPECT_TRUE(retratoPasta(pasta) == antes);
            }
        } else {
            Programa programa;
            ASSERT_TRUE(IniciarPrograma(programa, QString::fromStdString(pasta.string())))
                << capturadas.registro.join("\n").toStdString();
            EXPECT_EQ(programa.dados->edicao().NumeroEdicaoAtual, 339);
            EXPECT_EQ(programa.dados->ApolloTableZovBal->recCount(), 100u);
        }
        EXPECT_TRUE(pastasDeImportacao(pasta).empty());
        EXPECT_EQ(edicaoDe(pasta), nova ? 339 : 338);
        EXPECT_EQ(campoProduto(pasta, "7891106000956", "PRCF18"), nova ? "41,23" : "37,48");

        r = importar(dir, setembro, pasta);
        ASSERT_EQ(r.status, 0) << r.erros;
        EXPECT_TRUE(contem(r.saida, nova ? "edição 340" : "edição 339")) << r.saida;
        EXPECT_EQ(verificar(dir, pasta).status, 0);
    }
    // The journal, then the seven tables (CONFIG.DBF stays).
    EXPECT_EQ(n, 9);
}

// A table that cannot move halfway through the swap: the tables already moved are put back and
// the import is refused; killed while putting them back, the swap is undone by the next `verificar`.
TEST(TrocaDeEdicao, FalhaNaTrocaDesfeita) {
    TempDir dir;
    const fs::path base = dir.path() / "base";
    ASSERT_EQ(importar(dir, kAmostra, base, "--edicao 338").status, 0);
    const fs::path agosto = gravar(dir.path() / "agosto.csv", variante({{kPrecoBaycuten, ";41,23;"}}));
    const auto antes = retratoPasta(base);

    // The journal, two tables, then the third fails; undoing rewrites the journal and moves the
    // two tables back.
    const fs::path falha = dir.path() / "falha", morta = dir.path() / "morta";
    fs::copy(base, falha, fs::copy_options::recursive);
    Execucao r = importar(dir, agosto, falha, {}, interromperRenomeacao("falhar 4"));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contem(r.erros, "ezovcatalogo: não foi possível substituir " + (falha / "Labor.DBF").string())) << r.erros;
    EXPECT_TRUE(retratoPasta(falha) == antes);

    fs::copy(base, morta, fs::copy_options::recursive);
    r = importar(dir, agosto, morta, {}, interromperRenomeacao("falhar 4,matar 6"));
    ASSERT_EQ(r.status, -1) << r.erros;
    EXPECT_FALSE(retratoPasta(morta) == antes);
    r = verificar(dir, morta);
    EXPECT_EQ(r.status, 0) << r.saida;
    EXPECT_TRUE(contem(r.saida, "a importação interrompida da edição 339 foi desfeita: o catálogo é o de antes dela\n"))
        << r.saida;
    EXPECT_TRUE(retratoPasta(morta) == antes);
}

// Two imports over one folder at once: while the first is halfway through its swap, the second
// is refused and `verificar` says an import runs; once the first is done, the second imports.
TEST(TrocaDeEdicao, DuasImportacoesAoMesmoTempo) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    ASSERT_EQ(importar(dir, kAmostra, pasta, "--edicao 338").status, 0);
    const fs::path agosto = gravar(dir.path() / "agosto.csv", variante({{kPrecoBaycuten, ";41,23;"}}));
    const fs::path setembro = gravar(dir.path() / "setembro.csv", variante({{kPrecoOrencia, ";2600,00;"}}));

    // The first import stops before its third table moves, as on a slow disk.
    const std::string marca = dir.file("lenta");
    Execucao primeira;
    std::atomic<bool> terminou{false};
    std::thread lenta([&] {
        primeira = importar(dir, agosto, pasta, {}, interromperRenomeacao("pausar 4 " + marca));
        terminou = true;
    });
    while (!fs::exists(marca + ".parado") && !terminou) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(terminou) << primeira.erros;

    Execucao segunda = importar(dir, setembro, pasta);
    EXPECT_EQ(segunda.status, 2);
    EXPECT_EQ(segunda.erros,
              "ezovcatalogo: outra importação está em andamento nesta pasta: espere que ela termine e importe de novo\n");
    Execucao r = verificar(dir, pasta);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contem(r.saida, "PROBLEMA: uma importação está em andamento nesta pasta")) << r.saida;

    gravar(marca + ".continuar", "");
    lenta.join();
    ASSERT_EQ(primeira.status, 0) << primeira.erros;
    EXPECT_TRUE(contem(primeira.saida, "edição 339")) << primeira.saida;
    segunda = importar(dir, setembro, pasta);
    ASSERT_EQ(segunda.status, 0) << segunda.erros;
    EXPECT_TRUE(contem(segunda.saida, "edição 340 - ")) << segunda.saida;
    EXPECT_TRUE(contem(segunda.saida, ", sobre a edição 339\n")) << segunda.saida;
    // Both lists' changes are in.
    EXPECT_EQ(campoProduto(pasta, "7891106000956", "PRCF18"), "37,48");
    EXPECT_EQ(campoProduto(pasta, "7891106000956", "EDICAO"), "340");
    EXPECT_EQ(campoProduto(pasta, "7896016806469", "PRCF18"), "2600,00");
    EXPECT_EQ(verificar(dir, pasta).status, 0);
}

// A product table beside a substance table that lacks one of its substances (what two imports
// racing left): `verificar` names each product whose substance code PRATV.DBF lacks.
TEST(TrocaDeEdicao, VerificarVeProdutoSemPrincipioAtivo) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    ASSERT_EQ(importar(dir, kAmostra, pasta, "--edicao 338").status, 0);
    std::vector<PrincipioAtivoCatalogo> principios;
    {
        xbase::Table pratv((pasta / "PRATV.DBF").string());
        for (pratv.first(); !pratv.eof(); pratv.next())
            principios.push_back({int(pratv.fieldInt("CODPRINATV")), std::string(pratv.fieldText("NOMPRINATV")),
                                  std::string(pratv.fieldText("NOMEIMPRES"))});
    }
    const int ausente = principios.back().codigo;
    principios.pop_back();
    gravarPrincipiosAtivos(pasta / "PRATV.DBF", principios);

    std::string esperado;
    xbase::Table produtos((pasta / "ZOVPRECO.DBF").string());
    for (uint32_t r = 1; r <= produtos.recCount(); ++r)
        if (xbase::numberValue(produtos.record(r), produtos.field("PRINCATIVO")) == ausente)
            esperado += "PROBLEMA: ZOVPRECO.DBF registro " + std::to_string(r) + ": o princípio ativo " +
                        std::to_string(ausente) + " (PRINCATIVO) não está em PRATV.DBF\n";
    ASSERT_FALSE(esperado.empty());
    const Execucao r = verificar(dir, pasta);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contem(r.saida, "maior edição no catálogo: 338\n" + esperado)) << r.saida;
}

// Over a catalogue of the list published in March: the same list (or the same rows published on
// another day) and February's are refused, the catalogue byte for byte as it was; February's is
// taken when forced; a corrected March list, April's and a list without its date are taken.
TEST(TrocaDeEdicao, ListaAnteriorOuRepetida) {
    TempDir dir;
    const fs::path base = dir.path() / "base";
    const fs::path marco = gravar(dir.path() / "marco.csv", variante({}, "20/03/2026"));
    Execucao r = importar(dir, marco, base);
    ASSERT_EQ(r.status, 0) << r.erros;
    ASSERT_TRUE(contem(r.saida, "edição 1 - MARÇO/2026, catálogo novo")) << r.saida;
    const auto antes = retratoPasta(base);
    const std::string alterada = ";41,23;";
    const std::string repetida = "esta lista já foi importada (edição 1): o catálogo já tem os preços dela";

    struct Caso {
        const char* nome;
        std::string lista;
        const char* opcoes;
        int status;
        std::string esperado;  // in the output, or the one line of error
    } casos[] = {
        {"a mesma", conteudoArquivo(marco), "", 2, repetida},
        {"a mesma em outro dia", variante({}, "27/03/2026"), "", 2, repetida},
        {"a mesma sem a data", variante({}), "", 2, repetida},
        {"fevereiro", variante({{kPrecoBaycuten, alterada}}, "20/02/2026"), "", 2,
         "a lista foi publicada em FEVEREIRO/2026, antes do mês do catálogo (MARÇO/2026, edição 1): confira se "
         "escolheu a lista mais recente; para importá-la assim mesmo, repita com --aceitar-anterior"},
        {"fevereiro forçada", variante({{kPrecoBaycuten, alterada}}, "20/02/2026"), "--aceitar-anterior", 0,
         "edição 2 - FEVEREIRO/2026, sobre a edição 1"},
        {"março corrigida", variante({{kPrecoBaycuten, alterada}}, "28/03/2026"), "", 0, "edição 2 - MARÇO/2026"},
        {"abril", variante({{kPrecoBaycuten, alterada}}, "20/04/2026"), "", 0, "edição 2 - ABRIL/2026"},
        {"sem a data", variante({{kPrecoBaycuten, alterada}}), "", 0, "edição 2 - "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fs::path pasta = dir.path() / c.nome;
        fs::copy(base, pasta, fs::copy_options::recursive);
        r = importar(dir, gravar(dir.path() / (std::string(c.nome) + ".csv"), c.lista), pasta, c.opcoes);
        ASSERT_EQ(r.status, c.status) << r.saida << r.erros;
        if (c.status == 0) {
            EXPECT_TRUE(contem(r.saida, c.esperado)) << r.saida;
            continue;
        }
        EXPECT_EQ(r.erros, "ezovcatalogo: " + c.esperado + "\n");
        EXPECT_TRUE(retratoPasta(pasta) == antes);
    }
}

// A folder holding some of a catalogue's tables, as a copy cut short leaves it, is imported over
// as a new catalogue; the tables it held are kept aside, byte for byte.
TEST(TrocaDeEdicao, CatalogoIncompletoGuardado) {
    TempDir dir;
    const fs::path completo = dir.path() / "completo";
    ASSERT_EQ(importar(dir, kAmostra, completo, "--edicao 338").status, 0);
    const std::string todas = "ZOVPRECO.DBF C.ARQ PRATV.DBF Labor.DBF CP.DBF CPT.DBF";

    struct Caso {
        const char* nome;
        std::vector<std::string> presentes;
        std::string faltavam;
    } casos[] = {
        {"só os produtos", {"ZOVPRECO.DBF"}, "C.ARQ PRATV.DBF Labor.DBF CP.DBF CPT.DBF"},
        {"sem o registro de edição", {"ZOVPRECO.DBF", "PRATV.DBF", "Labor.DBF", "CP.DBF", "CPT.DBF"}, "C.ARQ"},
        {"sem os produtos", {"C.ARQ", "Labor.DBF"}, "ZOVPRECO.DBF PRATV.DBF CP.DBF CPT.DBF"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fs::path pasta = dir.path() / c.nome;
        fs::create_directories(pasta);
        for (const std::string& t : c.presentes) fs::copy_file(completo / t, pasta / t);
        Execucao r = importar(dir, kAmostra, pasta);
        ASSERT_EQ(r.status, 0) << r.erros;
        EXPECT_TRUE(contem(r.saida, "a pasta tinha um catálogo incompleto (faltavam " + c.faltavam +
                                        "): as tabelas que havia estão em catalogo-incompleto\n"))
            << r.saida;
        EXPECT_TRUE(contem(r.saida, "edição 1 - ")) << r.saida;
        EXPECT_TRUE(contem(r.saida, ", catálogo novo")) << r.saida;
        for (const std::string& t : c.presentes)
            EXPECT_EQ(conteudoArquivo(pasta / "catalogo-incompleto" / t), conteudoArquivo(completo / t)) << t;
        EXPECT_EQ(verificar(dir, pasta).status, 0);
    }

    // Cut short again: the next tables kept go beside the first ones.
    const fs::path pasta = dir.path() / "só os produtos";
    for (const char* t : {"C.ARQ", "PRATV.DBF"}) fs::remove(pasta / t);
    Execucao r = importar(dir, kAmostra, pasta);
    ASSERT_EQ(r.status, 0) << r.erros;
    EXPECT_TRUE(contem(r.saida, "(faltavam C.ARQ PRATV.DBF): as tabelas que havia estão em catalogo-incompleto-2\n"))
        << r.saida;
    EXPECT_TRUE(fs::exists(pasta / "catalogo-incompleto" / "ZOVPRECO.DBF"));
}

// Each month's import removes this machine's index set of the edition it replaces, with its origin
// record; files of other names stay.
TEST(TrocaDeEdicao, IndicesDaEdicaoAnteriorRemovidos) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    ASSERT_EQ(importar(dir, kAmostra, pasta, "--edicao 338").status, 0);
    const std::vector<std::string> alheios = {"OUTRAMAQ338ed.NTX", "OUTRAMAQ3381.NTX", "OUTRAMAQ338ORIGEM.txt",
                                              "notas338.ntx"};
    for (const std::string& nome : alheios) gravar(pasta / nome, "de outro");

    const std::vector<std::string> listas = {variante({{kPrecoBaycuten, ";41,23;"}}),
                                             variante({{kPrecoBaycuten, ";41,23;"}, {kPrecoOrencia, ";2600,00;"}})};
    for (int edicao = 338; edicao < 340; ++edicao) {
        SCOPED_TRACE(edicao);
        Execucao r = executar(dir, "preparar --pasta " + q(pasta.string()));
        ASSERT_EQ(r.status, 0) << r.saida << r.erros;
        const std::vector<std::string> conjunto = conjuntoIndices(pasta, edicao);
        ASSERT_EQ(conjunto.size(), 24u);
        ASSERT_EQ(presentes(pasta, conjunto), 24u);
        r = importar(dir, gravar(dir.path() / "lista.csv", listas[size_t(edicao - 338)]), pasta);
        ASSERT_EQ(r.status, 0) << r.erros;
        EXPECT_EQ(presentes(pasta, conjunto), 0u);
        EXPECT_EQ(presentes(pasta, alheios), alheios.size());
    }
}

// A --pasta that is a symbolic link to nothing is named as a broken link, by the import, by
// `verificar` and by the program; nothing is created where it points.
TEST(TrocaDeEdicao, LinkQuebrado) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    const fs::path link = dir.path() / "precos", destino = dir.path() / "disco" / "precos";
    fs::create_directory_symlink(destino, link);
    const std::string quebrado = "a pasta " + link.string() + " é um link quebrado: aponta para " + destino.string() +
                                 ", que não existe";

    Execucao r = importar(dir, kAmostra, link);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.erros, "ezovcatalogo: " + quebrado + "; corrija o link ou indique outra pasta\n");
    r = verificar(dir, link);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contem(r.saida, "PROBLEMA: " + quebrado + "\n")) << r.saida;

    EXPECT_FALSE(pastaCatalogoGravavel(QString::fromStdString(link.string())));
    ASSERT_EQ(capturadas.registro.size(), 1);
    const std::string mensagem = capturadas.registro.at(0).toStdString();
    EXPECT_TRUE(contem(mensagem, "é um link quebrado:\n" + link.string())) << mensagem;
    EXPECT_TRUE(contem(mensagem, "aponta para " + destino.string() + ", que não existe")) << mensagem;
    EXPECT_FALSE(fs::exists(dir.path() / "disco"));
}

// A regulated presentation without a consumer price keeps its PIS/COFINS list (TIPO) and is
// written in the regime "other" (TABELA 9): the detail shows " - " for its consumer price and
// its list as the official list gives it.
TEST(TrocaDeEdicao, UsoHospitalarMantemALista) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    Execucao r = importar(dir, kAmostra, pasta, "--edicao 338");
    ASSERT_EQ(r.status, 0) << r.erros;
    EXPECT_TRUE(contem(r.saida, "sem preço ao consumidor (uso hospitalar, regime outro: mostrado \" - \", lista de "
                                "PIS/COFINS mantida): 2\n"))
        << r.saida;

    const struct {
        const char* ean;
        const char* tabela;
        const char* tipo;
        const char* fabricante;
        const char* consumidor;
        const char* lista;
    } casos[] = {
        {"7896016806469", "9", "0", "2.589,85", " - ", "POSITIVA"},  // ORENCIA 250 MG
        {"7898148292790", "9", "0", nullptr, " - ", "POSITIVA"},     // ACEBROFILINA 5MG/ML 50X120ML
        {"7891106000956", "0", "1", "37,48", "50,28", "NEGATIVA"},   // BAYCUTEN N, with its consumer price
    };
    const ValoresEdicao edicao{338, "JULHO/2026", QString("12,17,175,18,19,195,20,205,21,22,225,23").split(',')};
    xbase::Table produtos(xbase::resolvePath(pasta.string(), "ZOVPRECO.DBF"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ean);
        EXPECT_EQ(campoProduto(pasta, c.ean, "TABELA"), c.tabela);
        EXPECT_EQ(campoProduto(pasta, c.ean, "TIPO"), c.tipo);
        produtos.first();
        while (!produtos.eof() && produtos.fieldInt("CODBAR") != std::stoll(c.ean)) produtos.next();
        ASSERT_FALSE(produtos.eof());
        const DetalheProduto d = calcularDetalhe(produtos, edicao, 3, 3);  // 18 % on both lines
        if (c.fabricante) {
            EXPECT_EQ(d.fabricante.toStdString(), c.fabricante);
        }
        EXPECT_EQ(d.consumidor.toStdString(), c.consumidor);
        EXPECT_EQ(d.lista.toStdString(), c.lista);
    }
}

// Stopped at any check on its way, the import leaves the catalogue byte for byte as it was.
TEST(TrocaDeEdicao, CanceladaAntesDaTroca) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    ASSERT_EQ(importar(dir, kAmostra, pasta, "--edicao 338").status, 0);
    const auto antes = retratoPasta(pasta);
    OpcoesImportacao opcoes;
    opcoes.lista = gravar(dir.path() / "agosto.csv", variante({{kPrecoBaycuten, ";41,23;"}})).string();
    opcoes.pasta = pasta.string();
    int cancelarNa = 1;
    for (;; ++cancelarNa) {
        SCOPED_TRACE(cancelarNa);
        int verificacoes = 0;
        opcoes.acompanhamento.cancelado = [&] { return ++verificacoes == cancelarNa; };
        try {
            importarLista(opcoes);
            break;  // no check left to stop at
        } catch (const ImportacaoCancelada&) {
        }
        EXPECT_TRUE(retratoPasta(pasta) == antes);
    }
    EXPECT_GE(cancelarNa, 4);  // between the tables and right before the swap
    EXPECT_EQ(edicaoDe(pasta), 339);
}
