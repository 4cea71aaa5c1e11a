/*
 * A local event loop, quit by a single-shot timer, does the waiting.
 */
#include "ui/Espera.h"

#include <QEventLoop>
#include <QTimer>

void esperarSemCongelar(int ms) {
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec(QEventLoop::ExcludeUserInputEvents);
}
