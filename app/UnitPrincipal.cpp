#include "app/UnitPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "data/Aguarde.h"
#include "data/IdentificacaoEmpresa.h"
#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "lista/ListaProdutos.h"
#include "pricing/FrameDetalheProduto.h"
#include "search/ModeloGradeProdutos.h"
#include "search/PesquisaProdutos.h"
#include "search/FiltrosRapidos.h"
#include "settings/PaginaConfiguracao.h"
#include "export/PaginaExportacao.h"
#include "calculator/UnitCalcVeltranos.h"
#include "report/PaginaImpressao.h"
#include "app/ArquivoDoPrograma.h"
#include "app/CliqueFigura.h"
#include "app/EnterPressionaBotao.h"
#include "app/FaixaSiteImpressao.h"
#include "app/PainelPublicidade.h"
#include "app/UnitFormSejaBemVindo.h"
#include "imagens/ArquivosInstalacao.h"
#include "imagens/FigurasPrograma.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"

TFormPrincipal* FormPrincipal = nullptr;

namespace {

QWidget* area(const QString& nome, int altura, QWidget* pai) {
    auto* w = new QWidget(pai);
    w->setObjectName(nome);
    w->setFixedHeight(altura);
    return w;
}

}  // namespace

TFormPrincipal::TFormPrincipal(AcessoDados dados, QWidget* parent)
    : QMainWindow(parent),
      dados_(dados ? std::move(dados) : semModuloDados) {
    FormPrincipal = this;
    ListaProdutosAtual = std::make_unique<ListaProdutos>(dados_);
    IniciandoSistema = false;
    qApp->installEventFilter(new EnterPressionaBotao(this));
    setObjectName(QStringLiteral("FormPrincipal"));
    setWindowTitle(QStringLiteral("VELTRANOS Digital"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    montarMenu();

    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("AreaCliente"));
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

    PageControlPrincipal = new QTabWidget(cliente);
    PageControlPrincipal->setObjectName(QStringLiteral("PageControlPrincipal"));
    PageControlPrincipal->setFixedWidth(892);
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
    for (int i = 0; i < 4; ++i) {
        paginas[i].first->setObjectName(QLatin1String(paginas[i].second));
        PageControlPrincipal->addTab(paginas[i].first, titulos[i]);
    }
    montarPaginaVisualizacao();
    PaginaConfiguracaoIcms = new PaginaConfiguracao(OpcoesIcmsLinhas, dados_, TabSheetConfiguracao);
    PaginaExportacaoPrecos = new PaginaExportacao(OpcoesIcmsLinhas, dados_, TabSheetExportarPrecos);
    connect(PaginaConfiguracaoIcms, &PaginaConfiguracao::configuracaoFinalizada, this, [this] { MudarPagina(0); });
    connect(PageControlPrincipal, &QTabWidget::currentChanged, this, [this](int indice) {
        if (trocandoPorCodigo_) return;
        // A tab click has already changed the page: the settings' exit step runs with its page
        // still shown, and the new page follows only when the program goes on.
        if (indice != 3 && PaginaConfiguracaoIcms->visitaEmCurso()) {
            definirPagina(3);
            if (!PaginaConfiguracaoIcms->SairDaPagina()) return;
            definirPagina(indice);
        }
        PageControlPrincipalChange();
    });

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
    coluna->addLayout(meio, 1);
    coluna->addWidget(PanelRodape);

    // The client area is 1008 x 712 below the menu, and the window keeps that size.
    setFixedSize(1008, 712 + MainMenu1->sizeHint().height());
    centralizarNaTela(this);

    // Every key of the window passes here before its focused control.
    qApp->installEventFilter(this);
}

TFormPrincipal::~TFormPrincipal() {
    if (FormPrincipal == this) FormPrincipal = nullptr;
    // The panels hold the current product list, which goes with the window's members: they go first.
    delete centralWidget();
}

void TFormPrincipal::montarPublicidadeERodape(QWidget* cliente) {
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
    auto item = [this](const char* nome, const QString& texto, std::function<void()> acao) {
        QAction* a = MainMenu1->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, std::move(acao));
        return a;
    };
    MenuTelaInicial = item("MenuTelaInicial", QStringLiteral("< F2 - Tela inicial >"), [this] { MudarPagina(0); });
    MenuExportarPrecos =
        item("MenuExportarPrecos", QStringLiteral("< F3 - Exportar Preços >"), [this] { MudarPagina(1); });
    MenuExportarPrecos->setVisible(false);
    MenuImpressao = item("MenuImpressao", QStringLiteral("< F4 - Impressão >"), [this] { MudarPagina(2); });
    MenuConfiguracao = item("MenuConfiguracao", QStringLiteral("< F11 - Configuração >"), [this] { MudarPagina(3); });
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
    DBGridProdutos = new GradeProdutos([this] { return ListaProdutosAtual->tabela(); }, TabSheetVisualizacao);
    DBGridProdutos->setAccessibleName(QStringLiteral("Lista de produtos"));
    DBGridProdutos->seguir(*ListaProdutosAtual);
    const PaginaProdutos pagina{TabSheetVisualizacao, [this] { return PageControlPrincipal->currentIndex() == 0; }};
    // The attendant looks at the list after a search; after a rebuild, only where it is shown.
    connect(ListaProdutosAtual.get(), &ListaProdutos::pesquisaConcluida, DBGridProdutos,
            [this] { DBGridProdutos->setFocus(); });
    connect(ListaProdutosAtual.get(), &ListaProdutos::listaRefeita, DBGridProdutos, [this, pagina] {
        if (pagina.visivel()) DBGridProdutos->setFocus();
    });
    Pesquisa = new PesquisaProdutos(*ListaProdutosAtual, pagina, AreaPesquisa);
    acoesTeclas.f6 = [this] { Pesquisa->AcaoF6(); };
    acoesTeclas.f7 = [this] { Pesquisa->AcaoF7(); };
    acoesTeclas.f8 = [this] { Pesquisa->AcaoF8(); };
    AreaDetalhe = area(QStringLiteral("AreaDetalhe"), 232, TabSheetVisualizacao);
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
    acoesTeclas.f5 = [this] { AdicionarCalculaReceita(); };
    auto* calculadora = new QHBoxLayout(AreaCalculadora);
    calculadora->setContentsMargins(0, 0, 0, 0);
    calculadora->addStretch(1);
    calculadora->addWidget(SpeedButtonCalculaReceita);
    calculadora->addWidget(ImageManualCalculadora);
    AreaBotoesFiltro = area(QStringLiteral("AreaBotoesFiltro"), 64, TabSheetVisualizacao);
    BotoesFiltro = new FiltrosRapidos(*ListaProdutosAtual, pagina, AreaBotoesFiltro);
    acoesTeclas.f9 = [this] { BotoesFiltro->AcaoF9(); };
    connect(BotoesFiltro, &FiltrosRapidos::calculaReceitaSolicitada, this, [this] { Exibir_FormCalculaReceita(dados(), false, this); });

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

void TFormPrincipal::ligarDados() {
    TDataModuleZovBalanco* dm = dados();
    if (!dm) return;
    ListaProdutosAtual->acompanharMovimentos([eu = QPointer<TFormPrincipal>(this)] {
        if (eu) eu->AtualizarDadosProduto();
    });
    FrameDetalheProduto->acompanharMovimentos(*dm);
}

QString TFormPrincipal::pastaPrograma() const {
    const TDataModuleZovBalanco* dm = dados();
    return dm ? dm->pastaDados() : QCoreApplication::applicationDirPath();
}

void TFormPrincipal::AtualizarDadosProduto() { FrameDetalheProduto->AtualizarDadosProduto(); }

void TFormPrincipal::AtualizarPaginaImpressao() { PaginaImpressaoLista->AtualizarPaginaImpressao(); }

void TFormPrincipal::IniciarPublicidade() { PanelPublicidade->IniciarPublicidade(); }

void TFormPrincipal::ImageManualCalculadoraClick() {
    MostrarAguarde(QStringLiteral("Abrindo manual... Aguarde..."));
    FechamentoAguarde fechamento;
    abrirAvisando(arquivoDoPrograma(pastaPrograma(), QString::fromLatin1(kArquivoManualCalculadora)));
}

void TFormPrincipal::AdicionarCalculaReceita() {
    const xbase::Table* produtos = ListaProdutosAtual->tabela();
    if (!produtos || produtos->recNo() == 0 || produtos->viewSize() == 0) {
        mensagens().mensagem(QStringLiteral("Não há nenhum Medicamento selecionado!\n\rSelecione primeiro antes de "
                                            "adicionar ao Calcula Receita VELTRANOS!"));
        return;
    }
    Exibir_FormCalculaReceita(dados(), true, this,
                              {FrameDetalheProduto->precoFabricanteMostrado(), FrameDetalheProduto->precoConsumidorMostrado()});
}

void TFormPrincipal::ExibirSejaBemVindo() {
    if (!FormSejaBemVindo) FormSejaBemVindo = new TFormSejaBemVindo(this);
    FormSejaBemVindo->Exibir();
}

void TFormPrincipal::FormShow() {
    if (iniciada_) return;
    iniciada_ = true;
    ligarDados();

    // Banners, and the search state of a fresh start.
    IniciarPublicidade();
    ListaProdutosAtual->ZerarEstadoPesquisa();

    MostrarEdicaoAtual();

    // The product page first.
    definirPagina(0);

    // The company panel from the configuration table.
    if (!LerEmpresa()) return;

    // A failure of the data module's start-up ends the program here.
    if (mensagens().encerramentoSolicitado()) {
        close();
        return;
    }

    // The ICMS rates of both lines.
    if (!ConfigICMSLeitura()) return;

    // Without both rates, the prompt and the settings page; with them, the first product's prices.
    if (PercIcmsGenerico == -1 || PercIcmsFarma == -1) {
        mensagens().beep();
        mensagens().mensagem(
            QStringLiteral("ATENÇÃO!!!\n\r\n\rAtualize na tela seguinte as informações sobre\n\r"
                           "os percentuais de ICMS praticados em sua região."));
        definirPagina(3);
        if (!ConfigLeitura()) return;
        PageControlPrincipalChange();
    } else {
        if (TDataModuleZovBalanco* dm = dados()) dm->ExecutarAtualizarProdutos = true;
        AtualizarDadosProduto();
        DBGridProdutos->setFocus();
    }
}

void TFormPrincipal::MostrarEdicaoAtual() {
    const ValoresEdicao edicao = dados() ? dados()->edicao() : ValoresEdicao{};
    const QString numeroMes = QString::number(edicao.NumeroEdicaoAtual) + " - " + edicao.MesEdicaoAtual;
    setWindowTitle(QStringLiteral("VELTRANOS Digital - Preços de Medicamentos - vrs. ") + QStringLiteral(EZOV_VERSAO) +
                   QStringLiteral(" - Edição: ") + numeroMes);
    PanelEdicaoAtual->setText(QStringLiteral("Ed Atual: ") + numeroMes);
}

bool TFormPrincipal::LerEmpresa() {
    TDataModuleZovBalanco* dm = dados();
    if (!dm) return true;
    MostrarAguarde(QStringLiteral("Lendo as configurações... Aguarde..."));
    FechamentoAguarde fechamento;
    try {
        const ConfiguracaoFarmacia config = dm->LerConfiguracao();
        if (!ConfigLeitura()) return false;
        if (config.temRazaoSocial()) {
            textoNomeFantasia_ = config.decifrado(&IdentificacaoFarmacia::nomeFantasia);
            const std::optional<DocumentoFarmacia> documento = config.documentoPreferindoCpf();
            textoIdentificacao_ = documento ? documento->formatado : QString();
            if (documento) fCNPJClickConfig = documento->digitos;
        }
        // Also without a company name: the design caption "RAZAO SOCIAL" is no pharmacy's name.
        atualizarPainelDrogaria();
    } catch (const std::exception& e) {
        FecharAguarde();
        mensagens().beep();
        mensagens().mensagem(QStringLiteral("Ocorreu um erro na validação das informações sobre a Empresa Usuária.\r\n"
                                            "Por favor entre em contato com a Revista VELTRANOS Corvan.\r\n"
                                            "O programa será finalizado.\r\n\r\n") +
                             QString::fromUtf8(e.what()));
        mensagens().solicitarEncerramento();
        close();
        return false;
    }
    return true;
}

bool TFormPrincipal::ConfigICMSLeitura() { return PaginaConfiguracaoIcms->ConfigICMSLeitura(); }

bool TFormPrincipal::ConfigLeitura() { return PaginaConfiguracaoIcms->ConfigLeitura(); }

void TFormPrincipal::FocarBotaoOkConfiguracao() { PaginaConfiguracaoIcms->FocarBotaoOk(); }

void TFormPrincipal::atualizarPainelDrogaria() {
    PanelDrogaria->setText(juntarComTraco({textoNomeFantasia_, comRotulo("CNPJ: ", textoIdentificacao_)}));
}

void TFormPrincipal::definirPagina(int indice) {
    trocandoPorCodigo_ = true;
    PageControlPrincipal->setCurrentIndex(indice);
    trocandoPorCodigo_ = false;
}

void TFormPrincipal::MudarPagina(int indice) {
    // Leaving the settings page checks and saves it before the next page is shown.
    if (indice != 3 && !PaginaConfiguracaoIcms->SairDaPagina()) return;
    definirPagina(indice);
    PageControlPrincipalChange();
}

void TFormPrincipal::PageControlPrincipalChange() {
    if (mensagens().encerramentoSolicitado()) {
        close();
        return;
    }
    repaint();
    QCoreApplication::processEvents();
    switch (PageControlPrincipal->currentIndex()) {
        case 0:
            atualizarPainelDrogaria();
            AtualizarDadosProduto();
            DBGridProdutos->setFocus();
            break;
        case 2:
            AtualizarPaginaImpressao();
            break;
        case 3:
            FocarBotaoOkConfiguracao();
            break;
        default:  // page 1 handles its own entry
            break;
    }
}

void TFormPrincipal::closeEvent(QCloseEvent* evento) {
    if (mensagens().pergunta(QStringLiteral("Finalizar Revista Digital VELTRANOS"),
                             QStringLiteral("Deseja realmente sair da Revista Digital VELTRANOS?")))
        evento->accept();
    else
        evento->ignore();
}

bool TFormPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
    // A key or a click never acts on a catalogue replaced under the program.
    if ((evento->type() == QEvent::KeyPress || evento->type() == QEvent::MouseButtonPress) && objeto->isWindowType() &&
        objeto == windowHandle() && AntesDaAcao && !AntesDaAcao())
        return true;
    // A key reaches the window's own QWindow once, before Qt hands it to the focused control
    // (which still gets it: nothing is eaten here).
    if (evento->type() == QEvent::KeyPress && objeto->isWindowType() && objeto == windowHandle())
        FormKeyDown(static_cast<QKeyEvent*>(evento)->key());
    return QMainWindow::eventFilter(objeto, evento);
}

void TFormPrincipal::FormKeyDown(int tecla) {
    const bool naPrimeiraPagina = PageControlPrincipal->currentIndex() == 0;
    auto executar = [](const std::function<void()>& acao) {
        if (acao) acao();
    };
    switch (tecla) {
        case Qt::Key_F2:
            MudarPagina(0);
            break;
        case Qt::Key_F3:
            MudarPagina(1);
            break;
        case Qt::Key_F4:
            MudarPagina(2);
            break;
        case Qt::Key_F11:
            MudarPagina(3);
            break;
        case Qt::Key_F5:
            executar(acoesTeclas.f5);
            break;
        case Qt::Key_F6:
            if (naPrimeiraPagina) executar(acoesTeclas.f6);
            break;
        case Qt::Key_F7:
            if (naPrimeiraPagina) executar(acoesTeclas.f7);
            break;
        case Qt::Key_F8:
            if (naPrimeiraPagina) executar(acoesTeclas.f8);
            break;
        case Qt::Key_F9:
            if (naPrimeiraPagina) executar(acoesTeclas.f9);
            break;
        case Qt::Key_Escape:
        case Qt::Key_F12:
            close();
            break;
        default:
            break;
    }
}
