/*
 * Starts the program on a copy of a prebuilt suite catalogue and checks what the user sees
 * afterwards: the wait texts, the rate prompt, the company panel, fatal start-up errors, layout,
 * menus and function keys, the quit question, the grid's tie to its table, accessible names, and a
 * catalogue replaced under a running program. ProgramaTeste copies the catalogue into each test's
 * folder. A test may change CONFIG.DBF or the ICMS rates before iniciar, then reads results
 * through the Programa the fixture holds. MensagensCapturadas records beeps, messages and
 * questions and supplies queued answers. Tests that start the program more than once reset it with
 * programa = {} between runs.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QWindow>
#include <array>
#include <filesystem>
#include <functional>

#include "app/MensagensJanelas.h"
#include "app/Programa.h"
#include "data/Aguarde.h"
#include "data/Crypt.h"
#include "data/Texto1252.h"
#include "search/ModeloGradeProdutos.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/CatalogoDaSuite.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/NomesAcessiveis.h"
#include "tests/support/TempDir.h"
#include "tools/GeradorCatalogo.h"
#include "xbase/file_path.h"
#include "xbase/platform/files.h"

namespace fs = std::filesystem;

namespace {

// The exact recorded form of the quit question. Each way of closing must produce this one entry.
const QString kPergunta =
    "pergunta: Finalizar Revista Digital VELTRANOS | "
    "Deseja realmente sair da Revista Digital VELTRANOS?";

// Encodes text the way the company fields are stored: converted to Windows-1252, then passed
// through cifrarComDeslocamento with 5. Start-up decodes this form when it reads those fields.
std::string cifrado(const QString& texto) { return cifrarComDeslocamento(paraWindows1252(texto), 5); }

// Records each wait text with the state of the main window at that moment.
struct AguardeEspiao : IndicadorAguarde {
    // One wait text, with whether FormPrincipal existed and was visible when it was shown.
    struct Passo {
        QString texto;
        bool janelaCriada;
        bool janelaVisivel;
    };
    std::vector<Passo> passos;
    // Only the texts and their moments are checked, so the other indicator calls do nothing.
    void mostrar(const QString& texto) override {
        passos.push_back({texto, FormPrincipal != nullptr, FormPrincipal && FormPrincipal->isVisible()});
    }
    void fechar() override {}
    void avancar(int) override {}
    void zerar() override {}
    void completar() override {}
};

// A catalogue with its index set built once for the suite, copied into each test's folder.
class ProgramaTeste : public CatalogoDaSuite<300, 7> {
protected:

    // Edits the first record of CONFIG.DBF.
    void gravarConfig(const std::function<void(xbase::Table&)>& alterar) {
        // Opens CONFIG.DBF read-write, edits its first record and posts it, all before iniciar, so
        // start-up reads the change.
        xbase::Table config(xbase::resolvePath(dir.path().string(), "CONFIG.DBF"), xbase::DbfFile::Mode::ReadWrite);
        config.first();
        config.edit();
        alterar(config);
        config.post();
    }
    void definirIcms(int generico, int farma) { gravarIcms(dir.path(), generico, farma); }

    // Returns false when start-up ends the program.
    bool iniciar() { return IniciarPrograma(programa, QString::fromStdString(dir.path().string())); }
    TFormPrincipal& principal() { return *programa.principal; }
    xbase::Table& produtos() { return *programa.dados->ApolloTableZovBal; }
    // Sends the key to the main window's QWindow, as a real key press arrives, so both the
    // window's key handling and the focused control can see it.
    void tecla(Qt::Key k) { QTest::keyClick(principal().windowHandle(), k); }
    QString registro() const { return capturadas.registro.join("\n"); }

    // Declared before programa, so it is destroyed after it and still records what the program
    // shows while it is torn down.
    MensagensCapturadas capturadas;
    Programa programa;
};


}  // namespace

TEST(Traducao, StandardButtonsReadInPortuguese) {
    aplicacaoTeste();
    QTranslator traducao;
    // Loads Qt's own translation. It is removed at the end, so the translator is not left
    // installed for later tests.
    ASSERT_TRUE(carregarTraducaoQt(traducao));
    QMessageBox caixa(QMessageBox::Question, {}, {}, QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
    // remove('&') drops mnemonic marks, so the check holds wherever the translation puts them.
    EXPECT_EQ(caixa.button(QMessageBox::Yes)->text().remove('&'), "Sim");
    EXPECT_EQ(caixa.button(QMessageBox::No)->text().remove('&'), "Não");
    EXPECT_EQ(caixa.button(QMessageBox::Ok)->text().remove('&'), "OK");
    QCoreApplication::removeTranslator(&traducao);
}

// Digits are padded on the left with zeros to the mask's length and cut when longer. For example,
// "123" gives 000.000.001-23, and the 12 digits "123456789012" keep their first 11 and give
// 123.456.789-01.
TEST(Documento, MasksPadAndCut) {
    const struct {
        const char* digitos;
        const char* mascara;
        const char* esperado;
    } casos[] = {
        {"12345678901", "000.000.000-00", "123.456.789-01"},
        {"123", "000.000.000-00", "000.000.001-23"},
        {"123456789012", "000.000.000-00", "123.456.789-01"},
        {"27419036000160", "00.000.000/0000-00", "27.419.036/0001-60"},
        {"191", "00.000.000/0000-00", "00.000.000/0001-91"},
    };
    for (const auto& c : casos) EXPECT_EQ(formatarDocumento(c.digitos, c.mascara), c.esperado) << c.digitos;
}

TEST(Mensagens, LineBreaksOfEitherOrderBecomeOne) {
    const std::pair<const char*, const char*> casos[] = {
        {"ATENÇÃO!!!\n\r\n\rAtualize\n\ros", "ATENÇÃO!!!\n\nAtualize\nos"},
        {"a\r\nb\r\n\r\nc", "a\nb\n\nc"},
        {"sem quebra", "sem quebra"},
        {"a\rb\nc", "a\nb\nc"},
    };
    // Each "\n\r", "\r\n", lone '\r' or lone '\n' becomes one '\n'. So "\n\r\n\r" gives two
    // breaks, not four.
    for (auto [texto, esperado] : casos)
        EXPECT_EQ(quebrasDeLinha(QString::fromUtf8(texto)), QString::fromUtf8(esperado));
}

TEST_F(ProgramaTeste, WithBothRatesItStartsInOrderOnTheGridAtTheFirstProductOfOrder22) {
    definirIcms(3, 1);
    AguardeEspiao espiao;
    // Installed only around iniciar and removed straight after, so the indicator never points at
    // the spy once it is gone.
    instalarIndicadorAguarde(&espiao);
    const bool iniciado = iniciar();
    instalarIndicadorAguarde(nullptr);
    ASSERT_TRUE(iniciado) << registro().toStdString();
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();

    // Main window first (hidden) while the data module starts, then shown for its own steps.
    ASSERT_GE(espiao.passos.size(), 3u);
    // The first text belongs to the data module's start-up, shown while the main window exists but
    // is still hidden.
    EXPECT_EQ(espiao.passos.front().texto, "Iniciando o sistema... Aguarde...");
    // Every step must come after the main window exists. It is visible only for the configuration
    // read and for the settings page's load, whose text is empty.
    for (const auto& p : espiao.passos) {
        EXPECT_TRUE(p.janelaCriada) << p.texto.toStdString();
        // The window's own steps: the configuration reads, and the settings page's load (default text).
        EXPECT_EQ(p.janelaVisivel, p.texto == "Lendo as configurações... Aguarde..." || p.texto.isEmpty())
            << p.texto.toStdString();
    }
    EXPECT_EQ(espiao.passos.back().texto, "Lendo as configurações... Aguarde...");

    const ValoresEdicao& ed = programa.dados->edicao();
    ASSERT_FALSE(ed.MesEdicaoAtual.isEmpty());
    // The title carries the edition held in the catalogue (338) and the month the data module
    // read.
    EXPECT_EQ(principal().windowTitle(),
              "VELTRANOS Digital - Preços de Medicamentos - vrs. 4.5.0 - Edição: 338 - " + ed.MesEdicaoAtual);
    EXPECT_EQ(principal().PanelEdicaoAtual->text(), "Ed Atual: 338 - " + ed.MesEdicaoAtual);
    EXPECT_EQ(principal().PercIcmsGenerico, 3);
    EXPECT_EQ(principal().PercIcmsFarma, 1);
    // With both rates set, the product update is left on; the next test shows it off when a rate
    // is missing.
    EXPECT_TRUE(programa.dados->ExecutarAtualizarProdutos);

    EXPECT_TRUE(principal().isVisible());
    EXPECT_EQ(principal().PageControlPrincipal->currentIndex(), 0);
    EXPECT_EQ(principal().focusWidget(), principal().DBGridProdutos);
    // Start-up selects order "22" and puts the view on its first record, which is row 0 of the
    // grid.
    EXPECT_EQ(produtos().indexOrd(), programa.dados->ordem("22"));
    EXPECT_EQ(produtos().viewPosition(), 0);
    EXPECT_EQ(principal().DBGridProdutos->currentIndex().row(), 0);
}

TEST_F(ProgramaTeste, AMissingRateShowsThePromptAndOpensTheSettingsPage) {
    // -1 stands for a missing rate, while 0 counts as set, as the other tests that write (0, 0)
    // rely on. Each pair has at least one -1.
    const std::pair<int, int> casos[] = {{-1, -1}, {4, -1}, {-1, 0}};
    for (auto [generico, farma] : casos) {
        SCOPED_TRACE(testing::Message() << generico << " " << farma);
        definirIcms(generico, farma);
        capturadas.registro.clear();
        ASSERT_TRUE(iniciar());
        // A beep, then the message recorded with its raw "\n\r" breaks.
        EXPECT_EQ(capturadas.registro,
                  QStringList({"beep",
                               "mensagem: ATENÇÃO!!!\n\r\n\rAtualize na tela seguinte as informações sobre\n\r"
                               "os percentuais de ICMS praticados em sua região."}));
        // Page 3 is the settings page, reached by F11.
        EXPECT_EQ(principal().PageControlPrincipal->currentIndex(), 3);
        EXPECT_FALSE(programa.dados->ExecutarAtualizarProdutos);
        // Discards this run's program, so the next case starts a fresh one in the same folder.
        programa = {};
    }
}

TEST_F(ProgramaTeste, TheCompanyPanel) {
    definirIcms(0, 0);  // without rates, leaving the settings page would end the program
    const struct Caso {
        const char* nome;
        QString razao, fantasia, cnpj, cpf;
        QString painel;  // after start-up
        QString clique;
    } casos[] = {
        // No company name: the panel is left blank (a field left empty prints nothing).
        {"sem razão social", "", "FARMA X", "27419036000160", "", "", ""},
        {"só CNPJ", "DROGARIA LTDA", "DROGARIA SÃO JOSÉ", "27419036000160", "",
         "DROGARIA SÃO JOSÉ - CNPJ: 27.419.036/0001-60", "27419036000160"},
        {"o CPF vence", "DROGARIA LTDA", "FARMÁCIA", "27419036000160", "12345678901", "FARMÁCIA - CNPJ: 123.456.789-01",
         "12345678901"},
        {"CPF zero é ausente", "DROGARIA LTDA", "FARMÁCIA", "191", "0", "FARMÁCIA - CNPJ: 00.000.000/0001-91", "191"},
        {"nenhum documento", "DROGARIA LTDA", "FARMÁCIA", "0", "", "FARMÁCIA", ""},
        {"sem nome fantasia", "DROGARIA LTDA", "", "27419036000160", "", "CNPJ: 27.419.036/0001-60", "27419036000160"},
        {"CPF curto", "DROGARIA LTDA", "FARMÁCIA", "", "123", "FARMÁCIA - CNPJ: 000.000.001-23", "123"},
    };
    // Per case, R, F, CN and CP hold the company name, trade name, CNPJ and CPF. A CPF overrides
    // the CNPJ: "o CPF vence" shows the CPF under the CNPJ label with the CPF mask. A CPF of "0"
    // counts as absent, so "191" shows as the padded CNPJ. fCNPJClickConfig keeps the raw digits
    // of whichever document was chosen.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        gravarConfig([&](xbase::Table& t) {
            // Fields left blank by a case are written blank rather than encoded, while the trade
            // name is always encoded.
            t.setFieldText("R", c.razao.isEmpty() ? "" : cifrado(c.razao));
            t.setFieldText("F", cifrado(c.fantasia));
            t.setFieldText("CN", c.cnpj.isEmpty() ? "" : cifrado(c.cnpj));
            t.setFieldText("CP", c.cpf.isEmpty() ? "" : cifrado(c.cpf));
        });
        ASSERT_TRUE(iniciar()) << registro().toStdString();
        EXPECT_EQ(principal().PanelDrogaria->text(), c.painel);
        EXPECT_EQ(principal().fCNPJClickConfig, c.clique);
        // Coming back to page 0 writes the panel in every case.
        tecla(Qt::Key_F4);
        tecla(Qt::Key_F2);
        EXPECT_EQ(principal().PanelDrogaria->text(), c.painel);
        programa = {};
    }
}

// A trade-name value that start-up cannot validate gives a beep, then the fixed message with the
// error's own text appended, then the quit question. Start-up fails whatever the answer, and the
// configuration table is closed.
TEST_F(ProgramaTeste, AnUnreadableCompanyEndsTheProgram) {
    gravarConfig([](xbase::Table& t) { t.setFieldText("F", "0zz1"); });
    // Answers the quit question No; the program must still end.
    capturadas.respostas = {false};
    EXPECT_FALSE(iniciar());
    ASSERT_EQ(capturadas.registro.size(), 3) << registro().toStdString();
    EXPECT_EQ(capturadas.registro[0], "beep");
    const QString prefixo =
        "mensagem: Ocorreu um erro na validação das informações sobre a Empresa Usuária.\r\n"
        "Por favor entre em contato com a Revista VELTRANOS Corvan.\r\n"
        "O programa será finalizado.\r\n\r\n";
    EXPECT_TRUE(capturadas.registro[1].startsWith(prefixo));
    EXPECT_GT(capturadas.registro[1].size(), prefixo.size());  // the error's own text follows
    EXPECT_EQ(capturadas.registro[2], kPergunta);
    EXPECT_TRUE(capturadas.encerramentoSolicitado());
    EXPECT_FALSE(programa.dados->ClientDataSetConfig.ativo());
}

// Two broken catalogues: a missing table, and an edition in C.ARQ that disagrees with the one held
// elsewhere. iniciar returns false either way. Answering Yes leaves the main window hidden and No
// leaves it shown.
TEST_F(ProgramaTeste, AFatalStartUpEndsTheProgramAfterItsMessagesWhateverTheAnswer) {
    const struct {
        const char* nome;
        std::function<void(const fs::path&)> estragar;
        QString primeiraMensagem;
        int mensagens;
        bool resposta;
    } casos[] = {
        {"tabela ausente", [](const fs::path& p) { fs::remove(p / "ZOVPRECO.DBF"); },
         "Erro ao abrir tabelas de dados (TabelasOpen): ", 1, true},
        {"edição inconsistente",
         [](const fs::path& p) {
             xbase::Table carq(xbase::resolvePath(p.string(), "C.ARQ"), xbase::DbfFile::Mode::ReadWrite);
             carq.first();
             carq.edit();
             // Writes another edition encoded as the field expects, so the check finds 338 against
             // 336.
             carq.setFieldText("EDN", cifrarComDeslocamento("336", 77));
             carq.post();
         },
         "ATENÇÃO!!! Erro de inconsistência na configuração da Edição: 338 <> 336.", 2, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TempDir outro;
        // Each case gets its own copy of the suite's prebuilt catalogue, so the fixture's own
        // folder stays intact.
        modelo->copiarPara(outro.path());
        c.estragar(outro.path());
        MensagensCapturadas capturadasAqui;
        capturadasAqui.respostas = {c.resposta};
        Programa p;
        EXPECT_FALSE(IniciarPrograma(p, QString::fromStdString(outro.path().string())));
        // The case's own messages plus the quit question at the end.
        ASSERT_EQ(capturadasAqui.registro.size(), c.mensagens + 1) << capturadasAqui.registro.join("\n").toStdString();
        EXPECT_TRUE(capturadasAqui.registro[0].startsWith("mensagem: " + c.primeiraMensagem));
        EXPECT_EQ(capturadasAqui.registro.back(), kPergunta);
        EXPECT_EQ(p.principal->isVisible(), !c.resposta);
        // The grid shows nothing of the closed tables.
        EXPECT_EQ(p.principal->DBGridProdutos->model()->rowCount(), 0);
    }
}

TEST_F(ProgramaTeste, RegionsMenuAndPages) {
    definirIcms(0, 0);
    ASSERT_TRUE(iniciar());
    TFormPrincipal& j = principal();
    // The window's fixed layout in pixels. A 1008 by 712 area sits under the menu bar. The pages
    // take 892 of its width and the advertising panel the remaining 116, running from below the
    // edition panel down to the 26-pixel footer.
    EXPECT_EQ(j.centralWidget()->size(), QSize(1008, 712));
    EXPECT_EQ(j.centralWidget()->mapTo(&j, QPoint(0, 0)).y(), j.MainMenu1->height());
    EXPECT_EQ(j.PageControlPrincipal->geometry().width(), 892);
    EXPECT_EQ(j.PanelPublicidade->geometry(),
              QRect(892, j.PanelEdicaoAtual->height(), 116, 712 - j.PanelEdicaoAtual->height() - 26));
    EXPECT_EQ(j.PanelRodape->geometry(), QRect(0, 712 - 26, 1008, 26));
    EXPECT_EQ(j.PanelRodape->toolTip(), "Acesse VELTRANOS na Internet: Site, Blog, Facebook.");

    QStringList abas, nomes;
    for (int i = 0; i < j.PageControlPrincipal->count(); ++i) {
        abas << j.PageControlPrincipal->tabText(i);
        nomes << j.PageControlPrincipal->widget(i)->objectName();
    }
    EXPECT_EQ(abas, QStringList({"< F2 - Visualização >", "< F3 - Exportar Preços >", "< F4 - Impressão >",
                                 "< F11 - Configuração >"}));
    EXPECT_EQ(nomes, QStringList({"TabSheetVisualizacao", "TabSheetExportarPrecos", "TabSheetImpressao",
                                  "TabSheetConfiguracao"}));
    EXPECT_EQ(j.PanelDrogaria->parentWidget(), j.TabSheetVisualizacao);
    EXPECT_EQ(j.DBGridProdutos->parentWidget(), j.TabSheetVisualizacao);

    QStringList itens;
    for (QAction* a : j.MainMenu1->actions()) itens << a->text();
    EXPECT_EQ(itens, QStringList({"< F2 - Tela inicial >", "< F3 - Exportar Preços >", "< F4 - Impressão >",
                                  "< F11 - Configuração >", "< F12 - Sair >", "< Sobre >"}));
    // The export item exists but is hidden, and triggering it still changes page.
    EXPECT_FALSE(j.MenuExportarPrecos->isVisible());
    EXPECT_EQ(j.MenuSobre->toolTip(), "Sobre o Guia Digital VELTRANOS");
    const std::pair<QAction*, int> paginas[] = {
        {j.MenuImpressao, 2}, {j.MenuConfiguracao, 3}, {j.MenuExportarPrecos, 1}, {j.MenuTelaInicial, 0}};
    // Triggers each item in turn; finishing on the home page gives the focus back to the grid.
    for (auto [item, pagina] : paginas) {
        item->trigger();
        EXPECT_EQ(j.PageControlPrincipal->currentIndex(), pagina) << item->text().toStdString();
    }
    EXPECT_EQ(j.focusWidget(), j.DBGridProdutos);
    // The hidden F3 item: the key and the tab still reach the export page.
    tecla(Qt::Key_F3);
    EXPECT_EQ(j.PageControlPrincipal->currentIndex(), 1);
    // Setting the tab index directly also gives the focus back to the grid on page 0.
    j.PageControlPrincipal->setCurrentIndex(0);  // as by a click on the tab
    EXPECT_EQ(j.focusWidget(), j.DBGridProdutos);
}

TEST_F(ProgramaTeste, FunctionKeysAndTheirPages) {
    definirIcms(0, 0);
    ASSERT_TRUE(iniciar());
    TFormPrincipal& j = principal();
    // Indexed by F-key number, so vezes[5] counts F5 and slots 0 to 4 stay zero.
    std::array<int, 10> vezes{};  // by F-key number
    // The action hooks for F5 to F9, in that order.
    j.acoesTeclas = {[&] { ++vezes[5]; }, [&] { ++vezes[6]; }, [&] { ++vezes[7]; }, [&] { ++vezes[8]; },
                     [&] { ++vezes[9]; }};
    // The focused control still receives every key.
    int recebidasPelaGrade = 0;
    // Counts key presses that reach the grid and returns false, so it never consumes them.
    struct Contador : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) ++*n;
            return false;
        }
    } contador;
    contador.n = &recebidasPelaGrade;
    j.DBGridProdutos->installEventFilter(&contador);

    const std::pair<Qt::Key, int> paginas[] = {{Qt::Key_F2, 0}, {Qt::Key_F3, 1}, {Qt::Key_F4, 2}, {Qt::Key_F11, 3}};
    for (auto [teclaPagina, pagina] : paginas) {
        SCOPED_TRACE(pagina);
        // Returns to page 0 before each page key, so every case starts from the same place.
        tecla(Qt::Key_F2);
        tecla(teclaPagina);
        ASSERT_EQ(j.PageControlPrincipal->currentIndex(), pagina);
        vezes = {};
        for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) tecla(k);
        // F5 acts on every page, while F6 to F9 act only on page 0. On page 2 the expected counts
        // are therefore {0,0,0,0,0,1,0,0,0,0}.
        const int naPrimeira = pagina == 0 ? 1 : 0;
        EXPECT_EQ(vezes, (std::array<int, 10>{0, 0, 0, 0, 0, 1, naPrimeira, naPrimeira, naPrimeira, naPrimeira}));
        EXPECT_EQ(j.PageControlPrincipal->currentIndex(), pagina);

        capturadas.registro.clear();
        // Escape and F12 each ask the quit question. No answer is queued, and the window stays
        // open.
        tecla(Qt::Key_Escape);
        tecla(Qt::Key_F12);
        EXPECT_EQ(capturadas.registro, QStringList({kPergunta, kPergunta}));
        EXPECT_TRUE(j.isVisible());
    }
    // At least five key presses reached the grid, so the window's function-key handling does not
    // keep them from the focused control.
    EXPECT_GE(recebidasPelaGrade, 5);
}

TEST_F(ProgramaTeste, EveryCloseAsksAndNoKeepsEverything) {
    definirIcms(0, 0);
    ASSERT_TRUE(iniciar());
    TFormPrincipal& j = principal();
    // Row 7 and page 2 are set first, so each refused close can be shown to leave both as they
    // were.
    j.DBGridProdutos->setCurrentIndex(j.DBGridProdutos->model()->index(7, 0));
    tecla(Qt::Key_F4);
    const std::pair<const char*, std::function<void()>> formas[] = {
        {"caixa de fechar", [&] { j.close(); }},
        {"Esc", [&] { tecla(Qt::Key_Escape); }},
        {"F12", [&] { tecla(Qt::Key_F12); }},
        {"menu", [&] { j.MenuSair->trigger(); }},
    };
    for (const auto& [nome, fechar] : formas) {
        SCOPED_TRACE(nome);
        capturadas.registro.clear();
        capturadas.respostas = {false};
        fechar();
        EXPECT_EQ(capturadas.registro, QStringList{kPergunta});
        EXPECT_TRUE(j.isVisible());
        EXPECT_EQ(j.PageControlPrincipal->currentIndex(), 2);
        EXPECT_EQ(produtos().viewPosition(), 7);
        EXPECT_FALSE(capturadas.encerramentoSolicitado());
    }
    // Answering Yes to Escape closes the window.
    capturadas.respostas = {true};
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(j.isVisible());
}

TEST_F(ProgramaTeste, TheGridIsAViewOfTheTableAndFollowsItsCursor) {
    definirIcms(0, 0);
    ASSERT_TRUE(iniciar());
    GradeProdutos& grade = *principal().DBGridProdutos;
    QAbstractItemModel& m = *grade.model();
    xbase::Table& t = produtos();

    QStringList titulos;
    for (int c = 0; c < m.columnCount(); ++c) {
        titulos << m.headerData(c, Qt::Horizontal).toString();
        // Each column takes its width from ModeloGradeProdutos::colunas(), in the same order.
        EXPECT_EQ(grade.columnWidth(c), ModeloGradeProdutos::colunas()[static_cast<size_t>(c)].largura);
        EXPECT_TRUE(m.headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    }
    EXPECT_EQ(titulos, QStringList({"DESCRIÇÃO", "APRESENTAÇÃO", "LABORATÓRIO", "PRINCÍPIO ATIVO", "CODBAR1", "CODBAR2",
                                    "CODBAR3", "CODBAR4", "CODBAR5", "CÓDIGO"}));
    EXPECT_EQ(grade.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grade.selectionBehavior(), QAbstractItemView::SelectRows);

    // Cells are the records of the view, read where they stand.
    auto linha = [&](int r) {
        QStringList l;
        for (int c = 0; c < m.columnCount(); ++c) l << m.index(r, c).data().toString();
        return l;
    };
    auto registroAtual = [&] {
        QStringList l;
        // The table fields behind the ten columns, in column order, decoded from Windows-1252 and
        // trimmed of padding.
        for (const char* campo : {"DESCRICAO", "APRESENT", "NOMELAB", "PRINATVNOM", "CODBAR", "CODBAR2", "CODBAR3",
                                  "CODBAR4", "CODBAR5", "NR_PRODUTO"})
            l << deWindows1252(t.fieldText(campo)).trimmed();
        return l;
    };
    EXPECT_EQ(m.rowCount(), static_cast<int>(t.viewSize()));
    // Moving the table to its last position makes the grid's current row follow it.
    t.goToPosition(static_cast<uint32_t>(m.rowCount() - 1));
    EXPECT_EQ(linha(m.rowCount() - 1), registroAtual());
    EXPECT_EQ(grade.currentIndex().row(), m.rowCount() - 1);

    // The grid moves the cursor...
    grade.setCurrentIndex(m.index(5, 2));
    EXPECT_EQ(t.viewPosition(), 5);
    EXPECT_EQ(linha(5), registroAtual());
    QTest::keyClick(&grade, Qt::Key_Down);
    EXPECT_EQ(t.viewPosition(), 6);
    // ... and code moving the cursor moves the selection, also to a new order or query.
    t.next();
    EXPECT_EQ(grade.currentIndex().row(), 7);
    EXPECT_TRUE(grade.selectionModel()->isRowSelected(7, {}));
    // After a change to order "2", the row count and current row follow the table's position in
    // the new order.
    t.setOrder(programa.dados->ordem("2"));
    EXPECT_EQ(m.rowCount(), static_cast<int>(t.viewSize()));
    EXPECT_EQ(grade.currentIndex().row(), t.viewPosition());
    EXPECT_EQ(linha(static_cast<int>(t.viewPosition())), registroAtual());
    // The query narrows the view to descriptions starting with "**". The grid follows and goes
    // back to row 0.
    t.query("SUBSTR(DESCRICAO, 1, 2) = '**'");
    ASSERT_GT(t.viewSize(), 0u);
    EXPECT_EQ(m.rowCount(), static_cast<int>(t.viewSize()));
    EXPECT_EQ(grade.currentIndex().row(), 0);
    EXPECT_TRUE(linha(0)[0].startsWith("**"));
}

TEST_F(ProgramaTeste, EveryInputOfTheWindowHasANameForAScreenReader) {
    definirIcms(0, 0);
    ASSERT_TRUE(iniciar());
    // entradasSemNome lists the inputs that have no accessible name, and none is allowed.
    EXPECT_EQ(entradasSemNome(&principal()), QStringList());
}

// Another computer copies a new catalogue into the shared folder: the next key opens it instead of
// acting on the vanished records, and says so once; the key after it acts on the new one.
TEST_F(ProgramaTeste, TheNextKeyOnAReplacedCatalogueOpensTheNewOne) {
    definirIcms(0, 0);
    ASSERT_TRUE(iniciar());
    int acoes = 0;
    // A counter on the F5 hook shows whether the key ran its action.
    principal().acoesTeclas.f5 = [&] { ++acoes; };
    tecla(Qt::Key_F5);
    ASSERT_EQ(acoes, 1);

    TempDir outro;
    // The new catalogue has 40 records at edition 338, so the record count shows which catalogue
    // is open.
    gerarCatalogo(OpcoesGeracao{outro.path().string(), 40, 338, 3});
    // It arrives whole, by a rename, as an import leaves it: Windows lets no one write over a
    // mapped file.
    const std::string tabela = xbase::resolvePath(dir.path().string(), "ZOVPRECO.DBF");
    // The copy is written beside the table, then replaceFile puts it in place in one step.
    std::filesystem::copy_file(xbase::resolvePath(outro.path().string(), "ZOVPRECO.DBF"), tabela + ".novo");
    ASSERT_TRUE(xbase::platform::replaceFile(tabela + ".novo", tabela));
    capturadas.registro.clear();
    // The first F5 after the swap reopens the catalogue and does not run its action; the second
    // one does.
    tecla(Qt::Key_F5);
    EXPECT_EQ(acoes, 1);
    tecla(Qt::Key_F5);
    EXPECT_EQ(acoes, 2);
    ASSERT_EQ(capturadas.textos().size(), 1) << registro().toStdString();
    EXPECT_EQ(capturadas.textos()[0], "O catálogo de preços passou para a edição 338 - " +
                                          programa.dados->edicao().MesEdicaoAtual + ".");
    // 40 records confirms the new table is now the one open.
    EXPECT_EQ(programa.dados->ApolloTableZovBal->recCount(), 40u);
    EXPECT_FALSE(capturadas.encerramentoSolicitado());
}
