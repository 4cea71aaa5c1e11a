// The main window's widgets and layout: menu, edition panel, the four pages, banners and footer.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/CliqueFigura.h"
#include "app/FaixaSiteImpressao.h"
#include "app/PainelPublicidade.h"
#include "app/UnitPrincipal.h"
#include "calculator/UnitCalcVeltranos.h"
#include "export/PaginaExportacao.h"
#include "imagens/FigurasPrograma.h"
#include "lista/ListaProdutos.h"
#include "pricing/FrameDetalheProduto.h"
#include "report/PaginaImpressao.h"
#include "search/FiltrosRapidos.h"
#include "search/ModeloGradeProdutos.h"
#include "search/PesquisaProdutos.h"
#include "settings/PaginaConfiguracao.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"

namespace {

// Makes a fixed-height container whose content callers add later. Because the height is fixed, the
// product grid, added with stretch 1, is the only part of the visualisation page that grows.
QWidget* area(const QString& nome, int altura, QWidget* pai) {
    auto* w = new QWidget(pai);
    w->setObjectName(nome);
    w->setFixedHeight(altura);
    return w;
}

}  // namespace

// The order matters. The menu comes first because the final window size adds its height. The four
// pages exist before montarPaginaVisualizacao and montarPublicidadeERodape put widgets into them.
// The banner column exists before it is added to the middle row.
void TFormPrincipal::montar() {
    montarMenu();

    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("AreaCliente"));
    // The client area's size is fixed. The children below share its 712 pixels of height and 1008
    // of width.
    cliente->setFixedSize(1008, 712);
    corFundo(cliente, paleta::Prata);
    setCentralWidget(cliente);

    PanelEdicaoAtual = new QLabel(cliente);
    PanelEdicaoAtual->setObjectName(QStringLiteral("PanelEdicaoAtual"));
    PanelEdicaoAtual->setFixedHeight(24);
    PanelEdicaoAtual->setAlignment(Qt::AlignCenter);
    PanelEdicaoAtual->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont arial(QStringLiteral("Arial"), 11);
    arial.setBold(true);
    PanelEdicaoAtual->setFont(arial);
    QPalette grena = PanelEdicaoAtual->palette();
    grena.setColor(QPalette::WindowText, paleta::Grena);
    PanelEdicaoAtual->setPalette(grena);

    // 892 of the 1008 pixels go to the pages. The remaining 116 are the banner column's fixed
    // width: 892 + 116 = 1008.
    PageControlPrincipal = new QTabWidget(cliente);
    PageControlPrincipal->setObjectName(QStringLiteral("PageControlPrincipal"));
    PageControlPrincipal->setFixedWidth(892);
    // The pages are created without a parent; addTab below reparents them into the tab widget.
    TabSheetVisualizacao = new QWidget;
    TabSheetExportarPrecos = new QWidget;
    TabSheetImpressao = new QWidget;
    TabSheetConfiguracao = new QWidget;
    const std::pair<QWidget*, const char*> paginas[] = {
        {TabSheetVisualizacao, "TabSheetVisualizacao"},
        {TabSheetExportarPrecos, "TabSheetExportarPrecos"},
        {TabSheetImpressao, "TabSheetImpressao"},
        {TabSheetConfiguracao, "TabSheetConfiguracao"},
    };
    const QString titulos[] = {QStringLiteral("< F2 - Visualização >"), QStringLiteral("< F3 - Exportar Preços >"),
                               QStringLiteral("< F4 - Impressão >"), QStringLiteral("< F11 - Configuração >")};
    // The array order is the tab index (0 visualisation, 1 export, 2 print, 3 configuration).
    // MudarPagina and the menu actions rely on these same numbers.
    for (int i = 0; i < 4; ++i) {
        paginas[i].first->setObjectName(QLatin1String(paginas[i].second));
        PageControlPrincipal->addTab(paginas[i].first, titulos[i]);
    }
    montarPaginaVisualizacao();
    PaginaConfiguracaoIcms = new PaginaConfiguracao(OpcoesIcmsLinhas, dados_, TabSheetConfiguracao);
    PaginaExportacaoPrecos = new PaginaExportacao(OpcoesIcmsLinhas, dados_, TabSheetExportarPrecos);
    // When configuration finishes, the window returns to the first page, the product list.
    connect(PaginaConfiguracaoIcms, &PaginaConfiguracao::configuracaoFinalizada, this, [this] { MudarPagina(0); });
    // currentChanged fires for clicks on a tab and for programmatic changes of the current page
    // alike.
    connect(PageControlPrincipal, &QTabWidget::currentChanged, this, [this](int indice) { abaEscolhida(indice); });

    // This runs after the pages exist because it also fills TabSheetImpressao, using
    // ListaProdutosAtual.
    montarPublicidadeERodape(cliente);

    auto* meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    meio->addWidget(PageControlPrincipal);
    meio->addWidget(PanelPublicidade);
    auto* coluna = new QVBoxLayout(cliente);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(PanelEdicaoAtual);
    // With stretch 1 the middle row takes the height left by the 24-pixel edition panel and the
    // 26-pixel footer: 712 - 24 - 26 = 662.
    coluna->addLayout(meio, 1);
    coluna->addWidget(PanelRodape);

    // The client area is 1008 x 712 below the menu, and the window keeps that size.
    setFixedSize(1008, 712 + MainMenu1->sizeHint().height());
    centralizarNaTela(this);

}

void TFormPrincipal::montarPublicidadeERodape(QWidget* cliente) {
    // The three sources are lambdas, so the banner column reads the folder, document and prefix at
    // the moment of each click. When there is no data module, the machine prefix is empty.
    PanelPublicidade = new PainelPublicidade(
        {[this] { return pastaPrograma(); }, [this] { return fCNPJClickConfig; },
         [this] {
             const TDataModuleZovBalanco* dm = dados();
             return dm ? dm->prefixoMaquina() : QString();
         }},
        cliente);

    PanelRodape = new QFrame(cliente);
    PanelRodape->setObjectName(QStringLiteral("PanelRodape"));
    PanelRodape->setFixedHeight(26);
    corFundo(PanelRodape, paleta::AzulCeu);
    const QString dica = QStringLiteral("Acesse VELTRANOS na Internet: Site, Blog, Facebook.");
    PanelRodape->setToolTip(dica);
    // A click on the footer's picture does nothing.
    ImageRodape = new QLabel(PanelRodape);
    ImageRodape->setObjectName(QStringLiteral("ImageRodape"));
    ImageRodape->setPixmap(QPixmap::fromImage(figuraRodape()));
    ImageRodape->setToolTip(dica);
    ImageRodape->setAccessibleName(dica);
    auto* rodape = new QHBoxLayout(PanelRodape);
    rodape->setContentsMargins(0, 0, 0, 0);
    rodape->addWidget(ImageRodape, 0, Qt::AlignCenter);

    // The print page gets stretch 1, and the site strip keeps its own height beneath it.
    FaixaSite = new FaixaSiteImpressao(TabSheetImpressao);
    PaginaImpressaoLista = new PaginaImpressao(*ListaProdutosAtual, OpcoesIcmsLinhas, TabSheetImpressao);
    auto* impressao = new QVBoxLayout(TabSheetImpressao);
    impressao->addWidget(PaginaImpressaoLista, 1);
    impressao->addWidget(FaixaSite);
}

void TFormPrincipal::montarMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    // Each item is an action placed directly on the menu bar, with no submenu, so a single click
    // runs it.
    auto item = [this](const char* nome, const QString& texto, std::function<void()> acao) {
        QAction* a = MainMenu1->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, std::move(acao));
        return a;
    };
    MenuTelaInicial = item("MenuTelaInicial", QStringLiteral("< F2 - Tela inicial >"), [this] { MudarPagina(0); });
    MenuExportarPrecos =
        item("MenuExportarPrecos", QStringLiteral("< F3 - Exportar Preços >"), [this] { MudarPagina(1); });
    // The export entry is hidden from the menu, but its tab stays in the tab widget.
    MenuExportarPrecos->setVisible(false);
    MenuImpressao = item("MenuImpressao", QStringLiteral("< F4 - Impressão >"), [this] { MudarPagina(2); });
    MenuConfiguracao = item("MenuConfiguracao", QStringLiteral("< F11 - Configuração >"), [this] { MudarPagina(3); });
    // close() goes through the window's normal close handling rather than ending the program
    // directly.
    MenuSair = item("MenuSair", QStringLiteral("< F12 - Sair >"), [this] { close(); });
    MenuSobre = item("MenuSobre", QStringLiteral("< Sobre >"), [this] { ExibirSejaBemVindo(); });
    MenuSobre->setToolTip(QStringLiteral("Sobre o Guia Digital VELTRANOS"));
    MenuSobre->setStatusTip(MenuSobre->toolTip());
}

void TFormPrincipal::montarPaginaVisualizacao() {
    PanelDrogaria = new QLabel(QStringLiteral("RAZAO SOCIAL"), TabSheetVisualizacao);
    PanelDrogaria->setObjectName(QStringLiteral("PanelDrogaria"));
    PanelDrogaria->setFixedHeight(24);
    PanelDrogaria->setAlignment(Qt::AlignCenter);
    PanelDrogaria->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont negrito = PanelDrogaria->font();
    negrito.setBold(true);
    PanelDrogaria->setFont(negrito);

    AreaPesquisa = area(QStringLiteral("AreaPesquisa"), 96, TabSheetVisualizacao);
    // The grid gets a function rather than a table, so each time it needs the table it reads the
    // list's current one.
    DBGridProdutos = new GradeProdutos([this] { return ListaProdutosAtual->tabela(); }, TabSheetVisualizacao);
    DBGridProdutos->setAccessibleName(QStringLiteral("Lista de produtos"));
    DBGridProdutos->seguir(*ListaProdutosAtual);
    // A page counts as visible only while tab 0 is current. Search, filters and the rebuild
    // handler below all test this.
    const PaginaProdutos pagina{TabSheetVisualizacao, [this] { return PageControlPrincipal->currentIndex() == 0; }};
    // The attendant looks at the list after a search; after a rebuild, only where it is shown.
    connect(ListaProdutosAtual.get(), &ListaProdutos::pesquisaConcluida, DBGridProdutos,
            [this] { DBGridProdutos->setFocus(); });
    connect(ListaProdutosAtual.get(), &ListaProdutos::listaRefeita, DBGridProdutos, [this, pagina] {
        if (pagina.visivel()) DBGridProdutos->setFocus();
    });
    Pesquisa = new PesquisaProdutos(*ListaProdutosAtual, pagina, AreaPesquisa);
    // The key actions are only stored here; whatever reads acoesTeclas is what dispatches F5 to
    // F9.
    acoesTeclas.f6 = [this] { Pesquisa->AcaoF6(); };
    acoesTeclas.f7 = [this] { Pesquisa->AcaoF7(); };
    acoesTeclas.f8 = [this] { Pesquisa->AcaoF8(); };
    AreaDetalhe = area(QStringLiteral("AreaDetalhe"), 232, TabSheetVisualizacao);
    // The detail frame reads the table, the edition values and the ICMS options through callbacks
    // at use time. With no data module, it gets default-built ValoresEdicao.
    FrameDetalheProduto = instalarDetalheProduto(
        AreaDetalhe, {[this] { return ListaProdutosAtual->tabela(); },
                      [this] {
                          const TDataModuleZovBalanco* dm = dados();
                          return dm ? dm->edicao() : ValoresEdicao{};
                      },
                      [this] { return OpcoesIcmsLinhas; }});
    AreaCalculadora = area(QStringLiteral("AreaCalculadora"), 26, TabSheetVisualizacao);
    ImageManualCalculadora = new QLabel(AreaCalculadora);
    ImageManualCalculadora->setObjectName(QStringLiteral("ImageManualCalculadora"));
    ImageManualCalculadora->setPixmap(QPixmap::fromImage(figuraManual()));
    ImageManualCalculadora->setCursor(Qt::PointingHandCursor);
    ImageManualCalculadora->setToolTip(QStringLiteral("Manual do Calcula Receita VELTRANOS"));
    ImageManualCalculadora->setAccessibleName(ImageManualCalculadora->toolTip());
    aoClicar(ImageManualCalculadora, [this] { ImageManualCalculadoraClick(); });
    SpeedButtonCalculaReceita = new QToolButton(AreaCalculadora);
    SpeedButtonCalculaReceita->setObjectName(QStringLiteral("SpeedButtonCalculaReceita"));
    SpeedButtonCalculaReceita->setText(QStringLiteral("F5: Adicionar Medicamento ao Calcula VELTRANOS"));
    connect(SpeedButtonCalculaReceita, &QToolButton::clicked, this, [this] { AdicionarCalculaReceita(); });
    // F5 and the button share AdicionarCalculaReceita, so both add the same product in the same
    // way.
    acoesTeclas.f5 = [this] { AdicionarCalculaReceita(); };
    auto* calculadora = new QHBoxLayout(AreaCalculadora);
    calculadora->setContentsMargins(0, 0, 0, 0);
    calculadora->addStretch(1);
    calculadora->addWidget(SpeedButtonCalculaReceita);
    calculadora->addWidget(ImageManualCalculadora);
    AreaBotoesFiltro = area(QStringLiteral("AreaBotoesFiltro"), 64, TabSheetVisualizacao);
    BotoesFiltro = new FiltrosRapidos(*ListaProdutosAtual, pagina, AreaBotoesFiltro);
    acoesTeclas.f9 = [this] { BotoesFiltro->AcaoF9(); };
    // The filter bar's request opens the recipe calculator on the current data module, with this
    // window as its parent.
    connect(BotoesFiltro, &FiltrosRapidos::calculaReceitaSolicitada, this, [this] { Exibir_FormCalculaReceita(dados(), false, this); });

    // The fixed heights (24, 96, 232, 26 and 64) plus margins and spacing are subtracted first;
    // the grid, with stretch 1, gets whatever height remains.
    auto* coluna = new QVBoxLayout(TabSheetVisualizacao);
    coluna->setContentsMargins(2, 2, 2, 2);
    coluna->setSpacing(2);
    coluna->addWidget(PanelDrogaria);
    coluna->addWidget(AreaPesquisa);
    coluna->addWidget(DBGridProdutos, 1);
    coluna->addWidget(AreaDetalhe);
    coluna->addWidget(AreaCalculadora);
    coluna->addWidget(AreaBotoesFiltro);
}
