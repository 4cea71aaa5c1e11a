// The export page inside the running program: the notice, the configured rates, the export folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/Programa.h"
#include "data/Aguarde.h"
#include "export/PaginaExportacao.h"
#include "settings/PaginaConfiguracao.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/CatalogoDaSuite.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/AguardeNoRegistro.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The exact entry the captured messages hold for the notice; its line breaks are written "\n\r".
const QString kAviso =
    "mensagem: Prezado Cliente, \n\ra exportação do arquivo de preços está desativada.\n\r"
    "Faça a atualização diretamente do seu Sistema de Vendas.\n\rAgradecemos sua compreensão.";


// Every file under `pasta` with its contents and time of change.
std::map<fs::path, std::pair<std::string, fs::file_time_type>> conteudo(const fs::path& pasta) {
    // Keyed by path, so two snapshots are equal only when they hold the same paths with the same
    // bytes and the same times.
    std::map<fs::path, std::pair<std::string, fs::file_time_type>> r;
    // A missing folder gives an empty map, so a folder that was absent before and after compares
    // equal.
    if (!fs::exists(pasta)) return r;
    // Recursive, so files in subfolders such as "antigos" are included.
    for (const auto& e : fs::recursive_directory_iterator(pasta)) {
        std::string dados;
        // Directories get empty contents but keep their time, so a subfolder that is created or
        // removed still changes the map.
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            dados.assign(std::istreambuf_iterator<char>(in), {});
        }
        // The write time catches a rewrite that leaves the bytes the same.
        r[e.path()] = {dados, fs::last_write_time(e.path())};
    }
    return r;
}

// Drives the whole program on the catalogue in the base's dir. Messages and the wait indicator all
// go into one captured log.
class ExportacaoTeste : public CatalogoDaSuite<60, 11> {
public:
    // Uninstalls the indicator so the global one does not keep pointing at this fixture's aguarde
    // after the fixture is destroyed.
    void TearDown() override { instalarIndicadorAguarde(nullptr); }

    // Starts with both rates set, on the product page, in the active window.
    void iniciar(int generico, int farma) {
        // The rates are option indices and are written before start-up. For example, 11 shows as
        // 23% and 3 as 18 %.
        gravarIcms(dir.path(), generico, farma);
        // An ASSERT inside this void helper returns only from iniciar; the calling test carries
        // on.
        ASSERT_TRUE(IniciarPrograma(programa, QString::fromStdString(dir.path().string())));
        ASSERT_EQ(principal().PageControlPrincipal->currentIndex(), 0);
        principal().activateWindow();
        // Keys are sent to this window's handle, so the window must be active before tecla is
        // used.
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal().windowHandle()));
        // The indicator is installed and the log cleared only after start-up, so each test sees
        // just what its own actions record.
        instalarIndicadorAguarde(&aguarde);
        capturadas.registro.clear();
    }

    TFormPrincipal& principal() { return *programa.principal; }
    PaginaExportacao& pagina() { return *principal().PaginaExportacaoPrecos; }
    PaginaConfiguracao& configuracao() { return *principal().PaginaConfiguracaoIcms; }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(principal().windowHandle(), k, m); }
    void clicarAba(int indice) {
        QTabBar* abas = principal().PageControlPrincipal->tabBar();
        // Clicks the centre of the tab's rectangle, so the change goes through the tab bar the way
        // a user's click would.
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(indice).center());
    }
    // GENÉRICO first, then FARMA, matching the expected lists.
    QStringList paineis() { return {pagina().PanelIcmsGenericos->text(), pagina().PanelIcmsFarma->text()}; }
    QString registro() const { return capturadas.registro.join("\n"); }

    // Members are built in declaration order, so the log exists before aguarde takes it. programa
    // is declared last, so it is destroyed first.
    MensagensCapturadas capturadas;
    AguardePassoAPasso aguarde{capturadas.registro};
    Programa programa;
};


}  // namespace

TEST(PaginaExportacaoSozinha, TextsOfThePageAndTheRatePanelsOnEntry) {
    aplicacaoTeste();
    OpcoesIcms opcoes;
    // These are references into opcoes, so setting them changes what the page reads on its next
    // entry.
    int& generico = opcoes.generico;
    int& farma = opcoes.farma;
    QWidget aba;
    PaginaExportacao p(opcoes, semModuloDados, &aba);

    const std::tuple<QLabel*, int, QString> faixas[] = {
        {p.PanelFaixaSuperior, 65, ""},
        {p.PanelFuncaoDesativada, 50, "Função Desativada"},
        {p.PanelNaoNecessaria, 30, "Esta função de exportação de preços não é mais necessária."},
        {p.PanelAtualizeSistema, 33, "Os preços dos seus produtos podem ser atualizados diretamente do seu Sistema."},
        {p.PanelSoftwareHouse, 33, "Se sua Software House não estiver homologada, entre em contato com nosso suporte."},
        {p.PanelFaixaMeio, 78, ""},
        {p.PanelIcmsGenericos, 41, "ICMS GENÉRICOS:"},
        {p.PanelIcmsFarma, 41, "ICMS FARMA:"},
        {p.PanelFaixaOliva, 32, ""},
    };
    for (const auto& [faixa, altura, texto] : faixas) {
        SCOPED_TRACE(faixa->objectName().toStdString());
        EXPECT_EQ(faixa->text(), texto);
        // Equal minimum and maximum fix each band at one height.
        EXPECT_EQ(faixa->minimumHeight(), altura);
        EXPECT_EQ(faixa->maximumHeight(), altura);
    }

    QStringList formatos;
    for (QAbstractButton* b : p.OpcoesFormato->buttons()) formatos << b->text();
    EXPECT_EQ(formatos, QStringList({"&1 - PROnn.DBF   -> nn = % de ICMS", "&2 - PROBAnn.DBF   -> nn = % de ICMS",
                                     "&3 - SGPROCLI.ARQ", "&4 - CONSUMID.503 + PROnn.DBF   -> nn = % de ICMS",
                                     "&5 - PROBARRA.TXT", "&6 - VELTRANOS.DBF"}));
    // No format is chosen when the page is first shown.
    EXPECT_EQ(p.OpcoesFormato->checkedButton(), nullptr);
    EXPECT_EQ(p.LabelInstrucao->text(),
              "Selecione ao lado o formato de arquivo a ser gerado e pressione o botão  << Exportar >>.");
    EXPECT_EQ(p.BitBtnExportar->text(), "Exportar");
    const QString dica = "Abrir a pasta onde os arquivos são exportados (C:\\eZovPrecos\\ARQ)";
    EXPECT_EQ(p.SpeedButtonAbrirPasta->text(), ". . .");
    EXPECT_EQ(p.SpeedButtonAbrirPasta->toolTip(), dica);
    EXPECT_EQ(p.LabelAbrirPasta->text(), "Abrir a Pasta de Exportação");
    EXPECT_EQ(p.LabelAbrirPasta->toolTip(), dica);
    EXPECT_EQ(p.LabelExportados->text(), "Exportados: 0 / 0");
    EXPECT_EQ(p.ProgressBarExportacao->value(), 0);

    // A line without a rate shows no caption.
    const struct {
        // Option indices as in the settings. -1 leaves only the bare caption. The space before "%"
        // differs by rate, as the expected texts show.
        int generico, farma;
        QString esquerda, direita;
    } casos[] = {
        {0, 11, "ICMS GENÉRICOS: 12 %", "ICMS FARMA: 23%"},
        {2, 5, "ICMS GENÉRICOS: 17,5%", "ICMS FARMA: 19,5%"},
        {-1, 3, "ICMS GENÉRICOS: ", "ICMS FARMA: 18 %"},
        {8, -1, "ICMS GENÉRICOS: 21%", "ICMS FARMA: "},
    };
    for (const auto& c : casos) {
        generico = c.generico;
        farma = c.farma;
        // The captions are rebuilt only on entry, so the entry handler runs after the rates
        // change.
        p.TabSheetExportarPrecosEnter();
        EXPECT_EQ(p.PanelIcmsGenericos->text(), c.esquerda);
        EXPECT_EQ(p.PanelIcmsFarma->text(), c.direita);
    }
}

TEST_F(ExportacaoTeste, ExportarShowsTheSameNoticeWhateverTheFormatAndExportsNothing) {
    iniciar(1, 3);
    // F3 opens the export page, which is tab index 1.
    tecla(Qt::Key_F3);
    ASSERT_EQ(principal().PageControlPrincipal->currentIndex(), 1);

    // Nothing chosen, then each format by its Alt+digit.
    const Qt::Key digitos[] = {Qt::Key_unknown, Qt::Key_4, Qt::Key_1, Qt::Key_6, Qt::Key_2, Qt::Key_5, Qt::Key_3};
    for (Qt::Key digito : digitos) {
        // Key_1 through Key_6 are consecutive codes, so Key_4 minus Key_1 gives 3, the fourth
        // button's id. -1 is what checkedId returns when no button is checked.
        const int esperado = digito == Qt::Key_unknown ? -1 : digito - Qt::Key_1;
        SCOPED_TRACE(esperado);
        if (esperado >= 0) {
            tecla(digito, Qt::AltModifier);
            // The button clicks itself a moment after its accelerator.
            EXPECT_TRUE(QTest::qWaitFor([&] { return pagina().OpcoesFormato->checkedId() == esperado; }));
        }
        EXPECT_EQ(pagina().OpcoesFormato->checkedId(), esperado);
        // Cleared so that only this click's entries are compared.
        capturadas.registro.clear();
        QTest::mouseClick(pagina().BitBtnExportar, Qt::LeftButton);
        // Exactly one entry, the notice, whatever format is checked.
        EXPECT_EQ(capturadas.registro, QStringList({kAviso}));
        EXPECT_EQ(pagina().LabelExportados->text(), "Exportados: 0 / 0");
        EXPECT_EQ(pagina().ProgressBarExportacao->value(), 0);
        EXPECT_EQ(principal().PageControlPrincipal->currentIndex(), 1);
    }
}

TEST_F(ExportacaoTeste, EachEntryShowsTheRatesConfiguredAtThatTime) {
    iniciar(11, 3);
    // Before the first entry the panels still hold their bare captions.
    EXPECT_EQ(paineis(), QStringList({"ICMS GENÉRICOS:", "ICMS FARMA:"}));  // not entered yet

    // New rates chosen on the settings page, then the export page entered again in each way.
    const struct {
        const char* caminho;
        int generico, farma;
        std::function<void(ExportacaoTeste&)> entrar;
        QStringList esperado;
    } casos[] = {
        {"F3", -1, -1, [](ExportacaoTeste& t) { t.tecla(Qt::Key_F3); }, {"ICMS GENÉRICOS: 23%", "ICMS FARMA: 18 %"}},
        {"F3", 2, 10, [](ExportacaoTeste& t) { t.tecla(Qt::Key_F3); }, {"ICMS GENÉRICOS: 17,5%", "ICMS FARMA: 22,5%"}},
        {"aba", 0, 6, [](ExportacaoTeste& t) { t.clicarAba(1); }, {"ICMS GENÉRICOS: 12 %", "ICMS FARMA: 20%"}},
        {"menu oculto", 9, 1, [](ExportacaoTeste& t) { t.principal().MenuExportarPrecos->trigger(); },
         {"ICMS GENÉRICOS: 22%", "ICMS FARMA: 17 %"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caminho) + " " + std::to_string(c.generico));
        // -1 keeps the rates set in iniciar (11 and 3), which are shown as 23% and 18 %.
        if (c.generico >= 0) {
            // F11 opens the settings page, where new rates are selected.
            tecla(Qt::Key_F11);
            configuracao().selecionarGenerico(c.generico);
            configuracao().selecionarFarma(c.farma);
        }
        c.entrar(*this);
        EXPECT_EQ(principal().PageControlPrincipal->currentIndex(), 1);
        EXPECT_EQ(paineis(), c.esperado);
        // F2 leaves the page, so the next case enters it afresh.
        tecla(Qt::Key_F2);
    }
    // The log is attached so that an unexpected request to close shows its cause.
    EXPECT_FALSE(capturadas.encerramentoSolicitado()) << registro().toStdString();
}

TEST_F(ExportacaoTeste, TheFolderButtonExploresArqInsideTheWaitAndNothingInTheFolderChanges) {
    // Runs once with an ARQ folder that already holds files, and once with no folder at all.
    for (bool pastaExiste : {true, false}) {
        SCOPED_TRACE(pastaExiste);
        const fs::path arq = dir.path() / "ARQ";
        // Removes what the previous iteration left.
        fs::remove_all(arq);
        if (pastaExiste) {
            fs::create_directories(arq / "antigos");
            std::ofstream(arq / "PRO12.DBF", std::ios::binary) << "registros de outra exportação";
            std::ofstream(arq / "antigos" / "PROBARRA.TXT", std::ios::binary) << "7891234567890";
        }
        // The snapshot is taken before the program starts, so start-up is covered by the
        // comparison too.
        const auto antes = conteudo(arq);
        iniciar(4, 4);
        tecla(Qt::Key_F3);
        capturadas.registro.clear();

        QTest::mouseClick(pagina().SpeedButtonAbrirPasta, Qt::LeftButton);
        // Built with cleanPath and a forward slash, in the form the explore entry is recorded.
        const QString pasta = QDir::cleanPath(QString::fromStdString(dir.path().string())) + "/ARQ";
        // Opening the folder must happen inside one wait: it starts with an empty text, then the
        // explore request, then its end.
        EXPECT_EQ(capturadas.registro, QStringList({"aguarde: ", "explorar: " + pasta, "fim do aguarde"}));

        // Every other use of the page leaves the folder as it was, too.
        tecla(Qt::Key_2, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pagina().OpcoesFormato->checkedId() == 1; }));
        QTest::mouseClick(pagina().BitBtnExportar, Qt::LeftButton);
        tecla(Qt::Key_F2);
        tecla(Qt::Key_F3);
        // An absent folder is not created, even by Exportar.
        EXPECT_EQ(fs::exists(arq), pastaExiste);
        EXPECT_EQ(conteudo(arq), antes);
        // A fresh Programa replaces the old one, so the next iteration's iniciar starts the
        // program again.
        programa = {};
    }
}
