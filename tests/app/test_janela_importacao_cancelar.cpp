// The import window while it imports: stopped by "Cancelar", Escape or the close with the catalogue
// left byte for byte as it was, the rows read so far beside the bar, an older list refused with the
// choice to take it, and where the list is downloaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/JanelaImportacao.h"
#include "importacao/ImportadorCatalogo.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/app/ImportacaoNaJanela.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/RetratoPasta.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// A catalogue at edition 338 from the sample, and next month's list: the sample with one price changed.
struct CatalogoEProximaLista {
    TempDir dir;
    fs::path pasta = dir.path() / "catalogo";
    fs::path lista = dir.path() / "proxima.csv";

    CatalogoEProximaLista() {
        OpcoesImportacao opcoes;
        opcoes.lista = kAmostraLista.string();
        opcoes.pasta = pasta.string();
        opcoes.edicao = 338;
        importarLista(opcoes);
        std::string conteudo = conteudoArquivo(kAmostraLista);
        conteudo.replace(conteudo.find(";37,48;"), 7, ";41,23;");
        std::ofstream(lista, std::ios::binary) << conteudo;
    }
};

// A stand-in for the import that says how many rows it read, then waits to be stopped and stops as
// the import does. It gives up after a minute, so that a window that never stops it fails the test.
ResumoImportacao importacaoQueEsperaOCancelamento(const OpcoesImportacao& o) {
    o.acompanhamento.linhasLidas(12345);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!o.acompanhamento.cancelado() && std::chrono::steady_clock::now() < limite) QThread::msleep(1);
    o.acompanhamento.verificarCancelamento();
    throw std::runtime_error("ninguém cancelou a importação");
}

}  // namespace

// The stop is asked with the import's start still queued, so that it holds whether or not the
// import itself looks at the request while it reads: the list that was stopped is then imported.
TEST(JanelaImportacaoCancelar, ParadaPorCancelarEscapeOuFecharNaoMudaOCatalogo) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    CatalogoEProximaLista catalogo;
    const auto antes = retratoPasta(catalogo.pasta);
    const struct Caso {
        const char* nome;
        void (*parar)(JanelaImportacao&);
        bool fecha;
    } casos[] = {
        {"Cancelar", [](JanelaImportacao& j) { QTest::mouseClick(j.BotaoCancelar, Qt::LeftButton); }, false},
        {"Escape", [](JanelaImportacao& j) { QTest::keyClick(j.BotaoCancelar, Qt::Key_Escape); }, true},
        {"fechar a janela", [](JanelaImportacao& j) { j.close(); }, true},
    };
    JanelaImportacao janela(q(catalogo.pasta));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        janela.show();
        comecarImportacao(janela, catalogo.lista);
        c.parar(janela);
        esperarFimImportacao(janela);
        EXPECT_EQ(janela.TextoResultado->toPlainText(), "A importação foi cancelada.\n\nO catálogo ficou como estava.");
        EXPECT_FALSE(janela.importou());
        EXPECT_EQ(janela.isVisible(), !c.fecha);
        EXPECT_EQ(janela.result(), QDialog::Rejected);
        EXPECT_TRUE(retratoPasta(catalogo.pasta) == antes);
        // The same list may be imported again at once.
        EXPECT_TRUE(janela.BotaoImportar->isEnabled());
        EXPECT_TRUE(janela.BotaoFechar->isEnabled());
    }
    janela.show();
    importarNaJanela(janela, catalogo.lista);
    EXPECT_TRUE(janela.TextoResultado->toPlainText().contains("\nPreços alterados: 1\n"))
        << janela.TextoResultado->toPlainText().toStdString();
    EXPECT_TRUE(janela.importou());
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}

TEST(JanelaImportacaoCancelar, MostraAsLinhasLidasEParaNoMeioDaLeitura) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    JanelaImportacao janela(q(dir.path() / "catalogo"), nullptr, importacaoQueEsperaOCancelamento);
    janela.show();
    comecarImportacao(janela, kAmostraLista);
    EXPECT_TRUE(janela.LabelLinhasLidas->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela.LabelLinhasLidas->text() == "Linhas lidas: 12.345"; }))
        << janela.LabelLinhasLidas->text().toStdString();
    EXPECT_TRUE(janela.importando());
    QTest::mouseClick(janela.BotaoCancelar, Qt::LeftButton);
    // Until the import reaches its next check.
    EXPECT_FALSE(janela.BotaoCancelar->isEnabled());
    esperarFimImportacao(janela);
    EXPECT_FALSE(janela.LabelLinhasLidas->isVisible());
    EXPECT_EQ(janela.TextoResultado->toPlainText(), "A importação foi cancelada.\n\nO catálogo ficou como estava.");
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(fs::exists(dir.path() / "catalogo"));
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}

// The import refuses an older list (or the one already imported) with its reason and the tool's
// option; the window gives the reason without the option and offers its box instead, and the
// import the box forces runs for real.
TEST(JanelaImportacaoCancelar, ListaAnteriorRecusadaOfereceImportarMesmoAssim) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    const fs::path pasta = dir.path() / "catalogo";
    std::vector<bool> forcadas;
    const auto importador = [&](const OpcoesImportacao& o) {
        forcadas.push_back(o.aceitarAnterior);
        if (!o.aceitarAnterior)
            throw ListaAnterior("a lista é de JULHO/2026, anterior ao catálogo (AGOSTO/2026); para importá-la assim "
                                "mesmo, repita com --aceitar-anterior");
        return importarLista(o);
    };
    JanelaImportacao janela(q(pasta), nullptr, importador);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    EXPECT_FALSE(janela.CaixaAceitarAnterior->isVisible());
    importarNaJanela(janela, kAmostraLista);
    const QString recusa = janela.TextoResultado->toPlainText();
    EXPECT_EQ(recusa,
              "A lista não foi importada: a lista é de JULHO/2026, anterior ao catálogo (AGOSTO/2026). Confira se "
              "escolheu a lista deste mês; se é esta mesmo a lista que quer, marque \"Importar esta lista mesmo "
              "assim\" e importe de novo.\n\nO catálogo ficou como estava.");
    EXPECT_TRUE(janela.CaixaAceitarAnterior->isVisible());
    EXPECT_FALSE(janela.CaixaAceitarAnterior->isChecked());
    EXPECT_FALSE(janela.CaixaAceitarRetiradas->isVisible());
    EXPECT_FALSE(fs::exists(pasta / "ZOVPRECO.DBF"));

    // Its mnemonic checks it; the next import takes the list, and the box goes away.
    QTest::keyClick(&janela, Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela.CaixaAceitarAnterior->isChecked(); }));
    importarNaJanela(janela, kAmostraLista);
    EXPECT_TRUE(janela.importou()) << janela.TextoResultado->toPlainText().toStdString();
    EXPECT_TRUE(fs::exists(pasta / "ZOVPRECO.DBF"));
    EXPECT_FALSE(janela.CaixaAceitarAnterior->isVisible());
    EXPECT_FALSE(janela.CaixaAceitarAnterior->isChecked());
    EXPECT_EQ(forcadas, (std::vector<bool>{false, true}));
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}

TEST(JanelaImportacaoCancelar, DizOndeBaixarAListaEAbreAPaginaPeloTeclado) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    JanelaImportacao janela(q(dir.path()));
    const QString pagina = "https://www.gov.br/anvisa/pt-br/assuntos/medicamentos/cmed/precos";
    const QString texto = janela.LabelOndeBaixar->text();
    for (const QString& parte : {QString("\"Listas de preços de medicamentos\""), QString("(CMED)"), pagina})
        EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << "\n" << texto.toStdString();
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    // Tab from the window's last box reaches the label, the next Tab its link, which Enter opens.
    janela.BotaoFechar->setFocus();
    QTest::keyClick(janela.BotaoFechar, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), janela.LabelOndeBaixar);
    QTest::keyClick(janela.LabelOndeBaixar, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), janela.LabelOndeBaixar);
    QTest::keyClick(janela.LabelOndeBaixar, Qt::Key_Return);
    EXPECT_EQ(capturadas.registro, QStringList{"abrir: " + pagina});
}
