#pragma once
#include <QString>

class QColor;
class QPainter;

// Our own 5 x 7 capital letters, digits and a little punctuation, drawn square by square, so that
// the pictures come out the same on every machine, with or without fonts (and without a
// QGuiApplication). Characters it does not know are drawn as blanks.

// Width in pixels of `texto` drawn with squares of `escala` pixels.
int larguraLetreiro(const QString& texto, int escala);
// Height in pixels of one line drawn with squares of `escala` pixels.
int alturaLetreiro(int escala);
// Draws `texto` with its top left corner at (x, y).
void desenharLetreiro(QPainter& pintor, int x, int y, const QString& texto, int escala, const QColor& cor);
