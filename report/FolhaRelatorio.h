#pragma once
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QVector>

class QColor;
class QPainter;

enum class Alinhamento { Esquerda, Centro, Direita };

// One page being painted, in millimetres from the page's top left corner, on any device (PDF,
// printer, a picture for the screen): fonts keep their size in points whatever the resolution.
class FolhaRelatorio {
public:
    // `pontosPorMm`: the device's dots per millimetre.
    FolhaRelatorio(QPainter& pintor, double pontosPorMm);

    // A cell of fixed width: text longer than the cell loses the characters that would pass its
    // edges (the end when aligned left, the start when aligned right, both when centred).
    void celula(double x, double y, double largura, const QFont& fonte, Alinhamento alinhamento, const QString& texto);
    // The same for an amount or a code, which must never lose a digit: a text longer than the cell
    // is drawn whole in a smaller size of the font, just as wide as the cell.
    void celulaInteira(double x, double y, double largura, const QFont& fonte, Alinhamento alinhamento,
                       const QString& texto);
    // A text as wide as itself, from x (Esquerda), centred on x (Centro) or ending at x (Direita).
    void texto(double x, double y, const QFont& fonte, Alinhamento alinhamento, const QString& texto,
               const QColor& cor);
    // A horizontal rule `espessura` mm thick whose top is at y.
    void regua(double x, double y, double largura, double espessura);

private:
    // A text laid out as glyphs of one font at the device's resolution: no shaping is needed for
    // the report's Latin texts, and drawing runs of glyphs skips it.
    struct Glifos {
        QVector<quint32> indices;
        QVector<QPointF> posicoes;
        double largura = 0;  // in device dots
    };
    const QRawFont& fonteBruta(const QFont& fonte);
    Glifos glifos(const QRawFont& fonte, const QString& texto) const;
    void escrever(double xMm, double yMm, const QRawFont& fonte, const Glifos& g);
    // Writes `g` within a cell `largura` mm wide, by the alignment.
    void alinhar(double x, double y, double largura, Alinhamento alinhamento, const QRawFont& fonte, const Glifos& g);

    QPainter& pintor_;
    double k_;
    // The last font used and its glyphs at this resolution: cells come in runs of one font.
    QFont fonteAtual_;
    QRawFont bruta_;
};
