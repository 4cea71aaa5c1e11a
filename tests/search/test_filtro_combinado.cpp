/*
 * Drives the combined-filter dialog inside a started program and checks what it shows and what it
 * hands back. The tests cover captions, defaults, tab order, accessible names, the generic prefix,
 * the two lookups and the Esc and close-box paths. They also follow the path from the main
 * window's button to the filtered product grid, with its order, focus and captured messages.
 * `Roteiros` answers the modal dialogs in the order they open: the filter dialog takes the first
 * script and each lookup takes the next. The fixture copies the catalogue once after start-up, and
 * `onde` computes from that copy the records each case expects in the grid.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "app/Programa.h"
#include "data/Texto1252.h"
#include "search/ControlesPesquisa.h"
#include "ui/DialogoModal.h"
#include "search/FiltrosRapidos.h"
#include "search/ModeloGradeProdutos.h"
#include "search/UnitFiltroEspecialOpcoesCombinadas.h"
#include "search/UnitLaboratorio.h"
#include "search/UnitPrincipioAtivo.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/ProgramaIniciado.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/NomesAcessiveis.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/TempDir.h"

// Lets GoogleTest print a QString as quoted text in failure messages. It sits at global scope,
// outside the anonymous namespace, so it is found for QString.
void PrintTo(const QString& texto, std::ostream* saida) { *saida << '"' << texto.toStdString() << '"'; }

namespace {

// The current edition. The first test checks it as the default of the edition spinner, and the
// "this edition" options compare with it.
const int kEdicao = 338;
using Dialogo = TFormFiltroEspecialOpcoesCombinadas;

// The text the capture records after a search finds `n` products, with its line break. It is
// compared whole, so any change to the wording in the program must be made here too.
QString contagem(int n) {
    return "mensagem: Pesquisa realizada! Quantidade de produtos encontrados: " + QString::number(n) +
           "\r\nVeja os resultados na lista de produtos <F2-Visualização> ou imprima os resultados em "
           "<F4-Impressão>.";
}
// Recorded, after a beep, when the combined filter matches no product.
const QString kNaoEncontrados =
    "mensagem: ATENÇÃO!!! Produtos não encontrados. Por favor verifique os parâmetros informados.";

// A lookup script that chooses the entry whose `campoCodigo` is `codigo`.
std::function<void(QDialog&)> escolher(const char* campoCodigo, int codigo) {
    // Walks the grid rows, maps each one through `linhaLista` to its list row, and compares the
    // code with `llround` because codes are read back as doubles. The first match is selected,
    // focused and chosen with Return. If no row matches, the failure is recorded and the lookup is
    // left open without a choice.
    return [campoCodigo, codigo](QDialog& d) {
        auto& f = static_cast<TFormPesquisarBase&>(d);
        GradeLista* grade = f.DBGridPesquisar;
        ModeloLista* m = grade->modelo();
        for (int i = 0; i < m->rowCount(); ++i)
            if (std::llround(m->lista().valor(m->linhaLista(i), campoCodigo).toDouble()) == codigo) {
                grade->irPara(i);
                grade->setFocus();
                QTest::keyClick(grade, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no entry " << codigo;
    };
}

// The fourteen results of one opening of the dialog.
struct Resultados {
    QString descricao, terminar, apresentacao;
    int principio = 0, laboratorio = 0, novos = 0, linha = 0, fracao = 0, preco = 0, lista = 0, alteracao = 0,
        referencia = 0, edicao = 0;
    bool cancelado = false;
};
// Passes the fields of its own copy by reference, so what the dialog writes back is returned in
// `r`.
Resultados exibir(TDataModuleZovBalanco* dados, Resultados r = {}) {
    Exibir_FormFiltroEspecialOpcoesCombinadas(dados, r.descricao, r.terminar, r.apresentacao, r.principio, r.laboratorio,
                                              r.novos, r.linha, r.fracao, r.preco, r.lista, r.alteracao,
                                              r.referencia, r.edicao, r.cancelado);
    return r;
}

// One product of the catalogue, as the combined filter reads it.
struct Produto {
    uint32_t recno;
    QString descricao, apresentacao;
    int principio, laboratorio, inclusao, edicao, fracao, tabela, tipo, alteracao, classe;
};

class FiltroCombinadoTeste : public ProgramaIniciado<400, 11> {
protected:
    // Reads every record once after start-up and skips STATUS 9, the same records the
    // always-present filter clause leaves out. Texts are trimmed and decoded from Windows-1252 so
    // they compare with what the dialog and the grid show.
    void depoisDeIniciar() override {
        xbase::Table& t = produtos();
        for (uint32_t r = 1; r <= t.recCount(); ++r) {
            const uint8_t* reg = t.record(r);
            auto n = [&](const char* f) { return static_cast<int>(xbase::numberValue(reg, t.field(f))); };
            auto c = [&](const char* f) { return deWindows1252(xbase::trimmedText(reg, t.field(f))); };
            if (n("STATUS") == 9) continue;
            catalogo.push_back({r, c("DESCRICAO"), c("APRESENT"), n("PRINCATIVO"), n("NR_LABOR"), n("ED_INCLU"),
                                n("EDICAO"), n("QTD_FRAC"), n("TABELA"), n("TIPO"), n("STEDATUAL"),
                                n("STREGESI")});
        }
    }

    // The main window's button that opens the combined-filter dialog; the last test reaches it
    // with Alt+5 from the grid.
    QToolButton* botao5() { return programa.principal->BotoesFiltro->SpeedButtonFiltroEspecial; }
    // The products of the description order (a description) that satisfy `condicao`.
    std::set<uint32_t> onde(const std::function<bool(const Produto&)>& condicao, bool soComDescricao = true) const {
        std::set<uint32_t> r;
        for (const Produto& p : catalogo)
            if ((!soComDescricao || !p.descricao.isEmpty()) && condicao(p)) r.insert(p.recno);
        return r;
    }
    // The list as a quick filter leaves it: another order and query, the flag down, the grid focused.
    void listaAnterior() {
        produtos().setOrder(ordem("9"));
        produtos().query("NR_LABOR = " + std::to_string(catalogo.front().laboratorio));
        principal().ListaProdutosAtual->ZerarEstadoPesquisa();
        principal().DBGridProdutos->setFocus();
        capturadas.registro.clear();
    }

    std::vector<Produto> catalogo;
};

}  // namespace

TEST_F(FiltroCombinadoTeste, TheDialogOpensInItsDefaultStateWithItsCaptionsAndTabOrder) {
    Roteiros roteiros({[&](QDialog& d) {
        auto& f = static_cast<Dialogo&>(d);
        EXPECT_EQ(f.windowTitle(), "Criar Filtro Especial - Pesquisar PRODUTOS utilizando Opções Combinadas de Filtro");
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        EXPECT_EQ(f.minimumSize(), f.maximumSize());
        EXPECT_EQ(foco(), f.EditProdutoDescricao);
        const QStringList rotulos = [&] {
            QStringList r;
            for (QLabel* l : f.findChildren<QLabel*>()) r << l->text();
            return r;
        }();
        for (const char* rotulo :
             {"Filtrar: PRODUTO - DESCRIÇÃO - \"IGUAL A...\" ou \"INICIAR EM...\"",
              "Filtrar: PRODUTO - DESCRIÇÃO - TERMINAR EM...    (Obs: utilizar SOMENTE quando desejar limitar um "
              "intervalo)",
              "Filtrar: PRODUTO - APRESENTAÇÃO (em qualquer parte do campo. ** Obs: atenção para "
              "maiúsculas/minúsculas **)",
              "Filtrar: PRINCÍPIO ATIVO ... ([F7])", "Filtrar: LABORATÓRIO ... ([F8])"})
            EXPECT_TRUE(rotulos.contains(QString(rotulo))) << rotulo;

        const struct {
            GrupoOpcoes* grupo;
            QString titulo;
            QStringList itens;
        } grupos[] = {
            {f.RadioGroupProdutosNovosAlterados,
             " Produtos: Todos / Novos / Alterados (nesta Edição...\"atual\"    ...ou...    a partir da "
             "Edição...\"informar\") ",
             {"Todos os Produtos", "Somente Produtos NOVOS nesta Edição (atual)",
              "Somente Produtos ALTERADOS nesta Edição (atual)", "Somente Produtos Novos a partir da Edição... (informar)",
              "Somente Produtos Alterados a partir da Edição... (informar)"}},
            {f.RadioGroupProdutosFracionados,
             " Fração: Todos / Fracionados / Sem Fração ",
             {"Todos os Produtos", "Somente Produtos FRACIONADOS", "Somente Produtos SEM FRAÇÃO"}},
            {f.RadioGroupProdutosMonitoradosLiberados,
             " Tipo de Preço ",
             {"Todos os Produtos", "Somente Produtos MONITORADOS", "Somente Produtos LIBERADOS"}},
            {f.RadioGroupProdutosPositivaNegativaNeutra,
             " Tipo de Lista ",
             {"Todos os Produtos", "Somente Lista POSITIVA", "Somente Lista NEGATIVA", "Somente Lista NEUTRA"}},
            {f.RadioGroupProdutosGenericosFarma,
             " Linha: Todos / Genéricos / Farma ",
             {"Todos os Produtos", "Somente Produtos Linha GENÉRICOS", "Somente Produtos Linha FARMA"}},
            {f.RadioGroupProdutosPrecoAumentoReducao,
             " Alteração no Preço dos Produtos (na edição atual) ",
             {"Mostrar Todos os Produtos", "Mostrar Somente Produtos com AUMENTO de Preço",
              "Mostrar Somente Produtos com REDUÇÃO de Preço"}},
        };
        for (const auto& g : grupos) {
            SCOPED_TRACE(g.titulo.toStdString());
            EXPECT_EQ(g.grupo->title(), g.titulo);
            // Asserted before the items are read so that a shorter group cannot index past its
            // end.
            ASSERT_EQ(g.grupo->quantidade(), g.itens.size());
            for (int i = 0; i < g.itens.size(); ++i) EXPECT_EQ(g.grupo->item(i)->text(), g.itens[i]);
            // Every group opens on its first item, which the builder treats as "all products".
            EXPECT_EQ(g.grupo->itemIndex(), 0);
        }
        EXPECT_EQ(f.CheckBoxSomenteReferencia->text(), "Somente Medicamentos de REFERÊNCIA (conf. ANVISA)");
        EXPECT_FALSE(f.CheckBoxSomenteReferencia->isChecked());
        // The spinner starts at the current edition and is bounded to 1–999.
        EXPECT_EQ(f.UpDownNumeroEdicao->value(), kEdicao);
        EXPECT_EQ(f.UpDownNumeroEdicao->minimum(), 1);
        EXPECT_EQ(f.UpDownNumeroEdicao->maximum(), 999);
        for (QLineEdit* c : {static_cast<QLineEdit*>(f.EditProdutoDescricao),
                             static_cast<QLineEdit*>(f.EditProdutoDescricaoTerminar), f.EditProdutoApresentacao,
                             f.EditCodigoPrincipioAtivo, f.EditDescricaoPrincipioAtivo, f.EditCodigoLaboratorio,
                             f.EditDescricaoLaboratorio})
            EXPECT_EQ(c->text(), "") << c->objectName().toStdString();
        const struct {
            QAbstractButton* botao;
            QString texto, dica;
        } botoes[] = {
            {f.SpeedButtonPrincipioAtivo, {}, "[F7] - Selecionar Princípio Ativo para pesquisa..."},
            {f.SpeedButtonLimparPrincipioAtivo, {}, "Limpar Princípio Ativo..."},
            {f.SpeedButtonLaboratorio, {}, "[F8] - Selecionar Laboratório para pesquisa..."},
            {f.SpeedButtonLimparLaboratorio, {}, "Limpar Laboratório..."},
            {f.BitBtnPesquisar, "&Pesquisar", "Pesquisar PRODUTOS com os parâmetros informados..."},
            {f.BitBtnCancelar, "&Cancelar", "Cancelar a pesquisa e voltar à tela anterior..."},
            {f.BitBtnLimpar, "&Limpar", "Limpar TODOS os parâmetros de pesquisa..."},
        };
        for (const auto& b : botoes) {
            EXPECT_EQ(b.botao->toolTip(), b.dica);
            if (!b.texto.isEmpty()) {
                EXPECT_EQ(b.botao->text(), b.texto);
            }
        }

        // Tab follows the rows, passes the read-only boxes by, and reaches the price-change group
        // after the buttons. Each stop is named by its row.
        std::map<QWidget*, QString> linhas = {
            {f.EditProdutoDescricao, "descrição"},     {f.EditProdutoDescricaoTerminar, "fim"},
            {f.EditProdutoApresentacao, "apresentação"}, {f.SpeedButtonPrincipioAtivo, "princípio"},
            {f.SpeedButtonLimparPrincipioAtivo, "princípio"}, {f.SpeedButtonLaboratorio, "laboratório"},
            {f.SpeedButtonLimparLaboratorio, "laboratório"}, {f.UpDownNumeroEdicao, "produtos"},
            {f.CheckBoxSomenteReferencia, "referência"}, {f.BitBtnPesquisar, "pesquisar"},
            {f.BitBtnCancelar, "cancelar"},            {f.BitBtnLimpar, "limpar"},
        };
        // The radio items of each group are added under the group's row name, so moving between
        // items of one group counts as a single stop. The new/altered group shares the name
        // "produtos" with the spinner.
        for (auto [g, nome] : {std::pair{f.RadioGroupProdutosNovosAlterados, "produtos"},
                               std::pair{f.RadioGroupProdutosFracionados, "fração"},
                               std::pair{f.RadioGroupProdutosMonitoradosLiberados, "preço"},
                               std::pair{f.RadioGroupProdutosPositivaNegativaNeutra, "lista"},
                               std::pair{f.RadioGroupProdutosGenericosFarma, "linha"},
                               std::pair{f.RadioGroupProdutosPrecoAumentoReducao, "alteração"}})
            for (int i = 0; i < g->quantidade(); ++i) linhas[g->item(i)] = nome;
        // A row is appended only when focus leaves the previous row, so buttons and items of one
        // row collapse into one entry. The walk is capped at 40 presses and stops at 16 rows; the
        // final "descrição" shows that Tab wraps around. A focus on any widget missing from the
        // map, such as a read-only box, fails the assertion.
        QStringList visitadas = {linhas[foco()]};
        for (int i = 0; i < 40 && visitadas.size() < 16; ++i) {
            QTest::keyClick(foco(), Qt::Key_Tab);
            ASSERT_TRUE(linhas.count(foco())) << foco()->objectName().toStdString();
            if (linhas[foco()] != visitadas.back()) visitadas << linhas[foco()];
        }
        EXPECT_EQ(visitadas, QStringList({"descrição", "fim", "apresentação", "princípio", "laboratório", "produtos",
                                          "fração", "preço", "lista", "linha", "referência", "pesquisar", "cancelar",
                                          "limpar", "alteração", "descrição"}));
        // Closing with Pesquisar hands the choices back instead of cancelling.
        QTest::mouseClick(f.BitBtnPesquisar, Qt::LeftButton);
    }});
    const Resultados r = exibir(programa.dados.get());
    EXPECT_EQ(roteiros.aberturas, 1);
    EXPECT_EQ(r.edicao, kEdicao);
    EXPECT_FALSE(r.cancelado);
    EXPECT_EQ(r.descricao, "");
    // Any non-zero choice would raise the sum, so zero shows that every numeric result is its
    // default.
    EXPECT_EQ(r.principio + r.laboratorio + r.novos + r.linha + r.fracao + r.preco + r.lista + r.alteracao +
                  r.referencia,
              0);
    // Opening the dialog directly, not through the main window's button, produces no wait or
    // result messages.
    EXPECT_TRUE(capturadas.registro.isEmpty()) << registro().toStdString();
}

TEST_F(FiltroCombinadoTeste, TheDialogHandsBackEveryChoiceAndLimparBringsTheDefaultsBack) {
    const ConjuntoDadosMemoria& ingredientes = programa.dados->ClientDataSetPrincipioAtivo;
    const ConjuntoDadosMemoria& laboratorios = programa.dados->ClientDataSetLaboratorio;
    // Codes are stored as numbers and rounded, and the names are read from the same rows so the
    // boxes can be checked against both.
    const int principio = static_cast<int>(std::llround(ingredientes.valor(3, "CODPRINATV").toDouble()));
    const QString nomePrincipio = ingredientes.valor(3, "NOMPRINATV").toString();
    const int laboratorio = static_cast<int>(std::llround(laboratorios.valor(1, "NR_LABOR").toDouble()));
    const QString nomeLaboratorio = laboratorios.valor(1, "NOME").toString();

    // Everything set, the lookups by F7 and F8 from different controls, then "&Limpar".
    auto preencher = [&](Dialogo& f) {
        // Typed in small letters with spaces. The box shows capitals and keeps the spaces, and the
        // result comes back trimmed; the presentation keeps its case.
        QTest::keyClicks(f.EditProdutoDescricao, "  ampi ");
        QTest::keyClicks(f.EditProdutoDescricaoTerminar, "ampz");
        QTest::keyClicks(f.EditProdutoApresentacao, " Cx 10 ");
        // F7 from a text box and F8 from a radio item open the two lookups, which are answered by
        // the `escolher` scripts queued after this one.
        QTest::keyClick(f.EditProdutoApresentacao, Qt::Key_F7);
        f.RadioGroupProdutosNovosAlterados->item(4)->setFocus();
        QTest::keyClick(f.RadioGroupProdutosNovosAlterados->item(4), Qt::Key_F8);
        f.RadioGroupProdutosNovosAlterados->item(4)->click();
        f.UpDownNumeroEdicao->setFocus();
        QTest::keyClicks(f.UpDownNumeroEdicao, "5");  // typing changes nothing, the arrows do
        // Down takes the edition from 338 to 337, which the result later checks as `kEdicao - 1`.
        QTest::keyClick(f.UpDownNumeroEdicao, Qt::Key_Down);
        f.RadioGroupProdutosGenericosFarma->item(1)->click();
        f.RadioGroupProdutosFracionados->item(2)->click();
        f.RadioGroupProdutosMonitoradosLiberados->item(1)->click();
        f.RadioGroupProdutosPositivaNegativaNeutra->item(3)->click();
        f.RadioGroupProdutosPrecoAumentoReducao->item(2)->click();
        f.CheckBoxSomenteReferencia->click();
        EXPECT_EQ(f.EditProdutoDescricao->text(), "  AMPI ");
        EXPECT_EQ(f.EditCodigoPrincipioAtivo->text(), QString::number(principio));
        EXPECT_EQ(f.EditDescricaoPrincipioAtivo->text(), nomePrincipio);
        EXPECT_EQ(f.EditCodigoLaboratorio->text(), QString::number(laboratorio));
        EXPECT_EQ(f.EditDescricaoLaboratorio->text(), nomeLaboratorio);
        EXPECT_EQ(f.UpDownNumeroEdicao->value(), kEdicao - 1);
    };
    Roteiros roteiros({[&](QDialog& d) {
                           auto& f = static_cast<Dialogo&>(d);
                           preencher(f);
                           // Limpar keeps the dialog open and restores every default, including
                           // the current edition.
                           QTest::mouseClick(f.BitBtnLimpar, Qt::LeftButton);
                           EXPECT_TRUE(f.isVisible());
                           for (QLineEdit* c : f.findChildren<QLineEdit*>()) {
                               // The spinner's inner line edit is skipped because it shows the
                               // edition number, not an empty text.
                               if (c->parent() != f.UpDownNumeroEdicao) {
                                   EXPECT_EQ(c->text(), "") << c->objectName().toStdString();
                               }
                           }
                           for (GrupoOpcoes* g : f.findChildren<GrupoOpcoes*>()) EXPECT_EQ(g->itemIndex(), 0);
                           EXPECT_FALSE(f.CheckBoxSomenteReferencia->isChecked());
                           EXPECT_EQ(f.UpDownNumeroEdicao->value(), kEdicao);
                           // Filling in again opens each lookup a second time, which accounts for
                           // the four lookup scripts and five openings in all.
                           preencher(f);
                           // Alt+P presses Pesquisar by its accelerator, so the test waits for the
                           // dialog to hide instead of checking at once.
                           QTest::keyClick(f.EditProdutoDescricao, Qt::Key_P, Qt::AltModifier);
                           EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }));
                       },
                       escolher("CODPRINATV", principio), escolher("NR_LABOR", laboratorio),
                       escolher("CODPRINATV", principio), escolher("NR_LABOR", laboratorio)});
    const Resultados r = exibir(programa.dados.get());
    EXPECT_EQ(roteiros.aberturas, 5);
    // Trimmed; with the generic line the prefix goes in front of both ends of the range.
    EXPECT_EQ(r.descricao, "**AMPI");
    EXPECT_EQ(r.terminar, "**AMPZ");
    EXPECT_EQ(r.apresentacao, "Cx 10");
    EXPECT_EQ(r.principio, principio);
    EXPECT_EQ(r.laboratorio, laboratorio);
    // Each result is the index of the chosen item. `preco` comes from the price-type group and
    // `alteracao` from the price-change group.
    EXPECT_EQ(r.novos, 4);
    EXPECT_EQ(r.edicao, kEdicao - 1);
    EXPECT_EQ(r.linha, 1);
    EXPECT_EQ(r.fracao, 2);
    EXPECT_EQ(r.preco, 1);
    EXPECT_EQ(r.lista, 3);
    EXPECT_EQ(r.alteracao, 2);
    EXPECT_EQ(r.referencia, 1);
    EXPECT_FALSE(r.cancelado);
}

// The `**` prefix is added only when the generic line (1) is chosen and the text does not already
// start with both asterisks. "*B" therefore becomes "***B", an empty text stays empty, and other
// lines leave both texts alone.
TEST_F(FiltroCombinadoTeste, TheGenericPrefixIsAddedOnlyWhereMissingAndOnlyForTheGenericLine) {
    const struct {
        const char* descricao;
        const char* terminar;
        int linha;
        const char* esperadaDescricao;
        const char* esperadoFim;
    } casos[] = {
        {"AMPI", "", 1, "**AMPI", ""},
        {"**AMPI", "AMPZ", 1, "**AMPI", "**AMPZ"},
        {"", "*B", 1, "", "***B"},
        {"AMPI", "AMPZ", 2, "AMPI", "AMPZ"},
        {"AMPI", "", 0, "AMPI", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.descricao) + " / " + c.terminar);
        Roteiros roteiros({[&](QDialog& d) {
            auto& f = static_cast<Dialogo&>(d);
            f.EditProdutoDescricao->setText(c.descricao);
            f.EditProdutoDescricaoTerminar->setText(c.terminar);
            f.RadioGroupProdutosGenericosFarma->setItemIndex(c.linha);
            // Calls the search slot directly, skipping the button, to reach the same prefix
            // handling.
            f.Pesquisar();
        }});
        const Resultados r = exibir(programa.dados.get());
        EXPECT_EQ(r.descricao, c.esperadaDescricao);
        EXPECT_EQ(r.terminar, c.esperadoFim);
    }
}

TEST_F(FiltroCombinadoTeste, TheLookupsReplaceAnEarlierChoiceAndTheClearButtonsEmptyTheirRow) {
    const int principio =
        static_cast<int>(std::llround(programa.dados->ClientDataSetPrincipioAtivo.valor(2, "CODPRINATV").toDouble()));
    const int laboratorio =
        static_cast<int>(std::llround(programa.dados->ClientDataSetLaboratorio.valor(2, "NR_LABOR").toDouble()));
    // Closes a lookup without a choice. The code box then shows "0" and the name box is emptied,
    // replacing the earlier choice.
    auto fecharConsulta = [](QDialog& d) { d.close(); };
    Roteiros roteiros({[&](QDialog& d) {
                           auto& f = static_cast<Dialogo&>(d);
                           QTest::mouseClick(f.SpeedButtonPrincipioAtivo, Qt::LeftButton);
                           QTest::mouseClick(f.SpeedButtonLaboratorio, Qt::LeftButton);
                           EXPECT_EQ(f.EditCodigoPrincipioAtivo->text(), QString::number(principio));
                           EXPECT_EQ(f.EditCodigoLaboratorio->text(), QString::number(laboratorio));
                           // Opened again and left without a choice: "0" and no name.
                           QTest::mouseClick(f.SpeedButtonPrincipioAtivo, Qt::LeftButton);
                           EXPECT_EQ(f.EditCodigoPrincipioAtivo->text(), "0");
                           EXPECT_EQ(f.EditDescricaoPrincipioAtivo->text(), "");
                           // The clear button empties both boxes of its row only; the ingredient's
                           // "0" stays. Both "0" and an empty box come back as code 0.
                           QTest::mouseClick(f.SpeedButtonLimparLaboratorio, Qt::LeftButton);
                           EXPECT_EQ(f.EditCodigoLaboratorio->text(), "");
                           EXPECT_EQ(f.EditDescricaoLaboratorio->text(), "");
                           EXPECT_EQ(f.EditCodigoPrincipioAtivo->text(), "0");
                           QTest::mouseClick(f.BitBtnPesquisar, Qt::LeftButton);
                       },
                       escolher("CODPRINATV", principio), escolher("NR_LABOR", laboratorio), fecharConsulta});
    const Resultados r = exibir(programa.dados.get());
    EXPECT_EQ(r.principio, 0);
    EXPECT_EQ(r.laboratorio, 0);
    EXPECT_FALSE(r.cancelado);
}

TEST_F(FiltroCombinadoTeste, EveryInputOfTheDialogAndTheLookupsHasANameForAScreenReader) {
    Roteiros roteiros({[&](QDialog& d) {
                           // Checks the filter dialog and then each lookup it opens, so all three
                           // openings must list no unnamed input.
                           EXPECT_EQ(entradasSemNome(&d), QStringList());
                           auto& f = static_cast<Dialogo&>(d);
                           QTest::mouseClick(f.SpeedButtonPrincipioAtivo, Qt::LeftButton);
                           QTest::mouseClick(f.SpeedButtonLaboratorio, Qt::LeftButton);
                       },
                       [](QDialog& d) { EXPECT_EQ(entradasSemNome(&d), QStringList()); },
                       [](QDialog& d) { EXPECT_EQ(entradasSemNome(&d), QStringList()); }});
    exibir(programa.dados.get());
}

TEST_F(FiltroCombinadoTeste, TheCloseBoxHandsBackNoCodeOfTheLookups) {
    const int principio =
        static_cast<int>(std::llround(programa.dados->ClientDataSetPrincipioAtivo.valor(1, "CODPRINATV").toDouble()));
    const int laboratorio =
        static_cast<int>(std::llround(programa.dados->ClientDataSetLaboratorio.valor(1, "NR_LABOR").toDouble()));
    Roteiros roteiros({[&](QDialog& d) {
                           auto& f = static_cast<Dialogo&>(d);
                           QTest::mouseClick(f.SpeedButtonPrincipioAtivo, Qt::LeftButton);
                           QTest::mouseClick(f.SpeedButtonLimparPrincipioAtivo, Qt::LeftButton);
                           QTest::mouseClick(f.SpeedButtonLaboratorio, Qt::LeftButton);
                           EXPECT_EQ(f.EditCodigoLaboratorio->text(), QString::number(laboratorio));
                           // The close box is not a cancel, yet it hands back code 0 for both
                           // lookups even though the laboratory box was filled.
                           f.close();
                       },
                       escolher("CODPRINATV", principio), escolher("NR_LABOR", laboratorio)});
    const Resultados r = exibir(programa.dados.get());
    EXPECT_EQ(r.principio, 0);
    EXPECT_EQ(r.laboratorio, 0);
    EXPECT_FALSE(r.cancelado);
}

TEST_F(FiltroCombinadoTeste, EscCancelsFromAnyControlButTheCloseBoxChoosesNothing) {
    const struct {
        const char* nome;
        std::function<void(Dialogo&)> fim;
        bool cancelado;
    } casos[] = {
        {"Esc na descrição", [](Dialogo& f) { QTest::keyClick(f.EditProdutoDescricao, Qt::Key_Escape); }, true},
        {"Esc no seletor de edição",
         [](Dialogo& f) {
             f.UpDownNumeroEdicao->setFocus();
             QTest::keyClick(f.UpDownNumeroEdicao, Qt::Key_Escape);
         },
         true},
        {"Alt+C", [](Dialogo& f) { QTest::keyClick(f.EditProdutoApresentacao, Qt::Key_C, Qt::AltModifier); }, true},
        {"botão de fechar", [](Dialogo& f) { f.close(); }, false},
    };
    // Each case types a description and chooses fractioned products before leaving. Whatever the
    // way out, the values passed in ("X", 2) and the typed ones come back as defaults; only
    // `cancelado` tells the ways apart.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        bool fechou = false;
        Roteiros roteiros({[&](QDialog& d) {
            auto& f = static_cast<Dialogo&>(d);
            QTest::keyClicks(f.EditProdutoDescricao, "AMPI");
            f.RadioGroupProdutosFracionados->setItemIndex(1);
            c.fim(f);
            fechou = QTest::qWaitFor([&] { return !f.isVisible(); });
        }});
        Resultados passados;
        passados.descricao = "X";
        passados.fracao = 2;
        const Resultados r = exibir(programa.dados.get(), passados);
        EXPECT_TRUE(fechou);
        EXPECT_EQ(r.cancelado, c.cancelado);
        EXPECT_EQ(r.descricao, "");
        EXPECT_EQ(r.fracao, 0);
    }
}

TEST_F(FiltroCombinadoTeste, ACombinedFilterListsExactlyTheMatchingProductsInItsOrder) {
    // A description prefix that several products share, among those outside the generic line.
    QString prefixo;
    // Takes the first non-generic description of at least four characters whose first four are
    // shared with at least one other product. It is typed in small letters, relying on the box's
    // conversion to capitals.
    for (const Produto& p : catalogo)
        if (prefixo.isEmpty() && !p.descricao.startsWith("**") && p.descricao.size() >= 4 &&
            onde([&](const Produto& q) { return q.descricao.startsWith(p.descricao.left(4)); }).size() >= 2)
            prefixo = p.descricao.left(4);
    ASSERT_FALSE(prefixo.isEmpty());
    // A generic product's description without its prefix.
    QString generico;
    // Four characters after the `**` of a generic description, typed without the prefix to show
    // that the dialog adds it.
    for (const Produto& p : catalogo)
        if (generico.isEmpty() && p.descricao.startsWith("**") && p.descricao.size() > 6) generico = p.descricao.mid(2, 4);
    ASSERT_FALSE(generico.isEmpty());
    int principio = 0;
    // Starts halfway through the catalogue and takes the first non-zero ingredient code found.
    for (size_t i = catalogo.size() / 2; i < catalogo.size() && !principio; ++i) principio = catalogo[i].principio;
    ASSERT_NE(principio, 0);
    const Produto& doLaboratorio = catalogo[catalogo.size() / 3];
    // Products whose own price type, list and price change pick the options of a case, so that
    // the case finds something.
    auto primeiro = [&](const std::function<bool(const Produto&)>& condicao) {
        for (const Produto& p : catalogo)
            if (!p.descricao.isEmpty() && condicao(p)) return p;
        ADD_FAILURE() << "no such product";
        return catalogo.front();
    };
    // STEDATUAL 2 or 3 makes `opcaoAlteracao` choose item 1 (increase) or 2 (decrease), never item
    // 0, which would not filter.
    const Produto fracionado = primeiro([](const Produto& p) {
        return p.fracao > 0 && !p.descricao.startsWith("**") && (p.alteracao == 2 || p.alteracao == 3);
    });
    const Produto referencia = primeiro([](const Produto& p) { return p.fracao == 0 && p.classe == 1; });
    // The maps invert the builder's clauses. TABELA 0 is item 1 (monitored) and anything else is
    // item 2. TIPO 0–2 is items 1–3. STEDATUAL 2–3 is items 1–2.
    auto opcaoPreco = [](const Produto& p) { return p.tabela == 0 ? 1 : 2; };
    auto opcaoLista = [](const Produto& p) { return p.tipo + 1; };
    auto opcaoAlteracao = [](const Produto& p) { return p.alteracao - 1; };
    // The A-to-B range case needs some product starting with B to show that the upper bound admits
    // it.
    ASSERT_FALSE(onde([](const Produto& p) { return p.descricao.startsWith('B'); }).empty());
    // A presentation in capitals that, typed in small letters, no presentation holds.
    QString minusculas;
    // Lowercases a presentation that has capitals and keeps it only if no presentation, blank
    // descriptions included, contains it. The case-sensitive search is then sure to find nothing.
    for (const Produto& p : catalogo)
        if (minusculas.isEmpty() && p.apresentacao.toLower() != p.apresentacao &&
            onde([&](const Produto& q) { return q.apresentacao.contains(p.apresentacao.toLower()); }, false).empty())
            minusculas = p.apresentacao.toLower();
    ASSERT_FALSE(minusculas.isEmpty());

    using Ajuste = std::function<void(Dialogo&)>;
    const struct {
        const char* nome;
        Ajuste ajuste;
        std::deque<std::function<void(QDialog&)>> consultas;
        std::function<bool(const Produto&)> condicao;
        const char* ordem;
        bool soComDescricao = true;
    } casos[] = {
        {"descrição que começa com",
         [&](Dialogo& f) { QTest::keyClicks(f.EditProdutoDescricao, prefixo.toLower()); },
         {},
         [&](const Produto& p) { return p.descricao.startsWith(prefixo); },
         "22"},
        {"intervalo de A a B inclui o que começa com B",
         [](Dialogo& f) {
             // The expected set takes every description starting with A or B, since an end of "B"
             // admits longer texts that begin with B.
             QTest::keyClicks(f.EditProdutoDescricao, "A");
             QTest::keyClicks(f.EditProdutoDescricaoTerminar, "B");
         },
         {},
         [](const Produto& p) { return p.descricao[0] == 'A' || p.descricao[0] == 'B'; },
         "22"},
        {"somente novos nesta edição",
         [](Dialogo& f) { f.RadioGroupProdutosNovosAlterados->item(1)->click(); },
         {},
         [](const Produto& p) { return p.inclusao == kEdicao; },
         "22"},
        {"alterados a partir da edição anterior",
         [](Dialogo& f) {
             // Option 4 with one step down searches from edition 337.
             f.RadioGroupProdutosNovosAlterados->item(4)->click();
             f.UpDownNumeroEdicao->stepDown();
         },
         {},
         [](const Produto& p) { return p.edicao >= kEdicao - 1 && p.edicao != p.inclusao; },
         "22"},
        {"novos a partir da edição 1",
         [](Dialogo& f) {
             f.RadioGroupProdutosNovosAlterados->item(3)->click();
             f.UpDownNumeroEdicao->setValue(1);
         },
         {},
         [](const Produto& p) { return p.inclusao >= 1; },
         "22"},
        {"linha genéricos, descrição sem o prefixo",
         [&](Dialogo& f) {
             QTest::keyClicks(f.EditProdutoDescricao, generico);
             f.RadioGroupProdutosGenericosFarma->item(1)->click();
         },
         {},
         [&](const Produto& p) { return p.descricao.startsWith("**" + generico); },
         "22"},
        {"fracionados da linha farma, com o tipo de preço, a lista e a alteração de um deles",
         [&](Dialogo& f) {
             f.RadioGroupProdutosFracionados->item(1)->click();
             f.RadioGroupProdutosGenericosFarma->item(2)->click();
             f.RadioGroupProdutosMonitoradosLiberados->item(opcaoPreco(fracionado))->click();
             f.RadioGroupProdutosPositivaNegativaNeutra->item(opcaoLista(fracionado))->click();
             f.RadioGroupProdutosPrecoAumentoReducao->item(opcaoAlteracao(fracionado))->click();
         },
         {},
         [&](const Produto& p) {
             return p.fracao > 0 && !p.descricao.startsWith("**") && p.tabela == fracionado.tabela &&
                    p.tipo == fracionado.tipo && p.alteracao == fracionado.alteracao;
         },
         "22"},
        {"referências sem fração, com o tipo de preço e a lista de uma delas",
         [&](Dialogo& f) {
             f.RadioGroupProdutosFracionados->item(2)->click();
             f.RadioGroupProdutosMonitoradosLiberados->item(opcaoPreco(referencia))->click();
             f.RadioGroupProdutosPositivaNegativaNeutra->item(opcaoLista(referencia))->click();
             f.CheckBoxSomenteReferencia->click();
         },
         {},
         [&](const Produto& p) {
             return p.fracao == 0 && p.classe == 1 && p.tabela == referencia.tabela && p.tipo == referencia.tipo;
         },
         "22"},
        {"princípio ativo, pela tecla F7: na ordem do princípio ativo",
         [](Dialogo& f) { QTest::keyClick(f.EditProdutoDescricao, Qt::Key_F7); },
         {escolher("CODPRINATV", principio)},
         [&](const Produto& p) { return p.principio == principio; },
         "3",
         false},
        {"laboratório e lista de um dos seus produtos",
         [&](Dialogo& f) {
             // The laboratory button opens the lookup, which the queued `escolher` script answers.
             QTest::mouseClick(f.SpeedButtonLaboratorio, Qt::LeftButton);
             f.RadioGroupProdutosPositivaNegativaNeutra->item(opcaoLista(doLaboratorio))->click();
         },
         {escolher("NR_LABOR", doLaboratorio.laboratorio)},
         [&](const Produto& p) { return p.laboratorio == doLaboratorio.laboratorio && p.tipo == doLaboratorio.tipo; },
         "22"},
        {"apresentação em minúsculas não acha maiúsculas",
         [&](Dialogo& f) { QTest::keyClicks(f.EditProdutoApresentacao, minusculas); },
         {},
         [](const Produto&) { return false; },
         "22"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Resets the list before each case so order, query, flag and capture all start from the
        // same state.
        listaAnterior();
        std::deque<std::function<void(QDialog&)>> scripts = {[&](QDialog& d) {
            auto& f = static_cast<Dialogo&>(d);
            c.ajuste(f);
            QTest::mouseClick(f.BitBtnPesquisar, Qt::LeftButton);
        }};
        // The dialog's own script goes first, then the lookup scripts in the order their lookups
        // open.
        scripts.insert(scripts.end(), c.consultas.begin(), c.consultas.end());
        Roteiros roteiros(std::move(scripts));
        QTest::mouseClick(botao5(), Qt::LeftButton);
        const std::set<uint32_t> esperado = onde(c.condicao, c.soComDescricao);
        EXPECT_EQ(visao(), esperado);
        // Most cases end in order 22; choosing an ingredient lists in order 3.
        EXPECT_EQ(produtos().indexOrd(), ordem(c.ordem));
        EXPECT_TRUE(principal().ListaProdutosAtual->FiltroAtivo());
        EXPECT_EQ(foco(), principal().DBGridProdutos);
        // The wait dialog must be closed by the end, whether or not anything was found.
        EXPECT_FALSE(aguarde.aberto);
        // The full list first (with no message), then the query with its own wait message.
        const QStringList inicio = {"aguarde", "fim aguarde", "aguarde"};
        EXPECT_EQ(capturadas.registro,
                  esperado.empty() ? inicio + QStringList({"beep", kNaoEncontrados, "fim aguarde"})
                                   : inicio + QStringList({"fim aguarde", contagem(static_cast<int>(esperado.size()))}));
        // The grid shows one row per matching record, so nothing is hidden or repeated.
        EXPECT_EQ(principal().DBGridProdutos->model()->rowCount(), static_cast<int>(esperado.size()));
    }
}

// Three ways of finishing without a filter all show the full list in order 22 with the filter flag
// raised. Cancel and a refused text leave the previous list, order, query and flag untouched.
TEST_F(FiltroCombinadoTeste, NoChoiceShowsTheFullListCancelChangesNothingAndABadTextIsRefused) {
    const std::set<uint32_t> todos = onde([](const Produto&) { return true; });
    auto pesquisarSemNada = [](QDialog& d) { QTest::mouseClick(static_cast<Dialogo&>(d).BitBtnPesquisar, Qt::LeftButton); };
    auto fechar = [](QDialog& d) { d.close(); };
    // Throws from inside the dialog. The error is reported with the function's name, and the full
    // list is still shown afterwards.
    auto falhar = [](QDialog&) { throw std::runtime_error("falha ao mostrar"); };
    const struct {
        const char* nome;
        std::function<void(QDialog&)> roteiro;
        QStringList registro;
    } cheias[] = {
        {"nada escolhido", pesquisarSemNada, {"aguarde", "fim aguarde"}},
        {"botão de fechar", fechar, {"aguarde", "fim aguarde"}},
        {"o diálogo falha",
         falhar,
         {"mensagem: Erro (Exibir_FormFiltroEspecialOpcoesCombinadas): falha ao mostrar", "aguarde", "fim aguarde"}},
    };
    for (const auto& c : cheias) {
        SCOPED_TRACE(c.nome);
        listaAnterior();
        Roteiros roteiros({c.roteiro});
        QTest::mouseClick(botao5(), Qt::LeftButton);
        EXPECT_EQ(visao(), todos);
        EXPECT_EQ(produtos().indexOrd(), ordem("22"));
        EXPECT_EQ(produtos().queryText(), "DESCRICAO = ''");
        EXPECT_TRUE(principal().ListaProdutosAtual->FiltroAtivo());
        EXPECT_EQ(foco(), principal().DBGridProdutos);
        EXPECT_EQ(capturadas.registro, c.registro);
    }

    const struct {
        const char* nome;
        std::function<void(QDialog&)> roteiro;
        QStringList registro;
    } nadaMuda[] = {
        {"cancelado",
         [](QDialog& d) {
             auto& f = static_cast<Dialogo&>(d);
             QTest::keyClicks(f.EditProdutoDescricao, "A");
             QTest::mouseClick(f.BitBtnCancelar, Qt::LeftButton);
         },
         {}},
        {"texto com os três delimitadores",
         [](QDialog& d) {
             auto& f = static_cast<Dialogo&>(d);
             f.EditProdutoApresentacao->setText("1'2\"3]");
             f.RadioGroupProdutosFracionados->setItemIndex(1);
             QTest::mouseClick(f.BitBtnPesquisar, Qt::LeftButton);
         },
         {"beep",
          "mensagem: ATENÇÃO!!! O texto informado em [PRODUTO - APRESENTAÇÃO] não pode conter ao mesmo tempo os "
          "caracteres ' \" e ]. Por favor verifique os parâmetros informados."}},
    };
    for (const auto& c : nadaMuda) {
        SCOPED_TRACE(c.nome);
        listaAnterior();
        // The view and query are taken after the reset, so the comparison shows that the dialog
        // changed nothing.
        const std::set<uint32_t> antes = visao();
        const std::string consulta = produtos().queryText();
        Roteiros roteiros({c.roteiro});
        QTest::mouseClick(botao5(), Qt::LeftButton);
        EXPECT_EQ(visao(), antes);
        EXPECT_EQ(produtos().indexOrd(), ordem("9"));
        EXPECT_EQ(produtos().queryText(), consulta);
        EXPECT_FALSE(principal().ListaProdutosAtual->FiltroAtivo());
        EXPECT_EQ(capturadas.registro, c.registro);
    }
}

TEST_F(FiltroCombinadoTeste, AltFiveOpensTheDialog) {
    Roteiros roteiros({[](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }});
    listaAnterior();
    // Sent to the grid, showing that the shortcut works from the product list.
    QTest::keyClick(principal().DBGridProdutos, Qt::Key_5, Qt::AltModifier);
    // An accelerator presses its button with a short animation before the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return roteiros.aberturas == 1; }));
    // Esc cancels, so the order set by `listaAnterior` is still in place.
    EXPECT_EQ(produtos().indexOrd(), ordem("9"));
}
