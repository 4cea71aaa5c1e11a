#pragma once
#include <functional>

class QDialog;
class QWidget;

// Runs a dialog modally until it closes. The program uses exec(); a test installs a script that
// drives the shown dialog instead, so that no test ever waits in a modal loop.
using ExecutorDialogo = std::function<void(QDialog&)>;

// Installs `executor`; an empty one restores exec().
void instalarExecutorDialogo(ExecutorDialogo executor);
void executarDialogo(QDialog& dialogo);

// Gives the activation back to `janela` (nothing for none) once a modal window over it closed:
// where no window manager does it, focus changes in that window would go without their events.
void devolverAtivacao(QWidget* janela);
