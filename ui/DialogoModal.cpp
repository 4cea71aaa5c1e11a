/*
 * Runs dialogs through a replaceable executor kept in a function-local static, or, when none is
 * installed, through exec() followed by handing activation back.
 */
#include "ui/DialogoModal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace {
ExecutorDialogo& executorInstalado() {
    static ExecutorDialogo executor;
    return executor;
}
}  // namespace

void instalarExecutorDialogo(ExecutorDialogo executor) { executorInstalado() = std::move(executor); }

void executarDialogo(QDialog& dialogo) {
    if (const ExecutorDialogo& executor = executorInstalado()) {
        executor(dialogo);
        return;
    }
    // A QPointer, because the window may be destroyed while exec() runs; it then reads as null.
    const QPointer<QWidget> ativa = QApplication::activeWindow();
    dialogo.exec();
    devolverAtivacao(ativa);
}

void devolverAtivacao(QWidget* janela) {
    if (janela && janela->isVisible() && QApplication::activeWindow() != janela) janela->activateWindow();
}
