#pragma once
#include <QString>
#include <QTest>
#include <QWidget>

// Types `texto` into `w` key by key; letters outside ASCII too (their key codes are their
// upper-case code points).
inline void digitarTexto(QWidget* w, const QString& texto) {
    for (QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}
