#pragma once
#include <QObject>

// Enter (also the keypad's) on a focused push or tool button presses it, as Space does. Qt gives
// Enter to a dialog's default button only, and outside dialogs to nobody; installed on the
// application, this covers every window.
class EnterPressionaBotao : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
};
