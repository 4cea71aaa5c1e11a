// The first start without a catalogue: its window, a folder opened through the picker (one
// without the product table refused), and the official list imported from it or with
// --importar, after which the program opens the new catalogue with its prices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/InicioPrograma.h"
#include "app/JanelaImportacao.h"
#include "app/JanelaPrimeiroInicio.h"
#include "app/Programa.h"
#include "data/FormatoNumero.h"
#include "importacao/LeitorCsv.h"
#include "pricing/FrameDetalheProduto.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/app/ImportacaoNaJanela.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/NomesAcessiveis.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Turns a path into the QString form the start-up functions take and return.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

using Roteiro = std::function<void(QDialog&)>;

// Builds a script that answers the folder picker as a user would. It checks that the picker asks
// for a folder, types the path into its name field and accepts.
Roteiro escolherPasta(const fs::path& pasta) {
    return [pasta](QDialog& d) {
        auto& dialogo = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(dialogo.fileMode(), QFileDialog::Directory);
        // Relies on the picker being Qt's own widget-based dialog, whose name field carries this
        // object name; otherwise findChild gives null.
        dialogo.findChild<QLineEdit*>("fileNameEdit")->setText(q(pasta));
        static_cast<QDialog&>(dialogo).accept();
    };
}

// The sample list's consumer price at 18 % by first EAN.
std::map<std::string, std::string> consumidor18DaAmostra() {
    // Reads the sample list with the project's CSV reader, split on semicolons. The first record
    // is the header, and its names locate the columns.
    std::ifstream texto(kAmostraLista, std::ios::binary);
    LeitorCsv csv(texto, ';');
    RegistroCsv r;
    csv.proximo(r);
    const std::vector<std::string> cabecalho = r.campos;
    // Turns a header name into its column index. A missing name gives cabecalho.size(), so the
    // later at() throws instead of reading a wrong column.
    auto coluna = [&](const std::string& nome) { return size_t(std::find(cabecalho.begin(), cabecalho.end(), nome) - cabecalho.begin()); };
    std::map<std::string, std::string> precos;
    while (csv.proximo(r)) precos[r.campos.at(coluna("EAN 1"))] = r.campos.at(coluna("PMC 18 %"));
    return precos;
}

}  // namespace

// Three scripts run in order: the first-start window, then a picker answered with a folder that
// lacks the table, then a picker answered with a folder that has it.
TEST(PrimeiroInicio, PastaSemCatalogoRecusadaEComCatalogoAberta) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    const fs::path vazia = dir.path() / "vazia", outra = dir.path() / "outra", revista = dir.path() / "revista";
    fs::create_directories(outra);
    fs::create_directories(revista);
    // Stub files under each table name are enough for this folder to be accepted.
    for (const char* tabela : {"ZOVPRECO.DBF", "C.ARQ", "PRATV.DBF", "Labor.DBF", "CP.DBF", "CPT.DBF"})
        std::ofstream(revista / tabela) << "x";

    Roteiros roteiros({[&](QDialog& d) {
                           auto& janela = dynamic_cast<JanelaPrimeiroInicio&>(d);
                           EXPECT_TRUE(janela.LabelAviso->text().startsWith(
                               "Ainda não há um catálogo de preços nesta pasta:\n" + q(vazia) + "\n"));
                           EXPECT_TRUE(entradasSemNome(&janela).isEmpty());
                           // The import button holds the focus when the window opens.
                           EXPECT_EQ(QApplication::focusWidget(), janela.BotaoImportar);
                           // A mnemonic clicks its button once the press has shown.
                           QTest::keyClick(&janela, Qt::Key_A, Qt::AltModifier);
                           // Alt+A opens the picker, which runs the second script and refuses
                           // "outra" with a message. The wait ends once that message is captured,
                           // and the window must still be open.
                           ASSERT_TRUE(QTest::qWaitFor([&] { return !capturadas.textos().isEmpty(); }));
                           EXPECT_TRUE(janela.isVisible());
                           // The same button pressed again takes the third script, which picks
                           // "revista" and ends the window.
                           janela.BotaoAbrirPasta->click();
                       },
                       escolherPasta(outra), escolherPasta(revista)});
    // The accepted folder is returned in place of the empty one that was asked for.
    EXPECT_EQ(catalogoParaAbrir({q(vazia), false}, q(dir.path())), q(revista));
    // Exactly one message is expected: the refusal of the folder without ZOVPRECO.DBF. Accepting
    // "revista" says nothing.
    EXPECT_EQ(capturadas.textos(), QStringList{"A pasta " + q(outra) +
                                               " não tem um catálogo de preços (a tabela ZOVPRECO.DBF).\n\n"
                                               "Escolha a pasta onde estão as tabelas do catálogo."});
}

TEST(PrimeiroInicio, ListaImportadaEOProgramaAbreComSeusPrecos) {
    aplicacaoTeste();
    TempDir dir;
    const Roteiro importarAmostra = [](QDialog& d) {
        auto& janela = dynamic_cast<JanelaImportacao&>(d);
        importarNaJanela(janela, kAmostraLista);
        // The sample has 100 products, and all of them are new to an empty folder.
        EXPECT_TRUE(janela.TextoResultado->toPlainText().contains("\nProdutos novos: 100\n"));
        QTest::keyClick(janela.BotaoAbrirPrograma, Qt::Key_Return);
    };
    struct Caso {
        const char* nome;
        bool importar;
        std::deque<Roteiro> roteiros;
    } casos[] = {
        {"primeiro-inicio", false, {[](QDialog& d) {
                                        QTest::keyClick(&d, Qt::Key_I, Qt::AltModifier);
                                        // Waits up to 120 seconds, processing events, until the
                                        // first-start window has gone away.
                                        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 120000));
                                    },
                                    importarAmostra}},
        {"importar", true, {importarAmostra}},
    };
    // Read once, since both cases import the same sample.
    const std::map<std::string, std::string> precos = consumidor18DaAmostra();
    for (Caso& c : casos) {
        MensagensCapturadas capturadas;
        const fs::path pasta = dir.path() / c.nome;
        QString aberta;
        {
            // Scoped to the call, so the scripts answer only the windows that catalogoParaAbrir
            // shows.
            Roteiros roteiros(std::move(c.roteiros));
            aberta = catalogoParaAbrir({q(pasta), c.importar}, q(dir.path()));
        }
        ASSERT_EQ(aberta, q(pasta)) << c.nome;

        // Rates are written before start-up, because a missing rate sends the program to its
        // settings page instead of the grid.
        gravarIcms(pasta, 3, 3);  // 18 % on both lines
        Programa programa;
        ASSERT_TRUE(IniciarPrograma(programa, aberta)) << capturadas.registro.join("\n").toStdString();
        EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
        // A catalogue made by an import starts at edition 1.
        EXPECT_EQ(programa.principal->PanelEdicaoAtual->text(),
                  "Ed Atual: 1 - " + programa.dados->edicao().MesEdicaoAtual);
        xbase::Table& produtos = *programa.dados->ApolloTableZovBal;
        EXPECT_EQ(produtos.recCount(), 100u);
        // The barcode of the product the program starts on, trimmed of field padding, so it can be
        // looked up in the sample list.
        const std::string ean = QString::fromStdString(std::string(produtos.fieldText("CODBAR"))).trimmed().toStdString();
        ASSERT_TRUE(precos.count(ean)) << ean;
        // The detail panel must show that product's 18 % consumer price from the list, parsed and
        // formatted as money.
        EXPECT_EQ(programa.principal->FrameDetalheProduto->PanelVisualizacaoPrecoVenda->text(),
                  formatarMoeda(lerNumero(QString::fromStdString(precos.at(ean)))))
            << c.nome << " " << ean;
    }
}
