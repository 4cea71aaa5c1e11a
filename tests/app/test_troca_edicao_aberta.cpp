// The month's list imported while the program is open on the folder: the program opens the new
// edition by itself, keeps the calculator's list and says which of its prices changed; when the new
// edition cannot be opened it never ends with a prescription without asking.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/JanelaImportacao.h"
#include "app/Programa.h"
#include "app/TrocaEdicao.h"
#include "calculator/UnitCalcVeltranos.h"
#include "data/Aguarde.h"
#include "importacao/ImportadorCatalogo.h"
#include "lista/ListaProdutos.h"
#include "search/ModeloGradeProdutos.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/app/ImportacaoNaJanela.h"
#include "tests/app/TemporizadorManual.h"
#include "tests/support/AguardeNoRegistro.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/TempDir.h"
#include "xbase/file_path.h"
#include "xbase/platform/files.h"

namespace fs = std::filesystem;

namespace {

// Three products of the sample list, by their first barcode: the one whose consumer price the
// next month's list raises, one it keeps, and one it no longer names.
constexpr const char* kAlterado = "7891106000956";    // BAYCUTEN N, PMC 18 % 50,28
constexpr const char* kMantido = "7896382708442";     // VERZENIOS 50 MG, PMC 18 % 5.162,12
constexpr const char* kRetirado = "7891045164542";    // CIBINQO 50 MG, PMC 18 % 4.058,45

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

std::string conteudo(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample as next month's list: one consumer price raised, one product gone.
void escreverListaSeguinte(const fs::path& destino) {
    std::istringstream amostra(conteudo(kAmostraLista));
    std::ofstream saida(destino, std::ios::binary);
    for (std::string linha; std::getline(amostra, linha);) {
        if (linha.find(std::string(";") + kRetirado + ";") != std::string::npos) continue;
        if (linha.find(std::string(";") + kAlterado + ";") != std::string::npos)
            linha.replace(linha.find(";50,28;"), 7, ";55,90;");
        saida << linha << '\n';
    }
}

void importar(const fs::path& lista, const fs::path& pasta) {
    OpcoesImportacao opcoes;
    opcoes.lista = lista.string();
    opcoes.pasta = pasta.string();
    importarLista(opcoes);
}

class TrocaEdicaoAberta : public ::testing::Test {
protected:
    void SetUp() override {
        aplicacaoTeste();
        importar(kAmostraLista, pasta);
        gravarIcms(pasta, 3, 3);  // 18 % on both lines
        escreverListaSeguinte(listaSeguinte);
        ASSERT_TRUE(IniciarPrograma(programa, q(pasta))) << registro();
        principal().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal().windowHandle()));
        instalarIndicadorAguarde(&aguarde);
        capturadas.registro.clear();
    }
    void TearDown() override { instalarIndicadorAguarde(nullptr); }

    TFormPrincipal& principal() { return *programa.principal; }
    void tecla(Qt::Key k) { QTest::keyClick(principal().windowHandle(), k); }
    std::string registro() const { return capturadas.registro.join("\n").toStdString(); }

    // Each product into the calculator by F5, its window closed again by F5.
    void adicionar(std::initializer_list<const char*> codigosDeBarras) {
        RoteiroDialogo fechar([](QDialog& d) { QTest::keyClick(d.windowHandle(), Qt::Key_F5); });
        for (const char* codigo : codigosDeBarras) {
            principal().ListaProdutosAtual->PesquisarCodigoDeBarras(QString::fromLatin1(codigo));
            tecla(Qt::Key_F5);
        }
        ASSERT_TRUE(FormCalculaReceita);
        ASSERT_EQ(FormCalculaReceita->lista().linhas(), static_cast<int>(codigosDeBarras.size())) << registro();
        capturadas.registro.clear();
    }
    // A row of the calculator's list by its description's start: unit price, PMC and total.
    std::vector<double> linha(const QString& descricao) {
        const ConjuntoDadosMemoria& cp = FormCalculaReceita->ClientDataSetCP;
        for (int i = 0; i < cp.linhas(); ++i)
            if (cp.valor(i, "DESCRICAO").toString().startsWith(descricao))
                return {cp.valor(i, "PRECOUNIT").toDouble(), cp.valor(i, "PRECOPMC").toDouble(),
                        cp.valor(i, "TOTAL").toDouble()};
        ADD_FAILURE() << "no row " << descricao.toStdString();
        return {};
    }
    TemporizadorManual& relogio() {
        if (!relogio_) {
            auto manual = std::make_unique<TemporizadorManual>();
            relogio_ = manual.get();
            programa.trocaEdicao->definirTemporizador(std::move(manual));
        }
        return *relogio_;
    }
    // The edition record moved in from `origem`, as an import moves it, last.
    void moverEdicao(const fs::path& origem) {
        fs::copy_file(xbase::resolvePath(origem.string(), "C.ARQ"), pasta / "C.ARQ.novo");
        fs::rename(pasta / "C.ARQ.novo", xbase::resolvePath(pasta.string(), "C.ARQ"));
    }

    TempDir dir;
    const fs::path pasta = dir.path() / "catalogo";
    const fs::path listaSeguinte = dir.path() / "lista-seguinte.csv";
    MensagensCapturadas capturadas;
    AguardeNoRegistro aguarde{capturadas.registro};
    Programa programa;
    TemporizadorManual* relogio_ = nullptr;
};

// The whole afternoon: three medicines in the calculator, the month's list imported in the import
// window, which says that the open program will follow; back in the main window, the program is
// on edition 2 and one message names the changed price and the product gone.
TEST_F(TrocaEdicaoAberta, ImportWindowThenBackInTheProgramOnTheNewEditionWithThePrescriptionKept) {
    const int produtosAntes = static_cast<int>(principal().ListaProdutosAtual->tabela()->viewSize());
    adicionar({kAlterado, kMantido, kRetirado});

    JanelaImportacao janela(q(pasta));
    Roteiros roteiros({[&](QDialog&) {
        EXPECT_TRUE(janela.LabelProgramaAberto->isVisible());
        EXPECT_TRUE(janela.LabelProgramaAberto->text().contains("mantém a lista do Calcula Receita"));
        importarNaJanela(janela, listaSeguinte);
        EXPECT_TRUE(janela.TextoResultado->toPlainText().startsWith("Lista importada: edição 2 - "))
            << janela.TextoResultado->toPlainText().toStdString();
        QTest::mouseClick(janela.BotaoFechar, Qt::LeftButton);
    }});
    executarDialogo(janela);
    // The main window is active again: the program looks at the folder once the activation is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capturadas.textos().isEmpty(); })) << registro();

    const ValoresEdicao& edicao = programa.dados->edicao();
    EXPECT_EQ(edicao.NumeroEdicaoAtual, 2);
    EXPECT_EQ(principal().PanelEdicaoAtual->text(), "Ed Atual: 2 - " + edicao.MesEdicaoAtual);
    EXPECT_TRUE(principal().windowTitle().endsWith(" - Edição: 2 - " + edicao.MesEdicaoAtual));
    // The list shown is the new edition's, without the product gone.
    EXPECT_EQ(static_cast<int>(principal().ListaProdutosAtual->tabela()->viewSize()), produtosAntes - 1);
    EXPECT_EQ(principal().DBGridProdutos->model()->rowCount(), produtosAntes - 1);
    EXPECT_FALSE(capturadas.encerramentoSolicitado());

    ASSERT_EQ(capturadas.registro.size(), 3) << registro();
    EXPECT_EQ(capturadas.registro[0], "aguarde: Abrindo a nova edição do catálogo de preços... Aguarde...");
    EXPECT_EQ(capturadas.registro[1], "fim aguarde");
    const QStringList linhas = capturadas.textos()[0].split('\n');
    ASSERT_EQ(linhas.size(), 5) << registro();
    EXPECT_EQ(linhas[0], "O catálogo de preços passou para a edição 2 - " + edicao.MesEdicaoAtual + ".");
    EXPECT_EQ(linhas[2], "A lista do Calcula Receita foi mantida (3 medicamento(s)). Mudou nesta edição:");
    EXPECT_TRUE(linhas[3].startsWith("- BAYCUTEN N ")) << linhas[3].toStdString();
    EXPECT_TRUE(linhas[3].endsWith(": preço máximo ao consumidor de R$ 50,28 para R$ 55,90.")) << linhas[3].toStdString();
    EXPECT_TRUE(linhas[4].startsWith("- CIBINQO ")) << linhas[4].toStdString();
    EXPECT_TRUE(linhas[4].endsWith(": saiu do catálogo; a linha ficou com o preço anterior (R$ 4.058,45)."))
        << linhas[4].toStdString();

    // The rows stay, the raised one at its new price; the totals follow.
    EXPECT_EQ(linha("BAYCUTEN N"), (std::vector<double>{55.90, 55.90, 55.90}));
    EXPECT_EQ(linha("VERZENIOS"), (std::vector<double>{5162.12, 5162.12, 5162.12}));
    EXPECT_EQ(linha("CIBINQO"), (std::vector<double>{4058.45, 4058.45, 4058.45}));
    EXPECT_DOUBLE_EQ(FormCalculaReceita->lista().totais().total, 9276.47);

    // The calculator opens on them.
    capturadas.registro.clear();
    RoteiroDialogo ver([](QDialog& d) {
        const QAbstractItemModel& grade = *static_cast<TFormCalculaReceita&>(d).DBGridCP->model();
        EXPECT_EQ(grade.index(0, 0).data().toString(), "BAYCUTEN N");
        EXPECT_EQ(grade.index(0, 3).data().toString(), "55,90");
        QTest::keyClick(d.windowHandle(), Qt::Key_F5);
    });
    Exibir_FormCalculaReceita(programa.dados.get(), false, &principal());
    EXPECT_EQ(ver.aberturas, 1);
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro();
}

// An import from the command line, seen by the periodic look. Product tables replaced while the
// edition record stays (an import still moving its tables in) wait for one more look; the record
// moved in is followed at the next.
TEST_F(TrocaEdicaoAberta, ThePeriodicLookWaitsForTheEditionRecord) {
    adicionar({kAlterado});
    TempDir seguinte;
    for (const fs::directory_entry& e : fs::directory_iterator(pasta))
        if (e.is_regular_file()) fs::copy_file(e.path(), seguinte.path() / e.path().filename());
    importar(listaSeguinte, seguinte.path());
    for (const char* tabela : {"ZOVPRECO.DBF", "PRATV.DBF", "Labor.DBF"}) {
        const std::string destino = xbase::resolvePath(pasta.string(), tabela);
        fs::copy_file(xbase::resolvePath(seguinte.path().string(), tabela), destino + ".novo");
        ASSERT_TRUE(xbase::platform::replaceFile(destino + ".novo", destino));
    }

    relogio().avancar(TrocaEdicao::kIntervaloMs);
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro();
    relogio().avancar(TrocaEdicao::kIntervaloMs);
    ASSERT_EQ(capturadas.textos().size(), 1) << registro();
    EXPECT_EQ(programa.dados->edicao().NumeroEdicaoAtual, 1);
    EXPECT_TRUE(capturadas.textos()[0].contains("de R$ 50,28 para R$ 55,90")) << registro();

    capturadas.registro.clear();
    moverEdicao(seguinte.path());
    relogio().avancar(TrocaEdicao::kIntervaloMs);
    ASSERT_EQ(capturadas.textos().size(), 1) << registro();
    EXPECT_EQ(programa.dados->edicao().NumeroEdicaoAtual, 2);
    EXPECT_TRUE(capturadas.textos()[0].endsWith("Nenhum dos seus preços mudou nesta edição.")) << registro();
    relogio().avancar(10 * TrocaEdicao::kIntervaloMs);
    EXPECT_EQ(capturadas.textos().size(), 1) << registro();
}

// An edition record that cannot be read: with nothing in the calculator the program says why and
// ends as before; with a prescription it asks, and "Não" goes on with the open edition, asking no
// more until the folder changes again, when the program tries again.
TEST_F(TrocaEdicaoAberta, ANewEditionThatCannotBeOpenedNeverEndsAPrescriptionWithoutAsking) {
    struct Caso {
        const char* nome;
        std::vector<const char*> receita;
        std::deque<bool> respostas;
        bool termina;
    } casos[] = {
        {"sem receita", {}, {}, true},
        {"receita, Não", {kAlterado, kMantido}, {false}, false},
        {"receita, Sim", {kAlterado, kMantido}, {true}, true},
    };
    const fs::path guardado = dir.path() / "C.ARQ";
    fs::copy_file(xbase::resolvePath(pasta.string(), "C.ARQ"), guardado);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (FormCalculaReceita) FormCalculaReceita->lista().esvaziar();
        if (!c.receita.empty()) adicionar({c.receita[0], c.receita[1]});
        capturadas.registro.clear();
        capturadas.limparEncerramento();
        capturadas.respostas = c.respostas;
        int acoes = 0;
        principal().acoesTeclas.f6 = [&] { ++acoes; };

        {
            std::ofstream(pasta / "C.ARQ.novo") << "não é uma tabela";
        }
        fs::rename(pasta / "C.ARQ.novo", xbase::resolvePath(pasta.string(), "C.ARQ"));
        tecla(Qt::Key_F6);
        EXPECT_EQ(acoes, 0);
        EXPECT_EQ(capturadas.encerramentoSolicitado(), c.termina);
        EXPECT_EQ(programa.dados->edicao().NumeroEdicaoAtual, 1);
        ASSERT_EQ(capturadas.registro.size(), 3) << registro();
        const QString& aviso = capturadas.registro[2];
        EXPECT_TRUE(aviso.contains("e a nova edição não pôde ser aberta:\n")) << aviso.toStdString();
        if (c.receita.empty()) {
            EXPECT_TRUE(aviso.startsWith("mensagem: ")) << aviso.toStdString();
            EXPECT_TRUE(aviso.endsWith("\n\nO sistema será finalizado. Abra o programa novamente para usar o catálogo novo."));
        } else {
            EXPECT_TRUE(aviso.startsWith("pergunta: Catálogo de preços substituído | ")) << aviso.toStdString();
            EXPECT_TRUE(aviso.contains("O Calcula Receita tem 2 medicamento(s), total R$ 5.212,40, que se perdem se o "
                                       "programa for finalizado.\n\nFinalizar o programa agora?\n(Não: o programa "
                                       "continua com a edição 1 para você concluir o atendimento"))
                << aviso.toStdString();
        }

        if (!c.termina) {
            // Going on: keys act again, and nothing is asked twice.
            capturadas.registro.clear();
            tecla(Qt::Key_F6);
            EXPECT_EQ(acoes, 1);
            EXPECT_TRUE(capturadas.registro.isEmpty()) << registro();
        }
        // A sound record again: the next key opens it.
        moverEdicao(dir.path());
        capturadas.registro.clear();
        capturadas.limparEncerramento();
        tecla(Qt::Key_F6);
        ASSERT_EQ(capturadas.textos().size(), 1) << registro();
        EXPECT_TRUE(capturadas.textos()[0].startsWith("O catálogo de preços passou para a edição 1 - "));
    }
}

// The import window says what happens to the program only where one is open on its folder, and
// a program that ended leaves no mark.
TEST_F(TrocaEdicaoAberta, TheImportWindowTellsOnlyWhereTheProgramIsOpen) {
    TempDir outra;
    EXPECT_TRUE(JanelaImportacao(q(outra.path())).LabelProgramaAberto->isHidden());
    EXPECT_FALSE(JanelaImportacao(q(pasta)).LabelProgramaAberto->isHidden());
    programa.marca.reset();
    EXPECT_TRUE(JanelaImportacao(q(pasta)).LabelProgramaAberto->isHidden());
}

}  // namespace
