/*
 * Tests the quick-filter panel of the product search by driving the running program through keys,
 * button clicks and scripted modal dialogs, then comparing the visible product view with a set
 * computed straight from the catalogue table. The fixture reads every live product record once
 * after start-up into a list of Produto, and onde turns a predicate over that list into the
 * expected set of record numbers. selecionar puts the table back on the unfiltered list in one
 * fixed order, with the cursor on a chosen record and an empty message log, so each case starts
 * from the same state and the log holds only what that case produced. RoteiroDialogo scripts act
 * inside a dialog while it is open, so the ingredient and laboratory lookups are tested both
 * through the panel and by calling the Exibir functions directly. A derived fixture rewrites the
 * catalogue folder through ajustarCatalogo to build an edition without new products.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "app/Programa.h"
#include "data/Aguarde.h"
#include "data/Texto1252.h"
#include "search/ControlesPesquisa.h"
#include "ui/DialogoModal.h"
#include "search/FiltrosRapidos.h"
#include "search/ModeloGradeProdutos.h"
#include "search/PesquisaProdutos.h"
#include "search/UnitLaboratorio.h"
#include "search/UnitPrincipioAtivo.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/ProgramaIniciado.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/Teclado.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/TempDir.h"
#include "xbase/file_path.h"

namespace fs = std::filesystem;

// Lets GoogleTest print QString values in failed assertions as quoted UTF-8 text rather than as
// raw bytes; it is found by argument-dependent lookup.
void PrintTo(const QString& texto, std::ostream* saida) { *saida << '"' << texto.toStdString() << '"'; }

namespace {

// Edition the new and altered filters are checked against: a product counts as new when ED_INCLU
// equals it, and as altered when EDICAO equals it but ED_INCLU does not.
const int kEdicao = 338;

// Builds the exact log line a successful filter records, with n as the product count; the CR LF
// pair is part of the compared text, so any change in the program's wording or line break fails
// every test that uses it. contagem(0) is what an edition without new products reports.
QString contagem(int n) {
    return "mensagem: Pesquisa realizada! Quantidade de produtos encontrados: " + QString::number(n) +
           "\r\nVeja os resultados na lista de produtos <F2-Visualização> ou imprima os resultados em "
           "<F4-Impressão>.";
}



// One product of the catalogue, as the filters read it.
struct Produto {
    // Record number in the table, counted from 1 as walked in depoisDeIniciar; the expected sets
    // hold these values.
    uint32_t recno;
    // PRINCATIVO, NR_LABOR, STREGESI, ED_INCLU and EDICAO as integers; a principio of 0 marks a
    // product without an ingredient, which the F9 test searches for.
    int principio, laboratorio, classe, inclusao, edicao;
};

// Fixture over a started program that snapshots the catalogue once, so every test computes its
// expected results independently of the filter code under test.
class FiltrosTeste : public ProgramaIniciado<400, 11> {
protected:
    // Walks records 1 to recCount and converts each needed numeric field with xbase::numberValue,
    // truncating to int through the cast.
    void depoisDeIniciar() override {
        xbase::Table& t = produtos();
        for (uint32_t r = 1; r <= t.recCount(); ++r) {
            const uint8_t* reg = t.record(r);
            // Reads field f of the raw record as an int; it captures reg by reference, so it
            // always sees the record of the current iteration.
            auto n = [&](const char* f) { return static_cast<int>(xbase::numberValue(reg, t.field(f))); };
            // Records with STATUS 9 are left out, so no expected set ever contains them.
            if (n("STATUS") == 9) continue;
            catalogo.push_back({r, n("PRINCATIVO"), n("NR_LABOR"), n("STREGESI"), n("ED_INCLU"), n("EDICAO")});
        }
    }

    // Shortcut to the quick-filter panel held by the main form.
    FiltrosRapidos& filtros() { return *programa.principal->BotoesFiltro; }
    // Returns the record numbers of products meeting condicao as an ordered set, so it compares
    // directly with visao(); when nothing matches the set is empty.
    std::set<uint32_t> onde(const std::function<bool(const Produto&)>& condicao) const {
        std::set<uint32_t> r;
        for (const Produto& p : catalogo)
            if (condicao(p)) r.insert(p.recno);
        return r;
    }
    // The full list again, unfiltered, with the cursor on `recno`.
    void selecionar(uint32_t recno) {
        // The query is cleared first so that goTo can reach a record an earlier filter had hidden.
        produtos().query("");
        // Suffix 22 is the order the tests expect whenever no filter is active.
        produtos().setOrder(ordem("22"));
        // A failing ASSERT here only returns from this helper; the calling test carries on.
        ASSERT_TRUE(produtos().goTo(recno));
        // Resets the list's search state before the action under test, so FiltroAtivo reflects
        // only that action.
        principal().ListaProdutosAtual->ZerarEstadoPesquisa();
        // The log is cleared last, dropping anything the reset steps recorded.
        capturadas.registro.clear();
    }

    // Filled in ascending record order; tests take front() as a product that is surely listed.
    std::vector<Produto> catalogo;
};

}  // namespace

// Checks each panel button's object name, caption, tooltip, placement wholly inside the filter
// area and size no smaller than its hint, then the layout of the family group, the calculator
// button and the Alt accelerators.
TEST_F(FiltrosTeste, ThePanelAndTheFamilyGroupShowTheirCaptionsAndHintsInTheirArea) {
    FiltrosRapidos& f = filtros();
    // One row per button: the pointer the panel exposes, its object name, and the exact caption
    // and tooltip, whose & marks the Alt accelerator.
    const struct {
        QToolButton* botao;
        const char* nome;
        QString texto, dica;
    } botoes[] = {
        {f.SpeedButtonPrincipioAtivo, "SpeedButtonPrincipioAtivo", "&1 - Filtrar Princípio Ativo",
         "[Alt + 1] - Filtrar por Princípio Ativo..."},
        {f.SpeedButtonFiltrarLaboratorio, "SpeedButtonFiltrarLaboratorio", "&2 - Filtrar Laboratório",
         "[Alt + 2] - Filtrar por Laboratório..."},
        {f.SpeedButtonFiltrarProdutosIncluidos, "SpeedButtonFiltrarProdutosIncluidos", "&3 - Filtrar Produtos Novos",
         "[Alt + 3] - Mostrar somente Produtos Incluídos na Edição atual..."},
        {f.SpeedButtonFiltrarProdutosAlterados, "SpeedButtonFiltrarProdutosAlterados",
         "&4 - Filtrar Produtos Alterados", "[Alt + 4] - Mostrar somente Produtos Alterados na Edição atual..."},
        {f.SpeedButtonFiltroEspecial, "SpeedButtonFiltroEspecial", "&5 - Combinar Filtros",
         "[Alt + 5] - Criar Filtro Especial utilizando opções combinadas..."},
        {f.SpeedButtonCalculaReceitaVELTRANOS, "SpeedButtonCalculaReceitaVELTRANOS", "&6 - Calcula VELTRANOS",
         "[Alt + 6] - Calcula Receita VELTRANOS"},
        {f.SpeedButtonF9Genericos, "SpeedButtonF9Genericos", "F9 - REFERÊNCIA, GENÉRICO e SIMILAR",
         "Troca na Prescrição: Referência, Genéricos e Similar"},
        {f.SpeedButtonReferenciaGenerico, "SpeedButtonReferenciaGenerico", "REFERÊNCIA e GENÉRICO",
         "Troca na Prescrição: SOMENTE Genéricos e Referência"},
        {f.SpeedButtonSomenteReferencia, "SpeedButtonSomenteReferencia", "Somente REFERÊNCIA",
         "Troca na Prescrição: SOMENTE Referência"},
        {f.SpeedButtonSomenteGenerico, "SpeedButtonSomenteGenerico", "Somente GENÉRICO",
         "Troca na Prescrição: SOMENTE Genéricos"},
        {f.SpeedButtonSomenteSimilar, "SpeedButtonSomenteSimilar", "Somente SIMILAR",
         "Troca na Prescrição: SOMENTE Similar"},
    };
    QWidget* area = principal().AreaBotoesFiltro;
    for (const auto& b : botoes) {
        SCOPED_TRACE(b.nome);
        // findChild by object name must return the very pointer the panel exposes, so a renamed or
        // duplicated object fails here.
        EXPECT_EQ(principal().findChild<QToolButton*>(b.nome), b.botao);
        EXPECT_EQ(b.botao->text(), b.texto);
        EXPECT_EQ(b.botao->toolTip(), b.dica);
        // Maps the button's origin into area coordinates so containment is checked in one frame; a
        // button clipped at the area's edge fails.
        const QRect r(b.botao->mapTo(area, QPoint(0, 0)), b.botao->size());
        EXPECT_TRUE(area->rect().contains(r));
        // A button squeezed below its size hint would cut off its caption.
        EXPECT_GE(b.botao->height(), b.botao->sizeHint().height());
        EXPECT_GE(b.botao->width(), b.botao->sizeHint().width());
    }
    // The title is compared exactly, including the double space before the closing marks.
    EXPECT_EQ(f.GroupBoxMesmoPrincipioAtivo->title(), "<< Filtrar para o mesmo Princípio Ativo  >>");
    // Two rows: the two wide choices above the three single classes.
    const int acima = f.SpeedButtonF9Genericos->y();
    EXPECT_EQ(f.SpeedButtonReferenciaGenerico->y(), acima);
    EXPECT_LT(f.SpeedButtonF9Genericos->x(), f.SpeedButtonReferenciaGenerico->x());
    // Each of the three single-class buttons must start at or below the bottom edge of the upper
    // row, not merely lower than its top.
    for (QToolButton* b : {f.SpeedButtonSomenteReferencia, f.SpeedButtonSomenteGenerico, f.SpeedButtonSomenteSimilar})
        EXPECT_GE(b->y(), acima + f.SpeedButtonF9Genericos->height());
    EXPECT_LT(f.SpeedButtonSomenteReferencia->x(), f.SpeedButtonSomenteGenerico->x());
    EXPECT_LT(f.SpeedButtonSomenteGenerico->x(), f.SpeedButtonSomenteSimilar->x());
    // The grid gave up the room; the window keeps its size.
    EXPECT_GE(area->y(), principal().AreaDetalhe->geometry().bottom());
    // The central widget must stay at exactly 1008 by 712 while the panel takes its room.
    EXPECT_EQ(principal().centralWidget()->size(), QSize(1008, 712));

    // The calculator's button opens it, adding nothing and leaving the list as it was.
    const std::string consulta = produtos().queryText();
    {
        // The script checks the dialog's object name while it is open; the inner braces bound the
        // script to this one click.
        RoteiroDialogo calculadora([](QDialog& d) { EXPECT_EQ(d.objectName(), "FormCalculaReceita"); });
        QTest::mouseClick(f.SpeedButtonCalculaReceitaVELTRANOS, Qt::LeftButton);
        // Exactly one opening: the click must neither open the dialog twice nor pass without
        // opening it.
        EXPECT_EQ(calculadora.aberturas, 1);
    }
    // The << clause prints the whole log only when the check fails.
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
    EXPECT_EQ(produtos().queryText(), consulta);

    // The captions' accelerators: Alt+3 and Alt+4 show the new and the altered products.
    for (auto [tecla, sufixo] : {std::pair{Qt::Key_3, "20"}, std::pair{Qt::Key_4, "21"}}) {
        capturadas.registro.clear();
        // The key goes to the grid, so each accelerator must work with focus on the list.
        QTest::keyClick(principal().DBGridProdutos, tecla, Qt::AltModifier);
        // An accelerator presses its button with a short animation before the click.
        EXPECT_TRUE(QTest::qWaitFor([&] { return capturadas.registro.size() == 3; }))
            << registro().toStdString();
        // Suffix 20 is the index the new-products filter selects and 21 the altered-products one.
        EXPECT_EQ(produtos().indexOrd(), ordem(sufixo));
    }
}

// Every way of asking for the selected product's family is run from the same reference product,
// and each must list exactly that ingredient's products of the classes the action keeps.
TEST_F(FiltrosTeste, F9AndTheFamilyButtonsListTheSelectedProductsIngredientByClass) {
    // An ingredient with a reference medicine, generics and similars of both codes.
    std::map<int, std::set<int>> classes;
    // Maps each ingredient code to the set of classes its products carry, skipping products
    // without one.
    for (const Produto& p : catalogo)
        if (p.principio) classes[p.principio].insert(p.classe);
    int principio = 0;
    // Needs exactly those four classes and no others; with several candidates the highest code
    // wins, since the map iterates in ascending order.
    for (const auto& [codigo, c] : classes)
        if (c == std::set<int>{0, 1, 2, 3}) principio = codigo;
    ASSERT_NE(principio, 0) << "the catalogue needs an ingredient with every class";
    // Class 1 is what the reference-only button keeps; the ingredient's last class-1 record is
    // taken, and one exists because its class set contains 1.
    uint32_t referencia = 0;
    for (const Produto& p : catalogo)
        if (p.principio == principio && p.classe == 1) referencia = p.recno;

    FiltrosRapidos& f = filtros();
    // Each case is an action, the index suffix it must select and the classes it must keep; F9 and
    // its button keep all four, while the similar button keeps classes 0 and 3 together.
    const struct {
        const char* nome;
        std::function<void()> acao;
        const char* ordem;
        std::set<int> classes;
    } casos[] = {
        {"F9", [&] { tecla(Qt::Key_F9); }, "3", {0, 1, 2, 3}},
        {"botão F9", [&] { QTest::mouseClick(f.SpeedButtonF9Genericos, Qt::LeftButton); }, "3", {0, 1, 2, 3}},
        {"referência e genérico", [&] { QTest::mouseClick(f.SpeedButtonReferenciaGenerico, Qt::LeftButton); }, "4",
         {1, 2}},
        {"somente referência", [&] { QTest::mouseClick(f.SpeedButtonSomenteReferencia, Qt::LeftButton); }, "5", {1}},
        {"somente genérico", [&] { QTest::mouseClick(f.SpeedButtonSomenteGenerico, Qt::LeftButton); }, "6", {2}},
        {"somente similar", [&] { QTest::mouseClick(f.SpeedButtonSomenteSimilar, Qt::LeftButton); }, "7", {0, 3}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starting every case from the full list keeps one filter from narrowing the next.
        selecionar(referencia);
        // Focus goes to the grid first; the case then checks that it ends up there again.
        principal().DBGridProdutos->setFocus();
        c.acao();
        const auto esperado =
            onde([&](const Produto& p) { return p.principio == principio && c.classes.count(p.classe); });
        EXPECT_EQ(visao(), esperado);
        EXPECT_EQ(produtos().indexOrd(), ordem(c.ordem));
        // The query names only the ingredient in every case; what differs between cases is the
        // index order.
        EXPECT_EQ(produtos().queryText(), "PRINCATIVO = " + std::to_string(principio));
        EXPECT_TRUE(principal().ListaProdutosAtual->FiltroAtivo());
        // A successful filter logs the wait opening, its closing and the count, in that order and
        // nothing else.
        EXPECT_EQ(capturadas.registro,
                  QStringList({"aguarde", "fim aguarde", contagem(static_cast<int>(esperado.size()))}));
        EXPECT_EQ(foco(), principal().DBGridProdutos);
        // The grid's model must show as many rows as the view holds, so the count shown and the
        // rows agree.
        EXPECT_EQ(principal().DBGridProdutos->model()->rowCount(), static_cast<int>(esperado.size()));
    }
    // A family filter replaces a laboratory filter: the whole family, not its part in the laboratory.
    selecionar(referencia);
    // Laboratory of the reference product, looked up in the snapshot.
    int laboratorio = 0;
    for (const Produto& p : catalogo)
        if (p.recno == referencia) laboratorio = p.laboratorio;
    // FiltrarLaboratorio is called directly; F9 afterwards must widen the view to the whole
    // ingredient rather than intersect with the laboratory.
    f.FiltrarLaboratorio(laboratorio);
    tecla(Qt::Key_F9);
    EXPECT_EQ(visao(), onde([&](const Produto& p) { return p.principio == principio; }));
}

// An ingredient with no class-1 product leaves the reference-only filter empty, which beeps and
// warns; the family keys then do nothing until F8 brings back the list.
TEST_F(FiltrosTeste, ReferenceOnlyWithoutAReferenceEmptiesTheListAndF9WaitsForF8) {
    std::map<int, std::set<int>> classes;
    for (const Produto& p : catalogo)
        if (p.principio) classes[p.principio].insert(p.classe);
    int principio = 0;
    // Any ingredient whose class set lacks 1 will do; the highest such code is kept.
    for (const auto& [codigo, c] : classes)
        if (!c.count(1)) principio = codigo;
    ASSERT_NE(principio, 0);
    // The smallest record of that ingredient; the set is non-empty because the code came from the
    // catalogue itself.
    uint32_t produto = *onde([&](const Produto& p) { return p.principio == principio; }).begin();

    selecionar(produto);
    principal().DBGridProdutos->setFocus();
    QTest::mouseClick(filtros().SpeedButtonSomenteReferencia, Qt::LeftButton);
    // The failure path still opens and closes the wait, then beeps and shows a warning naming the
    // ingredient code.
    EXPECT_EQ(capturadas.registro,
              QStringList({"aguarde", "fim aguarde", "beep",
                           "mensagem: ATENÇÃO!!! Produto com Princípio Ativo não encontrado: [" +
                               QString::number(principio) + "]. Por favor verifique o Princípio Ativo informado."}));
    // The view is left empty while the reference-only order and the ingredient query stay in
    // place.
    EXPECT_EQ(produtos().viewSize(), 0u);
    EXPECT_EQ(produtos().indexOrd(), ordem("5"));
    EXPECT_EQ(produtos().queryText(), "PRINCATIVO = " + std::to_string(principio));
    // An empty result does not count as an active filter.
    EXPECT_FALSE(principal().ListaProdutosAtual->FiltroAtivo());
    EXPECT_EQ(foco(), principal().DBGridProdutos);
    // The wait indicator must be closed on this failure path too.
    EXPECT_FALSE(aguarde.aberto);

    // No product is selected: the family keys and buttons do nothing at all.
    capturadas.registro.clear();
    // With the view empty there is no current product, so neither F9 nor a family button may log
    // anything or change the order.
    tecla(Qt::Key_F9);
    QTest::mouseClick(filtros().SpeedButtonSomenteGenerico, Qt::LeftButton);
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
    EXPECT_EQ(produtos().indexOrd(), ordem("5"));

    // F8 brings back a non-empty list, after which F9 works again on the product under the cursor.
    tecla(Qt::Key_F8);
    EXPECT_GT(produtos().viewSize(), 0u);
    capturadas.registro.clear();
    tecla(Qt::Key_F9);
    // Three entries: wait, end of wait and the count line.
    ASSERT_EQ(capturadas.registro.size(), 3);
    EXPECT_TRUE(capturadas.registro[2].startsWith("mensagem: Pesquisa realizada!"));
}

// On the pages after the first, and on a product without an ingredient, the family filter must
// leave the table, its order, the focus and the log untouched.
TEST_F(FiltrosTeste, F9DoesNothingOffTheFirstPageNorOnAProductWithoutIngredient) {
    xbase::Table& t = produtos();
    for (Qt::Key pagina : {Qt::Key_F3, Qt::Key_F4}) {
        SCOPED_TRACE(pagina);
        // F2 returns to the first page so that selecionar works on the list before switching
        // pages.
        tecla(Qt::Key_F2);
        selecionar(catalogo.front().recno);
        tecla(pagina);
        // What the page shows on entry (the print page counts the list) is not this test's.
        capturadas.registro.clear();
        QWidget* antes = foco();
        tecla(Qt::Key_F9);
        // Calling FiltrarFamilia directly, not only through the key, must also be blocked on these
        // pages.
        filtros().FiltrarFamilia(3);
        EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
        EXPECT_EQ(t.queryText(), "");
        EXPECT_EQ(t.indexOrd(), ordem("22"));
        EXPECT_EQ(foco(), antes);
    }
    tecla(Qt::Key_F2);
    // Products with ingredient code 0; the catalogue must contain at least one.
    const auto sem = onde([](const Produto& p) { return p.principio == 0; });
    ASSERT_FALSE(sem.empty());
    selecionar(*sem.begin());
    tecla(Qt::Key_F9);
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
    // The cursor stays on the product F9 was pressed on.
    EXPECT_EQ(t.recNo(), *sem.begin());
}

TEST_F(FiltrosTeste, TheIngredientButtonFiltersByTheChosenIngredientOrDoesNothingOnCancel) {
    const ConjuntoDadosMemoria& lista = programa.dados->ClientDataSetPrincipioAtivo;
    int principio = 0;
    // Starts halfway through the catalogue and stops at the first product with a nonzero
    // ingredient, so the choice is not simply the first record.
    for (size_t i = catalogo.size() / 2; i < catalogo.size() && !principio; ++i) principio = catalogo[i].principio;
    ASSERT_NE(principio, 0);
    QString nome;
    // Codes are stored as floating values, so llround turns them into whole numbers before
    // comparing; the last row with the code supplies the name.
    for (int i = 0; i < lista.linhas(); ++i)
        if (std::llround(lista.valor(i, "CODPRINATV").toDouble()) == principio) nome = lista.valor(i, "NOMPRINATV").toString();
    ASSERT_FALSE(nome.isEmpty());

    {
        // Cancelled: nothing happens.
        RoteiroDialogo roteiro([](QDialog& d) {
            // Pressing the cancel button inside the dialog must leave the list and the log
            // unchanged.
            QTest::mouseClick(static_cast<TFormPrincipioAtivo&>(d).BitBtnCancelar, Qt::LeftButton);
        });
        selecionar(catalogo.front().recno);
        QTest::mouseClick(filtros().SpeedButtonPrincipioAtivo, Qt::LeftButton);
        EXPECT_EQ(roteiro.aberturas, 1);
        EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
        EXPECT_EQ(produtos().queryText(), "");
    }
    RoteiroDialogo roteiro([&](QDialog& d) {
        auto& form = static_cast<TFormPrincipioAtivo&>(d);
        // The name is typed in lower case, so the lookup must match regardless of case.
        digitarTexto(form.EditPesquisar, nome.toLower());
        // Enter on the lookup grid chooses the entry under its cursor.
        QTest::keyClick(form.DBGridPesquisar, Qt::Key_Return);
    });
    selecionar(catalogo.front().recno);
    QTest::mouseClick(filtros().SpeedButtonPrincipioAtivo, Qt::LeftButton);
    const auto esperado = onde([&](const Produto& p) { return p.principio == principio; });
    EXPECT_EQ(visao(), esperado);
    // The chosen ingredient uses the same order, suffix 3, as F9.
    EXPECT_EQ(produtos().indexOrd(), ordem("3"));
    EXPECT_EQ(capturadas.registro, QStringList({"aguarde", "fim aguarde", contagem(static_cast<int>(esperado.size()))}));
    EXPECT_TRUE(principal().ListaProdutosAtual->FiltroAtivo());
    EXPECT_EQ(foco(), principal().DBGridProdutos);
}

// Uses one laboratory with products and one without, each with a name that no other begins with,
// so typing the name lands on that laboratory alone.
TEST_F(FiltrosTeste, TheLaboratoryButtonFiltersByTheChosenLaboratoryOrReportsNoProduct) {
    const ConjuntoDadosMemoria& lista = programa.dados->ClientDataSetLaboratorio;
    std::set<int> comProdutos;
    // Every laboratory code that at least one live product carries.
    for (const Produto& p : catalogo) comProdutos.insert(p.laboratorio);
    QString usado, vazio;
    int codigoUsado = 0, codigoVazio = 0;
    for (int i = 0; i < lista.linhas(); ++i) {
        const int codigo = static_cast<int>(std::llround(lista.valor(i, "NR_LABOR").toDouble()));
        const QString nome = lista.valor(i, "NOME").toString();
        // A name that no other begins with, so that typing it finds exactly that laboratory.
        bool unico = true;
        for (int j = 0; j < lista.linhas(); ++j)
            if (j != i && lista.valor(j, "NOME").toString().startsWith(nome)) unico = false;
        if (!unico) continue;
        // The first matching row of each kind is kept; the comma operator assigns name and code
        // together.
        if (comProdutos.count(codigo) && codigoUsado == 0) usado = nome, codigoUsado = codigo;
        if (!comProdutos.count(codigo) && codigoVazio == 0) vazio = nome, codigoVazio = codigo;
    }
    ASSERT_NE(codigoUsado, 0);
    ASSERT_NE(codigoVazio, 0);

    // Runs the laboratory with products and the one without through the same steps.
    for (const auto& [nome, codigo] : {std::pair{usado, codigoUsado}, std::pair{vazio, codigoVazio}}) {
        SCOPED_TRACE(nome.toStdString());
        // The init-capture copies nome into the lambda, since a structured binding cannot be
        // captured directly before C++20.
        RoteiroDialogo roteiro([nome = nome](QDialog& d) {
            auto& form = static_cast<TFormLaboratorio&>(d);
            digitarTexto(form.EditPesquisar, nome);
            QTest::keyClick(form.EditPesquisar, Qt::Key_Return);
        });
        selecionar(catalogo.front().recno);
        QTest::mouseClick(filtros().SpeedButtonFiltrarLaboratorio, Qt::LeftButton);
        const auto esperado = onde([&](const Produto& p) { return p.laboratorio == codigo; });
        EXPECT_EQ(visao(), esperado);
        // Suffix 9 is the laboratory order, used even when the result is empty.
        EXPECT_EQ(produtos().indexOrd(), ordem("9"));
        EXPECT_EQ(produtos().queryText(), "NR_LABOR = " + std::to_string(codigo));
        // The filter counts as active only when the laboratory has products.
        EXPECT_EQ(principal().ListaProdutosAtual->FiltroAtivo(), !esperado.empty());
        EXPECT_EQ(capturadas.registro,
                  esperado.empty()
                      ? QStringList({"aguarde", "fim aguarde", "beep",
                                     "mensagem: ATENÇÃO!!! Produto com Laboratório não encontrado: [" +
                                         QString::number(codigo) + "]. Por favor verifique o Laboratório informado."})
                      : QStringList({"aguarde", "fim aguarde", contagem(static_cast<int>(esperado.size()))}));
        EXPECT_EQ(foco(), principal().DBGridProdutos);
    }
}

// A product included in the edition carries it in both fields, so the altered filter must exclude
// products whose ED_INCLU also equals the edition.
TEST_F(FiltrosTeste, AProductNewInTheEditionIsListedAsNewAndNotAsAltered) {
    const auto novos = onde([](const Produto& p) { return p.inclusao == kEdicao; });
    const auto alterados = onde([](const Produto& p) { return p.edicao == kEdicao && p.inclusao != kEdicao; });
    // The catalogue must hold at least one new product for the check to mean anything.
    ASSERT_FALSE(novos.empty());
    // A new product carries the edition in both fields.
    for (uint32_t r : novos)
        for (const Produto& p : catalogo)
            if (p.recno == r) {
                // Checked for each new product by finding its record in the snapshot.
                ASSERT_EQ(p.edicao, kEdicao);
            }

    const std::pair<QToolButton*, std::set<uint32_t>> casos[] = {
        {filtros().SpeedButtonFiltrarProdutosIncluidos, novos},
        {filtros().SpeedButtonFiltrarProdutosAlterados, alterados},
    };
    for (const auto& [botao, esperado] : casos) {
        SCOPED_TRACE(botao->objectName().toStdString());
        // F8 before each button restores the full list, so the second button does not work on the
        // first one's result.
        tecla(Qt::Key_F8);
        capturadas.registro.clear();
        QTest::mouseClick(botao, Qt::LeftButton);
        EXPECT_EQ(visao(), esperado);
        EXPECT_EQ(capturadas.registro,
                  QStringList({"aguarde", "fim aguarde", contagem(static_cast<int>(esperado.size()))}));
        // Unlike the ingredient and laboratory filters, these leave FiltroAtivo false and the
        // query empty; the selection comes through the index order.
        EXPECT_FALSE(principal().ListaProdutosAtual->FiltroAtivo());
        EXPECT_EQ(produtos().queryText(), "");
    }
}

namespace {
// The catalogue of an edition in which no product was included.
class FiltrosSemNovosTeste : public FiltrosTeste {
protected:
    // Opens ZOVPRECO.DBF for writing and moves every product included in the edition back one
    // edition, so no product counts as new.
    void ajustarCatalogo(const fs::path& pasta) override {
        {
            // The inner scope closes the table before its index files are removed.
            xbase::Table t(xbase::resolvePath(pasta.string(), "ZOVPRECO.DBF"), xbase::DbfFile::Mode::ReadWrite);
            for (uint32_t r = 1; r <= t.recCount(); ++r) {
                ASSERT_TRUE(t.goTo(r));
                if (t.fieldInt("ED_INCLU") != kEdicao) continue;
                t.edit();
                t.setFieldNumber("ED_INCLU", kEdicao - 1);
                t.post();
            }
        }
        // The index set is built again for the changed table.
        for (const auto& e : fs::directory_iterator(pasta)) {
            // Both spellings are matched because the file system may be case sensitive.
            std::string ext = e.path().extension().string();
            if (ext == ".ntx" || ext == ".NTX") fs::remove(e.path());
        }
    }
};
}  // namespace

// An edition without new products reports a count of zero with no beep, unlike the empty
// ingredient and laboratory results.
TEST_F(FiltrosSemNovosTeste, NewProductsInAnEditionWithoutAnyReportZero) {
    // Confirms the rewritten catalogue really holds no new product before testing the button.
    ASSERT_TRUE(onde([](const Produto& p) { return p.inclusao == kEdicao; }).empty());
    QTest::mouseClick(filtros().SpeedButtonFiltrarProdutosIncluidos, Qt::LeftButton);
    EXPECT_EQ(produtos().viewSize(), 0u);
    EXPECT_EQ(capturadas.registro, QStringList({"aguarde", "fim aguarde", contagem(0)}));
}

// Calls the laboratory lookup directly; typing moves the cursor to the nearest name at or after
// the text, Enter in the box or in the grid chooses that row, and Esc returns code 0 and an empty
// name.
TEST_F(FiltrosTeste, TheLaboratoryLookupMovesToTheNearestNameAndChoosesOrCancels) {
    ConjuntoDadosMemoria& lista = programa.dados->ClientDataSetLaboratorio;
    ASSERT_GE(lista.linhas(), 3);
    // A text between two names lands on the later one; one past every name on the last.
    const QString segundo = lista.valor(1, "NOME").toString();
    // Removing the final 0x1 leaves the first name, and the case appends '!', a text after the
    // first name that must land on row 1.
    const QString entre = lista.valor(0, "NOME").toString() + QChar(0x1);
    const struct {
        const char* nome;
        QString digitado;
        Qt::Key fim;  // Enter in the box, Enter in the grid, or Esc
        int linha;    // -1: no choice
    } casos[] = {
        {"nome inteiro, Enter na caixa", segundo, Qt::Key_Return, 1},
        {"entre dois nomes, Enter na grade", entre.left(entre.size() - 1) + "!", Qt::Key_Enter, 1},
        {"depois de todos", "ZZZZZZZZZZ", Qt::Key_Return, lista.linhas() - 1},
        {"Esc", segundo, Qt::Key_Escape, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        bool fechou = false;
        RoteiroDialogo roteiro([&](QDialog& d) {
            auto& form = static_cast<TFormLaboratorio&>(d);
            EXPECT_EQ(form.windowTitle(), "LABORATÓRIO - Pesquisar");
            // The dialog must open with focus in the name box; the message names whichever widget
            // has it instead.
            EXPECT_EQ(QApplication::focusWidget(), form.EditPesquisar)
                << QApplication::focusWidget()->objectName().toStdString();
            EXPECT_EQ(form.DBGridPesquisar->model()->headerData(0, Qt::Horizontal).toString(), "LABORATÓRIO");
            EXPECT_EQ(form.DBGridPesquisar->model()->headerData(1, Qt::Horizontal).toString(), "CÓDIGO");
            // Lower-case typing checks that the cursor search ignores case.
            digitarTexto(form.EditPesquisar, c.digitado.toLower());
            if (c.linha >= 0) {
                EXPECT_EQ(form.DBGridPesquisar->linhaAtual(), c.linha);
            }
            // Enter goes to the grid after focus moves there; Return and Esc go to the name box.
            QWidget* alvo = c.fim == Qt::Key_Enter ? static_cast<QWidget*>(form.DBGridPesquisar) : form.EditPesquisar;
            if (c.fim == Qt::Key_Enter) form.DBGridPesquisar->setFocus();
            QTest::keyClick(alvo, c.fim);
            // Visibility is read right after the key, inside the script, while the dialog still
            // exists.
            fechou = !form.isVisible();
        });
        int codigo = 0;
        QString nome;
        // Code and name are output parameters, filled only when a row is chosen.
        Exibir_FormLaboratorio(programa.dados.get(), codigo, nome);
        EXPECT_TRUE(fechou);
        if (c.linha < 0) {
            EXPECT_EQ(codigo, 0);
            EXPECT_EQ(nome, "");
        } else {
            EXPECT_EQ(codigo, std::llround(lista.valor(c.linha, "NR_LABOR").toDouble()));
            EXPECT_EQ(nome, lista.valor(c.linha, "NOME").toString());
        }
    }
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
}

// The lookup reopens on the row the previous opening left it on, even when that opening was
// cancelled.
TEST_F(FiltrosTeste, TheLaboratoryLookupReopensWhereTheLastOneLeftTheList) {
    ConjuntoDadosMemoria& lista = programa.dados->ClientDataSetLaboratorio;
    ASSERT_GE(lista.linhas(), 4);
    const QString terceiro = lista.valor(2, "NOME").toString();
    std::vector<int> linhasAoAbrir;
    for (Qt::Key fim : {Qt::Key_Escape, Qt::Key_Return}) {
        RoteiroDialogo roteiro([&](QDialog& d) {
            auto& form = static_cast<TFormLaboratorio&>(d);
            linhasAoAbrir.push_back(form.DBGridPesquisar->linhaAtual());
            // Only the cancelled run types, moving the cursor to row 2 before Esc.
            if (fim == Qt::Key_Escape) digitarTexto(form.EditPesquisar, terceiro);
            QTest::keyClick(form.EditPesquisar, fim);
        });
        int codigo = 0;
        QString nome;
        Exibir_FormLaboratorio(programa.dados.get(), codigo, nome);
        if (fim == Qt::Key_Return) {
            EXPECT_EQ(nome, terceiro);
        }
    }
    // The first opening starts at row 0 and the second at row 2, where the cancelled one had left
    // the cursor.
    EXPECT_EQ(linhasAoAbrir, std::vector<int>({0, 2}));
}

// In full mode, typing an ingredient name and pressing Enter in the box or the grid chooses it; in
// partial mode Enter only searches and the dialog stays open.
TEST_F(FiltrosTeste, TheIngredientTypedInModeZeroIsChosenByEnterInTheBoxOrInTheGrid) {
    ConjuntoDadosMemoria& lista = programa.dados->ClientDataSetPrincipioAtivo;
    // Ordering by name makes the middle row a known entry that typing its name reaches.
    lista.definirOrdem("NOMPRINATV");
    ASSERT_GT(lista.linhas(), 10);
    const QString nome = lista.valor(lista.linhas() / 2, "NOMPRINATV").toString();
    const int esperado = static_cast<int>(std::llround(lista.valor(lista.linhas() / 2, "CODPRINATV").toDouble()));
    const struct {
        const char* nome;
        bool naGrade;
        bool parcial;  // mode 1: Enter searches, it does not choose
    } casos[] = {
        {"Enter na caixa", false, false},
        {"Enter na grade", true, false},
        {"Enter na caixa no modo parcial", false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        bool fechou = false;
        RoteiroDialogo roteiro([&](QDialog& d) {
            auto& f = static_cast<TFormPrincipioAtivo&>(d);
            if (c.parcial) QTest::mouseClick(f.RadioButtonParcial, Qt::LeftButton);
            f.EditPesquisar->setFocus();
            digitarTexto(f.EditPesquisar, nome.toLower());
            if (c.naGrade) f.DBGridPesquisar->setFocus();
            // Enter goes to whichever widget holds focus, box or grid.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            fechou = !f.isVisible();
        });
        int codigo = 0;
        QString escolhido;
        Exibir_FormPrincipioAtivo(programa.dados.get(), codigo, escolhido);
        // In partial mode the dialog remains open after the script, so the lookup must end without
        // a choice.
        EXPECT_EQ(fechou, !c.parcial);
        EXPECT_EQ(codigo, c.parcial ? 0 : esperado);
        EXPECT_EQ(escolhido, c.parcial ? QString() : nome);
    }
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
}

// Covers partial search by alias and by name, Esc in the alias box, switching back to full mode, a
// double-click choice, a search matching nothing and the reset on the next opening.
TEST_F(FiltrosTeste, TheIngredientLookupSearchesNamesAndAliasesWholeOrInPart) {
    ConjuntoDadosMemoria& lista = programa.dados->ClientDataSetPrincipioAtivo;
    const int total = lista.linhas();
    ASSERT_GT(total, 10);
    // A piece of an alias whose matches among aliases differ from those among names.
    QString pedaco;
    std::set<QString> porApelido, porNome;
    for (int i = 0; i < total && pedaco.isEmpty(); ++i) {
        const QString apelido = lista.valor(i, "NOMEIMPRES").toString();
        // Three-character pieces of each alias, skipping its first character; the search stops at
        // the first piece that qualifies.
        for (int inicio = 1; inicio + 3 <= apelido.size() && pedaco.isEmpty(); ++inicio) {
            const QString candidato = apelido.mid(inicio, 3);
            // Rejects pieces with a space at either end or with lower-case letters, so the piece
            // is compared as typed.
            if (candidato.trimmed() != candidato || candidato.toUpper() != candidato) continue;
            std::set<QString> a, n;
            for (int j = 0; j < total; ++j) {
                const QString nomeJ = lista.valor(j, "NOMPRINATV").toString();
                if (lista.valor(j, "NOMEIMPRES").toString().contains(candidato)) a.insert(nomeJ);
                if (nomeJ.contains(candidato)) n.insert(nomeJ);
            }
            // The piece must match some names and give a different set through aliases; both sets
            // hold names, since the grid shows names in column 0.
            if (a != n && !n.empty()) pedaco = candidato, porApelido = a, porNome = n;
        }
    }
    ASSERT_FALSE(pedaco.isEmpty());
    // Ordering by name before reading the row at total/3 makes nomeMeio a known entry for the
    // later cursor checks.
    lista.definirOrdem("NOMPRINATV");
    const QString nomeMeio = lista.valor(total / 3, "NOMPRINATV").toString();

    // Collects the names in column 0 of every row the grid currently shows.
    auto nomes = [](TFormPrincipioAtivo& f) {
        std::set<QString> r;
        QAbstractItemModel* m = f.DBGridPesquisar->model();
        for (int i = 0; i < m->rowCount(); ++i) r.insert(m->index(i, 0).data().toString());
        return r;
    };
    int codigo = 0;
    QString nome;
    {
        RoteiroDialogo roteiro([&](QDialog& d) {
            auto& f = static_cast<TFormPrincipioAtivo&>(d);
            EXPECT_EQ(f.windowTitle(), "PRINCÍPIO ATIVO - Pesquisar");
            EXPECT_EQ(QApplication::focusWidget(), f.EditPesquisar);
            EXPECT_EQ(f.DBGridPesquisar->model()->rowCount(), total);
            EXPECT_FALSE(f.LabelDicaParcial->isVisible());
            // Mode 1: typing moves nothing; Enter in the alias box searches aliases though the
            // name box holds text.
            QTest::mouseClick(f.RadioButtonParcial, Qt::LeftButton);
            EXPECT_TRUE(f.LabelDicaParcial->isVisible());
            digitarTexto(f.EditPesquisar, "ZZZ");
            // In partial mode typing does not move the cursor off row 0.
            EXPECT_EQ(f.DBGridPesquisar->linhaAtual(), 0);
            // Sorting by the box entered keeps the entry under the cursor.
            f.DBGridPesquisar->irPara(total / 3);
            QTest::mouseClick(f.EditPesquisarApelido, Qt::LeftButton);
            EXPECT_EQ(lista.ordemAtiva(), "NOMEIMPRES");
            EXPECT_EQ(f.DBGridPesquisar->currentIndex().data().toString(), nomeMeio);
            digitarTexto(f.EditPesquisarApelido, pedaco);
            QTest::keyClick(f.EditPesquisarApelido, Qt::Key_Return);
            // Enter in the alias box runs the partial search by alias even though the name box
            // still holds ZZZ.
            EXPECT_TRUE(f.FPesquisaParcialAtivada);
            EXPECT_EQ(nomes(f), porApelido);
            EXPECT_TRUE(f.isVisible());
            // Esc shows all and leaves the dialog open.
            QTest::keyClick(f.EditPesquisarApelido, Qt::Key_Escape);
            EXPECT_TRUE(f.isVisible());
            EXPECT_FALSE(f.FPesquisaParcialAtivada);
            EXPECT_EQ(f.DBGridPesquisar->model()->rowCount(), total);
            // In part again, in the name box: the names only.
            QTest::mouseClick(f.EditPesquisar, Qt::LeftButton);
            EXPECT_EQ(lista.ordemAtiva(), "NOMPRINATV");
            // The name box is cleared because it still holds ZZZ from the earlier step.
            f.EditPesquisar->clear();
            digitarTexto(f.EditPesquisar, pedaco);
            QTest::keyClick(f.EditPesquisar, Qt::Key_Return);
            EXPECT_EQ(nomes(f), porNome);
            // Back to mode 0: typing shows all again before it moves the cursor.
            QTest::mouseClick(f.RadioButtonCompleta, Qt::LeftButton);
            EXPECT_FALSE(f.LabelDicaParcial->isVisible());
            f.EditPesquisar->clear();
            // Back in full mode, typing first restores every row and then moves the cursor.
            digitarTexto(f.EditPesquisar, nomeMeio);
            EXPECT_FALSE(f.FPesquisaParcialAtivada);
            EXPECT_EQ(f.DBGridPesquisar->model()->rowCount(), total);
            // The cursor must land where the list's own nearest-match lookup puts it.
            EXPECT_EQ(f.DBGridPesquisar->linhaAtual(), lista.localizarMaisProximo(nomeMeio));
            // A double-click on the row chooses.
            QTableView* grade = f.DBGridPesquisar;
            const QRect celula = grade->visualRect(grade->currentIndex());
            // Double-clicks the centre of the current cell, which chooses that row and closes the
            // dialog.
            QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
        });
        Exibir_FormPrincipioAtivo(programa.dados.get(), codigo, nome);
    }
    EXPECT_EQ(nome, nomeMeio);
    // The chosen code is the one on the row the nearest-match lookup finds for nomeMeio.
    EXPECT_EQ(codigo, std::llround(lista.valor(lista.localizarMaisProximo(nomeMeio), "CODPRINATV").toDouble()));

    // A partial search that matches nothing leaves an empty list, and Enter there chooses nothing;
    // the next opening shows every entry again.
    {
        RoteiroDialogo roteiro([&](QDialog& d) {
            auto& f = static_cast<TFormPrincipioAtivo&>(d);
            QTest::mouseClick(f.RadioButtonParcial, Qt::LeftButton);
            // The text mixes single and double quotes with a letter, and the partial search must
            // treat them as plain characters and find no entry.
            digitarTexto(f.EditPesquisar, "'Q\"");
            QTest::keyClick(f.EditPesquisar, Qt::Key_Return);
            EXPECT_EQ(f.DBGridPesquisar->model()->rowCount(), 0);
            f.DBGridPesquisar->setFocus();
            // Enter on an empty grid must close without a choice.
            QTest::keyClick(f.DBGridPesquisar, Qt::Key_Return);
        });
        // Starting from -1 shows that the lookup itself sets the code back to 0 when nothing is
        // chosen.
        codigo = -1;
        Exibir_FormPrincipioAtivo(programa.dados.get(), codigo, nome);
        EXPECT_EQ(codigo, 0);
        EXPECT_EQ(nome, "");
    }
    {
        RoteiroDialogo roteiro([&](QDialog& d) {
            auto& f = static_cast<TFormPrincipioAtivo&>(d);
            // The next opening must show every entry with partial search off, whatever the last
            // one left.
            EXPECT_EQ(f.DBGridPesquisar->model()->rowCount(), total);
            EXPECT_FALSE(f.FPesquisaParcialAtivada);
            QTest::mouseClick(f.BitBtnCancelar, Qt::LeftButton);
        });
        Exibir_FormPrincipioAtivo(programa.dados.get(), codigo, nome);
        EXPECT_EQ(codigo, 0);
    }
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
}
