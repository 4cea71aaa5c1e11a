/*
 * Runs every modal dialog through one process-wide executor once one is installed; with none
 * installed, or an empty one, through QDialog::exec.
 */
#include "search/DialogoModal.h"

#include <QDialog>

namespace {
ExecutorDialogo& executorInstalado() {
    static ExecutorDialogo executor;
    return executor;
}
}  // namespace

void instalarExecutorDialogo(ExecutorDialogo executor) { executorInstalado() = std::move(executor); }

void executarDialogo(QDialog& dialogo) {
    if (const ExecutorDialogo& executor = executorInstalado())
        executor(dialogo);
    else
        dialogo.exec();
}
