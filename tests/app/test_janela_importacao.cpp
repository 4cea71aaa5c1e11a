// The import window: the sample list picked through the file picker and imported to its
// summary; lists refused in the window with the catalogue left byte for byte as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/JanelaImportacao.h"
#include "app/PastaCatalogo.h"
#include "importacao/ImportadorCatalogo.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/app/ImportacaoNaJanela.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/NomesAcessiveis.h"
#include "tests/support/RetratoPasta.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// Folder path as a QString.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
}  // namespace

TEST(JanelaImportacao, ListaEscolhidaImportadaAteOResumo) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    const fs::path pasta = dir.path() / "catalogo";
    fs::create_directories(pasta);
    // The window starts on an empty folder, so the import makes a new catalogue.
    JanelaImportacao janela(q(pasta));
    // The first script runs on the import window when executarDialogo runs it; pressing Alt+E
    // there opens the file picker, which the second script answers.
    Roteiros roteiros({[&](QDialog&) {
                           EXPECT_EQ(janela.LabelPasta->text(), "Catálogo de preços em: " + q(pasta));
                           EXPECT_TRUE(entradasSemNome(&janela).isEmpty()) << entradasSemNome(&janela).join(", ").toStdString();
                           EXPECT_EQ(QApplication::focusWidget(), janela.EditLista);
                           // Importar stays disabled while the list box is empty, and Abrir
                           // programa is hidden until an import has succeeded.
                           EXPECT_FALSE(janela.BotaoImportar->isEnabled());
                           EXPECT_FALSE(janela.BotaoAbrirPrograma->isVisible());
                           QTest::keyClick(janela.EditLista, Qt::Key_E, Qt::AltModifier);
                           // A mnemonic clicks its button once the press has shown.
                           ASSERT_TRUE(QTest::qWaitFor([&] { return !janela.EditLista->text().isEmpty(); }));
                           EXPECT_EQ(janela.EditLista->text(), q(kAmostraLista));
                           // Once the picker fills the box, the focus moves to Importar.
                           EXPECT_EQ(QApplication::focusWidget(), janela.BotaoImportar);
                           importarNaJanela(janela, kAmostraLista);
                           const QString resumo = janela.TextoResultado->toPlainText();
                           EXPECT_TRUE(resumo.startsWith("Lista importada: edição 1 - ")) << resumo.toStdString();
                           // The sample's 100 lines all become new products, with nothing changed,
                           // left alone, withdrawn or refused.
                           for (const char* linha :
                                {", catálogo novo.\n", "\nLinhas lidas da lista: 100 (UTF-8).\n", "\nProdutos novos: 100\n",
                                 "\nPreços alterados: 0\n", "\nSem alteração: 0\n",
                                 "\nRetirados (fora da lista deste mês): 0\n"})
                               EXPECT_TRUE(resumo.contains(linha)) << linha << "\n" << resumo.toStdString();
                           EXPECT_TRUE(resumo.endsWith("\nLinhas recusadas: 0")) << resumo.toStdString();
                           EXPECT_TRUE(janela.importou());
                           // The same list again would be an edition with nothing new; another one may follow.
                           EXPECT_FALSE(janela.BotaoImportar->isEnabled());
                           // After a success the focus is on Abrir programa, and Return there
                           // accepts the window, as the checks after executarDialogo expect.
                           EXPECT_EQ(QApplication::focusWidget(), janela.BotaoAbrirPrograma);
                           QTest::keyClick(janela.BotaoAbrirPrograma, Qt::Key_Return);
                       },
                       [&](QDialog& d) {
                           auto& arquivo = dynamic_cast<QFileDialog&>(d);
                           EXPECT_EQ(arquivo.fileMode(), QFileDialog::ExistingFile);
                           // Only the first name filter is checked.
                           EXPECT_EQ(arquivo.nameFilters().value(0), "Lista de preços (*.xlsx *.XLSX *.csv *.CSV)");
                           arquivo.findChild<QLineEdit*>("fileNameEdit")->setText(q(kAmostraLista));
                           static_cast<QDialog&>(arquivo).accept();
                       }});
    executarDialogo(janela);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    // contemCatalogo now finds a catalogue in the once-empty folder.
    EXPECT_TRUE(contemCatalogo(q(pasta)));
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}

// A cut download and a list that would withdraw 30 % are refused with their reason, the folder
// untouched; the withdrawal confirmed in the window is then taken.
TEST(JanelaImportacao, ListaRecusadaDizPorQueENadaMuda) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    const fs::path pasta = dir.path() / "catalogo";
    OpcoesImportacao opcoes;
    opcoes.lista = kAmostraLista.string();
    opcoes.pasta = pasta.string();
    // The sample is imported first as edition 338, and retratoPasta records the folder to compare
    // against after each refusal.
    opcoes.edicao = 338;
    importarLista(opcoes);
    const auto antes = retratoPasta(pasta);

    const std::string amostra = conteudoArquivo(kAmostraLista);
    std::vector<size_t> inicios = {0};  // where each line starts
    for (size_t i = 0; i < amostra.size(); ++i)
        if (amostra[i] == '\n') inicios.push_back(i + 1);
    // The first 70 products, one with a new price.
    std::string curta = amostra.substr(0, inicios[71]);
    // The first occurrence of this text is replaced by another of the same length, giving one
    // product a new price.
    curta.replace(curta.find(";37,48;"), 7, ";41,23;");

    struct Caso {
        const char* nome;
        std::string conteudo;
        const char* motivo;
        bool retirada;
    } casos[] = {
        {"cortada", amostra.substr(0, inicios[50] + 40),
         "a lista termina numa linha cortada (linha 51: 3 colunas, o cabeçalho tem 74): o arquivo está incompleto; "
         "baixe-o de novo.", false},
        {"curta", curta,
         "ela retiraria 30 dos 100 produtos do catálogo (mais de 2 %). Confira se baixou a lista inteira;", true},
    };
    JanelaImportacao janela(q(pasta));
    janela.show();
    for (const Caso& c : casos) {
        const fs::path lista = dir.path() / (std::string(c.nome) + ".csv");
        // Binary mode writes the bytes as they are, with no line-end translation.
        std::ofstream(lista, std::ios::binary) << c.conteudo;
        importarNaJanela(janela, lista);
        const QString texto = janela.TextoResultado->toPlainText();
        EXPECT_TRUE(texto.startsWith(QString("A lista não foi importada: ") + c.motivo)) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith("\n\nO catálogo ficou como estava.")) << texto.toStdString();
        // The box for accepting withdrawals shows only for the list refused for what it would
        // withdraw.
        EXPECT_EQ(janela.CaixaAceitarRetiradas->isVisible(), c.retirada) << c.nome;
        EXPECT_FALSE(janela.importou()) << c.nome;
        EXPECT_FALSE(janela.BotaoAbrirPrograma->isVisible()) << c.nome;
        // Equal snapshots mean neither refused import wrote anything to the folder.
        EXPECT_TRUE(retratoPasta(pasta) == antes) << c.nome;
    }

    // With the box ticked, the same short list is taken over edition 338: one price changed, 30
    // products withdrawn, and the box hidden again.
    janela.CaixaAceitarRetiradas->setChecked(true);
    importarNaJanela(janela, dir.path() / "curta.csv");
    const QString resumo = janela.TextoResultado->toPlainText();
    EXPECT_TRUE(resumo.contains(", sobre a edição 338.\n")) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains("\nPreços alterados: 1\n")) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains("\nRetirados (fora da lista deste mês): 30\n")) << resumo.toStdString();
    EXPECT_TRUE(janela.importou());
    EXPECT_FALSE(janela.CaixaAceitarRetiradas->isVisible());
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}
