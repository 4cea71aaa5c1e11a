/*
 * Shows a wait window and drives it through the IndicadorAguarde operations. AguardeJanela creates
 * a TFormSplash on its first mostrar, keeps it through later messages and progress steps, and
 * destroys it in fechar. Each show or step runs pending events so the window paints during long
 * work. Those events can close the window, so every step rechecks it through a QPointer. The
 * splash counts its own running handlers in ocupada_, and fechar defers the deletion while one
 * runs. A click on the picture opens the publisher's site.
 */
#include "app/UnitSplash.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ArquivoDoPrograma.h"
#include "app/Enderecos.h"
#include "data/ServicoMensagens.h"
#include "imagens/ArquivosInstalacao.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"
#include "xbase/dbf.h"

namespace {

// Lets pending events run; false when `janela` went away meanwhile.
bool processarPendentes(const QPointer<QWidget>& janela) {
    QCoreApplication::processEvents();
    return !janela.isNull();
}

}  // namespace

TFormSplash::TFormSplash(const QString& pastaPrograma, PesquisaCodBarEmCurso pesquisaCodBar, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      pastaPrograma_(pastaPrograma),
      pesquisaCodBar_(std::move(pesquisaCodBar)) {
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(682, 550);
    corFundo(this, Qt::white);

    LabelAbrindoBD = new QLabel(this);
    LabelAbrindoBD->setObjectName(QStringLiteral("LabelAbrindoBD"));
    LabelAbrindoBD->setAlignment(Qt::AlignCenter);
    corFundo(LabelAbrindoBD, paleta::Azul);
    corTexto(LabelAbrindoBD, Qt::white);
    QFont fonte(QStringLiteral("Trebuchet MS"), 12);
    fonte.setBold(true);
    LabelAbrindoBD->setFont(fonte);
    LabelAbrindoBD->setMinimumHeight(30);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFixedHeight(25);
    ProgressBar1->setTextVisible(false);
    // The plain style's bar, a filled rectangle: the default style's shaded one, repainted at every
    // step, took about 20 ms of a 130 ms start.
    if (QStyle* simples = QStyleFactory::create(QStringLiteral("Windows"))) {
        simples->setParent(ProgressBar1);
        ProgressBar1->setStyle(simples);
    }

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->installEventFilter(this);

    auto* disposicao = new QVBoxLayout(this);
    disposicao->setContentsMargins(4, 4, 4, 4);
    disposicao->setSpacing(2);
    disposicao->addWidget(LabelAbrindoBD);
    disposicao->addWidget(ProgressBar1);
    disposicao->addWidget(Image1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // While the system starts, the picture is reloaded from disk every 4.5 s through
    // CarregarImagem.
    Timer1->setInterval(4500);
    connect(Timer1, &QTimer::timeout, this, &TFormSplash::CarregarImagem);

    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TFormSplash::definirMensagem(const QString& texto) {
    LabelAbrindoBD->setText(QStringLiteral("Mensagem: ") +
                            (texto.isEmpty() ? QStringLiteral("Lendo o banco de dados... Aguarde...") : texto));
}

void TFormSplash::FormShow() {
    // During a barcode search the timer is neither started nor stopped and no picture is loaded,
    // so only the message changes.
    if (pesquisaCodBar_ && pesquisaCodBar_()) return;
    if (IniciandoSistema)
        Timer1->start();
    else
        Timer1->stop();
    CarregarImagem();
}

void TFormSplash::CarregarImagem() {
    ++ocupada_;
    QPixmap figura;
    if (figura.load(arquivoDoPrograma(pastaPrograma_, QString::fromLatin1(kArquivoAbertura)))) Image1->setPixmap(figura);
    QPointer<QWidget> eu(this);
    // If the window was destroyed while events ran, none of its members are touched again;
    // otherwise the busy count goes back down.
    if (processarPendentes(eu)) {
        repaint();
        --ocupada_;
    }
}

bool TFormSplash::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Image1 && evento->type() == QEvent::MouseButtonRelease) {
        auto* clique = static_cast<QMouseEvent*>(evento);
        // The release must fall inside the picture, so a press dragged off it opens nothing.
        if (clique->button() == Qt::LeftButton && Image1->rect().contains(clique->position().toPoint()))
            abrirAvisando(enderecoSiteEditora());
    }
    return QWidget::eventFilter(objeto, evento);
}

AguardeJanela::AguardeJanela(QString pastaPrograma) : pastaPrograma_(std::move(pastaPrograma)) {}

AguardeJanela::~AguardeJanela() = default;

void AguardeJanela::exibir() {
    QPointer<QWidget> janela(janela_.get());
    if (!janela_->isVisible()) {
        janela_->show();
        janela_->FormShow();
        // FormShow runs pending events, which may call fechar. The QPointer catches a deleted
        // window, and the null janela_ catches one that was reset or released.
        if (!janela || !janela_) return;
    }
    if (!processarPendentes(janela) || !janela_) return;
    janela_->repaint();
    processarPendentes(janela);
}

void AguardeJanela::mostrar(const QString& texto) {
    // The folder and search test are taken when the window is created, so definirPasta and
    // definirPesquisaCodBar affect only windows made afterwards.
    if (!janela_) janela_ = std::make_unique<TFormSplash>(pastaPrograma_, pesquisaCodBar_);
    janela_->definirMensagem(texto);
    exibir();
}

void AguardeJanela::fechar() {
    if (!janela_) return;
    janela_->hide();
    janela_->Timer1->stop();
    // A busy window still has CarregarImagem on the stack. Releasing it hands it to Qt's
    // deleteLater instead of deleting it under that call.
    if (janela_->ocupada())
        janela_.release()->deleteLater();
    else
        janela_.reset();
}

void AguardeJanela::avancar(int passos) {
    if (!janela_ || passos <= 0) return;
    QProgressBar* barra = janela_->ProgressBar1;
    // Integer steps: with passos 3 each call adds 33, and three calls give 99. With passos above
    // 100 the increment is 0, and min keeps the bar at 100.
    barra->setValue(std::min(barra->maximum(), barra->value() + 100 / passos));
    exibir();
}

void AguardeJanela::zerar() {
    if (!janela_) return;
    janela_->ProgressBar1->setValue(0);
    exibir();
}

void AguardeJanela::completar() {
    if (!janela_) return;
    QProgressBar* barra = janela_->ProgressBar1;
    barra->setValue(barra->maximum());
    // The full bar is painted at once, before the caller moves on, without going through exibir.
    barra->repaint();
    processarPendentes(QPointer<QWidget>(janela_.get()));
}
