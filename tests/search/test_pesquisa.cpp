/*
 * Tests the product search panel of the main window by driving it with QTest keystrokes, clicks
 * and text changes on a small generated catalogue opened by the fixture. The fixture's helpers
 * read fields straight from records and find the expected record by a linear scan of an index
 * order, so each expectation is worked out apart from the table's own seek. The tests cover the
 * panel's layout, how focus moves, seek-as-you-type, Enter searches, filters and which page the
 * function keys act on. Messages, beeps and wait notices land in order in `capturadas.registro`,
 * which the tests clear and then compare entry by entry.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>

#include "app/Programa.h"
#include "data/Aguarde.h"
#include "data/Texto1252.h"
#include "search/ControlesPesquisa.h"
#include "search/ModeloGradeProdutos.h"
#include "search/PesquisaProdutos.h"
#include "search/UnitPrincipioAtivo.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/ProgramaIniciado.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/Teclado.h"
#include "tests/support/TempDir.h"
#include "tools/GeradorCatalogo.h"

namespace fs = std::filesystem;

// Failures show texts, not their bytes.
void PrintTo(const QString& texto, std::ostream* saida) { *saida << '"' << texto.toStdString() << '"'; }

namespace {

// Tail of the count message that new and altered product views show; it starts with CRLF, so it
// falls on a line of its own after the count.
const QString kResultado =
    "\r\nVeja os resultados na lista de produtos <F2-Visualização> ou imprima os resultados em <F4-Impressão>.";

// The program started on a small catalogue (index set built once for the suite), on page 0.
class PesquisaTeste : public ProgramaIniciado<300, 11> {
protected:
    // Dereferenced without a check, so the fixture's program must already be started with its main
    // form built.
    PesquisaProdutos& pesquisa() { return *programa.principal->Pesquisa; }
    // Enters the box as the user does (which empties it) and types `texto`.
    void digitar(CaixaPesquisa* caixa, const QString& texto) {
        caixa->setFocus();
        // keyClicks sends each character as its own key event, so handlers that run per letter,
        // such as the seek, fire once for every character.
        QTest::keyClicks(caixa, texto);
    }

    // Reads the record by number, not through the cursor, so the table does not move; the raw
    // field is decoded from Windows-1252 and trimmed at both ends.
    QString campo(uint32_t recno, const char* nome) {
        const xbase::FieldDef& f = produtos().field(nome);
        return deWindows1252(xbase::trimmedText(produtos().record(recno), f)).trimmed();
    }
    // The first record, in the order `sufixo`, whose field begins with `prefixo`; 0 when none.
    uint32_t primeiroCom(const char* sufixo, const char* nome, const QString& prefixo) {
        // The order and the current record are saved so the scan leaves the table exactly as the
        // test had it.
        xbase::Table& t = produtos();
        const int antes = t.indexOrd();
        const uint32_t recno = t.recNo();
        t.setOrder(ordem(sufixo));
        uint32_t achado = 0;
        // Linear scan in view order: the first row whose field starts with the prefix wins, e.g.
        // with matches at positions 5 and 9 it returns the record at position 5 and stops.
        for (uint32_t i = 0; i < t.viewSize() && !achado; ++i)
            if (campo(t.viewRecno(i), nome).startsWith(prefixo)) achado = t.viewRecno(i);
        // The old order is restored before the jump back, so the saved record is found again
        // within the order the test was using.
        t.setOrder(antes);
        t.goTo(recno);
        return achado;
    }
    // Moves by 0-based row in the current order and filter, not by record number.
    void irPara(uint32_t posicao) { produtos().goToPosition(posicao); }
};

}  // namespace

TEST_F(PesquisaTeste, TheTabsBoxesAndLabelsFitTheirAreaAboveTheGrid) {
    PesquisaProdutos& p = pesquisa();
    EXPECT_EQ(p.PageControlFiltrar->tabText(0), "[ Pesquisa &Principal ]");
    EXPECT_EQ(p.PageControlFiltrar->tabText(1), "[ Pesquisa &Auxiliar ]");
    // One row per search box: the object name it must have, its label text, the longest text it
    // accepts and the tab that holds it.
    const struct {
        CaixaPesquisa* caixa;
        const char* nome;
        QString rotulo;
        int maximo;
        QWidget* aba;
    } caixas[] = {
        {p.LabeledEditDescricaoProduto, "LabeledEditDescricaoProduto", "Descrição:", 35, p.TabSheetPesquisaPrincipal},
        {p.LabeledEditCodigoDeBarrasProduto, "LabeledEditCodigoDeBarrasProduto", "Código de Barras:", 14,
         p.TabSheetPesquisaPrincipal},
        {p.LabeledEditPrincipioAtivoNome, "LabeledEditPrincipioAtivoNome", "&Princípio Ativo", 35,
         p.TabSheetPesquisaPrincipal},
        {p.LabeledEditCodigoProduto, "LabeledEditCodigoProduto",
         "Código do Produto na Revista (ou arquivo) VELTRANOS Corvan:", 6, p.TabSheetPesquisaAuxiliar},
    };
    for (const auto& c : caixas) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.caixa->objectName(), c.nome);
        // findChild returns the first match by name, so equality shows that no other box ahead of
        // this one shares the name.
        EXPECT_EQ(principal().findChild<CaixaPesquisa*>(c.nome), c.caixa);
        EXPECT_EQ(c.caixa->maxLength(), c.maximo);
        EXPECT_TRUE(c.aba->isAncestorOf(c.caixa));
        // Exactly one label on the tab may name the box as its buddy, with that text; an ampersand
        // in the text marks the mnemonic letter.
        QStringList rotulos;
        for (QLabel* l : c.aba->findChildren<QLabel*>())
            if (l->buddy() == c.caixa) rotulos << l->text();
        EXPECT_EQ(rotulos, QStringList{c.rotulo});
        // Letters typed in lower case arrive in upper case; entering the box empties it.
        p.PageControlFiltrar->setCurrentWidget(c.aba);
        digitar(c.caixa, "ab1");
        // ç is sent with its key code and text, so upper-casing is checked on a letter outside
        // ASCII too.
        QTest::sendKeyEvent(QTest::Click, c.caixa, Qt::Key_Ccedilla, QStringLiteral("ç"), Qt::NoModifier);
        EXPECT_EQ(c.caixa->text(), "AB1Ç");
        // Leaving for the grid and coming back must empty the box that held "AB1Ç".
        principal().DBGridProdutos->setFocus();
        c.caixa->setFocus();
        EXPECT_EQ(c.caixa->text(), "");
    }
    // The Tab order runs from description to barcode to ingredient; the focus test below relies on
    // it.
    EXPECT_EQ(p.LabeledEditDescricaoProduto->nextInFocusChain(), p.LabeledEditCodigoDeBarrasProduto);
    EXPECT_EQ(p.LabeledEditCodigoDeBarrasProduto->nextInFocusChain(), p.LabeledEditPrincipioAtivoNome);

    EXPECT_EQ(p.LabelPesquisar->text(),
              "<< ---------------------------------------------------   PESQUISAR    "
              "--------------------------------------------------- >>");
    EXPECT_EQ(p.LabelF6Descricao->text(), "F6: por Descrição");
    EXPECT_EQ(p.LabelF7CodigoDeBarras->text(), "F7: por Código de Barras");
    EXPECT_EQ(p.LabelF8ListarTodos->text(), "F8: Listar TODOS os Produtos (Limpar Filtro)");
    EXPECT_EQ(p.LabelDicaGenerico->text(), "p/ GENÉRICO, iniciar Descrição com: ");
    EXPECT_EQ(p.LabelDicaAsteriscos->text(), "**");
    // The asterisks are drawn larger than the hint text before them.
    EXPECT_GT(p.LabelDicaAsteriscos->font().pointSize(), p.LabelDicaGenerico->font().pointSize());

    // Nothing is cut off: every control lies whole inside the search area, and the grid below it.
    QWidget* area = principal().AreaPesquisa;
    p.PageControlFiltrar->setCurrentIndex(0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{p.PageControlFiltrar, p.LabeledEditDescricaoProduto,
                                         p.LabeledEditCodigoDeBarrasProduto, p.LabeledEditPrincipioAtivoNome}) {
        // The control's top-left corner is mapped into the area's coordinates; containment means
        // no edge is clipped.
        const QRect r(w->mapTo(area, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area->rect().contains(r)) << w->objectName().toStdString();
    }
    for (QLabel* w : std::initializer_list<QLabel*>{p.LabelPesquisar, p.LabelF6Descricao, p.LabelF7CodigoDeBarras,
                                                    p.LabelF8ListarTodos, p.LabelDicaGenerico, p.LabelDicaAsteriscos}) {
        const QRect r(w->mapTo(area, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area->rect().contains(r)) << w->objectName().toStdString();
        // A label narrower or shorter than its size hint would cut its text.
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->sizeHint().height()) << w->objectName().toStdString();
    }
    // Both points are in the area's parent coordinates: the grid must start at or below the area's
    // last row.
    EXPECT_GE(principal().DBGridProdutos->mapTo(area->parentWidget(), QPoint(0, 0)).y(), area->geometry().bottom());
}

TEST_F(PesquisaTeste, FocusShowsTheGenericHintAndTheTabsFocusTheirBox) {
    PesquisaProdutos& p = pesquisa();
    // The generic hint shows only while the description box has focus.
    EXPECT_FALSE(p.LabelDicaGenerico->isVisible());
    tecla(Qt::Key_F6);
    EXPECT_EQ(foco(), p.LabeledEditDescricaoProduto);
    EXPECT_TRUE(p.LabelDicaGenerico->isVisible());
    EXPECT_TRUE(p.LabelDicaAsteriscos->isVisible());
    tecla(Qt::Key_Tab);
    EXPECT_EQ(foco(), p.LabeledEditCodigoDeBarrasProduto);
    EXPECT_FALSE(p.LabelDicaGenerico->isVisible());
    EXPECT_FALSE(p.LabelDicaAsteriscos->isVisible());

    // Choosing a tab by hand focuses its box; F6 and F7 come back to the first tab.
    QTabBar* abas = p.PageControlFiltrar->tabBar();
    // Clicking the middle of the second tab, as a user would, must move focus into that tab's box.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    EXPECT_EQ(foco(), p.LabeledEditCodigoProduto);
    tecla(Qt::Key_F7);
    EXPECT_EQ(p.PageControlFiltrar->currentIndex(), 0);
    EXPECT_EQ(foco(), p.LabeledEditCodigoDeBarrasProduto);
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(0).center());
    EXPECT_EQ(foco(), p.LabeledEditDescricaoProduto);
    // None of these focus changes may log a message, beep or wait notice.
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
}

// While a message box is up, and where nothing gives the activation back after it, the window is
// not active and a focus change in it sends no focus events; entering a box must not rely on them.
TEST_F(PesquisaTeste, F6AndF7EnterTheirBoxAndTheHintFollowsTheFocusAlsoInAnInactiveWindow) {
    PesquisaProdutos& p = pesquisa();
    // A second top-level window, used to take activation away from the main one.
    QWidget outra;
    // Waits until Qt reports the window as the focused one, because activation arrives
    // asynchronously.
    auto ativar = [](QWidget& janela) {
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == janela.windowHandle(); }));
    };
    outra.show();
    ativar(principal());

    // The description box keeps what was typed, the window loses its activation.
    tecla(Qt::Key_F6);
    QTest::keyClicks(p.LabeledEditDescricaoProduto, "AMPZ");
    ASSERT_TRUE(p.LabelDicaGenerico->isVisible());
    // Losing activation must hide the hint even though the description box keeps its focus.
    ativar(outra);
    EXPECT_FALSE(p.LabelDicaGenerico->isVisible());

    // The keys still reach the window: F8 focuses the grid, F6 and F7 enter their boxes.
    tecla(Qt::Key_F8);
    tecla(Qt::Key_F6);
    // F6 empties the box although an inactive window gets no focus-in event.
    EXPECT_EQ(p.LabeledEditDescricaoProduto->text(), "");
    QTest::keyClicks(p.LabeledEditDescricaoProduto, "AMPZ");
    // setText goes through no focus change, so the text stays until F7 enters the box and empties
    // it.
    p.LabeledEditCodigoDeBarrasProduto->setText("123");
    tecla(Qt::Key_F7);
    EXPECT_EQ(p.LabeledEditCodigoDeBarrasProduto->text(), "");
    // The description box was only left, not entered again, so it keeps what was typed.
    EXPECT_EQ(p.LabeledEditDescricaoProduto->text(), "AMPZ");

    // Back to the description and, while still inactive, on to the grid: once the window is
    // active again the hint is off, and the activation alone empties nothing.
    tecla(Qt::Key_F6);
    QTest::keyClicks(p.LabeledEditDescricaoProduto, "AMPZ");
    // Focus goes to the grid while the window is inactive; reactivating must keep it there, with
    // the hint off.
    principal().DBGridProdutos->setFocus();
    ativar(principal());
    EXPECT_EQ(foco(), principal().DBGridProdutos);
    EXPECT_FALSE(p.LabelDicaGenerico->isVisible());
    p.LabeledEditDescricaoProduto->setFocus();
    // Deactivating and then reactivating returns focus to the description box and shows the hint
    // again.
    ativar(outra);
    ativar(principal());
    EXPECT_EQ(foco(), p.LabeledEditDescricaoProduto);
    EXPECT_TRUE(p.LabelDicaGenerico->isVisible());
}

TEST_F(PesquisaTeste, TheBoxesUpperCaseOnlyWhatTheCatalogueCanHold) {
    CaixaPesquisa* caixa = pesquisa().LabeledEditPrincipioAtivoNome;
    caixa->setFocus();
    digitarTexto(caixa, QString::fromUtf8("ácido µg ç"));
    // µ stays lower case because its upper-case form has no Windows-1252 code, so the catalogue
    // could not store it; accented letters and ç have one.
    EXPECT_EQ(caixa->text(), QString::fromUtf8("ÁCIDO µG Ç"));
    // Every character converts to a single Windows-1252 byte, so the text can be written to the
    // catalogue.
    EXPECT_EQ(paraWindows1252(caixa->text()), "\xC1" "CIDO \xB5" "G \xC7");
}

TEST_F(PesquisaTeste, TypingSeeksTheFirstDescriptionThatBeginsWithTheLettersSoFar) {
    xbase::Table& t = produtos();
    // Up to 12 leading characters of the description at the middle of the current view.
    const QString meio = campo(t.viewRecno(t.viewSize() / 2), "DESCRICAO").left(12);
    for (const QString& palavra : {meio, QString("**")}) {
        SCOPED_TRACE(palavra.toStdString());
        // Starting from the last row, with the grid focused, means every seek has to move the
        // cursor.
        irPara(t.viewSize() - 1);
        principal().DBGridProdutos->setFocus();
        tecla(Qt::Key_F6);
        for (QChar letra : palavra) {
            QTest::keyClicks(pesquisa().LabeledEditDescricaoProduto, QString(letra));
            const QString digitado = pesquisa().LabeledEditDescricaoProduto->text();
            // After every letter the cursor must sit on the first record in order 22 that starts
            // with the text so far; ASSERT stops at the first mismatch so later letters are not
            // checked against a wrong state.
            ASSERT_EQ(t.recNo(), primeiroCom("22", "DESCRICAO", digitado)) << digitado.toStdString();
            EXPECT_EQ(t.indexOrd(), ordem("22"));
            // The grid's current row must follow the table's position.
            EXPECT_EQ(principal().DBGridProdutos->currentIndex().row(), t.viewPosition());
            EXPECT_TRUE(t.exact());
            EXPECT_FALSE(t.softSeek());
        }
    }
    // "**" found the generic line, and its first product is ahead of every other generic.
    EXPECT_TRUE(campo(t.recNo(), "DESCRICAO").startsWith("**"));
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
}

TEST_F(PesquisaTeste, TheGridShowsAFarFoundProductAtItsTopAndTypingOnItMovesNothing) {
    xbase::Table& t = produtos();
    GradeProdutos* grade = principal().DBGridProdutos;
    // Row shown at the very top of the viewport.
    auto topo = [&] { return grade->rowAt(0); };
    // The last row shown whole.
    auto ultimaVisivel = [&] {
        // If the row under the bottom pixel is partly cut off, the one above it counts; e.g. with
        // a viewport 300 high and that row ending at 310, it returns linha - 1.
        const int altura = grade->viewport()->height(), linha = grade->rowAt(altura - 1);
        return grade->visualRect(grade->model()->index(linha, 0)).bottom() < altura ? linha : linha - 1;
    };
    ASSERT_EQ(topo(), 0);
    const int visiveis = ultimaVisivel();
    // At least rows 0 to 3 are shown whole, so position 2 below lies inside the view.
    ASSERT_GT(visiveis, 2);

    // Letters typed on the grid are no search of its own.
    irPara(2);
    grade->setFocus();
    QTest::keyClicks(grade, campo(t.viewRecno(t.viewSize() / 2), "DESCRICAO").left(3));
    EXPECT_EQ(t.viewPosition(), 2);

    // A seek that lands below the visible rows brings the found product to the top, with the
    // products that follow it under it.
    const uint32_t longe = t.viewSize() * 2 / 3;
    tecla(Qt::Key_F6);
    // setText alone, with no key events, triggers the seek.
    pesquisa().LabeledEditDescricaoProduto->setText(campo(t.viewRecno(longe), "DESCRICAO"));
    const int64_t achado = t.viewPosition();
    // The found row is past the last visible one, so the grid has to scroll.
    ASSERT_GT(achado, visiveis);
    EXPECT_EQ(topo(), achado);

    // Moves inside the visible rows scroll nothing; the grid's own step past the last one
    // scrolls one row.
    irPara(static_cast<uint32_t>(achado + 2));
    EXPECT_EQ(topo(), achado);
    // ultimaVisivel is measured with the found row at the top, so this is the absolute row of the
    // last one shown whole.
    irPara(static_cast<uint32_t>(ultimaVisivel()));
    grade->setFocus();
    const int antes = topo();
    // Down from the last visible row is the grid's own step and scrolls by exactly one row.
    QTest::keyClick(grade, Qt::Key_Down);
    EXPECT_EQ(topo(), antes + 1);
}

TEST_F(PesquisaTeste, AfterF8TypingFollowsTheFullListButANarrowingFilterWaitsForEnter) {
    xbase::Table& t = produtos();
    PesquisaProdutos& p = pesquisa();
    ListaProdutos& lista = *principal().ListaProdutosAtual;
    // Six-letter prefixes from a third and from two thirds of the view, checked to lead to
    // different records so a move can be seen.
    const QString alvo = campo(t.viewRecno(t.viewSize() / 3), "DESCRICAO").left(6);
    const QString outro = campo(t.viewRecno(t.viewSize() * 2 / 3), "DESCRICAO").left(6);
    const uint32_t comOutro = primeiroCom("22", "DESCRICAO", outro);
    ASSERT_NE(primeiroCom("22", "DESCRICAO", alvo), comOutro);

    irPara(4);
    // F8 turns on the full-list filter: order 22, first row, grid focused, and one wait notice.
    tecla(Qt::Key_F8);
    EXPECT_TRUE(lista.FiltroAtivo());
    EXPECT_EQ(t.queryText(), "DESCRICAO = ''");
    EXPECT_EQ(t.indexOrd(), ordem("22"));
    EXPECT_EQ(t.viewPosition(), 0);
    EXPECT_EQ(foco(), principal().DBGridProdutos);
    EXPECT_EQ(capturadas.registro, QStringList({"aguarde", "fim aguarde"}));

    // The full list follows each letter, as before F8.
    tecla(Qt::Key_F6);
    // Letters go in one at a time; after each, the cursor must be on the first match for the
    // prefix so far.
    for (qsizetype n = 1; n <= alvo.size(); ++n) {
        digitarTexto(p.LabeledEditDescricaoProduto, alvo.mid(n - 1, 1));
        EXPECT_EQ(t.recNo(), primeiroCom("22", "DESCRICAO", alvo.left(n))) << alvo.left(n).toStdString();
    }
    EXPECT_TRUE(lista.FiltroAtivo());
    // Enter ends the full-list filter but keeps the record already found.
    tecla(Qt::Key_Return);
    EXPECT_FALSE(lista.FiltroAtivo());
    EXPECT_EQ(t.recNo(), primeiroCom("22", "DESCRICAO", alvo));
    EXPECT_EQ(foco(), principal().DBGridProdutos);

    // A filter that narrows the list holds the cursor until an Enter search.
    const int principio = static_cast<int>(t.fieldDouble("PRINCATIVO"));
    lista.FiltrarPorCodigo("3", "PRINCATIVO", principio, QString());
    ASSERT_TRUE(lista.FiltroAtivo());
    const uint32_t antes = t.recNo();
    // The narrowed list sits on a record other than the target, so a seek would show up as a move.
    ASSERT_NE(antes, comOutro);
    tecla(Qt::Key_F6);
    QTest::keyClicks(p.LabeledEditDescricaoProduto, outro);
    // Under a narrowing filter the typed letters must not move the cursor.
    EXPECT_EQ(t.recNo(), antes);
    // Enter drops the narrowing filter, puts back the full list's query and then seeks.
    tecla(Qt::Key_Return);
    EXPECT_FALSE(lista.FiltroAtivo());
    EXPECT_EQ(t.recNo(), comOutro);
    EXPECT_EQ(t.queryText(), "DESCRICAO = ''");
}

TEST_F(PesquisaTeste, AnIngredientTypedFromTheMiddleOfItsNameIsOfferedToThePartialSearch) {
    xbase::Table& t = produtos();
    PesquisaProdutos& p = pesquisa();
    const ConjuntoDadosMemoria& ingredientes = programa.dados->ClientDataSetPrincipioAtivo;
    // A listed ingredient with a later word that no listed ingredient begins with.
    QString nome, meio;
    for (uint32_t i = 0; i < t.viewSize() && meio.isEmpty(); ++i) {
        nome = campo(t.viewRecno(i), "PRINATVNOM");
        const qsizetype espaco = nome.indexOf(' ');
        if (espaco > 0 && primeiroCom("8", "PRINATVNOM", nome.mid(espaco + 1)) == 0) meio = nome.mid(espaco + 1);
    }
    ASSERT_FALSE(meio.isEmpty());
    // Ingredient rows whose name contains the chosen part anywhere; their count is quoted in the
    // offer.
    const auto comMeio = linhasContendo(ingredientes, "NOMPRINATV", meio);
    ASSERT_FALSE(comMeio.empty());
    const QString naoEncontrado = "mensagem: ATENÇÃO!!! Produto com Princípio Ativo não encontrado: [" + meio +
                                  "]. Por favor verifique o Princípio Ativo informado.";
    const QString oferta = "pergunta: Pesquisa parcial de princípio ativo | Princípios ativos com [" + meio +
                           "] em qualquer parte do nome: " + QString::number(comMeio.size()) +
                           ".\r\nDeseja escolher um deles na pesquisa parcial?";

    struct Caso {
        const char* nome;
        bool aceita;
        std::deque<std::function<void(QDialog&)>> roteiros;
        uint32_t recno;  // 0: the cursor stays
    } casos[] = {
        {"recusada", false, {}, 0},
        {"aceita e escolhida",
         true,
         {[&](QDialog& d) {
             auto& f = static_cast<TFormPrincipioAtivo&>(d);
             EXPECT_TRUE(f.RadioButtonParcial->isChecked());
             EXPECT_TRUE(f.LabelDicaParcial->isVisible());
             EXPECT_EQ(f.EditPesquisar->text(), meio);
             EXPECT_TRUE(f.FPesquisaParcialAtivada);
             ASSERT_EQ(f.DBGridPesquisar->model()->rowCount(), static_cast<int>(comMeio.size()));
             for (int i = 0; i < f.DBGridPesquisar->model()->rowCount(); ++i)
                 if (f.DBGridPesquisar->model()->index(i, 0).data().toString() == nome) f.DBGridPesquisar->irPara(i);
             f.DBGridPesquisar->setFocus();
             QTest::keyClick(f.DBGridPesquisar, Qt::Key_Return);
         }},
         primeiroCom("8", "PRINATVNOM", nome.left(35))},
        {"aceita e cancelada",
         true,
         {[](QDialog& d) { static_cast<TFormPrincipioAtivo&>(d).BitBtnCancelar->click(); }},
         0},
    };
    for (Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        irPara(3);
        const uint32_t antes = t.recNo();
        p.LabeledEditPrincipioAtivoNome->setFocus();
        // Typed in lower case; the box upper-cases it before the search.
        digitarTexto(p.LabeledEditPrincipioAtivoNome, meio.toLower());
        capturadas.registro.clear();
        // The queued answer to the offer's question: yes or no.
        capturadas.respostas = {c.aceita};
        const int dialogos = static_cast<int>(c.roteiros.size());
        // Roteiros takes the scripts and counts how many dialogs opened.
        Roteiros roteiros(std::move(c.roteiros));
        tecla(Qt::Key_Return);
        EXPECT_EQ(roteiros.aberturas, dialogos);
        ASSERT_GE(capturadas.registro.size(), 5) << registro().toStdString();
        // The search fails first (wait notice, beep, not-found message) and only then offers the
        // partial search.
        EXPECT_EQ(capturadas.registro.mid(0, 5),
                  QStringList({"aguarde", "fim aguarde", "beep", naoEncontrado, oferta}));
        EXPECT_EQ(t.recNo(), c.recno ? c.recno : antes);
        if (c.recno) {
            EXPECT_EQ(p.LabeledEditPrincipioAtivoNome->text(), nome.left(35));
            EXPECT_EQ(campo(t.recNo(), "PRINATVNOM"), nome);
            // A choice runs a second search, with its own wait notice.
            EXPECT_EQ(capturadas.registro.mid(5), QStringList({"aguarde", "fim aguarde"}));
        } else {
            EXPECT_EQ(capturadas.registro.size(), 5) << registro().toStdString();
        }
    }

    // A text no ingredient holds anywhere: the message alone.
    digitar(p.LabeledEditPrincipioAtivoNome, "ZZQ");
    capturadas.registro.clear();
    tecla(Qt::Key_Return);
    EXPECT_EQ(capturadas.registro.size(), 4) << registro().toStdString();
}

TEST_F(PesquisaTeste, EnterSearchesTheirMessagesAndWhereTheyLeaveTheList) {
    xbase::Table& t = produtos();
    PesquisaProdutos& p = pesquisa();

    // A barcode that only CODBAR3 holds, and a product code and a barcode that nobody has.
    std::set<int64_t> primeiros, usados;
    std::set<int> codigos;
    for (uint32_t r = 1; r <= t.recCount(); ++r) {
        const uint8_t* reg = t.record(r);
        for (const char* f : {"CODBAR", "CODBAR2", "CODBAR3", "CODBAR4", "CODBAR5"}) {
            const auto v = static_cast<int64_t>(xbase::numberValue(reg, t.field(f)));
            usados.insert(v);
            if (f != std::string("CODBAR3") && f != std::string("CODBAR4") && f != std::string("CODBAR5"))
                primeiros.insert(v);
        }
        codigos.insert(static_cast<int>(xbase::numberValue(reg, t.field("NR_PRODUTO"))));
    }
    uint32_t soCodbar3 = 0;
    // Finds a record whose third barcode is nonzero, appears in no first or second barcode field,
    // and whose STATUS is not "9".
    for (uint32_t r = 1; r <= t.recCount() && !soCodbar3; ++r) {
        const auto v = static_cast<int64_t>(xbase::numberValue(t.record(r), t.field("CODBAR3")));
        if (v != 0 && !primeiros.count(v) && campo(r, "STATUS") != "9") soCodbar3 = r;
    }
    ASSERT_NE(soCodbar3, 0u) << "the catalogue needs a product with a third barcode";
    const QString codbar3 = campo(soCodbar3, "CODBAR3");
    // Barcode 1 is unused, so "0001" must fail, and the message shows it as "1" without its
    // leading zeros.
    ASSERT_FALSE(usados.count(1));
    ASSERT_FALSE(codigos.count(999999));

    const uint32_t meio = t.viewRecno(t.viewSize() / 2);
    const QString descricao = campo(meio, "DESCRICAO").left(8);
    const QString codbar = campo(meio, "CODBAR");
    // A barcode shorter than the box's 14 characters leaves room for the zero padding in the case
    // below.
    ASSERT_LT(codbar.size(), 14);
    const QString codigo = campo(meio, "NR_PRODUTO");
    // Likewise a code under 6 characters leaves room for the leading "0" in the 6-character box.
    ASSERT_LT(codigo.size(), 6);
    const QString principio = campo(meio, "PRINATVNOM").left(5);
    ASSERT_FALSE(principio.isEmpty());

    const QString naoAchado = "ATENÇÃO!!! Produto não encontrado: [";
    const QStringList vazio;
    struct Caso {
        const char* nome;
        CaixaPesquisa* caixa;
        QString texto;
        bool filtro;           // a narrower filter is in force before the search
        QStringList esperado;  // messages, beeps and the wait message, in order
        const char* ordem;     // the order afterwards; nullptr: unchanged
        uint32_t recno;        // the product selected afterwards; 0: unchanged
        bool focoNaGrade;
    };
    const QStringList achado = {"aguarde", "fim aguarde"};
    const auto falha = [](const QString& texto) {
        return QStringList{"aguarde", "fim aguarde", "beep", "mensagem: " + texto};
    };
    const QString pedeDescricao = "mensagem: Por favor informe algo na DESCRIÇÃO para pesquisar...";
    const QString pedeCodBar = "mensagem: Por favor informe um CÓDIGO de BARRAS válido para pesquisar...";
    const QString pedeCodigo = "mensagem: Por favor informe um CÓDIGO de PRODUTO válido para pesquisar...";
    const QString pedePrincipio = "mensagem: Por favor informe algo no PRINCÍPIO ATIVO para pesquisar...";
    // Each row gives the box and text, whether a filter comes first, the exact log Enter must
    // produce and where order, cursor and focus must end; blank or invalid input asks for input
    // without any wait notice.
    const Caso casos[] = {
        {"descrição vazia com filtro", p.LabeledEditDescricaoProduto, "", true, {pedeDescricao}, "22", 0, true},
        {"descrição em branco", p.LabeledEditDescricaoProduto, "   ", false, {pedeDescricao}, nullptr, 0, false},
        {"descrição achada", p.LabeledEditDescricaoProduto, "  " + descricao + " ", false, achado, "22",
         primeiroCom("22", "DESCRICAO", descricao), true},
        {"descrição achada com filtro", p.LabeledEditDescricaoProduto, descricao, true, achado, "22",
         primeiroCom("22", "DESCRICAO", descricao), true},
        {"descrição ausente", p.LabeledEditDescricaoProduto, "ZZQ", false,
         falha("ATENÇÃO!!! Produto não encontrado: [ZZQ]. Por favor verifique a Descrição informada."), "22", 0, true},
        {"barras com zeros à esquerda", p.LabeledEditCodigoDeBarrasProduto, QString(14 - codbar.size(), '0') + codbar,
         false, achado, "10", meio, true},
        {"barras só em CODBAR3", p.LabeledEditCodigoDeBarrasProduto, codbar3, false, achado, "12", soCodbar3, true},
        {"barras ausente", p.LabeledEditCodigoDeBarrasProduto, "0001", false,
         falha(naoAchado + "1]. Por favor verifique o Código de Barras informado."), "14", 0, false},
        {"barras zero", p.LabeledEditCodigoDeBarrasProduto, "000", false, {pedeCodBar}, nullptr, 0, false},
        {"barras com letras", p.LabeledEditCodigoDeBarrasProduto, "789A", false, {pedeCodBar}, nullptr, 0, false},
        {"barras vazio", p.LabeledEditCodigoDeBarrasProduto, "", false, {pedeCodBar}, nullptr, 0, false},
        {"código achado", p.LabeledEditCodigoProduto, "0" + codigo, false, achado, "2", meio, true},
        {"código zero", p.LabeledEditCodigoProduto, "0", false, {pedeCodigo}, nullptr, 0, false},
        {"código com letras", p.LabeledEditCodigoProduto, "12A", false, {pedeCodigo}, nullptr, 0, false},
        {"código ausente", p.LabeledEditCodigoProduto, "999999", false,
         falha(naoAchado + "999999]. Por favor verifique o Código informado."), "2", 0, true},
        {"princípio achado", p.LabeledEditPrincipioAtivoNome, principio, false, achado, "8",
         primeiroCom("8", "PRINATVNOM", principio), true},
        {"princípio ausente", p.LabeledEditPrincipioAtivoNome, "ZZQ", false,
         falha("ATENÇÃO!!! Produto com Princípio Ativo não encontrado: [ZZQ]. Por favor verifique o Princípio Ativo "
               "informado."),
         "8", 0, true},
        {"princípio vazio", p.LabeledEditPrincipioAtivoNome, " ", false, {pedePrincipio}, nullptr, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts alike: no query, order 22, row 7 and the search state reset.
        t.query("");
        t.setOrder(ordem("22"));
        irPara(7);
        principal().ListaProdutosAtual->ZerarEstadoPesquisa();
        if (c.filtro) {
            // Shows the whole list and then narrows it to descriptions starting with "**"; the
            // ASSERT makes sure the filter kept some rows.
            principal().ListaProdutosAtual->MostrarProdutos(tmptTodos);
            ASSERT_GT(t.query("SUBSTR(DESCRICAO, 1, 2) = '**'"), 0);
        }
        // The box's parent widget is taken as its tab page, so the right tab is shown before
        // typing.
        p.PageControlFiltrar->setCurrentWidget(c.caixa->parentWidget());
        // Focus starts on the grid so that entering the box through digitar empties it first.
        principal().DBGridProdutos->setFocus();
        digitar(c.caixa, c.texto);
        // Typing a description has already moved the cursor by itself.
        const uint32_t antes = t.recNo();
        const int ordemAntes = t.indexOrd();
        capturadas.registro.clear();
        tecla(Qt::Key_Return);

        // A filter in force first gives way to the full list, with its own wait message.
        EXPECT_EQ(capturadas.registro, (c.filtro ? QStringList{"aguarde", "fim aguarde"} : vazio) + c.esperado);
        EXPECT_FALSE(principal().ListaProdutosAtual->FiltroAtivo());
        EXPECT_FALSE(principal().ListaProdutosAtual->isPesquisaCodBar());
        EXPECT_FALSE(aguarde.aberto);
        // A filter in force gave way to the full list before the search.
        EXPECT_EQ(QString::fromStdString(t.queryText()), c.filtro ? "DESCRICAO = ''" : "");
        EXPECT_EQ(t.indexOrd(), c.ordem ? ordem(c.ordem) : ordemAntes);
        // With a filter and no found record, the cursor after the list is rebuilt is not pinned
        // down, so it is not checked.
        if (c.recno || !c.filtro) {
            EXPECT_EQ(t.recNo(), c.recno ? c.recno : antes);
        }
        EXPECT_EQ(foco() == principal().DBGridProdutos, c.focoNaGrade);
        // Whatever happened, the grid's current row must match the table position.
        EXPECT_EQ(principal().DBGridProdutos->currentIndex().row(), t.viewPosition());
    }
}

TEST_F(PesquisaTeste, NewAndAlteredViewsSelectTheSecondProductAndTypingReturnsToTheFullOrder) {
    xbase::Table& t = produtos();
    const QString letra = campo(t.viewRecno(t.viewSize() / 2), "DESCRICAO").left(1);
    // Each view with the suffix of the index order it must switch to.
    const std::pair<TMostrarProdutosTipo, const char*> visoes[] = {{tmptProdutosIncluidos, "20"},
                                                                   {tmptProdutosAlterados, "21"}};
    for (auto [tipo, sufixo] : visoes) {
        SCOPED_TRACE(sufixo);
        // F8 first, so each view starts from the full list.
        tecla(Qt::Key_F8);
        capturadas.registro.clear();
        programa.principal->ListaProdutosAtual->MostrarProdutos(tipo);
        EXPECT_EQ(t.indexOrd(), ordem(sufixo));
        EXPECT_EQ(t.queryText(), "");
        EXPECT_FALSE(principal().ListaProdutosAtual->FiltroAtivo());
        ASSERT_GE(t.viewSize(), 2u);
        EXPECT_EQ(capturadas.registro,
                  QStringList({"aguarde", "fim aguarde",
                               "mensagem: Pesquisa realizada! Quantidade de produtos encontrados: " +
                                   QString::number(t.viewSize()) + kResultado}));
        // The view leaves the cursor on its second row, position 1, and the grid shows that row.
        EXPECT_EQ(t.viewPosition(), 1);
        EXPECT_EQ(principal().DBGridProdutos->currentIndex().row(), 1);
        EXPECT_EQ(foco(), principal().DBGridProdutos);

        tecla(Qt::Key_F6);
        QTest::keyClicks(pesquisa().LabeledEditDescricaoProduto, letra);
        // One typed letter returns to order 22 and the full list, so the grid again holds every
        // row of the view.
        EXPECT_EQ(t.indexOrd(), ordem("22"));
        EXPECT_EQ(t.recNo(), primeiroCom("22", "DESCRICAO", letra));
        EXPECT_EQ(principal().DBGridProdutos->model()->rowCount(), static_cast<int>(t.viewSize()));
    }
}

TEST_F(PesquisaTeste, F6F7AndF8AndTheirLabelsActOnlyOnTheFirstPage) {
    PesquisaProdutos& p = pesquisa();
    xbase::Table& t = produtos();
    // The labels do what the keys do.
    QTest::mouseClick(p.LabelF7CodigoDeBarras, Qt::LeftButton);
    EXPECT_EQ(foco(), p.LabeledEditCodigoDeBarrasProduto);
    QTest::mouseClick(p.LabelF6Descricao, Qt::LeftButton);
    EXPECT_EQ(foco(), p.LabeledEditDescricaoProduto);
    QTest::mouseClick(p.LabelF8ListarTodos, Qt::LeftButton);
    EXPECT_TRUE(principal().ListaProdutosAtual->FiltroAtivo());
    EXPECT_EQ(t.queryText(), "DESCRICAO = ''");
    EXPECT_EQ(foco(), principal().DBGridProdutos);

    for (Qt::Key pagina : {Qt::Key_F3, Qt::Key_F4}) {
        SCOPED_TRACE(pagina);
        // Each round resets query, search state, tab (the second one) and row, then moves to
        // another page with F3 or F4.
        tecla(Qt::Key_F2);
        t.query("");
        principal().ListaProdutosAtual->ZerarEstadoPesquisa();
        p.PageControlFiltrar->setCurrentIndex(1);
        irPara(3);
        tecla(pagina);
        QWidget* antes = foco();
        capturadas.registro.clear();
        // On that page F6, F7 and F8 must do nothing: nothing logged, no filter, and row, tab and
        // focus unchanged.
        for (Qt::Key k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}) tecla(k);
        EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
        EXPECT_FALSE(principal().ListaProdutosAtual->FiltroAtivo());
        EXPECT_EQ(t.queryText(), "");
        EXPECT_EQ(t.viewPosition(), 3);
        EXPECT_EQ(p.PageControlFiltrar->currentIndex(), 1);
        EXPECT_EQ(foco(), antes);
    }
}
