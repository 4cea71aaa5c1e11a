/*
 * Builds the welcome dialog by hand. It has a white body with a centred bold label, and a footer
 * holding a centred picture slot and a small clickable strip at the right. The text is put in the
 * label at each program-driven showing, not in the constructor. Clicks on the strip reach this
 * dialog's event filter. The filter calls ImageFacebookClick, which opens the social page under a
 * wait message held for the pause given by Esperar.
 */
#include "app/UnitFormSejaBemVindo.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>

#include "app/Enderecos.h"
#include "app/MensagensJanelas.h"
#include "data/Aguarde.h"
#include "data/ServicoMensagens.h"
#include "ui/DialogoModal.h"
#include "ui/Espera.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"

TFormSejaBemVindo::TFormSejaBemVindo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FormSejaBemVindo"));
    setWindowTitle(QStringLiteral("Revista Digital VELTRANOS Corvan - Preços de Medicamentos"));
    setModal(true);
    // Together with the fixed-size window hint, the dialog keeps 705 by 601 pixels.
    setFixedSize(705, 601);
    // Esperar is public, and ImageFacebookClick skips it when empty, so the pause can be replaced
    // or removed.
    Esperar = esperarSemCongelar;

    PanelCorpo = new QFrame(this);
    PanelCorpo->setObjectName(QStringLiteral("PanelCorpo"));
    corFundo(PanelCorpo, Qt::white);
    LabelBoasVindas = new QLabel(QStringLiteral("Seja Bem Vindo"), PanelCorpo);
    LabelBoasVindas->setObjectName(QStringLiteral("LabelBoasVindas"));
    LabelBoasVindas->setAlignment(Qt::AlignCenter);
    LabelBoasVindas->setWordWrap(true);
    // Plain text, so the contact lines are never read as markup.
    LabelBoasVindas->setTextFormat(Qt::PlainText);
    QFont trebuchet(QStringLiteral("Trebuchet MS"), 10);
    trebuchet.setBold(true);
    LabelBoasVindas->setFont(trebuchet);
    QPalette preto = LabelBoasVindas->palette();
    preto.setColor(QPalette::WindowText, Qt::black);
    LabelBoasVindas->setPalette(preto);
    auto* corpo = new QVBoxLayout(PanelCorpo);
    corpo->addWidget(LabelBoasVindas);

    PanelRodape = new QFrame(this);
    PanelRodape->setObjectName(QStringLiteral("PanelRodape"));
    PanelRodape->setFixedHeight(26);
    corFundo(PanelRodape, paleta::Prata);
    // The footer picture is a resource of the installation; without it the area keeps its hint.
    ImageRodape = new QLabel(PanelRodape);
    ImageRodape->setObjectName(QStringLiteral("ImageRodape"));
    ImageRodape->setFixedSize(300, 26);
    ImageRodape->setAlignment(Qt::AlignCenter);
    ImageRodape->setToolTip(QStringLiteral("Acesse VELTRANOS na Internet: Site, Blog, Facebook."));
    ImageFacebook = new QLabel(PanelRodape);
    ImageFacebook->setObjectName(QStringLiteral("ImageFacebook"));
    // A 6 by 26 strip in paleta::Marinho is the clickable target, as tall as the footer.
    ImageFacebook->setFixedSize(6, 26);
    ImageFacebook->setCursor(Qt::PointingHandCursor);
    ImageFacebook->setToolTip(QStringLiteral("Página da Revista Veltranos no Facebook"));
    corFundo(ImageFacebook, paleta::Marinho);
    // Its mouse events come to eventFilter below.
    ImageFacebook->installEventFilter(this);
    auto* rodape = new QHBoxLayout(PanelRodape);
    rodape->setContentsMargins(0, 0, 0, 0);
    rodape->setSpacing(0);
    // Stretches on both sides centre the picture; the strip sits at the right edge.
    rodape->addStretch(1);
    rodape->addWidget(ImageRodape);
    rodape->addStretch(1);
    rodape->addWidget(ImageFacebook);

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    // Stretch 1 gives the body all height the 26-pixel footer leaves: 601 - 26 = 575 pixels.
    coluna->addWidget(PanelCorpo, 1);
    coluna->addWidget(PanelRodape);
}

QString TFormSejaBemVindo::TextoBoasVindas() {
    const QStringList linhas = {
        QStringLiteral("Seja bem vindo à REVISTA VELTRANOS DIGITAL"),
        QString(),
        QStringLiteral("Caso necessite entrar em contato conosco:"),
        QStringLiteral("SAC - Telefone: (55) 5555-0100"),
        QStringLiteral("SAC - Telefone: (55) 95555-0199 (Whatsapp)"),
        QStringLiteral("ou"),
        QStringLiteral("SAC - Email: ") + enderecoEmailSac(),
        QStringLiteral("SAC - Email: ") + enderecoEmailSuporte(),
        QString(),
        QStringLiteral("Estamos à sua disposição para quaisquer dúvidas ou sugestões."),
        QStringLiteral("- REVISTA CORVAN -"),
        QStringLiteral("- Corvan Gráfica Editora e Tecnologia Ltda -"),
        QString(),
        QStringLiteral("Acesse nosso site: ") + enderecoSiteEditora(),
    };
    // The lines are joined with "\r\n"; showEvent converts them to the label's line breaks.
    return linhas.join(QStringLiteral("\r\n"));
}

void TFormSejaBemVindo::Exibir() { executarDialogo(*this); }

void TFormSejaBemVindo::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Spontaneous shows come from the window system, such as a restore from minimised; only the
    // program's own show refills the text and re-centres.
    if (evento->spontaneous()) return;
    // A label draws a carriage return as a line of its own: one break per line on screen.
    LabelBoasVindas->setText(quebrasDeLinha(TextoBoasVindas()));
    centralizarNaTela(this);
}

bool TFormSejaBemVindo::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ImageFacebook && evento->type() == QEvent::MouseButtonRelease) {
        auto* clique = static_cast<QMouseEvent*>(evento);
        // The release must fall inside the strip, so pressing on it and dragging off opens
        // nothing.
        if (clique->button() == Qt::LeftButton && ImageFacebook->rect().contains(clique->position().toPoint())) {
            ImageFacebookClick();
            // The click is consumed and goes no further.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFormSejaBemVindo::ImageFacebookClick() {
    // The wait message is up before the page is asked for, and stays through the pause.
    MostrarAguarde(QStringLiteral("Abrindo o site! Aguarde..."));
    try {
        mensagens().abrir(enderecoPaginaSocial());
        // The pause gives the browser time to come up before the wait message closes.
        if (Esperar) Esperar(kEsperaAposAbrirMs);
    } catch (const std::exception& e) {
        // Closed first, so that the error does not sit under the wait window.
        FecharAguarde();
        mensagens().erro(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only on success; the error path closed it already.
    FecharAguarde();
}
