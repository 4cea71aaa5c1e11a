/*
 * An event filter that clicks a focused, enabled push or tool button on Return or Enter, and
 * consumes that key.
 */
#include "app/EnterPressionaBotao.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

bool EnterPressionaBotao::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return false;
    const auto* tecla = static_cast<const QKeyEvent*>(evento);
    if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) return false;
    // Only the keypad modifier is tolerated, so Ctrl+Enter and Shift+Enter pass on untouched. A
    // held-down key does not click again.
    if ((tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || tecla->isAutoRepeat()) return false;
    auto* botao = qobject_cast<QAbstractButton*>(alvo);
    if (!botao || !botao->hasFocus() || !botao->isEnabled()) return false;
    if (!qobject_cast<QPushButton*>(botao) && !qobject_cast<QToolButton*>(botao)) return false;
    botao->click();
    return true;
}
