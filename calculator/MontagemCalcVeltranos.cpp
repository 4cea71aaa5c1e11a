// The calculator window's widgets and layout: the medicine grid, then one builder per group box.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "calculator/CamposCalculadora.h"
#include "calculator/ModeloReceita.h"
#include "calculator/UnitCalcVeltranos.h"
#include "ui/AjusteFonte.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"

namespace {

// With autoDefault off, the button cannot become the window's default, so pressing Enter in a
// field does not click it.
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// A labelled field of a group box's grid: the label names it for a screen reader.
QLineEdit* campo(const char* nome, const QString& rotulo, QGridLayout* grade, int linha, int col, QWidget* pai) {
    // The label goes in column `col` and the field in `col + 1`, so each field takes two grid
    // columns. This is why the totals use columns 0, 2 and 4.
    auto* r = new QLabel(rotulo, pai);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    r->setBuddy(e);
    grade->addWidget(r, linha, col);
    grade->addWidget(e, linha, col + 1);
    return e;
}

}  // namespace

void TFormCalculaReceita::montar() {
    // From top to bottom: the grid, then the information and negotiation boxes side by side with
    // widths in the ratio 3:2, then the totals box.
    auto* coluna = new QVBoxLayout(this);
    coluna->setSpacing(4);
    montarGrade(coluna);
    auto* paineis = new QHBoxLayout;
    paineis->addWidget(montarInformacoes(), 3);
    paineis->addWidget(montarNegociacao(), 2);
    coluna->addLayout(paineis);
    coluna->addWidget(montarTotalizacao());
}

void TFormCalculaReceita::montarGrade(QVBoxLayout* coluna) {
    auto* tituloGrade = new QLabel(
        QStringLiteral("<b>LISTA de MEDICAMENTOS da(s) RECEITA(S) do PACIENTE / COMPRADOR</b><br>"
                       "Em ordem alfabética de \"Medicamento\"; clique no título de uma coluna para ordenar por ela. "
                       "F5: + Medicamentos   F10: Finalizar"),
        this);
    tituloGrade->setObjectName(QStringLiteral("LabelListaMedicamentos"));
    // The model keeps a reference to the list's dataset, not a copy, so lista_ must outlive the
    // model this window parents.
    modelo_ = new ModeloReceita(lista_.medicamentos(), this);
    DBGridCP = new QTableView(this);
    DBGridCP->setObjectName(QStringLiteral("DBGridCP"));
    DBGridCP->setModel(modelo_);
    DBGridCP->setAccessibleName(QStringLiteral("Lista de medicamentos da receita"));
    // Cells are never edited in place; changes go through the negotiation fields.
    DBGridCP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridCP->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridCP->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of moving from cell to cell.
    DBGridCP->setTabKeyNavigation(false);
    DBGridCP->verticalHeader()->hide();
    // Row height is the font height plus 4 pixels.
    DBGridCP->verticalHeader()->setDefaultSectionSize(DBGridCP->fontMetrics().height() + 4);
    DBGridCP->horizontalHeader()->setSectionsClickable(true);
    DBGridCP->horizontalHeader()->setStretchLastSection(true);
    DBGridCP->setMinimumSize(980, 200);
    DBGridCP->setItemDelegate(new DelegadoTextoInteiro(DBGridCP));
    // Ten widths in kColunas order, from Medicamento to Princípio Ativo. The loop count must match
    // ModeloReceita's column count.
    const int larguras[] = {215, 125, 85, 100, 45, 100, 55, 100, 80, 110};
    for (int i = 0; i < 10; ++i) DBGridCP->setColumnWidth(i, larguras[i]);
    tituloGrade->setBuddy(DBGridCP);
    // A header click passes the column index to ordenarPorColuna.
    connect(DBGridCP->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ordenarPorColuna(c); });
    // setModel gives the view a new selection model, so this connection only works after that
    // call.
    connect(DBGridCP->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { linhaDaGradeEscolhida(atual); });
    coluna->addWidget(tituloGrade);
    coluna->addWidget(DBGridCP, 1);

    auto* sobGrade = new QHBoxLayout;
    LabelContador = new QLabel(QStringLiteral("Qtde:"), this);
    LabelContador->setObjectName(QStringLiteral("LabelContador"));
    negrito(LabelContador);
    // The button's text names Enter and F2, but only a click is connected here.
    BitBtnAlterar = botao("BitBtnAlterar", QStringLiteral("Enter ou F2: Alterar Qtde. ou Desconto"), this);
    BitBtnExcluir = botao("BitBtnExcluir", QStringLiteral("F3: Excluir Medicamento"), this);
    connect(BitBtnAlterar, &QPushButton::clicked, this, [this] { Editar(); });
    connect(BitBtnExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
    sobGrade->addWidget(LabelContador);
    sobGrade->addStretch(1);
    sobGrade->addWidget(BitBtnAlterar);
    sobGrade->addWidget(BitBtnExcluir);
    coluna->addLayout(sobGrade);
}

QGroupBox* TFormCalculaReceita::montarInformacoes() {
    GroupBoxInformacoes =
        new QGroupBox(QStringLiteral("INFORMAÇÕES sobre o MEDICAMENTO na Revista VELTRANOS"), this);
    GroupBoxInformacoes->setObjectName(QStringLiteral("GroupBoxInformacoes"));
    auto* info = new QGridLayout(GroupBoxInformacoes);
    info->setVerticalSpacing(2);
    QWidget* gi = GroupBoxInformacoes;
    DBEditDescricao = campo("DBEditDescricao", QStringLiteral("Medicamento"), info, 0, 0, gi);
    DBEditApresentacao = campo("DBEditApresentacao", QStringLiteral("Apresentação"), info, 1, 0, gi);
    DBEditPrincipioAtivo = campo("DBEditPrincipioAtivo", QStringLiteral("Princípio Ativo"), info, 2, 0, gi);
    DBEditLaboratorio = campo("DBEditLaboratorio", QStringLiteral("Laboratório"), info, 3, 0, gi);
    DBEditTipoMed = campo("DBEditTipoMed", QStringLiteral("Ref / Gen / Sim"), info, 4, 0, gi);
    DBEditMonLib = campo("DBEditMonLib", QStringLiteral("Mon / Lib"), info, 5, 0, gi);
    DBEditListaPni = campo("DBEditListaPni", QStringLiteral("Pos / Neg / Neutra"), info, 6, 0, gi);
    DBEditPrecoFab = campo("DBEditPrecoFab", QStringLiteral("Preço no Fabricante (R$)"), info, 7, 0, gi);
    DBEditPrecoPmc = campo("DBEditPrecoPmc", QStringLiteral("Preço Máximo ao Consumidor (R$)"), info, 8, 0, gi);
    // All nine information fields are read-only and are left out of the focus chain.
    for (QLineEdit* e : {DBEditDescricao, DBEditApresentacao, DBEditPrincipioAtivo, DBEditLaboratorio, DBEditTipoMed,
                         DBEditMonLib, DBEditListaPni, DBEditPrecoFab, DBEditPrecoPmc})
        somenteLeitura(e, true);
    for (QLineEdit* e : {DBEditPrecoFab, DBEditPrecoPmc}) {
        e->setAlignment(Qt::AlignRight);
        mostrarTextoInteiro(e);
    }
    GroupBoxInformacoes->setMinimumWidth(560);
    return GroupBoxInformacoes;
}

QGroupBox* TFormCalculaReceita::montarNegociacao() {
    GroupBoxNegociacao = new QGroupBox(QStringLiteral("NEGOCIAÇÃO do MEDICAMENTO"), this);
    GroupBoxNegociacao->setObjectName(QStringLiteral("GroupBoxNegociacao"));
    auto* neg = new QGridLayout(GroupBoxNegociacao);
    neg->setVerticalSpacing(2);
    QWidget* gn = GroupBoxNegociacao;
    DBEditPrecoUnit = campo("DBEditPrecoUnit", QStringLiteral("Preço Unitário (R$)"), neg, 0, 0, gn);
    DBEditQtde = campo("DBEditQtde", QStringLiteral("Qtde"), neg, 1, 0, gn);
    DBEditSubTotal = campo("DBEditSubTotal", QStringLiteral("Sub.Total (R$)"), neg, 2, 0, gn);
    DBEditDesconto = campo("DBEditDesconto", QStringLiteral("Desconto (%)"), neg, 3, 0, gn);
    DBEditDescValor = campo("DBEditDescValor", QStringLiteral("Desconto (R$)"), neg, 4, 0, gn);
    DBEditTotal = campo("DBEditTotal", QStringLiteral("Total (R$)"), neg, 5, 0, gn);
    // Only the three derived fields are read-only; price, quantity and discount stay typeable.
    for (QLineEdit* e : {DBEditSubTotal, DBEditDescValor, DBEditTotal}) somenteLeitura(e, true);
    for (QLineEdit* e : {DBEditPrecoUnit, DBEditQtde, DBEditSubTotal, DBEditDesconto, DBEditDescValor, DBEditTotal}) {
        e->setAlignment(Qt::AlignRight);
        // The window's event filter receives the keys of all six negotiation fields.
        e->installEventFilter(this);
        // Room for a row of hundreds of millions at the field's own size; wider amounts shrink.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-999.999.999,99")) + 12);
        mostrarTextoInteiro(e);
    }
    // textEdited fires only on the user's typing, not on setText, so filling the fields from code
    // does not start an edit.
    for (QLineEdit* e : {DBEditPrecoUnit, DBEditQtde, DBEditDesconto})
        connect(e, &QLineEdit::textEdited, this, [this] { entrarEmEdicao(); });
    LabelInformePreco = new QLabel(QStringLiteral("[Informe o preço de venda]"), gn);
    LabelInformePreco->setObjectName(QStringLiteral("LabelInformePreco"));
    LabelNotaPreco = new QLabel(gn);
    LabelNotaPreco->setObjectName(QStringLiteral("LabelNotaPreco"));
    // Both notes are bold, red and hidden at first.
    for (QLabel* l : {LabelInformePreco, LabelNotaPreco}) {
        negrito(l);
        corTexto(l, kVermelhoCalculadora);
        manterLugar(l);
        l->hide();
    }
    // The notes sit in column 2, beside the unit price and quantity rows.
    neg->addWidget(LabelInformePreco, 0, 2);
    neg->addWidget(LabelNotaPreco, 1, 2);
    BitBtnAtualizar = botao("BitBtnAtualizar", QStringLiteral("Atualizar Lista e Totais"), gn);
    connect(BitBtnAtualizar, &QPushButton::clicked, this, [this] { Atualizar(); });
    // The button spans the grid's three columns on the last row.
    neg->addWidget(BitBtnAtualizar, 6, 0, 1, 3);
    corFundo(GroupBoxNegociacao, paleta::Creme);
    return GroupBoxNegociacao;
}

QGroupBox* TFormCalculaReceita::montarTotalizacao() {
    GroupBoxTotalizacao =
        new QGroupBox(QStringLiteral("TOTALIZAÇÃO FINAL da(s) RECEITA(S) do PACIENTE / COMPRADOR"), this);
    GroupBoxTotalizacao->setObjectName(QStringLiteral("GroupBoxTotalizacao"));
    auto* tot = new QGridLayout(GroupBoxTotalizacao);
    QWidget* gt = GroupBoxTotalizacao;
    DBEditTotalSubTotal = campo("DBEditTotalSubTotal", QStringLiteral("Sub.Total (R$)"), tot, 0, 0, gt);
    // Column 2 is used because the subtotal and its label take columns 0 and 1; the total follows
    // at 4.
    DBEditDescontoFinal = campo("DBEditDescontoFinal", QStringLiteral("Desconto Final (R$)"), tot, 0, 2, gt);
    DBEditTotalFinal = campo("DBEditTotalFinal", QStringLiteral("Total (R$)"), tot, 0, 4, gt);
    for (QLineEdit* e : {DBEditTotalSubTotal, DBEditDescontoFinal, DBEditTotalFinal}) {
        e->setAlignment(Qt::AlignRight);
        negrito(e);
        mostrarTextoInteiro(e);
    }
    // Only the final discount stays typeable, and its keys pass through the window's event filter.
    somenteLeitura(DBEditTotalSubTotal, true);
    somenteLeitura(DBEditTotalFinal, true);
    DBEditDescontoFinal->installEventFilter(this);
    BitBtnMaisMedicamentos = botao("BitBtnMaisMedicamentos", QStringLiteral("F5: + MEDICAMENTOS"), gt);
    BitBtnFinalizar = botao("BitBtnFinalizar", QStringLiteral("<< F10: FINALIZAR >>"), gt);
    BitBtnDescontoFinal = botao("BitBtnDescontoFinal", QStringLiteral("F6: Desconto Final"), gt);
    // The "+ MEDICAMENTOS" button is connected to Fechar.
    connect(BitBtnMaisMedicamentos, &QPushButton::clicked, this, [this] { Fechar(); });
    connect(BitBtnFinalizar, &QPushButton::clicked, this, [this] { Finalizar(); });
    connect(BitBtnDescontoFinal, &QPushButton::clicked, this, [this] { FocarDescontoFinal(); });
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BitBtnDescontoFinal);
    botoes->addStretch(1);
    botoes->addWidget(BitBtnMaisMedicamentos);
    botoes->addWidget(BitBtnFinalizar);
    // The button row and the footer below span all six columns of the totals grid.
    tot->addLayout(botoes, 1, 0, 1, 6);
    LabelRodape = new QLabel(QStringLiteral("As informações do Calcula Receita VELTRANOS são somente para VISUALIZAÇÃO "
                                            "na TELA. Não é possível Imprimir ou Gravar/Recuperar o cálculo."),
                             gt);
    LabelRodape->setObjectName(QStringLiteral("LabelRodape"));
    LabelRodape->setWordWrap(true);
    corTexto(LabelRodape, paleta::Grena);
    tot->addWidget(LabelRodape, 2, 0, 1, 6);
    return GroupBoxTotalizacao;
}
