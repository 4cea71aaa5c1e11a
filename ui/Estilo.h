#pragma once
class QColor;
class QFont;
class QLabel;
class QString;
class QWidget;

// Small touches that several windows give their widgets.

void negrito(QWidget* w);
// A bold font of the family and size given.
QFont fonteNegrito(const QString& familia, int pontos);
// A label with an object name whose text is centred and wraps: the notices and bands of the pages.
QLabel* rotuloCentrado(const char* nome, const QString& texto, QWidget* pai);
// The colour of the widget's text; nothing when it has it already (no repaint).
void corTexto(QWidget* w, const QColor& cor);
// The colour of the widget's background, which it then fills; nothing when it has it already.
void corFundo(QWidget* w, const QColor& cor);
// Keeps the widget's place in its layout while hidden, so that nothing beside it moves.
void manterLugar(QWidget* w);
// Puts the window in the middle of the screen's free area.
void centralizarNaTela(QWidget* janela);
