/*
 * Helpers that each read one aspect of a widget (font, palette, size policy or position), change
 * it and write it back.
 */
#include "ui/Estilo.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

void negrito(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

QFont fonteNegrito(const QString& familia, int pontos) {
    QFont f(familia, pontos);
    f.setBold(true);
    return f;
}

QLabel* rotuloCentrado(const char* nome, const QString& texto, QWidget* pai) {
    auto* r = new QLabel(texto, pai);
    r->setObjectName(QLatin1String(nome));
    r->setAlignment(Qt::AlignCenter);
    r->setWordWrap(true);
    return r;
}

void corTexto(QWidget* w, const QColor& cor) {
    QPalette p = w->palette();
    // Returning before setPalette leaves the palette untouched, so no palette change or repaint
    // follows.
    if (p.color(QPalette::WindowText) == cor) return;
    p.setColor(QPalette::WindowText, cor);
    w->setPalette(p);
}

void corFundo(QWidget* w, const QColor& cor) {
    // Set even when the colour already matches, so the background gets filled either way.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    if (p.color(QPalette::Window) == cor) return;
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
}

void manterLugar(QWidget* w) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

void centralizarNaTela(QWidget* janela) {
    // With no primary screen the window stays put; the offset is half the frame size, title bar
    // included.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        janela->move(tela->availableGeometry().center() -
                     QPoint(janela->frameGeometry().width() / 2, janela->frameGeometry().height() / 2));
}
