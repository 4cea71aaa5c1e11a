#include "app/MensagensJanelas.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <stdexcept>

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

namespace {

// The desktop's answer is all there is to go by: whatever it starts (a browser, a viewer) runs on
// its own and reports nothing back.
void entregarAoSistema(const QUrl& url, const QString& endereco) {
    if (!QDesktopServices::openUrl(url))
        throw std::runtime_error("O sistema não conseguiu abrir " + endereco.toStdString() +
                                 ": não há um programa definido para abri-lo.");
}

void exigirCaminho(const QString& caminho, const char* oQueFalta) {
    if (!QFileInfo::exists(caminho)) throw std::runtime_error(oQueFalta + (": " + caminho.toStdString()));
}

}  // namespace

void MensagensJanelas::abrir(const QString& endereco) {
    // A file of the program's folder or a web address.
    if (QDir::isAbsolutePath(endereco)) {
        exigirCaminho(endereco, "Arquivo não encontrado");
        entregarAoSistema(QUrl::fromLocalFile(endereco), endereco);
    } else {
        entregarAoSistema(QUrl::fromUserInput(endereco), endereco);
    }
}

void MensagensJanelas::explorar(const QString& pasta) {
    exigirCaminho(pasta, "Pasta não encontrada");
    entregarAoSistema(QUrl::fromLocalFile(pasta), pasta);
}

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
