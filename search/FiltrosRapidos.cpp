/*
 * Builds the quick-filter panel and wires each button to an operation on the product list. The
 * constructor first lays the widgets into the host area, then connects them. The ingredient and
 * laboratory buttons ask for a code in a dialog, while the family buttons read the selected
 * product's ingredient. The filter handlers run inside relatandoErro, and both code filters end in
 * FiltrarPorCodigo, with a not-found message built from the code.
 */
#include "search/FiltrosRapidos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/OrdensIndice.h"
#include "data/UnitDMZovBalanco.h"
#include "search/FiltroCombinado.h"
#include "search/ModeloGradeProdutos.h"
#include "lista/OperacaoPesquisa.h"
#include "search/UnitLaboratorio.h"
#include "search/UnitPrincipioAtivo.h"

namespace {

// The family orders: all classes, reference and generic, reference, generic, similar.
const char* const kOrdemFamilia[] = {ordem::Familia, ordem::FamiliaReferenciaGenerico, ordem::FamiliaReferencia,
                                     ordem::FamiliaGenerico, ordem::FamiliaSimilar};

// Makes a text-only tool button that stretches across but keeps a fixed height, owned by `pai`;
// its object name matches the member that stores it.
QToolButton* botao(const char* nome, const QString& texto, const QString& dica, QWidget* pai) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}  // namespace

// montar must come before ligar, because ligar connects the button pointers that montar fills in.
FiltrosRapidos::FiltrosRapidos(ListaProdutos& lista, PaginaProdutos pagina, QWidget* area)
    : QWidget(area), lista_(lista), pagina_(std::move(pagina)) {
    setObjectName(QStringLiteral("FiltrosRapidos"));
    montar(area);
    ligar();
}

void FiltrosRapidos::montar(QWidget* area) {
    // The area gets a margin-free layout that holds only this widget, so the panel fills it.
    auto* preencher = new QVBoxLayout(area);
    preencher->setContentsMargins(0, 0, 0, 0);
    preencher->addWidget(this);

    SpeedButtonPrincipioAtivo = botao("SpeedButtonPrincipioAtivo", QStringLiteral("&1 - Filtrar Princípio Ativo"),
                                      QStringLiteral("[Alt + 1] - Filtrar por Princípio Ativo..."), this);
    SpeedButtonFiltrarLaboratorio =
        botao("SpeedButtonFiltrarLaboratorio", QStringLiteral("&2 - Filtrar Laboratório"),
              QStringLiteral("[Alt + 2] - Filtrar por Laboratório..."), this);
    SpeedButtonFiltrarProdutosIncluidos =
        botao("SpeedButtonFiltrarProdutosIncluidos", QStringLiteral("&3 - Filtrar Produtos Novos"),
              QStringLiteral("[Alt + 3] - Mostrar somente Produtos Incluídos na Edição atual..."), this);
    SpeedButtonFiltrarProdutosAlterados =
        botao("SpeedButtonFiltrarProdutosAlterados", QStringLiteral("&4 - Filtrar Produtos Alterados"),
              QStringLiteral("[Alt + 4] - Mostrar somente Produtos Alterados na Edição atual..."), this);
    SpeedButtonFiltroEspecial =
        botao("SpeedButtonFiltroEspecial", QStringLiteral("&5 - Combinar Filtros"),
              QStringLiteral("[Alt + 5] - Criar Filtro Especial utilizando opções combinadas..."), this);
    SpeedButtonCalculaReceitaVELTRANOS =
        botao("SpeedButtonCalculaReceitaVELTRANOS", QStringLiteral("&6 - Calcula VELTRANOS"),
              QStringLiteral("[Alt + 6] - Calcula Receita VELTRANOS"), this);

    GroupBoxMesmoPrincipioAtivo =
        new QGroupBox(QStringLiteral("<< Filtrar para o mesmo Princípio Ativo  >>"), this);
    GroupBoxMesmoPrincipioAtivo->setObjectName(QStringLiteral("GroupBoxMesmoPrincipioAtivo"));
    QWidget* g = GroupBoxMesmoPrincipioAtivo;
    SpeedButtonF9Genericos = botao("SpeedButtonF9Genericos", QStringLiteral("F9 - REFERÊNCIA, GENÉRICO e SIMILAR"),
                                   QStringLiteral("Troca na Prescrição: Referência, Genéricos e Similar"), g);
    SpeedButtonReferenciaGenerico =
        botao("SpeedButtonReferenciaGenerico", QStringLiteral("REFERÊNCIA e GENÉRICO"),
              QStringLiteral("Troca na Prescrição: SOMENTE Genéricos e Referência"), g);
    SpeedButtonSomenteReferencia = botao("SpeedButtonSomenteReferencia", QStringLiteral("Somente REFERÊNCIA"),
                                         QStringLiteral("Troca na Prescrição: SOMENTE Referência"), g);
    SpeedButtonSomenteGenerico = botao("SpeedButtonSomenteGenerico", QStringLiteral("Somente GENÉRICO"),
                                       QStringLiteral("Troca na Prescrição: SOMENTE Genéricos"), g);
    SpeedButtonSomenteSimilar = botao("SpeedButtonSomenteSimilar", QStringLiteral("Somente SIMILAR"),
                                      QStringLiteral("Troca na Prescrição: SOMENTE Similar"), g);

    auto* painel = new QGridLayout;
    painel->setSpacing(2);
    QToolButton* const ordemPainel[] = {SpeedButtonPrincipioAtivo,           SpeedButtonFiltrarLaboratorio,
                                        SpeedButtonFiltrarProdutosIncluidos, SpeedButtonFiltrarProdutosAlterados,
                                        SpeedButtonFiltroEspecial,           SpeedButtonCalculaReceitaVELTRANOS};
    // Buttons fill column by column, three to a column. Example: i = 4 goes to row 4 % 3 = 1,
    // column 4 / 3 = 1, so the first three buttons sit on the left and the last three on the
    // right.
    for (int i = 0; i < 6; ++i) painel->addWidget(ordemPainel[i], i % 3, i / 3);

    // Two rows: the wide choices above, the single classes below.
    auto* familia = new QGridLayout(GroupBoxMesmoPrincipioAtivo);
    familia->setContentsMargins(4, 2, 4, 2);
    familia->setSpacing(2);
    // The group uses six grid columns: each top button spans three, each bottom button spans two.
    familia->addWidget(SpeedButtonF9Genericos, 0, 0, 1, 3);
    familia->addWidget(SpeedButtonReferenciaGenerico, 0, 3, 1, 3);
    familia->addWidget(SpeedButtonSomenteReferencia, 1, 0, 1, 2);
    familia->addWidget(SpeedButtonSomenteGenerico, 1, 2, 1, 2);
    familia->addWidget(SpeedButtonSomenteSimilar, 1, 4, 1, 2);

    auto* tudo = new QHBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(6);
    tudo->addLayout(painel, 1);
    // The family group sits bottom-aligned beside the panel, and the panel takes any extra width
    // (stretch 1 against 0).
    tudo->addWidget(GroupBoxMesmoPrincipioAtivo, 0, Qt::AlignBottom);

    // The area was sized before its contents existed; the grid above gives up what is missing.
    const int altura = sizeHint().height();
    // Only a maximum below the hint triggers the change, so a taller area keeps its own height.
    // setFixedHeight pins both its minimum and maximum to the hint.
    if (area->maximumHeight() < altura) area->setFixedHeight(altura);
}

void FiltrosRapidos::ligar() {
    connect(SpeedButtonCalculaReceitaVELTRANOS, &QToolButton::clicked, this, &FiltrosRapidos::calculaReceitaSolicitada);
    // codigo starts at 0, so if the dialog leaves it unset, no filter runs.
    connect(SpeedButtonPrincipioAtivo, &QToolButton::clicked, this, [this] {
        int codigo = 0;
        QString nome;
        Exibir_FormPrincipioAtivo(lista_.dados(), codigo, nome);
        // The ingredient comes from the dialog, so usarAtual is false and the family is 0, all
        // classes.
        if (codigo != 0) relatandoErro([&] { FiltrarPrincipioAtivo(codigo, false, 0); });
    });
    connect(SpeedButtonFiltrarLaboratorio, &QToolButton::clicked, this, [this] {
        int codigo = 0;
        QString nome;
        Exibir_FormLaboratorio(lista_.dados(), codigo, nome);
        if (codigo != 0) relatandoErro([&] { FiltrarLaboratorio(codigo); });
    });
    // New and altered products are list modes of MostrarProdutos and need no dialog.
    connect(SpeedButtonFiltrarProdutosIncluidos, &QToolButton::clicked, this,
            [this] { relatandoErro([&] { lista_.MostrarProdutos(tmptProdutosIncluidos); }); });
    connect(SpeedButtonFiltrarProdutosAlterados, &QToolButton::clicked, this,
            [this] { relatandoErro([&] { lista_.MostrarProdutos(tmptProdutosAlterados); }); });
    connect(SpeedButtonFiltroEspecial, &QToolButton::clicked, this,
            [this] { relatandoErro([&] { FiltrarOpcoesCombinadas(lista_); }); });
    QToolButton* const familias[] = {SpeedButtonF9Genericos, SpeedButtonReferenciaGenerico,
                                     SpeedButtonSomenteReferencia, SpeedButtonSomenteGenerico,
                                     SpeedButtonSomenteSimilar};
    // Each lambda captures i by value. That index is both the button's place in familias and the
    // family number, so this array must stay in the order of kOrdemFamilia.
    for (int i = 0; i < 5; ++i)
        connect(familias[i], &QToolButton::clicked, this, [this, i] { FiltrarFamilia(i); });
}

void FiltrosRapidos::FiltrarFamilia(int familia) {
    // On a hidden page the click, or F9, does nothing, and relatandoErro is never entered.
    if (!pagina_.visivel()) return;
    relatandoErro([&] { FiltrarPrincipioAtivo(0, true, familia); });
}

void FiltrosRapidos::FiltrarPrincipioAtivo(int codigo, bool usarAtual, int familia) {
    xbase::Table* t = lista_.tabela();
    // The family range is checked before it indexes kOrdemFamilia; a closed table stops
    // everything.
    if (!t || familia < 0 || familia > 4) return;
    // Read before the order changes: the selected product's family includes the product itself.
    int principio = codigo;
    // An explicit code wins over the selected product. A recNo of 0 leaves the ingredient at 0,
    // and the call ends. Example: with codigo 0, usarAtual true and the cursor on a product whose
    // PRINCATIVO is 57, the list is narrowed to ingredient 57 in the family's order.
    if (principio == 0 && usarAtual && t->recNo() != 0) principio = static_cast<int>(t->fieldInt("PRINCATIVO"));
    if (principio == 0) return;

    // The five families differ only in the index order passed here; the field and the code are the
    // same.
    lista_.FiltrarPorCodigo(kOrdemFamilia[familia], "PRINCATIVO", principio,
            QStringLiteral("ATENÇÃO!!! Produto com Princípio Ativo não encontrado: [") + QString::number(principio) +
                QStringLiteral("]. Por favor verifique o Princípio Ativo informado."));
}

void FiltrosRapidos::FiltrarLaboratorio(int codigo) {
    // A laboratory code of 0 or a closed table does nothing. Otherwise the list is narrowed by
    // NR_LABOR in the laboratory order.
    if (!lista_.tabela() || codigo == 0) return;
    lista_.FiltrarPorCodigo(ordem::Laboratorio, "NR_LABOR", codigo,
            QStringLiteral("ATENÇÃO!!! Produto com Laboratório não encontrado: [") + QString::number(codigo) +
                QStringLiteral("]. Por favor verifique o Laboratório informado."));
}
