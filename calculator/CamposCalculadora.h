#pragma once
#include <QColor>
#include <QLineEdit>

// What the calculator window's layout and its behaviour both apply to its boxes.

// A price of zero, and the notes beside a price the attendant types.
inline const QColor kVermelhoCalculadora(255, 0, 0);

// A box the attendant cannot type into takes no focus: Enter, Tab and the arrows pass it by.
inline void somenteLeitura(QLineEdit* campo, bool somente) {
    campo->setReadOnly(somente);
    campo->setFocusPolicy(somente ? Qt::NoFocus : Qt::StrongFocus);
}
