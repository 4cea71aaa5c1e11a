// The ICMS settings page inside the running program: start-up prompt, loading, leaving, saving.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "app/Programa.h"
#include "data/Aguarde.h"
#include "settings/PaginaConfiguracao.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/CatalogoDaSuite.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/TempDir.h"
#include "tools/GeradorCatalogo.h"
#include "xbase/dbf_writer.h"
#include "xbase/file_path.h"

namespace fs = std::filesystem;

namespace {

// Log entries are compared as whole strings, so any change in wording or in the \n\r line breaks
// fails the tests; this one is logged after a beep when the program starts without valid stored
// rates.
const QString kPrompt =
    "mensagem: ATENÇÃO!!!\n\r\n\rAtualize na tela seguinte as informações sobre\n\r"
    "os percentuais de ICMS praticados em sua região.";
// Logged after a beep when OK is pressed while either group still has no option chosen.
const QString kOkRecusado =
    "mensagem: ATENÇÃO!!\n\r\n\rOs percentuais de ICMS para os preços de custo de produtos da linha GENÉRICOS "
    "e/ou FARMA estão inválidos!\n\r\n\rPor favor verifique!!!";
// Logged when the page is left with no GENÉRICO option chosen; when both groups are empty it comes
// before kFarma, each after its own beep.
const QString kGenericos = "mensagem: ATENÇÃO!!! Percentual de ICMS para Linha GENÉRICOS inválido! Por favor verifique!!!";
const QString kFarma = "mensagem: ATENÇÃO!!! Percentual de ICMS para Linha FARMA inválido! Por favor verifique!!!";
// Last entry before the program ends on a missing option; no exit question follows it.
const QString kFinal = "mensagem: ATENÇÃO!!! Percentuais de ICMS inválidos! O sistema será finalizado!!!";
// Follows a failed save of the configuration, after the error message.
const QString kPergunta =
    "pergunta: Finalizar Revista Digital VELTRANOS | Deseja realmente sair da Revista Digital VELTRANOS?";

// Records only the texts passed to mostrar, in order and with repeats, so a test can check which
// wait messages appeared; every other call is ignored.
struct AguardeTextos : IndicadorAguarde {
    QStringList textos;
    void mostrar(const QString& texto) override { textos << texto; }
    void fechar() override {}
    void avancar(int) override {}
    void zerar() override {}
    void completar() override {}
};

// Each test gets a fresh copy of a 200-product catalogue built with seed 3; the program starts
// only when iniciar is called.
class ConfiguracaoTeste : public CatalogoDaSuite<200, 3> {
public:
    std::string caminhoConfig() const { return xbase::resolvePath(dir.path().string(), "CONFIG.DBF"); }
    // Written as another computer would, behind the program's back.
    void gravarIcms(int generico, int farma) { ::gravarIcms(dir.path(), generico, farma); }
    // Opens the table again on each call, so it reports what is on disk, not what the program
    // holds; -1 in a field means no option stored.
    std::pair<int, int> icmsGravados() const {
        xbase::Table config(caminhoConfig());
        EXPECT_EQ(config.recCount(), 1u);
        return {int(config.fieldInt("ICMSGENER")), int(config.fieldInt("ICMSFARMA"))};
    }

    bool iniciar() { return IniciarPrograma(programa, QString::fromStdString(dir.path().string())); }
    TFormPrincipal& principal() { return *programa.principal; }
    PaginaConfiguracao& pagina() { return *principal().PaginaConfiguracaoIcms; }
    int paginaAtual() { return principal().PageControlPrincipal->currentIndex(); }
    // Sent to the window handle so shortcuts such as F2, F4 and F11 reach the main form as if
    // typed.
    void tecla(Qt::Key k) { QTest::keyClick(principal().windowHandle(), k); }
    // Clicks the centre of the tab, so the change goes through the same path as a user's click.
    void clicarAba(int indice) {
        QTabBar* abas = principal().PageControlPrincipal->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(indice).center());
    }
    QString registro() const { return capturadas.registro.join("\n"); }

    // Declared before programa, so it is destroyed after it and still captures anything logged
    // while the program is torn down.
    MensagensCapturadas capturadas;
    Programa programa;
};


}  // namespace

// Builds the page on its own, with default options and no data module, to check its fixed texts
// and layout.
TEST(PaginaConfiguracaoSozinha, TextsOptionsAndColumns) {
    aplicacaoTeste();
    OpcoesIcms opcoes;
    QWidget aba;
    PaginaConfiguracao p(opcoes, semModuloDados, &aba);
    EXPECT_EQ(p.LabelAliquotasIcms->text(), "Alíquotas de ICMS");
    EXPECT_EQ(p.LabelInformePercentual->text(), "Informe abaixo o Percentual de ICMS definido para o seu Estado (UF).");
    EXPECT_EQ(p.BitBtnOkConfiguracao->text(), "&OK");
    EXPECT_EQ(p.BitBtnOkConfiguracao->toolTip(), "Configuração finalizada... ir para a visualização de preços...");

    // Five entries a box, in table order, split by lines of dashes.
    const QString esquerda = p.MemoAliquotasEsquerda->toPlainText(), direita = p.MemoAliquotasDireita->toPlainText();
    EXPECT_TRUE(p.MemoAliquotasEsquerda->isReadOnly() && p.MemoAliquotasDireita->isReadOnly());
    EXPECT_TRUE(esquerda.startsWith("12% (Genéricos), 18% (Farma)")) << esquerda.toStdString();
    EXPECT_TRUE(esquerda.endsWith("Paraná e Rondônia")) << esquerda.toStdString();
    EXPECT_TRUE(direita.startsWith("20%")) << direita.toStdString();
    EXPECT_TRUE(direita.endsWith("Maranhão")) << direita.toStdString();
    // Four dashed lines in each box separate its five entries.
    for (const QString& caixa : {esquerda, direita}) {
        int tracejadas = 0;
        for (const QString& linha : caixa.split('\n')) tracejadas += linha.startsWith("----") ? 1 : 0;
        EXPECT_EQ(tracejadas, 4);
    }

    // Position in this list is the option index, and the index, not the percent, is what gets
    // stored: "17 %" is 1.
    const QStringList textos = {"12 %", "17 %", "17,5%", "18 %", "19%", "19,5%",
                                "20%",  "20,5%", "21%",  "22%",  "22,5%", "23%"};
    const std::pair<QGroupBox*, QString> grupos[] = {{p.RadioGroupIcmsGenerico, "% ICMS - Linha: GENÉRICO"},
                                                     {p.RadioGroupIcmsFarma, "% ICMS - Linha: FARMA"}};
    for (auto [grupo, titulo] : grupos) {
        SCOPED_TRACE(titulo.toStdString());
        EXPECT_EQ(grupo->title(), titulo);
        auto* grade = qobject_cast<QGridLayout*>(grupo->layout());
        ASSERT_TRUE(grade);
        ASSERT_EQ(grade->columnCount(), 3);
        // Column by column, as the options read down.
        QStringList lidos;
        // Read column first: with four rows, column 0 holds indexes 0 to 3 and column 1 starts at
        // index 4, "19%".
        for (int c = 0; c < 3; ++c)
            for (int l = 0; l < grade->rowCount(); ++l)
                lidos << qobject_cast<QAbstractButton*>(grade->itemAtPosition(l, c)->widget())->text();
        EXPECT_EQ(lidos, textos);
    }

    // At most one option a group; outside 0..11 means none.
    for (int indice : {4, 11, 0, -1, 12, 7, 23}) {
        p.selecionarGenerico(indice);
        const int esperado = indice >= 0 && indice <= 11 ? indice : -1;
        EXPECT_EQ(p.selecaoGenerico(), esperado) << indice;
        EXPECT_EQ(p.OpcoesIcmsGenerico->checkedButton() ? 1 : 0, esperado == -1 ? 0 : 1) << indice;
    }
    // The group is exclusive: clicking 8 unchecks 3.
    p.OpcoesIcmsFarma->button(3)->click();
    p.OpcoesIcmsFarma->button(8)->click();
    EXPECT_EQ(p.selecaoFarma(), 8);
    EXPECT_FALSE(p.OpcoesIcmsFarma->button(3)->isChecked());
}

// The installed table stores -1 for both options, so the program opens on page 3 with OK focused
// and nothing selected.
TEST_F(ConfiguracaoTeste, WithoutRatesTheStartPromptsAndOkIsRefusedUntilBothAreChosen) {
    ASSERT_EQ(icmsGravados(), std::make_pair(-1, -1));  // as installed
    ASSERT_TRUE(iniciar());
    EXPECT_EQ(capturadas.registro, QStringList({"beep", kPrompt}));
    EXPECT_EQ(paginaAtual(), 3);
    EXPECT_EQ(principal().focusWidget(), pagina().BitBtnOkConfiguracao);
    EXPECT_EQ(pagina().selecaoGenerico(), -1);
    EXPECT_EQ(pagina().selecaoFarma(), -1);
    // The product update stays off until OK is accepted.
    EXPECT_FALSE(programa.dados->ExecutarAtualizarProdutos);

    // One group is not enough.
    for (bool comFarma : {false, true}) {
        if (comFarma) pagina().OpcoesIcmsFarma->button(5)->click();
        capturadas.registro.clear();
        QTest::mouseClick(pagina().BitBtnOkConfiguracao, Qt::LeftButton);
        EXPECT_EQ(capturadas.registro, QStringList({"beep", kOkRecusado}));
        EXPECT_EQ(paginaAtual(), 3);
    }
    EXPECT_EQ(icmsGravados(), std::make_pair(-1, -1));

    // "17 %" is option 1, and option 1 is what is stored.
    capturadas.registro.clear();
    // With both chosen, OK is accepted silently: it stores (1, 5), copies them to the main form,
    // requests the product update and goes to page 0 with the product grid focused.
    pagina().OpcoesIcmsGenerico->button(1)->click();
    EXPECT_EQ(pagina().OpcoesIcmsGenerico->checkedButton()->text(), "17 %");
    QTest::mouseClick(pagina().BitBtnOkConfiguracao, Qt::LeftButton);
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
    EXPECT_EQ(icmsGravados(), std::make_pair(1, 5));
    EXPECT_EQ(principal().PercIcmsGenerico, 1);
    EXPECT_EQ(principal().PercIcmsFarma, 5);
    EXPECT_TRUE(programa.dados->ExecutarAtualizarProdutos);
    EXPECT_EQ(paginaAtual(), 0);
    EXPECT_EQ(principal().focusWidget()->objectName(), "DBGridProdutos");
}

// Each case leaves the page a different way: F2, F4, a tab click or a menu action.
TEST_F(ConfiguracaoTeste, LeavingWithAnOptionMissingEndsTheProgramWithNothingSaved) {
    const struct {
        const char* nome;
        int generico, farma;
        std::function<void(ConfiguracaoTeste&)> sair;
        QStringList mensagens;
    } casos[] = {
        {"nada, F2", -1, -1, [](ConfiguracaoTeste& t) { t.tecla(Qt::Key_F2); },
         {"beep", kGenericos, "beep", kFarma, kFinal}},
        {"só FARMA, F4", -1, 3, [](ConfiguracaoTeste& t) { t.tecla(Qt::Key_F4); }, {"beep", kGenericos, kFinal}},
        {"só GENÉRICO, aba", 9, -1, [](ConfiguracaoTeste& t) { t.clicarAba(1); }, {"beep", kFarma, kFinal}},
        {"só GENÉRICO, menu", 0, -1, [](ConfiguracaoTeste& t) { t.principal().MenuImpressao->trigger(); },
         {"beep", kFarma, kFinal}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case restarts from the installed -1 values, and the previous case's end request is
        // cleared first.
        gravarIcms(-1, -1);
        capturadas.limparEncerramento();
        ASSERT_TRUE(iniciar());
        pagina().selecionarGenerico(c.generico);
        pagina().selecionarFarma(c.farma);
        capturadas.registro.clear();
        c.sair(*this);
        EXPECT_EQ(capturadas.registro, c.mensagens);  // no exit question: it ends at once
        EXPECT_TRUE(capturadas.encerramentoSolicitado());
        EXPECT_FALSE(principal().isVisible());
        EXPECT_EQ(paginaAtual(), 3);  // the next page never came
        // Stays unset, so the next page's data was never opened.
        EXPECT_FALSE(programa.dados->ApolloTableZovBal);
        EXPECT_EQ(icmsGravados(), std::make_pair(-1, -1));
        // Replaces the program so the next case starts a fresh one.
        programa = {};
    }
}

TEST_F(ConfiguracaoTeste, EachVisitLoadsTheStoredOptionsAndEachExitStoresTheSelection) {
    // Valid stored options, so the program starts on page 0 without prompting.
    gravarIcms(11, 3);
    ASSERT_TRUE(iniciar());
    ASSERT_EQ(paginaAtual(), 0);
    AguardeTextos aguarde;
    // Removed again before aguarde goes out of scope.
    instalarIndicadorAguarde(&aguarde);

    // F11 opens the settings page: one wait message with empty text, and the stored indexes 11 and
    // 3 shown as "23%" and "18 %".
    tecla(Qt::Key_F11);
    EXPECT_EQ(aguarde.textos, QStringList({""}));  // the default wait text
    EXPECT_EQ(pagina().OpcoesIcmsGenerico->checkedButton()->text(), "23%");
    EXPECT_EQ(pagina().OpcoesIcmsFarma->checkedButton()->text(), "18 %");
    EXPECT_EQ(principal().focusWidget(), pagina().BitBtnOkConfiguracao);

    // Another computer saves meanwhile; leaving stores what this page shows, changed or not.
    gravarIcms(5, 5);
    aguarde.textos.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(aguarde.textos,
              QStringList({"Atualizando a Configuração do ICMS... Aguarde...", "Lendo as configurações... Aguarde..."}));
    EXPECT_EQ(icmsGravados(), std::make_pair(11, 3));
    EXPECT_EQ(paginaAtual(), 0);

    // A new visit reads the record again; a change goes out through a tab click.
    gravarIcms(2, 7);
    clicarAba(3);
    EXPECT_EQ(pagina().selecaoGenerico(), 2);
    EXPECT_EQ(pagina().selecaoFarma(), 7);
    pagina().OpcoesIcmsFarma->button(10)->click();
    clicarAba(2);
    EXPECT_EQ(paginaAtual(), 2);
    EXPECT_EQ(icmsGravados(), std::make_pair(2, 10));
    EXPECT_EQ(principal().PercIcmsGenerico, 2);
    EXPECT_EQ(principal().PercIcmsFarma, 10);

    // Pages that are not the settings page store nothing.
    gravarIcms(4, 4);
    tecla(Qt::Key_F2);
    tecla(Qt::Key_F4);
    EXPECT_EQ(icmsGravados(), std::make_pair(4, 4));
    instalarIndicadorAguarde(nullptr);
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
}

TEST_F(ConfiguracaoTeste, AFailedSaveEndsTheProgram) {
    const std::pair<const char*, std::function<void(const fs::path&)>> casos[] = {
        {"tabela removida", [](const fs::path& p) { fs::remove(p); }},
        {"pasta no lugar da tabela",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
    };
    for (const auto& [nome, estragar] : casos) {
        SCOPED_TRACE(nome);
        // remove_all also clears the folder left by the previous case before the table is
        // restored.
        fs::remove_all(caminhoConfig());
        fs::copy(modelo->pasta() / "CONFIG.DBF", caminhoConfig());
        gravarIcms(6, 6);
        capturadas.limparEncerramento();
        ASSERT_TRUE(iniciar());
        tecla(Qt::Key_F11);
        // Broken only after the page has loaded, so only the save on F2 fails.
        estragar(caminhoConfig());
        capturadas.registro.clear();
        tecla(Qt::Key_F2);
        // Exactly three entries: a beep, the error with its own text after the prefix, and the
        // exit question; the page stays on 3.
        ASSERT_EQ(capturadas.registro.size(), 3) << registro().toStdString();
        EXPECT_EQ(capturadas.registro[0], "beep");
        const QString prefixo = "mensagem: Erro na gravação da Configuração (ConfigGravacao): ";
        EXPECT_TRUE(capturadas.registro[1].startsWith(prefixo)) << registro().toStdString();
        EXPECT_GT(capturadas.registro[1].size(), prefixo.size());  // the error's own text
        EXPECT_EQ(capturadas.registro[2], kPergunta);
        EXPECT_TRUE(capturadas.encerramentoSolicitado());
        EXPECT_EQ(paginaAtual(), 3);
        programa = {};
    }
}

TEST_F(ConfiguracaoTeste, AConfigurationTableWithoutRecordsPromptsAndTheFirstSaveAddsTheRecord) {
    {
        // The same fields, no record (read from a table closed before its file goes: Windows
        // keeps the name of an open file taken until it closes).
        std::vector<xbase::FieldSpec> campos;
        {
            // The scope closes the table before its file is removed.
            const xbase::Table atual(caminhoConfig());
            for (const xbase::FieldDef& f : atual.fields()) campos.push_back({f.name, f.type, f.width, f.decimals});
        }
        fs::remove(caminhoConfig());
        // Writes the same fields with no record, so the start prompts as if no options were
        // stored, and OK adds the first record.
        xbase::DbfWriter(caminhoConfig(), campos).finish();
    }
    ASSERT_TRUE(iniciar()) << registro().toStdString();
    EXPECT_EQ(capturadas.registro, QStringList({"beep", kPrompt}));
    EXPECT_EQ(paginaAtual(), 3);
    pagina().OpcoesIcmsGenerico->button(2)->click();
    pagina().OpcoesIcmsFarma->button(4)->click();
    QTest::mouseClick(pagina().BitBtnOkConfiguracao, Qt::LeftButton);
    EXPECT_EQ(icmsGravados(), std::make_pair(2, 4));
    EXPECT_EQ(paginaAtual(), 0);
}

TEST_F(ConfiguracaoTeste, EnterOnTheFocusedOkPressesIt) {
    ASSERT_TRUE(iniciar());
    // The window must be active for the keys to go to the focused widget.
    principal().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal().windowHandle()));
    ASSERT_EQ(principal().focusWidget(), pagina().BitBtnOkConfiguracao);
    pagina().OpcoesIcmsGenerico->button(1)->click();
    pagina().OpcoesIcmsFarma->button(3)->click();
    // Focus is set again so the keys go to OK whatever the clicks did.
    pagina().BitBtnOkConfiguracao->setFocus();
    // After each key the program is on page 0 with (1, 3) stored; F11 returns to the page, where
    // OK must hold focus again for the next key.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(k);
        tecla(k);
        EXPECT_EQ(paginaAtual(), 0);
        EXPECT_EQ(icmsGravados(), std::make_pair(1, 3));
        tecla(Qt::Key_F11);
        ASSERT_EQ(principal().focusWidget(), pagina().BitBtnOkConfiguracao);
    }
}
