#pragma once
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

// The inputs under `raiz` that a screen reader could not name: no label has them as buddy and
// they carry no accessible name. Buttons name themselves by their text.
inline QStringList entradasSemNome(const QWidget* raiz) {
    QList<const QWidget*> comRotulo;
    for (const QLabel* rotulo : raiz->findChildren<QLabel*>())
        if (rotulo->buddy()) comRotulo << rotulo->buddy();
    QStringList faltando;
    for (const QWidget* w : raiz->findChildren<QWidget*>()) {
        const bool entrada = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
                             qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
                             qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
        const auto* botao = qobject_cast<const QAbstractButton*>(w);
        const bool botaoMudo = botao && botao->text().isEmpty();
        if (!entrada && !botaoMudo) continue;
        // Parts of a spin box, a combo box or a grid (its edit, headers, corner) are named by their
        // owner, and Qt's own helpers (the menu bar's overflow button) need no name of ours.
        const QWidget* dono = w->parentWidget();
        if (qobject_cast<const QAbstractSpinBox*>(dono) || qobject_cast<const QComboBox*>(dono) ||
            qobject_cast<const QAbstractItemView*>(dono) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (comRotulo.contains(w) || !w->accessibleName().isEmpty()) continue;
        faltando << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return faltando;
}
