/*
 * Shows the report's pages in a modal preview window, and prints or saves them. FolhaNaTela
 * renders one page into an image at a pixels-per-millimetre scale and repaints from that image.
 * TFormVisualizacaoRelatorio holds the toolbar, the scroll area around the page and the zoom mode,
 * and every navigation or zoom change runs through irParaPagina or redesenhar, both of which end
 * in FolhaNaTela::mostrar. Printing and saving run their own passes through desenharPaginas and
 * gerarPdf, and each caught failure is shown through mensagemFalhaRelatorio.
 */
#include "report/VisualizacaoRelatorio.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "data/ServicoMensagens.h"
#include "report/FaixasRelatorio.h"
#include "report/UnitRelInventario.h"
#include "ui/DialogoModal.h"
#include "ui/Paleta.h"

namespace {

// Room around the page in the window, in pixels.
constexpr int kBorda = 12;

}  // namespace

// Puts the fixed advice about the default printer in front of the engine's error text.
QString mensagemFalhaRelatorio(const QString& erro) {
    return QStringLiteral("Não foi possível gerar o relatório! Verifique se há uma impressora instalada e definida "
                          "como PADRÃO neste computador. Mensagem: ") +
           erro;
}

FolhaNaTela::FolhaNaTela(TFormRelInventario& relatorio, QWidget* parent) : QWidget(parent), relatorio_(relatorio) {
    setObjectName(QStringLiteral("FolhaNaTela"));
}

// The page size at the current zoom plus kBorda on each side. For example, with a page 210 mm wide
// at 3 px/mm the hint is 630 + 24 = 654 px wide.
QSize FolhaNaTela::sizeHint() const {
    return QSize(qRound(faixas::kLarguraPagina * pixelsPorMm_) + 2 * kBorda,
                 qRound(faixas::kAlturaPagina * pixelsPorMm_) + 2 * kBorda);
}

void FolhaNaTela::mostrar(int pagina, double pixelsPorMm) {
    // Rendering is skipped only when the page and zoom are unchanged and a picture already exists,
    // so the first call always draws.
    if (pagina == pagina_ && pixelsPorMm == pixelsPorMm_ && !imagem_.isNull()) return;
    pagina_ = pagina;
    pixelsPorMm_ = pixelsPorMm;
    // Replaces the previous picture, sized from the page's millimetres times the zoom.
    imagem_ = QImage(qRound(faixas::kLarguraPagina * pixelsPorMm), qRound(faixas::kAlturaPagina * pixelsPorMm),
                     QImage::Format_RGB32);
    // Fonts keep their size in points: the picture's resolution is the zoom's.
    imagem_.setDotsPerMeterX(qRound(pixelsPorMm * 1000));
    imagem_.setDotsPerMeterY(qRound(pixelsPorMm * 1000));
    // A new RGB32 image holds undefined pixels, so it is filled white as the paper before the
    // report draws on it.
    imagem_.fill(Qt::white);
    try {
        // The painter lives inside the try, so it has ended before update() repaints from the
        // image.
        QPainter pintor(&imagem_);
        pintor.setRenderHint(QPainter::TextAntialiasing);
        relatorio_.desenharPagina(pintor, pixelsPorMm, pagina);
    } catch (const std::exception& e) {
        // The pass before the preview read every row: only a snapshot changed since fails here.
        mensagens().mensagem(mensagemFalhaRelatorio(QString::fromUtf8(e.what())));
    }
    // Fixing the widget to the hint makes the scroll area show scroll bars whenever the zoomed
    // page is larger than the view.
    setFixedSize(sizeHint());
    update();
}

void FolhaNaTela::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    pintor.fillRect(rect(), paleta::Cinza);
    // Centred horizontally and kBorda from the top; the black rectangle offset by 3 pixels and
    // drawn first shows as a shadow.
    const QPoint origem((width() - imagem_.width()) / 2, kBorda);
    pintor.fillRect(QRect(origem + QPoint(3, 3), imagem_.size()), Qt::black);
    pintor.drawImage(origem, imagem_);
}

TFormVisualizacaoRelatorio::TFormVisualizacaoRelatorio(TFormRelInventario& relatorio, QWidget* parent)
    : QDialog(parent), relatorio_(relatorio) {
    setObjectName(QStringLiteral("FormVisualizacaoRelatorio"));
    setWindowTitle(QStringLiteral("Visualização do relatório de preços"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);

    auto* barra = new QHBoxLayout;
    // Every toolbar button gets the same setup, and its tooltip also serves as its accessible
    // name.
    auto botao = [&](QToolButton*& b, const char* nome, const QString& texto, const QString& dica, auto acao) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setAccessibleName(dica);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, acao);
        barra->addWidget(b);
    };
    botao(BotaoPaginaInteira, "BotaoPaginaInteira", QStringLiteral("Página inteira"),
          QStringLiteral("Mostrar a página inteira"), [this] { paginaInteira(); });
    botao(BotaoLargura, "BotaoLargura", QStringLiteral("Largura"), QStringLiteral("Ajustar à largura da página"),
          [this] { larguraDaPagina(); });
    // The factors 1.25 and 0.8 are inverses, so one zoom in followed by one zoom out returns to
    // the same scale unless the clamp in ampliar intervened.
    botao(BotaoAmpliar, "BotaoAmpliar", QStringLiteral("+"), QStringLiteral("Ampliar"), [this] { ampliar(1.25); });
    botao(BotaoReduzir, "BotaoReduzir", QStringLiteral("−"), QStringLiteral("Reduzir"), [this] { ampliar(0.8); });
    barra->addSpacing(16);
    botao(BotaoPrimeira, "BotaoPrimeira", QStringLiteral("|◀"), QStringLiteral("Primeira página"),
          [this] { irParaPagina(0); });
    botao(BotaoAnterior, "BotaoAnterior", QStringLiteral("◀"), QStringLiteral("Página anterior"),
          [this] { irParaPagina(paginaAtual() - 1); });
    EditPagina = new QSpinBox(this);
    EditPagina->setObjectName(QStringLiteral("EditPagina"));
    EditPagina->setAccessibleName(QStringLiteral("Página"));
    // The page count comes from the pass that ran before this window was built and stays fixed
    // while the window lives.
    EditPagina->setRange(1, relatorio_.paginas());
    // With keyboard tracking off, a typed number jumps only on Enter or when the box loses focus,
    // not at each digit.
    EditPagina->setKeyboardTracking(false);
    // Converted to a 0-based page; irParaPagina blocks this signal while it sets the box, so the
    // two never loop.
    connect(EditPagina, &QSpinBox::valueChanged, this, [this](int n) { irParaPagina(n - 1); });
    barra->addWidget(EditPagina);
    LabelTotalPaginas = new QLabel(QStringLiteral("de ") + QString::number(relatorio_.paginas()), this);
    LabelTotalPaginas->setObjectName(QStringLiteral("LabelTotalPaginas"));
    barra->addWidget(LabelTotalPaginas);
    botao(BotaoProxima, "BotaoProxima", QStringLiteral("▶"), QStringLiteral("Próxima página"),
          [this] { irParaPagina(paginaAtual() + 1); });
    botao(BotaoUltima, "BotaoUltima", QStringLiteral("▶|"), QStringLiteral("Última página"),
          [this] { irParaPagina(relatorio_.paginas() - 1); });
    barra->addSpacing(16);
    botao(BotaoImprimir, "BotaoImprimir", QStringLiteral("Imprimir..."), QStringLiteral("Imprimir o relatório"),
          [this] { Imprimir(); });
    botao(BotaoSalvar, "BotaoSalvar", QStringLiteral("Salvar..."), QStringLiteral("Salvar o relatório em arquivo"),
          [this] { Salvar(); });
    barra->addStretch(1);
    botao(BotaoFechar, "BotaoFechar", QStringLiteral("Fechar"), QStringLiteral("Fechar a visualização"),
          [this] { reject(); });

    // Given no parent, because setWidget hands ownership to the scroll area.
    folha_ = new FolhaNaTela(relatorio_);
    rolagem_ = new QScrollArea(this);
    rolagem_->setObjectName(QStringLiteral("AreaPagina"));
    rolagem_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rolagem_->setWidget(folha_);
    QPalette fundo = rolagem_->palette();
    fundo.setColor(QPalette::Window, paleta::Cinza);
    rolagem_->setPalette(fundo);
    // The filter sits on the viewport rather than the dialog, because the fitted zooms depend on
    // the room inside the scroll area.
    rolagem_->viewport()->installEventFilter(this);

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(2, 2, 2, 2);
    coluna->addLayout(barra);
    coluna->addWidget(rolagem_, 1);
    // The size the window has when it is not maximised.
    resize(900, 700);
}

void TFormVisualizacaoRelatorio::Exibir() {
    // The whole screen also where no window manager maximises windows.
    if (QScreen* tela = screen()) setGeometry(tela->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    modo_ = Modo::PaginaInteira;
    // Reopens the snapshot on its first row and sets the footer total before any page is drawn.
    relatorio_.QuickRep1BeforePrint();
    // irParaPagina draws at the current zoom, and its redesenhar then redraws at the whole-page
    // fit chosen above.
    irParaPagina(0);
    executarDialogo(*this);
}

void TFormVisualizacaoRelatorio::irParaPagina(int pagina) {
    // The clamp makes "previous" on the first page and "next" on the last page do nothing, and
    // Home and End reuse it.
    pagina = std::clamp(pagina, 0, relatorio_.paginas() - 1);
    // Blocks valueChanged so that setting the box does not call irParaPagina again.
    const QSignalBlocker bloqueio(EditPagina);
    EditPagina->setValue(pagina + 1);
    folha_->mostrar(pagina, folha_->pixelsPorMm());
    redesenhar();
    // Each button is enabled only when it would move to another page.
    BotaoPrimeira->setEnabled(pagina > 0);
    BotaoAnterior->setEnabled(pagina > 0);
    BotaoProxima->setEnabled(pagina + 1 < relatorio_.paginas());
    BotaoUltima->setEnabled(pagina + 1 < relatorio_.paginas());
}

void TFormVisualizacaoRelatorio::paginaInteira() {
    modo_ = Modo::PaginaInteira;
    redesenhar();
}

void TFormVisualizacaoRelatorio::larguraDaPagina() {
    modo_ = Modo::Largura;
    redesenhar();
}

void TFormVisualizacaoRelatorio::ampliar(double fator) {
    // Scaled from the current zoom and kept between 0.5 and 20 px/mm. For example, 4 × 1.25 = 5,
    // while 18 × 1.25 = 22.5 stops at 20.
    escalaFixa_ = std::clamp(folha_->pixelsPorMm() * fator, 0.5, 20.0);
    modo_ = Modo::Fixo;
    redesenhar();
}

void TFormVisualizacaoRelatorio::redesenhar() {
    // The room left in the viewport after kBorda on each side.
    const QSize area = rolagem_->viewport()->size() - QSize(2 * kBorda, 2 * kBorda);
    // The width fit leaves room for the vertical scroll bar, which appears once the page is taller
    // than the view.
    const double largura = std::max(1, area.width() - rolagem_->verticalScrollBar()->sizeHint().width()) /
                           faixas::kLarguraPagina;
    // The whole-page fit takes the smaller of the width and height ratios, and max(1, …) keeps a
    // tiny viewport from giving a zero or negative scale. Example: 600×800 px of room for a
    // 210×297 mm page gives 2.86 against 2.69, so 2.69 px/mm.
    const double inteira =
        std::min(std::max(1, area.width()) / faixas::kLarguraPagina, std::max(1, area.height()) / faixas::kAlturaPagina);
    const double escala = modo_ == Modo::PaginaInteira ? inteira : modo_ == Modo::Largura ? largura : escalaFixa_;
    // Never below 0.5 px/mm, the same floor that the fixed zoom keeps.
    folha_->mostrar(folha_->pagina(), std::max(0.5, escala));
}

bool TFormVisualizacaoRelatorio::eventFilter(QObject* objeto, QEvent* evento) {
    // The zoom that fits the window follows the room the page has.
    if (objeto == rolagem_->viewport() && evento->type() == QEvent::Resize && modo_ != Modo::Fixo) redesenhar();
    // The event is never consumed here, so the scroll area still handles the resize.
    return QDialog::eventFilter(objeto, evento);
}

void TFormVisualizacaoRelatorio::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
        case Qt::Key_PageDown:
            irParaPagina(paginaAtual() + 1);
            return;
        case Qt::Key_PageUp:
            irParaPagina(paginaAtual() - 1);
            return;
        case Qt::Key_Home:
            irParaPagina(0);
            return;
        case Qt::Key_End:
            irParaPagina(relatorio_.paginas() - 1);
            return;
        default:
            // Every other key goes to QDialog, which also turns Esc into reject.
            QDialog::keyPressEvent(evento);
    }
}

void TFormVisualizacaoRelatorio::Imprimir() {
    try {
        // Checked before the print dialog opens, so the user gets advice to save as PDF instead of
        // a dialog with no printer to choose.
        if (QPrinterInfo::availablePrinters().isEmpty())
            throw std::runtime_error("Nenhuma impressora instalada neste computador. Para guardar o relatório, use "
                                     "\"Salvar...\" e grave-o em PDF.");
        QPrinter impressora(QPrinter::HighResolution);
        // Full-page mode puts the painter's origin at the paper's corner, which desenharPagina
        // expects.
        impressora.setFullPage(true);
        impressora.setDocName(QStringLiteral("GUIA DE PREÇOS DE MEDICAMENTOS"));
        QPrintDialog dialogo(&impressora, this);
        dialogo.setObjectName(QStringLiteral("DialogoImpressao"));
        // Limits the page choices to the report's pages.
        dialogo.setMinMax(1, relatorio_.paginas());
        executarDialogo(dialogo);
        if (dialogo.result() != QDialog::Accepted) return;
        // A range counts only when the user picked one with a start above 0; otherwise every page
        // is printed. Example: 3 to 99 on a 50-page report gives 0-based pages 2 to 49.
        const bool intervalo = impressora.printRange() == QPrinter::PageRange && impressora.fromPage() > 0;
        const int de = intervalo ? impressora.fromPage() - 1 : 0;
        const int ate = intervalo ? std::min(impressora.toPage(), relatorio_.paginas()) - 1 : relatorio_.paginas() - 1;
        // No progress callback is given, so printing cannot be stopped partway, and the return
        // value is not used.
        relatorio_.desenharPaginas(impressora, de, ate);
    } catch (const std::exception& e) {
        mensagens().mensagem(mensagemFalhaRelatorio(QString::fromUtf8(e.what())));
    }
}

void TFormVisualizacaoRelatorio::Salvar() {
    QFileDialog dialogo(this, QStringLiteral("Salvar o relatório"));
    dialogo.setObjectName(QStringLiteral("DialogoSalvar"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilters({QStringLiteral("Documento PDF (*.pdf)")});
    // Adds .pdf when the typed name has no suffix.
    dialogo.setDefaultSuffix(QStringLiteral("pdf"));
    executarDialogo(dialogo);
    if (dialogo.result() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    const QString arquivo = dialogo.selectedFiles().first();
    const int total = relatorio_.paginas();
    // A list of thousands of pages takes seconds: the pages written so far, and Esc or the button stop.
    QProgressDialog progresso(QStringLiteral("Gravando o PDF..."), QStringLiteral("Cancelar"), 0, total, this);
    progresso.setObjectName(QStringLiteral("ProgressoPdf"));
    progresso.setWindowTitle(QStringLiteral("Salvar o relatório"));
    // Window-modal, and shown only after 500 ms, so a short report finishes without the dialog
    // appearing.
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(500);
    const QLocale local;
    try {
        // The callback updates the label and the bar, and it returns false once Cancel or Esc was
        // pressed; gerarPdf then stops and leaves the old file as it was.
        const bool gravado = relatorio_.gerarPdf(arquivo, [&](int feitas, int paginas) {
            progresso.setLabelText(QStringLiteral("Gravando o PDF: página %1 de %2...")
                                       .arg(local.toString(feitas), local.toString(paginas)));
            progresso.setValue(feitas);
            return !progresso.wasCanceled();
        });
        progresso.reset();
        // Page counts are written in the user's locale, and the singular text is used only for
        // exactly one page.
        mensagens().mensagem(gravado ? QStringLiteral("Relatório salvo em PDF: %1 em %2")
                                           .arg(total == 1 ? QStringLiteral("1 página")
                                                           : local.toString(total) + QStringLiteral(" páginas"),
                                                QDir::toNativeSeparators(arquivo))
                                     : QStringLiteral("Gravação cancelada: o PDF não foi salvo."));
    } catch (const std::exception& e) {
        // The progress dialog is closed before the error message is shown.
        progresso.reset();
        mensagens().mensagem(mensagemFalhaRelatorio(QString::fromUtf8(e.what())));
    }
}
