/*
 * Runs the whole program on a demo catalogue and checks the product detail frame against
 * calcularDetalhe for whatever record is under the grid cursor. Tests that need special products
 * first edit ZOVPRECO.DBF through alterarProduto, which also deletes the .ntx files. They then
 * call iniciar, which writes the two line options and starts the program, so both edits and
 * options are in place before the program opens anything. conferirTela compares every price and
 * text slot with the expected detail, and each bound edit with the record's own fields. The tests
 * then move the cursor, switch tabs, change options or break prices, and check labels, colours and
 * captured messages.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "app/Programa.h"
#include "data/Crypt.h"
#include "data/FormatoNumero.h"
#include "data/Texto1252.h"
#include "pricing/FrameDetalheProduto.h"
#include "search/FiltrosRapidos.h"
#include "search/ModeloGradeProdutos.h"
#include "lista/ListaProdutos.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/CatalogoDaSuite.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/TempDir.h"
#include "tools/GeradorCatalogo.h"
#include "xbase/file_path.h"

namespace fs = std::filesystem;

namespace {

// Expected palette colours by RGB value: yellow, sky blue and grey, then blue, a dark red and a
// dark green.
const QColor kAmarelo(255, 255, 0), kAzulCeu(166, 202, 240), kCinza(128, 128, 128);
const QColor kAzul(0, 0, 255), kGrena(128, 0, 0), kVerde(0, 128, 0);

// The text colour a label paints with, taken from its own palette.
QColor corTexto(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// The main program on a demo catalogue, its index set built once for the suite.
class DetalheJanela : public CatalogoDaSuite<300, 11> {
protected:

    std::string arquivo(const char* nome) const { return xbase::resolvePath(dir.path().string(), nome); }

    // Written to the catalogue directory, so it only counts if done before the program starts;
    // iniciar does it first.
    void definirIcms(int generico, int farma) { gravarIcms(dir.path(), generico, farma); }

    // Records of the main order (non-blank description, not withdrawn), generic or not.
    std::vector<uint32_t> registros(bool generico) const {
        // Opens its own table on the file, apart from the program's, so it can run before the
        // start and never touches the program's cursor.
        xbase::Table t(xbase::resolvePath(dir.path().string(), "ZOVPRECO.DBF"));
        std::vector<uint32_t> r;
        for (t.first(); !t.eof(); t.next()) {
            const std::string_view d = t.fieldText("DESCRICAO");
            // "Generic" means the description's first two characters are "**", the same rule as
            // the detail's line. Records are collected in file order.
            if (t.fieldInt("STATUS") != 9 && !d.empty() && (d.substr(0, 2) == "**") == generico) r.push_back(t.recNo());
        }
        return r;
    }

    // Changes a product before the start; the index set is then built again from the table.
    void alterarProduto(uint32_t registro, const std::function<void(xbase::Table&)>& alterar) {
        {
            xbase::Table t(arquivo("ZOVPRECO.DBF"), xbase::DbfFile::Mode::ReadWrite);
            // A failed ASSERT here returns from this helper only, not from the test.
            ASSERT_TRUE(t.goTo(registro));
            t.edit();
            alterar(t);
            t.post();
        }
        // Removing every .ntx file in the directory is what makes the program build the indexes
        // anew, so they match the edited record rather than the set built once for the suite.
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().extension() == ".ntx") fs::remove(e.path());
    }

    void iniciar(int generico, int farma) {
        definirIcms(generico, farma);
        // If the start fails, every message captured meanwhile is printed.
        ASSERT_TRUE(IniciarPrograma(programa, QString::fromStdString(dir.path().string())))
            << capturadas.registro.join("\n").toStdString();
        ASSERT_TRUE(programa.dados->ExecutarAtualizarProdutos);
    }

    TFrameDetalheProduto& detalhe() { return *programa.principal->FrameDetalheProduto; }
    xbase::Table& produtos() { return *programa.dados->ApolloTableZovBal; }
    // Computed on the program's own table at its current record, with the options and edition the
    // program holds now, so it follows every move and option change.
    DetalheProduto esperado() {
        return calcularDetalhe(produtos(), programa.dados->edicao(), programa.principal->PercIcmsGenerico,
                               programa.principal->PercIcmsFarma);
    }
    // Deciphers a price column of the current record with Crypt and decodes it from Windows-1252.
    // This lets a slot be checked against the stored column itself, not only against
    // calcularDetalhe.
    QString decifrado(const std::string& campo) { return deWindows1252(Crypt("D", produtos().fieldText(campo))); }

    // Every slot against the record under the cursor.
    void conferirTela(const DetalheProduto& d) {
        TFrameDetalheProduto& f = detalhe();
        const std::pair<QWidget*, QString> textos[] = {
            {f.PanelVisualizacaoLinhaGenericoFarma, d.textoLinha},
            {f.PanelVisualizacaoPercentualICMS, d.textoIcms},
            {f.PanelProdutoNovoAlterado, d.textoStatus},
            {f.PanelVisualizacaoPreco, d.fabricante},
            {f.PanelVisualizacaoPrecoFracao, d.fabricanteFracao},
            {f.PanelVisualizacaoPrecoVenda, d.consumidor},
            {f.PanelVisualizacaoPrecoFracaoVenda, d.consumidorFracao},
            {f.PanelDBEditTabelaDescricao, d.regime},
            {f.PanelAntPrecoCusto, d.antFabricante},
            {f.PanelAntPrecoCustoFracao, d.antFabricanteFracao},
            {f.PanelAntPrecoVenda, d.antConsumidor},
            {f.PanelAntPrecoVendaFracao, d.antConsumidorFracao},
            {f.PanelVariacaoPercentual, d.variacao},
            {f.PanelLista, d.lista},
        };
        // Every slot in this list is a QLabel.
        for (auto [w, texto] : textos) EXPECT_EQ(static_cast<QLabel*>(w)->text(), texto) << w->objectName().toStdString();
        // isHidden reads the widget's own flag, so these checks also hold while its tab is not the
        // current one.
        EXPECT_EQ(!f.PanelMedicamentoReferencia->isHidden(), d.referencia);
        EXPECT_EQ(!f.LabelMesesEdicao->isHidden(), !d.mesesEdicao.isEmpty());

        xbase::Table& t = produtos();
        auto campo = [&](const char* nome) { return deWindows1252(t.fieldText(nome)).trimmed(); };
        // Description, active ingredient and laboratory are shown upper-cased. QTD_FRAC appears in
        // both the current and the previous-price edits. Only the first and fifth barcode edits
        // are checked.
        const std::pair<QLineEdit*, QString> ligados[] = {
            {f.DBEditDescricao, campo("DESCRICAO").toUpper()}, {f.DBEditPrincipioAtivo, campo("PRINATVNOM").toUpper()},
            {f.DBEditApresentacao, campo("APRESENT")},         {f.DBEditLaboratorio, campo("NOMELAB").toUpper()},
            {f.DBEditQtdFrac, campo("QTD_FRAC")},              {f.DBEditQtdFracAnterior, campo("QTD_FRAC")},
            {f.DBEditEdicao, campo("EDICAO")},                 {f.DBEditEdAnt, campo("ED_ANT")},
            {f.DBEditCodBar[0], campo("CODBAR")},              {f.DBEditCodBar[4], campo("CODBAR5")},
        };
        for (auto [e, texto] : ligados) EXPECT_EQ(e->text(), texto) << e->objectName().toStdString();
    }

    MensagensCapturadas capturadas;
    Programa programa;
};


}  // namespace

TEST_F(DetalheJanela, FollowsTheGridWithThePricesOfEachLinesRate) {
    iniciar(3, 1);  // GENÉRICO at 18 %, FARMA at 17 %
    TFrameDetalheProduto& f = detalhe();
    // The frame sits in the main window's detail area and opens on its first tab.
    ASSERT_EQ(f.parentWidget(), programa.principal->AreaDetalhe);
    EXPECT_EQ(f.PageControlDetalhe->currentIndex(), 0);
    conferirTela(esperado());  // the first product, shown at start

    QWidget* grade = programa.principal->DBGridProdutos;
    // Each Down key in the grid moves the cursor one row, and the detail must follow at once.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(grade, Qt::Key_Down);
        SCOPED_TRACE(i);
        EXPECT_EQ(produtos().viewPosition(), i + 1);
        conferirTela(esperado());
    }
    // One product of each line, against its own deciphered fields.
    for (bool generico : {true, false}) {
        SCOPED_TRACE(generico);
        uint32_t p = 0;
        // Finds the first row of the current view whose raw description does, or does not, start
        // with "**", according to the loop's line.
        while (p < produtos().viewSize() && (deWindows1252(xbase::rawField(produtos().record(produtos().viewRecno(p)),
                                                                            produtos().field("DESCRICAO")))
                                                 .startsWith("**")) != generico)
            ++p;
        ASSERT_LT(p, produtos().viewSize());
        produtos().goToPosition(p);
        conferirTela(esperado());
        // The rate codes of options 3 and 1 name the price columns, so the slot is checked against
        // the column itself.
        const QString codigo = generico ? "18" : "17";
        EXPECT_EQ(f.PanelVisualizacaoPercentualICMS->text(), generico ? "18 %" : "17 %");
        EXPECT_EQ(f.PanelVisualizacaoPreco->text(), formatarMoeda(lerNumero(decifrado("PRCF" + codigo.toStdString()))));
        EXPECT_EQ(f.PanelAntPrecoCusto->text(),
                  formatarMoeda(lerNumero(decifrado("PRCF" + codigo.toStdString() + "ANT"))));
    }

    // A new FARMA option takes effect when the main page is shown again.
    programa.principal->PercIcmsFarma = 11;
    // Changing the option alone redraws nothing. The label keeps 17 % until MudarPagina(0), after
    // which the rate text and price come from the 23 rate and column PRCF23.
    EXPECT_EQ(f.PanelVisualizacaoPercentualICMS->text(), "17 %");
    programa.principal->MudarPagina(0);
    EXPECT_EQ(f.PanelVisualizacaoPercentualICMS->text(), "23%");
    EXPECT_EQ(f.PanelVisualizacaoPreco->text(), formatarMoeda(lerNumero(decifrado("PRCF23"))));
    // Neither the moves nor the option change may raise a message.
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}

TEST_F(DetalheJanela, ColoursAndVisibilityFollowLineStatusAndBanners) {
    // Picks the first generic record, the first FARMA record and the last FARMA record. Each is
    // edited below into one status: new with a rise and a reference flag, altered with a fall, and
    // unchanged.
    const uint32_t generico = registros(true).front(), farma = registros(false).front(),
                   outro = registros(false).back();
    alterarProduto(generico, [](xbase::Table& t) {
        t.setFieldNumber("ED_INCLU", 338);
        t.setFieldNumber("STEDATUAL", 2);
        t.setFieldNumber("STREGESI", 1);
    });
    alterarProduto(farma, [](xbase::Table& t) {
        t.setFieldNumber("ED_INCLU", 300);
        t.setFieldNumber("EDICAO", 338);
        t.setFieldNumber("STEDATUAL", 3);
        t.setFieldNumber("STREGESI", 0);
    });
    alterarProduto(outro, [](xbase::Table& t) {
        t.setFieldNumber("ED_INCLU", 300);
        t.setFieldNumber("EDICAO", 320);
        t.setFieldNumber("STEDATUAL", 0);
        t.setFieldNumber("STREGESI", 2);
    });
    iniciar(0, 0);
    TFrameDetalheProduto& f = detalhe();

    // Generic rows paint the line panel and the active-ingredient edit yellow with black text.
    // FARMA rows use sky blue for the panel, and grey with white text for the edit.
    const struct {
        uint32_t registro;
        QColor linha, fundoPrincipio, letraPrincipio, status;
        const char* textoStatus;
        bool referencia, sobe, desce;
    } casos[] = {
        {generico, kAmarelo, kAmarelo, Qt::black, kAzul, "** NOVO **", true, true, false},
        {farma, kAzulCeu, kCinza, Qt::white, kGrena, ">> ALTERADO <<", false, false, true},
        {outro, kAzulCeu, kCinza, Qt::white, Qt::black, "NÃO ALTERADO", false, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.textoStatus);
        ASSERT_TRUE(produtos().goTo(c.registro));
        EXPECT_EQ(f.PanelVisualizacaoLinhaGenericoFarma->palette().color(QPalette::Window), c.linha);
        // Without autoFillBackground, the panel's Window colour would not be painted.
        EXPECT_TRUE(f.PanelVisualizacaoLinhaGenericoFarma->autoFillBackground());
        EXPECT_EQ(f.DBEditPrincipioAtivo->palette().color(QPalette::Base), c.fundoPrincipio);
        EXPECT_EQ(f.DBEditPrincipioAtivo->palette().color(QPalette::Text), c.letraPrincipio);
        EXPECT_EQ(f.PanelProdutoNovoAlterado->text(), c.textoStatus);
        EXPECT_EQ(corTexto(f.PanelProdutoNovoAlterado), c.status);
        // isVisible also requires every parent to be shown, so a true result here means the panel
        // is really on screen.
        EXPECT_EQ(f.PanelMedicamentoReferencia->isVisible(), c.referencia);
        EXPECT_EQ(f.PanelPrecoSubindo->isVisible(), c.sobe);
        EXPECT_EQ(f.PanelPrecoBaixando->isVisible(), c.desce);
        // fromUtf8: Qt 6.4 compares some accented texts with a char pointer wrongly.
        EXPECT_EQ(f.PanelPrecoSubindo->text(),
                  QString::fromUtf8(c.sobe ? ">>.......... AUMENTO DE PREÇO ..........<<" : ">> ... <<"));
        EXPECT_EQ(f.PanelPrecoBaixando->text(),
                  QString::fromUtf8(c.desce ? ">>.......... REDUÇÃO DE PREÇO ..........<<" : ">> ... <<"));
        conferirTela(esperado());
    }
    // The new product's previous edition says so on the history tab.
    ASSERT_TRUE(produtos().goTo(generico));
    const QString anterior = f.LabelMesesEdicaoAnterior->text();
    // Either text passes, since the catalogue's own ED_ANT for this record was left as generated.
    EXPECT_TRUE(anterior == "(** PRODUTO NOVO **)" || anterior.startsWith("(há ")) << anterior.toStdString();
    EXPECT_FALSE(f.LabelMesesEdicaoAnterior->isHidden());

    // Colours and alignment are fixed per slot: manufacturer prices in dark red, consumer prices
    // in dark green, and current prices right-aligned.
    for (QLabel* p : {f.PanelVisualizacaoPreco, f.PanelVisualizacaoPrecoFracao, f.PanelAntPrecoCusto})
        EXPECT_EQ(corTexto(p), kGrena) << p->objectName().toStdString();
    for (QLabel* p : {f.PanelVisualizacaoPrecoVenda, f.PanelVisualizacaoPrecoFracaoVenda, f.PanelAntPrecoVenda})
        EXPECT_EQ(corTexto(p), kVerde) << p->objectName().toStdString();
    for (QLabel* p : {f.PanelVisualizacaoPreco, f.PanelVisualizacaoPrecoFracao, f.PanelVisualizacaoPrecoVenda,
                      f.PanelVisualizacaoPrecoFracaoVenda})
        EXPECT_TRUE(p->alignment() & Qt::AlignRight) << p->objectName().toStdString();
}

TEST_F(DetalheJanela, TabsButtonsAndTheWayBackToTheMainTab) {
    iniciar(0, 0);
    TFrameDetalheProduto& f = detalhe();
    QTabWidget& abas = *f.PageControlDetalhe;
    ASSERT_EQ(abas.count(), 3);
    EXPECT_EQ(abas.tabText(0), "[ Informações Principais ]");
    EXPECT_EQ(abas.tabText(1), "[ Histórico de Preço Anterior ]");
    EXPECT_EQ(abas.tabText(2), "[ Lista (Pos / Neg / Neutra) e Código de Barras ]");
    EXPECT_TRUE(abas.documentMode());
    EXPECT_EQ(f.SpeedButtonInfPrincipais->text(), "Ir para: [ Inf. Principais ]");
    EXPECT_EQ(f.SpeedButtonInfPrincipais->toolTip(), "Ir para: [ Informações Principais ]");
    // The way-back button is hidden while the main tab is current.
    EXPECT_FALSE(f.SpeedButtonInfPrincipais->isVisible());

    // The clicks must run in this order: each button sits on the tab the previous click left, and
    // the visibility check asserts that first. The back button appears twice, to return from tab 2
    // and from tab 1.
    const struct {
        QToolButton* botao;
        const char* texto;
        const char* dica;
        int aba;
    } botoes[] = {
        {f.SpeedButtonListaCodigoBarras, "[ Lista (+, - , N), Cód.Bar.]",
         "Ir para [ Lista (Pos / Neg / Neutra) e Código de Barras]", 2},
        {f.SpeedButtonIrHistorico, "Ir para: [ Histórico de Preço Anterior ]", "", 1},
        {f.SpeedButtonIrListaCodigoBarras, "Ir para: [ Lista e Código de Barras ]", "", 2},
        {f.SpeedButtonInfPrincipais, "Ir para: [ Inf. Principais ]", "Ir para: [ Informações Principais ]", 0},
        {f.SpeedButtonHistoricoPrecos, "[ Histórico de Preços ]", "Ir para [ Histórico de Preços ]", 1},
        {f.SpeedButtonInfPrincipais, "Ir para: [ Inf. Principais ]", "Ir para: [ Informações Principais ]", 0},
    };
    for (const auto& b : botoes) {
        SCOPED_TRACE(b.texto);
        ASSERT_TRUE(b.botao->isVisible());
        EXPECT_EQ(b.botao->text(), b.texto);
        EXPECT_EQ(b.botao->toolTip(), b.dica);
        QTest::mouseClick(b.botao, Qt::LeftButton);
        EXPECT_EQ(abas.currentIndex(), b.aba);
        // The back button shows on every tab except the main one.
        EXPECT_EQ(f.SpeedButtonInfPrincipais->isVisible(), b.aba != 0);
    }

    // A click on a tab itself runs the same step; the tab stays while the cursor moves, and the
    // slots of every tab follow.
    QTabBar* barra = abas.tabBar();
    // Clicks the centre of the third tab's own header.
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(2).center());
    EXPECT_EQ(abas.currentIndex(), 2);
    EXPECT_TRUE(f.SpeedButtonInfPrincipais->isVisible());
    QTest::keyClick(programa.principal->DBGridProdutos, Qt::Key_Down);
    EXPECT_EQ(abas.currentIndex(), 2);
    conferirTela(esperado());
    // Focus must still be on the grid after all the button and tab clicks, so the arrow keys keep
    // moving the cursor.
    EXPECT_EQ(programa.principal->focusWidget(), programa.principal->DBGridProdutos);
}

TEST_F(DetalheJanela, APriceThatCannotBeReadShowsDashesAndIsReportedOnce) {
    const std::vector<uint32_t> farma = registros(false);
    ASSERT_GE(farma.size(), 4u);
    // Two records share one fault, an unreadable PRC17. The third has PRCF17ANT written without
    // enciphering. The fourth stays sound.
    for (uint32_t r : {farma[0], farma[1]})
        alterarProduto(r, [](xbase::Table& t) { t.setFieldText("PRC17", cifrarComDeslocamento("abc", 9)); });
    alterarProduto(farma[2], [](xbase::Table& t) { t.setFieldText("PRCF17ANT", "zz"); });
    // FARMA option 1, whose rate 17 is the one the broken columns belong to.
    iniciar(0, 1);
    TFrameDetalheProduto& f = detalhe();
    // Startup messages are dropped so the counts below cover only the moves.
    capturadas.registro.clear();

    // Checks the current record's detail: every price-derived slot shows " - ", direction and
    // months are hidden, and the other slots match what detalheSemPrecos computes.
    auto mostraTracos = [&] {
        for (QLabel* p : {f.PanelVisualizacaoPreco, f.PanelVisualizacaoPrecoFracao, f.PanelVisualizacaoPrecoVenda,
                          f.PanelVisualizacaoPrecoFracaoVenda, f.PanelAntPrecoCusto, f.PanelAntPrecoCustoFracao,
                          f.PanelAntPrecoVenda, f.PanelAntPrecoVendaFracao, f.PanelVariacaoPercentual})
            EXPECT_EQ(p->text(), " - ") << p->objectName().toStdString();
        EXPECT_TRUE(f.LabelDirecaoVariacao->isHidden());
        EXPECT_TRUE(f.LabelMesesEdicao->isHidden());
        // What needs no price is this product's own.
        const DetalheProduto proprio = detalheSemPrecos(produtos(), programa.dados->edicao(), 0, 1);
        EXPECT_EQ(f.PanelVisualizacaoLinhaGenericoFarma->text(), "LINHA: FARMA");
        EXPECT_EQ(f.PanelVisualizacaoPercentualICMS->text(), "17 %");
        EXPECT_EQ(f.PanelProdutoNovoAlterado->text(), proprio.textoStatus);
        EXPECT_EQ(f.PanelDBEditTabelaDescricao->text(), proprio.regime);
        EXPECT_EQ(f.PanelLista->text(), proprio.lista);
        EXPECT_EQ(f.DBEditDescricao->text(), deWindows1252(produtos().fieldText("DESCRICAO")).trimmed().toUpper());
    };

    ASSERT_TRUE(produtos().goTo(farma[0]));
    mostraTracos();
    ASSERT_EQ(capturadas.textos().size(), 1);
    const QString texto = capturadas.textos().front();
    EXPECT_TRUE(texto.startsWith("Erro ao mostrar os preços do produto (MostrarDadosProduto): ")) << texto.toStdString();
    // The message names both the column and the record number.
    EXPECT_TRUE(texto.contains("PRC17 do registro " + QString::number(farma[0]))) << texto.toStdString();

    // The same fault on another record, or again after a sound product, is not told twice.
    for (uint32_t r : {farma[3], farma[1], farma[3], farma[0]}) ASSERT_TRUE(produtos().goTo(r));
    mostraTracos();
    EXPECT_EQ(capturadas.textos().size(), 1);

    // A different fault is told once, naming its field.
    ASSERT_TRUE(produtos().goTo(farma[2]));
    mostraTracos();
    ASSERT_EQ(capturadas.textos().size(), 2);
    EXPECT_TRUE(capturadas.textos()[1].contains("PRCF17ANT")) << capturadas.textos()[1].toStdString();

    // A sound product shows its prices again.
    ASSERT_TRUE(produtos().goTo(farma[3]));
    // After two reported faults, a sound record is still drawn in full.
    conferirTela(esperado());
}

TEST_F(DetalheJanela, AnEditionWithoutTheOptionsRateNamesTheOption) {
    {
        // Before the start, rewrites the rate list in the first record of C.ARQ to five enciphered
        // entries; option 7 then points past its end.
        xbase::Table carq(arquivo("C.ARQ"), xbase::DbfFile::Mode::ReadWrite);
        carq.first();
        carq.edit();
        carq.setFieldText("LI", cifrarComDeslocamento("12,17,175,18,19", 3));
        carq.post();
    }
    iniciar(7, 1);  // GENÉRICO at 20,5%, which this edition lacks
    TFrameDetalheProduto& f = detalhe();
    const uint32_t generico = registros(true).front(), farma = registros(false).front();
    // Five moves across the faulty and the sound line, three of them to generic records, give
    // exactly one message.
    for (uint32_t r : {generico, farma, registros(true).back(), farma, generico}) ASSERT_TRUE(produtos().goTo(r));
    EXPECT_EQ(capturadas.textos(),
              QStringList({"Erro ao mostrar os preços do produto (MostrarDadosProduto): A edição não traz a alíquota da "
                           "opção 20,5% (posição 8 da lista de alíquotas)"}));
    // The rate text still names the option, and the line text needs no price; only the prices turn
    // to dashes.
    EXPECT_EQ(f.PanelVisualizacaoPercentualICMS->text(), "20,5%");
    EXPECT_EQ(f.PanelVisualizacaoLinhaGenericoFarma->text(), "MEDICAMENTO GENÉRICO");
    EXPECT_EQ(f.PanelVisualizacaoPreco->text(), " - ");
    EXPECT_EQ(f.PanelVisualizacaoPrecoVenda->text(), " - ");

    // The FARMA line is sound; a new option for the faulty line is told again.
    ASSERT_TRUE(produtos().goTo(farma));
    conferirTela(esperado());
    // Option 9 names 22%, also past the five entries. It is a new fault, so a second message
    // follows.
    programa.principal->PercIcmsGenerico = 9;
    ASSERT_TRUE(produtos().goTo(generico));
    ASSERT_EQ(capturadas.textos().size(), 2);
    EXPECT_TRUE(capturadas.textos()[1].contains("opção 22%")) << capturadas.textos()[1].toStdString();
}

TEST_F(DetalheJanela, AnEmptyListShowsNoPricesBesideTheBlankFields) {
    iniciar(0, 0);
    TFrameDetalheProduto& f = detalhe();
    // A product with prices is put on screen first, so any leftover value would show.
    produtos().goToPosition(4);
    conferirTela(esperado());
    capturadas.registro.clear();

    // A query that no record matches empties the view, leaving the cursor at both ends at once.
    ASSERT_EQ(produtos().query("NR_PRODUTO < 0"), 0);
    ASSERT_TRUE(produtos().eof() && produtos().bof());
    // Neither a refresh nor a return to the page brings an earlier product's values back.
    for (int vez = 0; vez < 2; ++vez) {
        for (QLabel* slot : {f.PanelVisualizacaoPreco, f.PanelVisualizacaoPrecoFracao, f.PanelVisualizacaoPrecoVenda,
                             f.PanelVisualizacaoPrecoFracaoVenda, f.PanelAntPrecoCusto, f.PanelAntPrecoVenda,
                             f.PanelVariacaoPercentual, f.PanelVisualizacaoLinhaGenericoFarma,
                             f.PanelVisualizacaoPercentualICMS, f.PanelProdutoNovoAlterado, f.PanelLista})
            EXPECT_EQ(slot->text(), "") << slot->objectName().toStdString();
        EXPECT_TRUE(f.PanelMedicamentoReferencia->isHidden());
        EXPECT_EQ(f.DBEditDescricao->text(), "");
        EXPECT_EQ(f.DBEditCodBar[0]->text(), "");
        programa.principal->AtualizarDadosProduto();
        programa.principal->MudarPagina(0);
    }
    // An empty list is not reported as an error.
    EXPECT_TRUE(capturadas.textos().isEmpty()) << capturadas.registro.join("\n").toStdString();
}

TEST_F(DetalheJanela, HandWorkedPricesOfEachLine) {
    const uint32_t farma = registros(false)[3], generico = registros(true)[3];
    // TABELA and TIPO 0 keep both prices shown as numbers. The two columns use different offsets,
    // and the code picks the rate columns of the record's line.
    auto precos = [this](uint32_t registro, int fracoes, const char* codigo, const char* fabricante,
                         const char* consumidor) {
        alterarProduto(registro, [&](xbase::Table& t) {
            t.setFieldNumber("QTD_FRAC", fracoes);
            t.setFieldNumber("TABELA", 0);
            t.setFieldNumber("TIPO", 0);
            t.setFieldText("PRCF" + std::string(codigo), cifrarComDeslocamento(fabricante, 5));
            t.setFieldText("PRC" + std::string(codigo), cifrarComDeslocamento(consumidor, 17));
        });
    };
    // FARMA at "17 %": 25,6 and 35,39 over 20 fractions give 1,28 and 1,7695.
    precos(farma, 20, "17", "25,6", "35,39");
    // GENÉRICO at "18 %": 1234,5 and 2,675 over 3 fractions give 411,5 and 0,891666...
    precos(generico, 3, "18", "1234,5", "2,675");
    iniciar(3, 1);
    TFrameDetalheProduto& f = detalhe();
    // Worked for the generic row: 1234,5 / 3 = 411,5, shown as 411,50; 2,675 rounds to 2,68; 2,675
    // / 3 = 0,8916..., which gives 0,89.
    const struct {
        uint32_t registro;
        const char *linha, *icms, *fabricante, *fracaoFabricante, *consumidor, *fracaoConsumidor;
    } casos[] = {
        {farma, "LINHA: FARMA", "17 %", "25,60", "1,28", "35,39", "1,77"},
        {generico, "MEDICAMENTO GENÉRICO", "18 %", "1.234,50", "411,50", "2,68", "0,89"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        ASSERT_TRUE(produtos().goTo(c.registro));
        EXPECT_EQ(f.PanelVisualizacaoLinhaGenericoFarma->text(), c.linha);
        EXPECT_EQ(f.PanelVisualizacaoPercentualICMS->text(), c.icms);
        EXPECT_EQ(f.PanelVisualizacaoPreco->text(), c.fabricante);
        EXPECT_EQ(f.PanelVisualizacaoPrecoFracao->text(), c.fracaoFabricante);
        EXPECT_EQ(f.PanelVisualizacaoPrecoVenda->text(), c.consumidor);
        EXPECT_EQ(f.PanelVisualizacaoPrecoFracaoVenda->text(), c.fracaoConsumidor);
    }
    // No message may be raised.
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}

// Whatever moves the cursor, the detail ends on the record under it: also when the move ends at
// either end of the list (a new list starts on its first record; a seek past every key and the
// last record end at the end).
TEST_F(DetalheJanela, EveryWayOfMovingTheCursorEndsWithTheDetailOfItsRecord) {
    iniciar(3, 1);
    TFormPrincipal& j = *programa.principal;
    // The laboratory of the first record, used by the laboratory filter path.
    const int laboratorio = static_cast<int>(produtos().fieldInt("NR_LABOR"));
    const std::pair<const char*, std::function<void()>> caminhos[] = {
        {"F8", [&] { j.ListaProdutosAtual->MostrarProdutos(tmptTodos); }},
        {"produtos novos", [&] { j.ListaProdutosAtual->MostrarProdutos(tmptProdutosIncluidos); }},
        {"mesmo princípio ativo (F9)", [&] { j.BotoesFiltro->FiltrarPrincipioAtivo(0, true, 0); }},
        {"laboratório", [&] { j.BotoesFiltro->FiltrarLaboratorio(laboratorio); }},
        {"busca incremental além de todas as descrições", [&] { j.ListaProdutosAtual->BuscaIncrementalDescricao(QString(QChar(0xFF))); }},
        {"último registro", [&] { produtos().last(); }},
    };
    for (const auto& [nome, caminho] : caminhos) {
        SCOPED_TRACE(nome);
        // The full list, on a product of another line than the first one.
        produtos().query("");
        j.ListaProdutosAtual->ZerarEstadoPesquisa();
        produtos().setOrder(programa.dados->ordem("22"));
        produtos().first();
        // True for a generic row, read straight from the stored description.
        auto generico = [&](uint32_t posicao) {
            return xbase::rawField(produtos().record(produtos().viewRecno(posicao)), produtos().field("DESCRICAO"))
                       .substr(0, 2) == "**";
        };
        uint32_t p = 0;
        while (generico(p) == generico(0)) ++p;
        produtos().goToPosition(p);
        // The detail already matches before the move, so a stale detail after it would be caught.
        conferirTela(esperado());

        caminho();
        // A path must leave a non-empty list for the final check to mean anything.
        ASSERT_GT(produtos().viewSize(), 0u);
        conferirTela(esperado());
    }
}
