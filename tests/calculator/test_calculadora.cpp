/*
 * Tests the prescription calculator window, driven from a started program's main window. Before
 * start-up, the fixture rewrites the first five usable products of ZOVPRECO.DBF with known prices
 * and classes, deletes the .ntx indexes, and takes a copy of the CP.DBF and CPT.DBF templates;
 * TearDown then checks that no test changed them. A test selects a product, presses F5 (or the
 * toolbar button) to add it and open the modal window, and steers that window through
 * RoteiroDialogo or Roteiros scripts called when it opens, one script per opening. Questions and
 * messages go through capturadas, whose respostas answer questions in order. The last tests call
 * CalcularItem and lerValorDigitado directly.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "calculator/CalculoReceita.h"
#include "calculator/UnitCalcVeltranos.h"
#include "data/FormatoNumero.h"
#include "data/Crypt.h"
#include "data/Texto1252.h"
#include "pricing/FrameDetalheProduto.h"
#include "search/FiltrosRapidos.h"
#include "search/ModeloGradeProdutos.h"
#include "tests/support/NomesAcessiveis.h"
#include "tests/support/ProgramaIniciado.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/Teclado.h"
#include "ui/AjusteFonte.h"
#include "xbase/dbf_writer.h"
#include "xbase/file_path.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

// Lets gtest print QString values in failures as quoted text.
void PrintTo(const QString& texto, std::ostream* saida) { *saida << '"' << texto.toStdString() << '"'; }

namespace {

// The products the tests add, set up before the start: prices for every rate, regime, list and class.
struct ProdutoDeTeste {
    // Text written to every manufacturer price field (those starting "PRCF").
    const char* nome;
    const char* fabricante;
    // Text written to every other price field except PRCCUSTO ones and those ending in "ANT".
    const char* consumidor;
    int tabela, tipo, stregesi;
};
// Order must match the enum below, which indexes both this table and registros.
const ProdutoDeTeste kProdutos[] = {
    {"monitorado", "25,6", "35,39", 0, 0, 1},     // the worked example's first row
    {"liberado", "8,1", "0", 1, 2, 2},            // free price, no consumer price shown
    {"suprimido", "10", "14,2", 0, 7, 0},         // monitored, its list hides the consumer price
    {"milhar", "1000", "1234,56", 0, 1, 3},       // shown with a thousands point
    {"outro", "3", "4,5", 0, 0, 1},
};
enum { kMonitorado, kLiberado, kSuprimido, kMilhar, kOutro };

// Reads the whole file as raw bytes, so the template check in TearDown compares exact contents.
std::string conteudo(const fs::path& arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class Calculadora : public ProgramaIniciado<300, 12> {
protected:
    // Walks the records in order, skipping those with STATUS 9 or a blank description, and
    // overwrites the first five that remain, one per test product.
    void ajustarCatalogo(const fs::path& pasta) override {
        {
            xbase::Table t(xbase::resolvePath(pasta.string(), "ZOVPRECO.DBF"), xbase::DbfFile::Mode::ReadWrite);
            size_t proximo = 0;
            for (uint32_t r = 1; r <= t.recCount() && proximo < std::size(kProdutos); ++r) {
                ASSERT_TRUE(t.goTo(r));
                if (t.fieldInt("STATUS") == 9 || t.fieldText("DESCRICAO").empty()) continue;
                const ProdutoDeTeste& p = kProdutos[proximo];
                t.edit();
                for (const xbase::FieldDef& f : t.fields()) {
                    const std::string& n = f.name;
                    // Skips price fields ending in "ANT", anything not a price, and cost prices;
                    // the rest get the encrypted manufacturer or consumer text.
                    if (n.ends_with("ANT") || !n.starts_with("PRC") || n.starts_with("PRCCUSTO")) continue;
                    t.setFieldText(n, Crypt("C", n.starts_with("PRCF") ? p.fabricante : p.consumidor));
                }
                t.setFieldNumber("TABELA", p.tabela);
                t.setFieldNumber("TIPO", p.tipo);
                t.setFieldNumber("STREGESI", p.stregesi);
                t.post();
                // The record number is remembered so selecionar and campo can find the product
                // again.
                registros[proximo++] = r;
            }
            // Fails the set-up if the table has fewer than five usable records.
            ASSERT_EQ(proximo, std::size(kProdutos));
        }
        // The index set is built again for the changed table.
        for (const auto& e : fs::directory_iterator(pasta)) {
            const std::string ext = e.path().extension().string();
            if (ext == ".ntx" || ext == ".NTX") fs::remove(e.path());
        }
        // Copies taken after the catalog is adjusted are the baseline that TearDown compares
        // against.
        cp = conteudo(pasta / "CP.DBF");
        cpt = conteudo(pasta / "CPT.DBF");
    }

    void TearDown() override {
        // Every test leaves the templates as they were.
        EXPECT_EQ(conteudo(dir.path() / "CP.DBF"), cp);
        EXPECT_EQ(conteudo(dir.path() / "CPT.DBF"), cpt);
        ProgramaIniciado::TearDown();
    }

    // Puts the main window's cursor on a test product of the full list (the detail follows).
    void selecionar(int produto) {
        // An empty query shows the full list before the cursor is moved to the remembered record.
        produtos().query("");
        produtos().setOrder(ordem("22"));
        ASSERT_TRUE(produtos().goTo(registros[produto]));
    }
    QString campo(int produto, const char* nome) {
        // The product's field read straight from its record, trimmed and converted to QString, for
        // comparison with what the calculator shows.
        return deWindows1252(xbase::trimmedText(produtos().record(registros[produto]), produtos().field(nome)));
    }

    // Only valid for dialogs opened by the calculator scripts.
    static TFormCalculaReceita& form(QDialog& d) { return static_cast<TFormCalculaReceita&>(d); }
    // A key as the attendant types it: through the calculator's window.
    static void teclaNa(QDialog& d, Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(d.windowHandle(), k, m); }
    // Types into the field that has the focus, over its selected text.
    static void digitar(QDialog& d, const QString& texto) {
        QWidget* foco = QApplication::focusWidget();
        // Fails if the focus is outside the calculator, so keys could never reach another window.
        ASSERT_TRUE(foco && d.isAncestorOf(foco));
        // Selecting first makes the typed text replace the field's value instead of adding to it.
        if (auto* e = qobject_cast<QLineEdit*>(foco)) e->selectAll();
        digitarTexto(foco, texto);
    }
    // A row of the grid as shown: medicine, unit price, quantity, subtotal, discount, total.
    static QStringList linhaGrade(TFormCalculaReceita& f, int linha) {
        QStringList r;
        // Grid columns 1 and 2 are skipped; the six kept are medicine, unit price, quantity,
        // subtotal, discount and total.
        for (int c : {0, 3, 4, 5, 6, 7}) r << f.DBGridCP->model()->index(linha, c).data().toString();
        return r;
    }
    static QStringList totais(TFormCalculaReceita& f) {
        return {f.DBEditTotalSubTotal->text(), f.DBEditDescontoFinal->text(), f.DBEditTotalFinal->text()};
    }
    static QStringList negociacao(TFormCalculaReceita& f) {
        return {f.DBEditPrecoUnit->text(), f.DBEditQtde->text(),      f.DBEditSubTotal->text(),
                f.DBEditDesconto->text(),  f.DBEditDescValor->text(), f.DBEditTotal->text()};
    }

    // Zero until ajustarCatalogo fills them.
    uint32_t registros[std::size(kProdutos)] = {};
    std::string cp, cpt;
};

}  // namespace

// First opening: quantity 2 at 35,39 gives 70,78, and 10 % off is 7,078, shown as 7,08, leaving
// 63,70. Second opening: the free-price product is typed in at 12,50, the prescription reaches
// 76,20, and a 1,20 final discount leaves 75,00.
TEST_F(Calculadora, TheWorkedExampleFromTheKeyboard) {
    const QString nomeMonitorado = campo(kMonitorado, "DESCRICAO"), nomeLiberado = campo(kLiberado, "DESCRICAO");
    selecionar(kMonitorado);
    Roteiros roteiros({
        [&](QDialog& d) {
            TFormCalculaReceita& f = form(d);
            // The window opens with the focus on the grid.
            EXPECT_EQ(QApplication::focusWidget(), f.DBGridCP);
            EXPECT_EQ(f.LabelContador->text(), "Medicamento: 1 / 1");
            // A monitored price cannot be changed: F2 goes to the quantity.
            teclaNa(d, Qt::Key_F2);
            EXPECT_EQ(QApplication::focusWidget(), f.DBEditQtde);
            EXPECT_TRUE(f.DBEditPrecoUnit->isReadOnly());
            digitar(d, "2");
            // On to the discount past the read-only subtotal, which is worked out on leaving.
            teclaNa(d, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), f.DBEditDesconto);
            // Leaving the quantity worked out the subtotal: 2 × 35,39 = 70,78.
            EXPECT_EQ(f.DBEditSubTotal->text(), "70,78");
            teclaNa(d, Qt::Key_Up);
            EXPECT_EQ(QApplication::focusWidget(), f.DBEditQtde);
            teclaNa(d, Qt::Key_Down);
            EXPECT_EQ(QApplication::focusWidget(), f.DBEditDesconto);
            digitar(d, "10");
            teclaNa(d, Qt::Key_Return);
            EXPECT_TRUE(f.linhaEmEdicao());
            // The whole row as negotiated: 10 % of 70,78 is 7,078, shown 7,08; 70,78 − 7,08 =
            // 63,70.
            EXPECT_EQ(negociacao(f), QStringList({"35,39", "2", "70,78", "10", "7,08", "63,70"}));
            // Stored only by "Atualizar Lista e Totais"; the totals follow.
            EXPECT_EQ(totais(f), QStringList({"35,39", "0,00", "35,39"}));
            f.BitBtnAtualizar->setFocus();
            teclaNa(d, Qt::Key_Return);
            EXPECT_FALSE(f.linhaEmEdicao());
            EXPECT_EQ(QApplication::focusWidget(), f.DBGridCP);
            EXPECT_EQ(linhaGrade(f, 0), QStringList({nomeMonitorado, "35,39", "2", "70,78", "10", "63,70"}));
            // After the update the prescription total equals the row's 63,70, with no final
            // discount.
            EXPECT_EQ(totais(f), QStringList({"63,70", "0,00", "63,70"}));
            teclaNa(d, Qt::Key_F5);
            EXPECT_FALSE(d.isVisible());
        },
        [&](QDialog& d) {
            TFormCalculaReceita& f = form(d);
            // The free-price medicine is current, its price to be typed.
            EXPECT_EQ(f.DBEditDescricao->text(), nomeLiberado);
            EXPECT_EQ(f.LabelNotaPreco->text(), "[  MEDICAMENTO LIBERADO  ]");
            teclaNa(d, Qt::Key_Return);  // Enter in the grid edits
            EXPECT_EQ(QApplication::focusWidget(), f.DBEditPrecoUnit);
            digitar(d, "12,50");
            teclaNa(d, Qt::Key_Return);
            f.BitBtnAtualizar->click();
            // 63,70 + 12,50 = 76,20.
            EXPECT_EQ(totais(f), QStringList({"76,20", "0,00", "76,20"}));
            teclaNa(d, Qt::Key_F6);
            EXPECT_EQ(QApplication::focusWidget(), f.DBEditDescontoFinal);
            digitar(d, "1,20");
            teclaNa(d, Qt::Key_Tab);
            // Tab leaves the final discount and applies it: 76,20 − 1,20 = 75,00.
            EXPECT_EQ(totais(f), QStringList({"76,20", "1,20", "75,00"}));
            // Keypad plus closes the window when no row is being edited.
            teclaNa(d, Qt::Key_Plus, Qt::KeypadModifier);
            EXPECT_FALSE(d.isVisible());
        },
    });
    // F5 adds the monitored product and runs the first script; the toolbar button adds the
    // free-price one and runs the second.
    tecla(Qt::Key_F5);
    selecionar(kLiberado);
    QTest::mouseClick(principal().SpeedButtonCalculaReceita, Qt::LeftButton);
    EXPECT_EQ(roteiros.aberturas, 2);
    EXPECT_TRUE(capturadas.textos().isEmpty()) << registro().toStdString();

    // The list outlives the window: both rows in the order of their descriptions.
    ASSERT_NE(FormCalculaReceita, nullptr);
    TFormCalculaReceita& f = *FormCalculaReceita;
    ASSERT_EQ(f.ClientDataSetCP.linhas(), 2);
    // Rows are ordered by description, so the free-price row's position depends on how the two
    // names compare.
    const int liberado = nomeLiberado < nomeMonitorado ? 0 : 1;
    EXPECT_EQ(linhaGrade(f, liberado), QStringList({nomeLiberado, "12,50", "1", "12,50", "0", "12,50"}));
    EXPECT_EQ(linhaGrade(f, 1 - liberado), QStringList({nomeMonitorado, "35,39", "2", "70,78", "10", "63,70"}));
}

// One case per product class. The suppressed one shows PMC 0 even though consumer prices were
// written for it. Where PMC is 0, the unit price starts at 0, is editable, is marked red, and is
// explained by a note.
TEST_F(Calculadora, WhatAnAddTakesFromTheProductAndTheDetail) {
    const struct {
        int produto;
        double fabricante, pmc, unitario;
        bool editavel;
        const char* nota;
        bool vermelho;
        const char *monLib, *lista, *tipoMed;
    } casos[] = {
        {kSuprimido, 10, 0, 0, true, "[  MEDICAMENTO S/ PREÇO  ]", true, "MONITORADO", "", "SIMILAR"},
        {kMonitorado, 25.6, 35.39, 35.39, false, "", false, "MONITORADO", "POSITIVA", "REFERÊNCIA"},
        {kLiberado, 8.1, 0, 0, true, "[  MEDICAMENTO LIBERADO  ]", true, "LIBERADO", "NEUTRA", "GENÉRICO"},
        {kMilhar, 1000, 1234.56, 1234.56, false, "", false, "MONITORADO", "NEGATIVA", "SIMILAR"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(kProdutos[c.produto].nome);
        selecionar(c.produto);
        // The detail frame shows " - " where there is no consumer price; the calculator shows that
        // as 0,00.
        const QString pmcMostrado = principal().FrameDetalheProduto->PanelVisualizacaoPrecoVenda->text();
        RoteiroDialogo roteiro([&](QDialog& d) {
            TFormCalculaReceita& f = form(d);
            const ConjuntoDadosMemoria& lista = f.ClientDataSetCP;
            const int l = lista.cursor();
            // Reads the current row of the list, which is the row just added.
            auto valor = [&](const char* campo) { return lista.valor(l, campo); };
            EXPECT_EQ(valor("NR_PRODUTO").toDouble(), produtos().fieldDouble("NR_PRODUTO"));
            EXPECT_EQ(valor("DESCRICAO").toString(), campo(c.produto, "DESCRICAO"));
            EXPECT_EQ(valor("NOMELAB").toString(), campo(c.produto, "NOMELAB"));
            EXPECT_EQ(valor("PRINATVNOM").toString(), campo(c.produto, "PRINATVNOM"));
            EXPECT_EQ(valor("PRECOFAB").toDouble(), c.fabricante);
            EXPECT_EQ(valor("PRECOPMC").toDouble(), c.pmc);
            EXPECT_EQ(valor("PRECOUNIT").toDouble(), c.unitario);
            EXPECT_EQ(valor("QTDE").toDouble(), 1);
            EXPECT_EQ(valor("DESCONTO").toDouble(), 0);
            EXPECT_EQ(valor("TOTAL").toDouble(), c.unitario);
            EXPECT_EQ(valor("MON_LIB").toString(), c.monLib);
            EXPECT_EQ(valor("LISTA_PNI").toString(), c.lista);
            EXPECT_EQ(valor("TIPO_MED").toString(), c.tipoMed);

            EXPECT_EQ(f.DBEditPrecoUnit->isReadOnly(), !c.editavel);
            EXPECT_EQ(f.LabelNotaPreco->isVisible(), c.editavel);
            EXPECT_EQ(f.LabelInformePreco->isVisible(), c.editavel);
            if (c.editavel) {
                EXPECT_EQ(f.LabelNotaPreco->text(), c.nota);
            }
            const QColor vermelho(255, 0, 0), prata(192, 192, 192);
            EXPECT_EQ(f.DBEditPrecoUnit->palette().color(QPalette::Base), c.vermelho ? vermelho : prata);
            // The PMC field is red exactly when PMC is 0, apart from whether the price can be
            // edited.
            EXPECT_EQ(f.DBEditPrecoPmc->palette().color(QPalette::Base), c.pmc == 0 ? vermelho : prata);
            const QModelIndex preco = f.DBGridCP->model()->index(l, 3);
            EXPECT_EQ(preco.data(Qt::BackgroundRole).value<QColor>() == vermelho, c.vermelho);
            EXPECT_EQ(f.DBEditPrecoPmc->text(), pmcMostrado == " - " ? "0,00" : pmcMostrado);
            teclaNa(d, Qt::Key_F2);
            // F2 goes to the unit price only where it can be typed; otherwise it goes to the
            // quantity.
            EXPECT_EQ(QApplication::focusWidget(), c.editavel ? f.DBEditPrecoUnit : f.DBEditQtde);
            // Storing the row first keeps Escape from being refused as leaving with a row in edit.
            f.Atualizar();
            teclaNa(d, Qt::Key_Escape);
        });
        tecla(Qt::Key_F5);
        EXPECT_EQ(roteiro.aberturas, 1);
    }
    // One row for each of the four cases.
    EXPECT_EQ(FormCalculaReceita->ClientDataSetCP.linhas(), 4);
    EXPECT_TRUE(capturadas.textos().isEmpty()) << registro().toStdString();
}

TEST_F(Calculadora, TheSameProductTwiceKeepsOneRow) {
    selecionar(kMonitorado);
    RoteiroDialogo roteiro([](QDialog& d) { teclaNa(d, Qt::Key_F5); });
    tecla(Qt::Key_F5);
    tecla(Qt::Key_F5);
    EXPECT_EQ(roteiro.aberturas, 2);
    ASSERT_EQ(FormCalculaReceita->ClientDataSetCP.linhas(), 1);
    // The second F5 on the same product only warns, naming description, presentation and maker.
    EXPECT_EQ(capturadas.textos(), QStringList({"Atenção! Este produto já foi adicionado à lista: [ " +
                                                campo(kMonitorado, "DESCRICAO") + " " + campo(kMonitorado, "APRESENT") +
                                                " - " + campo(kMonitorado, "NOMELAB") + " ]"}));
    EXPECT_EQ(totais(*FormCalculaReceita), QStringList({"35,39", "0,00", "35,39"}));
}

// F10 is answered No and the window stays open; the Finalize button is answered Yes, which closes
// the window and destroys it with its list.
TEST_F(Calculadora, FinalizeAnsweredNoThenYes) {
    selecionar(kOutro);
    Roteiros roteiros({
        [](QDialog& d) {
            TFormCalculaReceita& f = form(d);
            teclaNa(d, Qt::Key_F10);  // answered No
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(f.FFinaliza);
            EXPECT_EQ(f.ClientDataSetCP.linhas(), 1);
            f.BitBtnFinalizar->click();  // answered Yes
            EXPECT_FALSE(d.isVisible());
        },
        [](QDialog& d) {
            TFormCalculaReceita& f = form(d);
            EXPECT_EQ(f.ClientDataSetCP.linhas(), 0);
            EXPECT_EQ(f.LabelContador->text(), "Medicamento: 0/0");
            EXPECT_EQ(totais(f), QStringList({"0,00", "0,00", "0,00"}));
        },
    });
    // Answers are taken in order: No for the first question, Yes for the second.
    capturadas.respostas = {false, true};
    tecla(Qt::Key_F5);
    EXPECT_EQ(FormCalculaReceita, nullptr);  // destroyed with its list
    const QString pergunta = "pergunta: Finalizar o Calcula Receita VELTRANOS | Este cálculo de receita será "
                             "FINALIZADO e não poderá ser recuperado.\r\nConfirma a finalização ? ";
    EXPECT_EQ(capturadas.registro, QStringList({pergunta, pergunta}));
    // "&6 - Calcula VELTRANOS" opens it anew, empty, adding nothing.
    QTest::keyClick(principal().DBGridProdutos, Qt::Key_6, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return roteiros.aberturas == 2; }));  // the accelerator's click is animated
}

TEST_F(Calculadora, DeletingRowsDownToAnEmptyList) {
    selecionar(kMonitorado);
    RoteiroDialogo adicionar([](QDialog& d) { teclaNa(d, Qt::Key_F5); });
    tecla(Qt::Key_F5);
    selecionar(kOutro);
    tecla(Qt::Key_F5);
    TFormCalculaReceita& f = *FormCalculaReceita;
    ASSERT_EQ(f.ClientDataSetCP.linhas(), 2);
    capturadas.registro.clear();
    // Answers: No to the first F3, Yes to the second, and Yes to the Delete button.
    capturadas.respostas = {false, true, true};
    RoteiroDialogo excluir([&](QDialog& d) {
        auto produto = [&](int linha) { return f.ClientDataSetCP.valor(linha, "NR_PRODUTO").toDouble(); };
        // The current row is the other product's, because adding it again made its row current.
        const double outro = produto(f.ClientDataSetCP.cursor());
        teclaNa(d, Qt::Key_F3);  // No
        EXPECT_EQ(f.ClientDataSetCP.linhas(), 2);
        teclaNa(d, Qt::Key_F3);
        ASSERT_EQ(f.ClientDataSetCP.linhas(), 1);
        // The second F3 removed the current row, so only the monitored product remains.
        EXPECT_NE(produto(0), outro);
        EXPECT_EQ(totais(f), QStringList({"35,39", "0,00", "35,39"}));
        EXPECT_EQ(f.LabelContador->text(), "Medicamento: 1 / 1");
        f.BitBtnExcluir->click();
        EXPECT_EQ(f.ClientDataSetCP.linhas(), 0);
        EXPECT_EQ(totais(f), QStringList({"0,00", "0,00", "0,00"}));
        EXPECT_EQ(f.LabelContador->text(), "Medicamento: 0/0");
        EXPECT_EQ(f.DBEditDescricao->text(), "");
        // On an empty list neither F3 nor F2 asks anything; each only shows the "no medicines"
        // message.
        teclaNa(d, Qt::Key_F3);
        teclaNa(d, Qt::Key_F2);
        teclaNa(d, Qt::Key_F5);
    });
    selecionar(kOutro);
    tecla(Qt::Key_F5);  // already there: its row is current
    // The description line the delete question quotes for the other product.
    const QString linha = campo(kOutro, "DESCRICAO") + " " + campo(kOutro, "APRESENT") + " - " + campo(kOutro, "NOMELAB");
    const QString pergunta = "pergunta: Exluir medicamento da lista | O medicamento será removido da lista: \r\n\r\n[" +
                             linha + "]\r\n\r\nConfirma ?";
    ASSERT_GE(capturadas.registro.size(), 4);
    // Entry 0 is the "already added" warning from F5; entries 1 and 2 are the two questions about
    // the other product; entry 3 is the question about the monitored row, not compared.
    EXPECT_EQ(capturadas.registro.mid(1, 2), QStringList({pergunta, pergunta}));
    EXPECT_EQ(capturadas.registro.mid(4),
              QStringList({"mensagem: Não há medicamentos na lista!", "mensagem: Não há medicamentos na lista!"}));
}

// Quantity 3 at 35,39 gives 106,17; 10 % is 10,617, shown 10,62, leaving 95,55, stored as the
// row's discount.
TEST_F(Calculadora, TheDiscountTypedAfterTheQuantityIsTheRowsDiscount) {
    selecionar(kMonitorado);
    RoteiroDialogo roteiro([](QDialog& d) {
        TFormCalculaReceita& f = form(d);
        // No box that cannot be typed into takes the focus.
        for (QLineEdit* campo : f.findChildren<QLineEdit*>()) {
            SCOPED_TRACE(campo->objectName().toStdString());
            // A field has NoFocus exactly when it is read-only, so keyboard moves skip only fields
            // that cannot be typed into.
            EXPECT_EQ(campo->focusPolicy() == Qt::NoFocus, campo->isReadOnly());
        }
        // Every key as the attendant types it, through the window: F2, 3, Enter, 10, Enter.
        auto digitarNaJanela = [&](const char* texto) {
            // Each character goes to the window one at a time, as real typing would.
            for (const char* c = texto; *c; ++c) QTest::keyClick(d.windowHandle(), *c);
        };
        teclaNa(d, Qt::Key_F2);
        digitarNaJanela("3");
        teclaNa(d, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.DBEditDesconto);
        digitarNaJanela("10");
        teclaNa(d, Qt::Key_Return);
        // Enter on the discount moves the focus to "Atualizar Lista e Totais", so a second Enter
        // stores the row.
        EXPECT_EQ(QApplication::focusWidget(), f.BitBtnAtualizar);
        EXPECT_EQ(negociacao(f), QStringList({"35,39", "3", "106,17", "10", "10,62", "95,55"}));
        teclaNa(d, Qt::Key_Return);  // "Atualizar Lista e Totais" stores the row
        EXPECT_FALSE(f.linhaEmEdicao());
        EXPECT_EQ(totais(f), QStringList({"95,55", "0,00", "95,55"}));
        teclaNa(d, Qt::Key_F5);
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(roteiro.aberturas, 1);
    EXPECT_TRUE(capturadas.textos().isEmpty()) << registro().toStdString();
    ASSERT_NE(FormCalculaReceita, nullptr);
    EXPECT_EQ(FormCalculaReceita->ClientDataSetCP.valor(0, "DESCONTO").toDouble(), 10);
}

// On one pack at 4,50: row discounts above 100 % are refused, 100 % gives 0,00, −10 % gives 4,95,
// and 10 % gives 4,05. On the 4,05 subtotal: final discounts above it are refused, 4,054 is taken
// as 4,05 leaving 0,00, −1 gives 5,05, and 1,05 gives 3,00.
TEST_F(Calculadora, ADiscountThatWouldTurnATotalNegativeIsRefused) {
    selecionar(kOutro);  // 4,50, one pack
    struct Caso {
        const char* digitado;
        const char* mensagem;  // nullptr: taken
        const char* mostrado;  // the field afterwards
        const char* total;     // the row's total or the prescription's, afterwards
    };
    const Caso naLinha[] = {
        {"150", "\"150\" passa de 100% em Desconto (%): o total do medicamento ficaria negativo.", "0", "4,50"},
        {"100,01", "\"100,01\" passa de 100% em Desconto (%)", "0", "4,50"},
        {"100", nullptr, "100", "0,00"},
        {"-10", nullptr, "-10", "4,95"},  // a surcharge is taken as typed
        {"10", nullptr, "10", "4,05"},
    };
    const Caso noFinal[] = {
        {"4,06", "\"4,06\" passa do Sub.Total (R$) de 4,05: o total da receita ficaria negativo.", "0,00", "4,05"},
        {"400.000,00", "\"400.000,00\" passa do Sub.Total (R$) de 4,05", "0,00", "4,05"},
        {"4,054", nullptr, "4,05", "0,00"},  // taken in cents
        {"-1", nullptr, "-1,00", "5,05"},
        {"1,05", nullptr, "1,05", "3,00"},
    };
    RoteiroDialogo roteiro([&](QDialog& d) {
        TFormCalculaReceita& f = form(d);
        // Each try starts from an empty log, types into the field, and leaves it with Tab. A
        // refusal shows one message and keeps the focus on the field.
        auto tentar = [&](QLineEdit* campo, const Caso& c, QLineEdit* total) {
            SCOPED_TRACE((campo->objectName() + " " + c.digitado).toStdString());
            capturadas.registro.clear();
            campo->setFocus();
            digitar(d, c.digitado);
            teclaNa(d, Qt::Key_Tab);
            if (c.mensagem) {
                ASSERT_EQ(capturadas.textos().size(), 1) << registro().toStdString();
                EXPECT_TRUE(capturadas.textos()[0].startsWith(QString::fromUtf8(c.mensagem))) << registro().toStdString();
                EXPECT_EQ(QApplication::focusWidget(), campo);  // kept for correction
            } else {
                EXPECT_TRUE(capturadas.textos().isEmpty()) << registro().toStdString();
            }
            // A refused entry leaves the field showing 0 again, as each refusal here follows a
            // zero value.
            EXPECT_EQ(campo->text(), c.mostrado);
            EXPECT_EQ(total->text(), c.total);
        };
        teclaNa(d, Qt::Key_F2);
        for (const Caso& c : naLinha) tentar(f.DBEditDesconto, c, f.DBEditTotal);
        f.BitBtnAtualizar->click();
        // The stored 10 % row gives 4,05 as subtotal and total before the final-discount cases.
        EXPECT_EQ(totais(f), QStringList({"4,05", "0,00", "4,05"}));
        for (const Caso& c : noFinal) tentar(f.DBEditDescontoFinal, c, f.DBEditTotalFinal);

        // A refused final discount keeps the window open on F5; the close box drops it.
        capturadas.registro.clear();
        f.DBEditDescontoFinal->setFocus();
        // 5 exceeds the 4,05 subtotal, so it is refused.
        digitar(d, "5");
        teclaNa(d, Qt::Key_F5);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f.DBEditDescontoFinal);
        EXPECT_EQ(capturadas.textos().size(), 1) << registro().toStdString();
        digitar(d, "5");
        // Closing through reject drops the refused 5; the totals keep the last accepted final
        // discount of 1,05.
        d.reject();
        EXPECT_EQ(totais(f), QStringList({"4,05", "1,05", "3,00"}));
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(roteiro.aberturas, 1);
}

// Each of F5, Escape and keypad plus is refused while a quantity is typed but not stored. Each
// refusal shows a message, which gives the three counted at the end, and moves the focus to the
// update button.
TEST_F(Calculadora, LeavingIsRefusedWhileARowIsBeingEdited) {
    selecionar(kOutro);
    RoteiroDialogo roteiro([](QDialog& d) {
        TFormCalculaReceita& f = form(d);
        teclaNa(d, Qt::Key_F2);
        digitar(d, "3");
        const QString recusa = "mensagem: Antes de sair da tela, finalize suas alterações (Negociação) e atualize o "
                               "registro primeiro.";
        for (auto [k, m] : {std::pair{Qt::Key_F5, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier},
                            {Qt::Key_Plus, Qt::KeypadModifier}}) {
            // Focus is put back on the quantity each time, so each key's move to the button is
            // seen anew.
            f.DBEditQtde->setFocus();
            teclaNa(d, k, m);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), f.BitBtnAtualizar);
        }
        teclaNa(d, Qt::Key_Return);  // on the button: stores the row
        // 3 × 4,50 = 13,50 once the row is stored.
        EXPECT_EQ(totais(f), QStringList({"13,50", "0,00", "13,50"}));
        teclaNa(d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(capturadas.textos().size(), 3);
}

// The free-price product is priced 7,50 and stored, then "1,2x" is typed into each of the three
// row fields and "abc" into the final discount. Each is refused with a message, four in all, and
// nothing in the row, grid or totals changes.
TEST_F(Calculadora, ANonNumericEntryIsRefusedAndChangesNothing) {
    selecionar(kLiberado);
    RoteiroDialogo roteiro([this](QDialog& d) {
        TFormCalculaReceita& f = form(d);
        teclaNa(d, Qt::Key_F2);
        digitar(d, "7,5");
        f.BitBtnAtualizar->click();
        capturadas.registro.clear();
        // Snapshot after storing 7,50, compared after each refused entry.
        const QStringList antes = negociacao(f), totaisAntes = totais(f), grade = linhaGrade(f, 0);
        for (QLineEdit* campo : {f.DBEditPrecoUnit, f.DBEditQtde, f.DBEditDesconto}) {
            SCOPED_TRACE(campo->objectName().toStdString());
            campo->setFocus();
            digitar(d, "1,2x");
            teclaNa(d, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), campo);  // the field keeps the focus
            EXPECT_EQ(negociacao(f), antes);
            f.BitBtnAtualizar->click();
            EXPECT_EQ(totais(f), totaisAntes);
            EXPECT_EQ(linhaGrade(f, 0), grade);
        }
        f.DBEditDescontoFinal->setFocus();
        digitar(d, "abc");
        f.DBGridCP->setFocus();
        EXPECT_EQ(totais(f), totaisAntes);
        EXPECT_EQ(capturadas.textos().size(), 4) << capturadas.registro.join("\n").toStdString();
        EXPECT_TRUE(capturadas.textos().value(0).startsWith("\"1,2x\" não é um número válido para Preço Unitário"));
        teclaNa(d, Qt::Key_F5);
    });
    tecla(Qt::Key_F5);
}

TEST_F(Calculadora, APointOrANumberPastADoubleIsRefusedNotMisread) {
    selecionar(kLiberado);
    // 401 and 201 digits: 10^400 is past what a double holds, while 10^200 is not.
    const QString muitoGrande = "1" + QString(400, '0'), grande = "1" + QString(200, '0');
    RoteiroDialogo roteiro([&](QDialog& d) {
        TFormCalculaReceita& f = form(d);
        const struct {
            QLineEdit* campo;
            QString digitado;
            const char* mensagem;  // nullptr: taken
            // nullptr: the field's text is not checked.
            const char* mostrado;
        } casos[] = {
            {f.DBEditPrecoUnit, "12.50", "\"12.50\" não é um número válido para Preço Unitário", "0,00"},
            {f.DBEditPrecoUnit, "1.2.3", "\"1.2.3\" não é um número válido", "0,00"},
            {f.DBEditPrecoUnit, "1.234,56", nullptr, "1.234,56"},
            {f.DBEditQtde, muitoGrande, "não é um número válido para Qtde", "1"},
            {f.DBEditDesconto, muitoGrande, "não é um número válido para Desconto (%)", "0"},
            {f.DBEditPrecoUnit, grande, nullptr, nullptr},
            // A finite price times a finite quantity past what a double holds.
            {f.DBEditQtde, grande, "é grande demais para Qtde", "1"},
            {f.DBEditPrecoUnit, "12,50", nullptr, "12,50"},
            {f.DBEditDescontoFinal, "1.41", "\"1.41\" não é um número válido para Desconto Final (R$)", "0,00"},
        };
        // Goes through the cases in order, so the price of 10^200 is still set when the quantity
        // of 10^200 makes their product overflow.
        teclaNa(d, Qt::Key_F2);
        for (const auto& c : casos) {
            SCOPED_TRACE((c.campo->objectName() + " " + c.digitado.left(20)).toStdString());
            capturadas.registro.clear();
            c.campo->setFocus();
            digitar(d, c.digitado);
            teclaNa(d, Qt::Key_Tab);
            if (c.mensagem) {
                ASSERT_EQ(capturadas.textos().size(), 1) << registro().toStdString();
                EXPECT_TRUE(capturadas.textos()[0].contains(QString::fromUtf8(c.mensagem))) << registro().toStdString();
                EXPECT_EQ(QApplication::focusWidget(), c.campo);
            } else {
                EXPECT_TRUE(capturadas.textos().isEmpty()) << registro().toStdString();
            }
            if (c.mostrado) {
                EXPECT_EQ(c.campo->text(), c.mostrado);
            }
        }
        f.BitBtnAtualizar->click();
        // After the last accepted entries the row is 12,50 at quantity 1, untouched by the refused
        // ones.
        EXPECT_EQ(linhaGrade(f, 0).mid(1), QStringList({"12,50", "1", "12,50", "0", "12,50"}));
        EXPECT_EQ(totais(f), QStringList({"12,50", "0,00", "12,50"}));
        teclaNa(d, Qt::Key_F5);
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(roteiro.aberturas, 1);
}

// A left edge that maps to the text's first position: nothing of it scrolled out of sight.
bool mostraTudo(QLineEdit* campo) {
    // True when the character at the left edge (x = 4) is the text's first and the whole text is
    // narrower than the field.
    return campo->cursorPositionAt(QPoint(4, campo->height() / 2)) == 0 &&
           QFontMetrics(campo->font()).horizontalAdvance(campo->text()) < campo->width();
}

TEST_F(Calculadora, TheWidestAmountsShowEveryDigit) {
    selecionar(kLiberado);
    // Fifteen significant digits, all a price keeps; a hundred of it; a final discount as wide.
    const QString maior = "9.999.999.999.999,99";
    RoteiroDialogo roteiro([&](QDialog& d) {
        TFormCalculaReceita& f = form(d);
        teclaNa(d, Qt::Key_F2);
        digitar(d, maior);
        teclaNa(d, Qt::Key_Return);
        digitar(d, "100");
        f.BitBtnAtualizar->click();
        f.DBEditDescontoFinal->setFocus();
        digitar(d, "-" + maior);
        f.DBGridCP->setFocus();
        const QString cem = "999.999.999.999.999,00";
        // The total has more digits than a double keeps: shown to its 15 significant ones.
        EXPECT_EQ(totais(f), QStringList({cem, "-" + maior, "1.010.000.000.000.000,00"}));
        EXPECT_EQ(negociacao(f), QStringList({maior, "100", cem, "0", "0,00", cem}));
        for (QLineEdit* campo : f.findChildren<QLineEdit*>()) {
            SCOPED_TRACE(campo->objectName().toStdString());
            EXPECT_TRUE(mostraTudo(campo)) << campo->text().toStdString();
        }
        // The grid's delegate picks the font for each cell; price, subtotal and total must fit
        // their cells in that font.
        auto* delegado = dynamic_cast<DelegadoTextoInteiro*>(f.DBGridCP->itemDelegate());
        ASSERT_NE(delegado, nullptr);
        for (int coluna : {3, 5, 7}) {
            const QModelIndex celula = f.DBGridCP->model()->index(0, coluna);
            QStyleOptionViewItem opcao;
            opcao.rect = f.DBGridCP->visualRect(celula);
            opcao.font = f.DBGridCP->font();
            opcao.widget = f.DBGridCP;
            const QString texto = celula.data().toString();
            EXPECT_LT(QFontMetrics(delegado->fonteDaCelula(opcao, celula)).horizontalAdvance(texto), opcao.rect.width())
                << texto.toStdString();
        }
        teclaNa(d, Qt::Key_F5);
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(roteiro.aberturas, 1);
}

TEST_F(Calculadora, F5WithoutASelectedProductOnlySaysSo) {
    // A query that matches nothing leaves no product selected.
    produtos().query("NR_PRODUTO = -1");
    // No scripts: any calculator opening would fail the test.
    Roteiros nenhum({});
    tecla(Qt::Key_F5);
    EXPECT_EQ(capturadas.textos(), QStringList({"Não há nenhum Medicamento selecionado!\n\rSelecione primeiro antes de "
                                                "adicionar ao Calcula Receita VELTRANOS!"}));
    EXPECT_EQ(FormCalculaReceita, nullptr);
}

TEST_F(Calculadora, AColumnTitleSortsAndEveryFieldIsNamed) {
    RoteiroDialogo fechar([](QDialog& d) { teclaNa(d, Qt::Key_F5); });
    for (int p : {kMonitorado, kMilhar, kOutro}) {
        selecionar(p);
        tecla(Qt::Key_F5);
    }
    TFormCalculaReceita& f = *FormCalculaReceita;
    EXPECT_TRUE(entradasSemNome(&f).isEmpty()) << entradasSemNome(&f).join(", ").toStdString();
    RoteiroDialogo ordenar([&](QDialog&) {
        QHeaderView* titulos = f.DBGridCP->horizontalHeader();
        // Clicks 5 pixels into the title of column 7, the total.
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                          QPoint(titulos->sectionViewportPosition(7) + 5, titulos->height() / 2));
        QStringList ordem;
        for (int l = 0; l < 3; ++l) ordem << linhaGrade(f, l)[5];
        // Ascending by total: 4,50, then 35,39, then 1.234,56.
        EXPECT_EQ(ordem, QStringList({"4,50", "35,39", "1.234,56"}));
        // The negotiation panel shows the current row after the sort.
        EXPECT_EQ(f.DBEditTotal->text(), f.DBGridCP->currentIndex().siblingAtColumn(7).data().toString());
    });
    QTest::keyClick(principal().DBGridProdutos, Qt::Key_6, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ordenar.aberturas == 1; }));
}

// 1,01 at 50 % is 0,505, which rounds to 0,51, so the total is 0,50. 2,675 rounds to 2,68.
// Quantity −1 at 10 with 150 % gives −10, −15 and 5.
TEST(CalculoReceita, RowsInCentsAndPricesAsShown) {
    // The row's total is its shown subtotal less its shown discount, even where halves round.
    const struct {
        double preco, qtde, desconto, subtotal, descValor, total;
    } itens[] = {
        {35.39, 2, 10, 70.78, 7.08, 63.70},
        {1.01, 1, 50, 1.01, 0.51, 0.50},  // 0,505 rounds away from zero
        {2.675, 1, 0, 2.68, 0, 2.68},
        {10, -1, 150, -10, -15, 5},
    };
    for (const auto& c : itens) {
        // Price, quantity and discount in; subtotal, discount value and total left empty for
        // CalcularItem to fill.
        ItemReceita i{c.preco, c.qtde, c.desconto, {}, {}, {}};
        CalcularItem(i);
        EXPECT_DOUBLE_EQ(*i.SUBTOTAL, c.subtotal);
        EXPECT_DOUBLE_EQ(*i.DESCVALOR, c.descValor);
        EXPECT_DOUBLE_EQ(*i.TOTAL, c.total);
    }
    // With no quantity, the three results preset to 1 are all cleared.
    ItemReceita vazio{12.5, std::nullopt, 0, 1, 1, 1};
    CalcularItem(vazio);
    EXPECT_FALSE(vazio.SUBTOTAL || vazio.DESCVALOR || vazio.TOTAL);
}

TEST(CalculoReceita, ATypedAmountTakesPointsOnlyBetweenThousands) {
    // A point is taken only as a thousands separator before groups of three digits, with the comma
    // for decimals. 10^300 is read, while 10^400, which overflows to infinity, throws like any bad
    // text.
    const std::pair<QString, std::optional<double>> casos[] = {
        {"12,50", 12.5},
        {"12.50", std::nullopt},
        {"1.234,56", 1234.56},
        {"1.234", 1234},
        {"-1.234.567,5", -1234567.5},
        {"1.2.3", std::nullopt},
        {"1234.567", std::nullopt},
        {"1.23", std::nullopt},
        {"1.234.", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1" + QString(300, '0'), 1e300},
        {"1" + QString(400, '0'), std::nullopt},  // past a double: infinity is no amount
    };
    for (const auto& [texto, valor] : casos) {
        SCOPED_TRACE(texto.left(20).toStdString());
        if (valor) {
            EXPECT_DOUBLE_EQ(lerValorDigitado(texto), *valor);
        } else {
            EXPECT_THROW(lerValorDigitado(texto), std::runtime_error);
        }
    }
    // lerNumero also throws on a number past a double.
    EXPECT_THROW(lerNumero("1" + QString(400, '0')), std::runtime_error);
}

namespace {
// A template list without the unit price the calculator needs.
class CalculadoraModeloIncompleto : public Calculadora {
protected:
    // After the usual set-up, CP.DBF is rewritten with every field but PRECOUNIT, and the baseline
    // copy is retaken, so TearDown compares against the faulty template.
    void ajustarCatalogo(const fs::path& pasta) override {
        Calculadora::ajustarCatalogo(pasta);
        std::vector<xbase::FieldSpec> campos;
        {
            xbase::Table modelo((pasta / "CP.DBF").string());
            for (const xbase::FieldDef& f : modelo.fields())
                if (f.name != "PRECOUNIT") campos.push_back({f.name, f.type, f.width, f.decimals});
        }
        xbase::DbfWriter(xbase::resolvePath(pasta.string(), "CP.DBF"), campos).finish();
        cp = conteudo(pasta / "CP.DBF");
    }
};
}  // namespace

TEST_F(CalculadoraModeloIncompleto, AFaultyTemplateIsAMessageAndTheProgramGoesOn) {
    selecionar(kMonitorado);
    Roteiros nenhum({});
    tecla(Qt::Key_F5);
    ASSERT_EQ(capturadas.textos().size(), 1);
    // The missing field is reported as a message naming the failing function.
    EXPECT_TRUE(capturadas.textos()[0].startsWith("Erro (Exibir_FormCalculaReceita): Campo PRECOUNIT não encontrado"))
        << registro().toStdString();
    EXPECT_EQ(FormCalculaReceita, nullptr);
    // F9 on the main window still runs and leaves a non-empty query, showing the program goes on
    // after the error.
    tecla(Qt::Key_F9);  // the main window still answers
    EXPECT_NE(produtos().queryText(), "");
}
