#include "app/MensagensJanelas.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include "ui/DialogoModal.h"

QString quebrasDeLinha(QString texto) {
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

namespace {

// An empty title: Qt then shows the program's name where the window system needs one.
int caixa(QMessageBox::Icon icone, const QString& titulo, const QString& texto, QMessageBox::StandardButtons botoes,
          QMessageBox::StandardButton padrao) {
    const QPointer<QWidget> ativa = QApplication::activeWindow();
    QMessageBox caixa(icone, titulo, quebrasDeLinha(texto), botoes, ativa);
    caixa.setDefaultButton(padrao);
    const int resposta = caixa.exec();
    devolverAtivacao(ativa);
    return resposta;
}

}  // namespace

void MensagensJanelas::mensagem(const QString& texto) {
    caixa(QMessageBox::NoIcon, QString(), texto, QMessageBox::Ok, QMessageBox::Ok);
}

void MensagensJanelas::erro(const QString& texto) {
    caixa(QMessageBox::Critical, QString(), texto, QMessageBox::Ok, QMessageBox::Ok);
}

bool MensagensJanelas::pergunta(const QString& titulo, const QString& texto) {
    return caixa(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

void MensagensJanelas::beep() { QApplication::beep(); }

void MensagensJanelas::abrir(const QString& endereco) {
    // A file of the program's folder or a web address.
    const QUrl url = QFileInfo::exists(endereco) ? QUrl::fromLocalFile(endereco) : QUrl::fromUserInput(endereco);
    QDesktopServices::openUrl(url);
}

void MensagensJanelas::explorar(const QString& pasta) { QDesktopServices::openUrl(QUrl::fromLocalFile(pasta)); }

void MensagensJanelas::solicitarEncerramento() {
    ServicoMensagens::solicitarEncerramento();
    // Posted, so that it takes effect when events are next processed, not inside the caller.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            if (lacoPrincipalAtivo_) QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

int MensagensJanelas::executarLacoPrincipal() {
    if (encerramentoSolicitado()) return 0;
    lacoPrincipalAtivo_ = true;
    const int codigo = QApplication::exec();
    lacoPrincipalAtivo_ = false;
    return codigo;
}
