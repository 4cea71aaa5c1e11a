/*
 * Builds the search strip that sits under the product grid and wires it to the product list. The
 * constructor runs montar first, which creates every control: a centred title, two tabs holding
 * four search boxes, three clickable key labels and a two-part "generic" hint. Then ligar connects
 * those controls. Enter in a box runs that box's search on the list, typing in the description box
 * runs the incremental seek, and a switch of tab by the user enters that tab's first box. An
 * application-wide focus watch shows the hint and repaints the window when focus leaves the page.
 * The F6/F7/F8 actions do nothing unless the page is visible.
 */
#include "search/PesquisaProdutos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "lista/OperacaoPesquisa.h"
#include "search/ControlesPesquisa.h"
#include "search/PesquisaPrincipioAtivoParcial.h"
#include "ui/Estilo.h"

// montar must run before ligar, because ligar connects to the widgets that montar creates.
PesquisaProdutos::PesquisaProdutos(ListaProdutos& lista, PaginaProdutos pagina, QWidget* area)
    : QWidget(area), lista_(lista), pagina_(std::move(pagina)) {
    setObjectName(QStringLiteral("PesquisaProdutos"));
    montar(area);
    ligar();
}

// The focus handler touches the hint labels, which are children deleted by ~QWidget. Qt's own
// disconnect through the context object only happens later, in ~QObject, so a focus change during
// teardown could otherwise reach deleted labels.
PesquisaProdutos::~PesquisaProdutos() { disconnect(focoNaJanela_); }

void PesquisaProdutos::montar(QWidget* area) {
    // This widget fills `area` edge to edge through a new layout. `area` must not already have a
    // layout, or Qt refuses to install this one.
    auto* preencher = new QVBoxLayout(area);
    preencher->setContentsMargins(0, 0, 0, 0);
    preencher->addWidget(this);

    LabelPesquisar = new QLabel(QStringLiteral("<< ---------------------------------------------------   PESQUISAR    "
                                               "--------------------------------------------------- >>"),
                                this);
    LabelPesquisar->setObjectName(QStringLiteral("LabelPesquisar"));
    LabelPesquisar->setAlignment(Qt::AlignCenter);
    // One bold font is shared by the title and, through montarTeclasEDicas, by the key labels.
    QFont negrito = LabelPesquisar->font();
    negrito.setBold(true);
    LabelPesquisar->setFont(negrito);

    montarAbas();
    // The tabs must exist before this point, because the row below places PageControlFiltrar to
    // the left of the key column.
    QVBoxLayout* lado = montarTeclasEDicas(negrito);

    auto* abaixo = new QHBoxLayout;
    abaixo->setContentsMargins(0, 0, 0, 0);
    abaixo->addWidget(PageControlFiltrar);
    abaixo->addSpacing(8);
    // A stretch of 1 gives the key-and-hint column all the spare width, so the tabs keep their
    // natural size.
    abaixo->addLayout(lado, 1);
    auto* tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(0);
    tudo->addWidget(LabelPesquisar);
    tudo->addLayout(abaixo, 1);
}

void PesquisaProdutos::montarAbas() {
    PageControlFiltrar = new QTabWidget(this);
    PageControlFiltrar->setObjectName(QStringLiteral("PageControlFiltrar"));
    TabSheetPesquisaPrincipal = new QWidget;
    TabSheetPesquisaPrincipal->setObjectName(QStringLiteral("TabSheetPesquisaPrincipal"));
    TabSheetPesquisaAuxiliar = new QWidget;
    TabSheetPesquisaAuxiliar->setObjectName(QStringLiteral("TabSheetPesquisaAuxiliar"));
    PageControlFiltrar->addTab(TabSheetPesquisaPrincipal, QStringLiteral("[ Pesquisa &Principal ]"));
    PageControlFiltrar->addTab(TabSheetPesquisaAuxiliar, QStringLiteral("[ Pesquisa &Auxiliar ]"));

    // Each box under its label, as one column.
    auto coluna = [](CaixaPesquisa* caixa, const QString& rotulo, int largura) {
        // The label takes the box's parent, so it lands on the same tab. Because the box is its
        // buddy, the "&P" mnemonic in "&Princípio Ativo" moves focus to the box.
        auto* titulo = new QLabel(rotulo, caixa->parentWidget());
        titulo->setBuddy(caixa);
        caixa->setFixedWidth(largura);
        auto* l = new QVBoxLayout;
        l->setSpacing(1);
        l->addWidget(titulo);
        l->addWidget(caixa);
        return l;
    };
    LabeledEditDescricaoProduto =
        new CaixaPesquisa(QStringLiteral("LabeledEditDescricaoProduto"), 35, TabSheetPesquisaPrincipal);
    LabeledEditCodigoDeBarrasProduto =
        new CaixaPesquisa(QStringLiteral("LabeledEditCodigoDeBarrasProduto"), 14, TabSheetPesquisaPrincipal);
    LabeledEditPrincipioAtivoNome =
        new CaixaPesquisa(QStringLiteral("LabeledEditPrincipioAtivoNome"), 35, TabSheetPesquisaPrincipal);
    auto* principal = new QHBoxLayout(TabSheetPesquisaPrincipal);
    principal->setContentsMargins(4, 2, 4, 2);
    principal->addLayout(coluna(LabeledEditDescricaoProduto, QStringLiteral("Descrição:"), 210));
    principal->addLayout(coluna(LabeledEditCodigoDeBarrasProduto, QStringLiteral("Código de Barras:"), 120));
    principal->addLayout(coluna(LabeledEditPrincipioAtivoNome, QStringLiteral("&Princípio Ativo"), 190));
    principal->addStretch();
    // Tab goes left to right across the main tab's three boxes, matching their layout order.
    QWidget::setTabOrder(LabeledEditDescricaoProduto, LabeledEditCodigoDeBarrasProduto);
    QWidget::setTabOrder(LabeledEditCodigoDeBarrasProduto, LabeledEditPrincipioAtivoNome);

    LabeledEditCodigoProduto =
        new CaixaPesquisa(QStringLiteral("LabeledEditCodigoProduto"), 6, TabSheetPesquisaAuxiliar);
    auto* auxiliar = new QHBoxLayout(TabSheetPesquisaAuxiliar);
    auxiliar->setContentsMargins(4, 2, 4, 2);
    auxiliar->addLayout(coluna(LabeledEditCodigoProduto,
                               QStringLiteral("Código do Produto na Revista (ou arquivo) VELTRANOS Corvan:"), 80));
    auxiliar->addStretch();
}

QVBoxLayout* PesquisaProdutos::montarTeclasEDicas(const QFont& negrito) {
    LabelF6Descricao =
        new RotuloClicavel(QStringLiteral("LabelF6Descricao"), QStringLiteral("F6: por Descrição"), this);
    LabelF7CodigoDeBarras =
        new RotuloClicavel(QStringLiteral("LabelF7CodigoDeBarras"), QStringLiteral("F7: por Código de Barras"), this);
    LabelF8ListarTodos = new RotuloClicavel(QStringLiteral("LabelF8ListarTodos"),
                                            QStringLiteral("F8: Listar TODOS os Produtos (Limpar Filtro)"), this);
    for (QLabel* rotulo : {LabelF6Descricao, LabelF7CodigoDeBarras, LabelF8ListarTodos}) {
        rotulo->setFont(negrito);
        QPalette azul = rotulo->palette();
        azul.setColor(QPalette::WindowText, QColor(0, 0, 128));
        rotulo->setPalette(azul);
    }

    LabelDicaGenerico = new QLabel(QStringLiteral("p/ GENÉRICO, iniciar Descrição com: "), this);
    LabelDicaGenerico->setObjectName(QStringLiteral("LabelDicaGenerico"));
    LabelDicaAsteriscos = new QLabel(QStringLiteral("**"), this);
    LabelDicaAsteriscos->setObjectName(QStringLiteral("LabelDicaAsteriscos"));
    QFont grande = negrito;
    grande.setPointSize(20);
    LabelDicaAsteriscos->setFont(grande);
    QPalette vermelho = LabelDicaAsteriscos->palette();
    vermelho.setColor(QPalette::WindowText, QColor(192, 0, 0));
    LabelDicaAsteriscos->setPalette(vermelho);
    // The hint keeps its room while hidden, so nothing beside it moves when it shows.
    for (QLabel* dica : {LabelDicaGenerico, LabelDicaAsteriscos}) {
        manterLugar(dica);
        dica->hide();
    }

    auto* teclas = new QHBoxLayout;
    teclas->addWidget(LabelF6Descricao);
    teclas->addSpacing(16);
    teclas->addWidget(LabelF7CodigoDeBarras);
    teclas->addStretch();
    auto* dica = new QHBoxLayout;
    dica->addWidget(LabelDicaGenerico);
    dica->addWidget(LabelDicaAsteriscos);
    dica->addStretch();
    auto* lado = new QVBoxLayout;
    lado->setSpacing(0);
    lado->addLayout(teclas);
    lado->addWidget(LabelF8ListarTodos);
    lado->addLayout(dica);
    lado->addStretch();
    return lado;
}

void PesquisaProdutos::ligar() {
    // Each box is paired with its search. Only the ingredient box uses a free function, the one
    // that can offer the partial lookup. Every box binds as a QLineEdit&, since CaixaPesquisa is
    // connected as a QLineEdit below.
    const std::pair<CaixaPesquisa*, std::function<void(ListaProdutos&, CaixaPesquisa&)>> pesquisas[] = {
        {LabeledEditDescricaoProduto, [](ListaProdutos& l, CaixaPesquisa& c) { l.PesquisarDescricao(c.text()); }},
        {LabeledEditCodigoDeBarrasProduto,
         [](ListaProdutos& l, CaixaPesquisa& c) { l.PesquisarCodigoDeBarras(c.text()); }},
        {LabeledEditPrincipioAtivoNome, &PesquisarPrincipioAtivoOuOferecerParcial},
        {LabeledEditCodigoProduto, [](ListaProdutos& l, CaixaPesquisa& c) { l.PesquisarCodigoProduto(c.text()); }},
    };
    for (const auto& [caixa, pesquisa] : pesquisas) {
        // The box and the search are copied into the lambda because the array is gone once ligar
        // returns. Only the list is held by reference.
        connect(caixa, &QLineEdit::returnPressed, this, [&lista = lista_, caixa = caixa, pesquisa = pesquisa] {
            relatandoErro([&] { pesquisa(lista, *caixa); });
        });
        // Every box starts empty when entered; for the description that also runs the (idle) seek.
        connect(caixa, &CaixaPesquisa::entrou, caixa, &QLineEdit::clear);
    }
    // The seek runs on every change, including the clear done when the box is entered, so an
    // emptied box also seeks with an empty text.
    connect(LabeledEditDescricaoProduto, &QLineEdit::textChanged, this,
            [this](const QString& texto) { relatandoErro([&] { lista_.BuscaIncrementalDescricao(texto); }); });
    // currentChanged carries the new tab's index: 0 enters the description box, and any other
    // index enters the product-code box.
    connect(PageControlFiltrar, &QTabWidget::currentChanged, this, [this](int aba) {
        // Set only by selecionarAbaPrincipal, so that F6/F7 can enter their own box without this
        // handler first entering the description box.
        if (trocandoAbaPorCodigo_) return;
        (aba == 0 ? LabeledEditDescricaoProduto : LabeledEditCodigoProduto)->entrar();
    });

    connect(LabelF6Descricao, &RotuloClicavel::clicado, this, &PesquisaProdutos::AcaoF6);
    connect(LabelF7CodigoDeBarras, &RotuloClicavel::clicado, this, &PesquisaProdutos::AcaoF7);
    connect(LabelF8ListarTodos, &RotuloClicavel::clicado, this, &PesquisaProdutos::AcaoF8);

    // The handle is kept so the destructor can cut this connection before the labels it touches
    // are deleted.
    focoNaJanela_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        // The generic hint shows exactly while the description box has the focus, however the
        // focus came or went (a message box over the window takes it too).
        const bool naDescricao = agora == LabeledEditDescricaoProduto;
        LabelDicaGenerico->setVisible(naDescricao);
        LabelDicaAsteriscos->setVisible(naDescricao);
        // Leaving the page for another control of the window repaints it before whatever comes
        // next. A null target is the window losing its activation (or closing), which is no exit.
        QWidget* pagina = pagina_.widget;
        // The exit test needs a known page, a non-null focus on both sides, the old focus inside
        // the page and the new focus outside it. For example, a move from the description box to a
        // control elsewhere on the window passes; a move between two boxes does not.
        if (!pagina || !antes || !agora || !pagina->isAncestorOf(antes) || pagina->isAncestorOf(agora)) return;
        QWidget* janela = pagina->window();
        // Focus that moves to another top-level window, or to a hidden one, skips the repaint.
        if (agora->window() != janela || !janela->isVisible()) return;
        janela->repaint();
        // Events already queued are handled here, before control returns to whatever moved the
        // focus.
        QCoreApplication::processEvents();
    });
}

void PesquisaProdutos::selecionarAbaPrincipal() {
    // setCurrentIndex emits currentChanged synchronously on this thread, so the flag is already
    // set when the handler runs. If tab 0 is already current, no signal is sent at all.
    trocandoAbaPorCodigo_ = true;
    PageControlFiltrar->setCurrentIndex(0);
    trocandoAbaPorCodigo_ = false;
}

void PesquisaProdutos::AcaoF6() {
    // Keys pressed while another page is shown are ignored, because the key labels live on the
    // page even when it is hidden.
    if (!pagina_.visivel()) return;
    selecionarAbaPrincipal();
    LabeledEditDescricaoProduto->entrar();
}

void PesquisaProdutos::AcaoF7() {
    if (!pagina_.visivel()) return;
    selecionarAbaPrincipal();
    LabeledEditCodigoDeBarrasProduto->entrar();
}

void PesquisaProdutos::AcaoF8() {
    if (!pagina_.visivel()) return;
    // Lists every product, which clears the filter. Any error thrown by the list goes to the error
    // box through relatandoErro.
    relatandoErro([this] { lista_.MostrarProdutos(tmptTodos); });
}
