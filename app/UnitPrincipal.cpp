/*
 * Implements the main window. It owns the current product list, passes every key through an
 * application-wide event filter to page changes and F-key actions, and runs its start-up once, on
 * the first FormShow. Start-up wires the data module to the list and the detail panel, shows the
 * edition, and reads the company and ICMS settings. When a rate is missing, it sends the user to
 * the settings page. The window reaches the data module only through the AcessoDados function it
 * is given, so it works before the module exists. Page changes go through definirPagina and
 * MudarPagina, so the settings page can check and save before it is left.
 */
#include "app/UnitPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QWindow>

#include "data/Aguarde.h"
#include "data/IdentificacaoEmpresa.h"
#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "lista/ListaProdutos.h"
#include "pricing/FrameDetalheProduto.h"
#include "search/ModeloGradeProdutos.h"
#include "settings/PaginaConfiguracao.h"
#include "calculator/UnitCalcVeltranos.h"
#include "report/PaginaImpressao.h"
#include "app/ArquivoDoPrograma.h"
#include "app/EnterPressionaBotao.h"
#include "app/PainelPublicidade.h"
#include "app/UnitFormSejaBemVindo.h"
#include "imagens/ArquivosInstalacao.h"

// Points to the live window; set in the constructor and cleared only by that same window's
// destructor.
TFormPrincipal* FormPrincipal = nullptr;

TFormPrincipal::TFormPrincipal(AcessoDados dados, QWidget* parent)
    : QMainWindow(parent),
      dados_(dados ? std::move(dados) : semModuloDados) {
    FormPrincipal = this;
    // The list gets the same accessor and reads the module through it on each call.
    ListaProdutosAtual = std::make_unique<ListaProdutos>(dados_);
    IniciandoSistema = false;
    // The filter is parented to this window, so it is deleted with it.
    qApp->installEventFilter(new EnterPressionaBotao(this));
    setObjectName(QStringLiteral("FormPrincipal"));
    setWindowTitle(QStringLiteral("VELTRANOS Digital"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    montar();

    // Every key of the window passes here before its focused control.
    qApp->installEventFilter(this);
}

TFormPrincipal::~TFormPrincipal() {
    if (FormPrincipal == this) FormPrincipal = nullptr;
    // The panels hold the current product list, which goes with the window's members: they go first.
    delete centralWidget();
}

void TFormPrincipal::ligarDados() {
    TDataModuleZovBalanco* dm = dados();
    if (!dm) return;
    // The QPointer guards the callback: if the window is gone when the list moves, nothing runs.
    ListaProdutosAtual->acompanharMovimentos([eu = QPointer<TFormPrincipal>(this)] {
        if (eu) eu->AtualizarDadosProduto();
    });
    FrameDetalheProduto->acompanharMovimentos(*dm);
}

QString TFormPrincipal::pastaPrograma() const {
    const TDataModuleZovBalanco* dm = dados();
    // Without a data module, the program's folder is the executable's own folder.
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
    // There is no selection when there is no table, the cursor is on record 0 or the view is
    // empty; any one of these shows the message.
    if (!produtos || produtos->recNo() == 0 || produtos->viewSize() == 0) {
        mensagens().mensagem(QStringLiteral("Não há nenhum Medicamento selecionado!\n\rSelecione primeiro antes de "
                                            "adicionar ao Calcula Receita VELTRANOS!"));
        return;
    }
    // The prices go as the detail panel shows them, so the calculator row matches the screen.
    Exibir_FormCalculaReceita(dados(), true, this,
                              {FrameDetalheProduto->precoFabricanteMostrado(), FrameDetalheProduto->precoConsumidorMostrado()});
}

void TFormPrincipal::ExibirSejaBemVindo() {
    // Created once, as this window's child, and reused at each call.
    if (!FormSejaBemVindo) FormSejaBemVindo = new TFormSejaBemVindo(this);
    FormSejaBemVindo->Exibir();
}

void TFormPrincipal::FormShow() {
    // Only the first call does anything; later calls return at once.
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
        // Index 3 is the settings page, the same one F11 and MudarPagina open.
        definirPagina(3);
        // A failed read of the settings page stops the start-up here.
        if (!ConfigLeitura()) return;
        // Runs the entry step of page 3, which focuses its OK button.
        PageControlPrincipalChange();
    } else {
        if (TDataModuleZovBalanco* dm = dados()) dm->ExecutarAtualizarProdutos = true;
        AtualizarDadosProduto();
        // With both rates known, the first product's prices are shown and the grid takes the
        // focus.
        DBGridProdutos->setFocus();
    }
}

void TFormPrincipal::MostrarEdicaoAtual() {
    // Without a module, default edition values are shown.
    const ValoresEdicao edicao = dados() ? dados()->edicao() : ValoresEdicao{};
    const QString numeroMes = QString::number(edicao.NumeroEdicaoAtual) + " - " + edicao.MesEdicaoAtual;
    setWindowTitle(QStringLiteral("VELTRANOS Digital - Preços de Medicamentos - vrs. ") + QStringLiteral(EZOV_VERSAO) +
                   QStringLiteral(" - Edição: ") + numeroMes);
    // An edition numbered 5 for month "Maio" shows "Ed Atual: 5 - Maio".
    PanelEdicaoAtual->setText(QStringLiteral("Ed Atual: ") + numeroMes);
}

bool TFormPrincipal::LerEmpresa() {
    TDataModuleZovBalanco* dm = dados();
    // With no module there is nothing to read, and start-up goes on.
    if (!dm) return true;
    MostrarAguarde(QStringLiteral("Lendo as configurações... Aguarde..."));
    FechamentoAguarde fechamento;
    try {
        const ConfiguracaoFarmacia config = dm->LerConfiguracao();
        // A failed read of the settings page stops start-up before the company panel changes.
        if (!ConfigLeitura()) return false;
        // Without a company name the texts stay as they were, empty at the first start.
        if (config.temRazaoSocial()) {
            textoNomeFantasia_ = config.decifrado(&IdentificacaoFarmacia::nomeFantasia);
            const std::optional<DocumentoFarmacia> documento = config.documentoPreferindoCpf();
            // The formatted document goes to the panel, and its bare digits are kept in
            // fCNPJClickConfig.
            textoIdentificacao_ = documento ? documento->formatado : QString();
            if (documento) fCNPJClickConfig = documento->digitos;
        }
        // Also without a company name: the design caption "RAZAO SOCIAL" is no pharmacy's name.
        atualizarPainelDrogaria();
    } catch (const std::exception& e) {
        // The wait message closes first, so the error is not covered by it.
        FecharAguarde();
        mensagens().beep();
        mensagens().mensagem(QStringLiteral("Ocorreu um erro na validação das informações sobre a Empresa Usuária.\r\n"
                                            "Por favor entre em contato com a Revista VELTRANOS Corvan.\r\n"
                                            "O programa será finalizado.\r\n\r\n") +
                             QString::fromUtf8(e.what()));
        // close() still passes through closeEvent's question, but the requested end holds whatever
        // the answer.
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
    // abaEscolhida returns at once while this flag is set, so a page set by code skips the
    // tab-click path.
    trocandoPorCodigo_ = true;
    PageControlPrincipal->setCurrentIndex(indice);
    trocandoPorCodigo_ = false;
}

void TFormPrincipal::MudarPagina(int indice) {
    // Leaving the settings page checks and saves it before the next page is shown.
    if (indice != 3 && !PaginaConfiguracaoIcms->SairDaPagina()) return;
    definirPagina(indice);
    // The new page's entry step runs after it is shown.
    PageControlPrincipalChange();
}

void TFormPrincipal::abaEscolhida(int indice) {
    if (trocandoPorCodigo_) return;
    // A tab click has already changed the page: the settings' exit step runs with its page
    // still shown, and the new page follows only when the program goes on.
    if (indice != 3 && PaginaConfiguracaoIcms->visitaEmCurso()) {
        // Back to page 3, so the exit check runs with the settings visible. If the check refuses,
        // the settings page stays.
        definirPagina(3);
        if (!PaginaConfiguracaoIcms->SairDaPagina()) return;
        definirPagina(indice);
    }
    PageControlPrincipalChange();
}

void TFormPrincipal::PageControlPrincipalChange() {
    // Once the end is requested, the window closes instead of entering a page.
    if (mensagens().encerramentoSolicitado()) {
        close();
        return;
    }
    // The new page is drawn before its entry step runs.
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
    // Every close passes through this question, Esc, F12 and the failure paths of start-up
    // included.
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
    // Both checks above apply only to this window's own QWindow, so events for child widgets and
    // other windows pass unchanged.
    return QMainWindow::eventFilter(objeto, evento);
}

void TFormPrincipal::FormKeyDown(int tecla) {
    // F6 to F9 act only on the product page; F5 acts on every page.
    const bool naPrimeiraPagina = PageControlPrincipal->currentIndex() == 0;
    // An action left unset is skipped.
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
        // Esc and F12 both go through close(), so both ask for confirmation.
        case Qt::Key_Escape:
        case Qt::Key_F12:
            close();
            break;
        default:
            break;
    }
}
