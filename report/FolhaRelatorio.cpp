/*
 * Paints text and rules on one page, taking positions in mm and scaling them by k_ into device
 * dots. Text is laid out as glyph runs from a QRawFont, and the raw font for the last QFont used
 * is cached. celula trims characters until the text fits, celulaInteira shrinks the font instead,
 * and texto places text around x. All of them draw through escrever.
 */
#include "report/FolhaRelatorio.h"

#include <QColor>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>

// Black is the default pen; texto switches colour only for one text and then restores black.
FolhaRelatorio::FolhaRelatorio(QPainter& pintor, double pontosPorMm) : pintor_(pintor), k_(pontosPorMm) {
    pintor_.setPen(Qt::black);
}

// Builds a new raw font only when the requested font differs from the cached one. QFont(fonte,
// device) gives metrics at the device's resolution. The returned reference points at bruta_, so a
// later call with another font changes what it refers to.
const QRawFont& FolhaRelatorio::fonteBruta(const QFont& fonte) {
    if (!bruta_.isValid() || !(fonte == fonteAtual_)) {
        fonteAtual_ = fonte;
        bruta_ = QRawFont::fromFont(QFont(fonte, pintor_.device()));
    }
    return bruta_;
}

// Each glyph is placed at the sum of the advances before it, with no kerning. For example,
// advances of 10 and 12 give positions 0 and 10 and a width of 22 dots.
FolhaRelatorio::Glifos FolhaRelatorio::glifos(const QRawFont& fonte, const QString& texto) const {
    Glifos g;
    g.indices = fonte.glyphIndexesForString(texto);
    const QVector<QPointF> avancos = fonte.advancesForGlyphIndexes(g.indices);
    g.posicoes.reserve(avancos.size());
    for (const QPointF& a : avancos) {
        g.posicoes.append(QPointF(g.largura, 0));
        g.largura += a.x();
    }
    return g;
}

// y is the top of the text, so the baseline is placed one ascent below it. An empty run draws
// nothing.
void FolhaRelatorio::escrever(double xMm, double yMm, const QRawFont& fonte, const Glifos& g) {
    if (g.indices.isEmpty()) return;
    QGlyphRun corrida;
    corrida.setRawFont(fonte);
    corrida.setGlyphIndexes(g.indices);
    corrida.setPositions(g.posicoes);
    pintor_.drawGlyphRun(QPointF(xMm * k_, yMm * k_ + fonte.ascent()), corrida);
}

void FolhaRelatorio::celula(double x, double y, double largura, const QFont& fonte, Alinhamento alinhamento,
                            const QString& texto) {
    const QRawFont& f = fonteBruta(fonte);
    const double limite = largura * k_;
    QString t = texto;
    Glifos g = glifos(f, t);
    // The width is measured again after each character is removed, and the loop ends when the text
    // fits or runs out. Right alignment removes from the start. A centred "ABCDE" loses E, then A,
    // then D, and so on, alternating ends.
    for (bool doFim = alinhamento != Alinhamento::Direita; g.largura > limite && !t.isEmpty(); g = glifos(f, t)) {
        if (doFim)
            t.chop(1);
        else
            t.remove(0, 1);
        if (alinhamento == Alinhamento::Centro) doFim = !doFim;
    }
    alinhar(x, y, largura, alinhamento, f, g);
}

void FolhaRelatorio::celulaInteira(double x, double y, double largura, const QFont& fonte, Alinhamento alinhamento,
                                   const QString& texto) {
    const QRawFont& f = fonteBruta(fonte);
    const double limite = largura * k_;
    Glifos g = glifos(f, texto);
    // Text that already fits is drawn unchanged at the requested size.
    if (g.largura <= limite) return alinhar(x, y, largura, alinhamento, f, g);
    // Advances scale with the size, so the size that fills the cell exactly is a proportion; the
    // text keeps the baseline of the full size, on the line of the cells beside it.
    QRawFont menor = f;
    // For example, a 40 px font whose text is 300 dots wide in a 240-dot cell becomes 40 × 240 /
    // 300 = 32 px.
    menor.setPixelSize(f.pixelSize() * limite / g.largura);
    g = glifos(menor, texto);
    // Moves the top down by the ascent difference, converted back to mm, so the smaller text
    // shares the baseline of the full-size cells beside it.
    alinhar(x, y + (f.ascent() - menor.ascent()) / k_, largura, alinhamento, menor, g);
}

void FolhaRelatorio::alinhar(double x, double y, double largura, Alinhamento alinhamento, const QRawFont& fonte,
                             const Glifos& g) {
    // The leftover space is clamped at 0 so that text a little wider than the cell, after the
    // scale rounds, starts at x instead of before it.
    const double sobra = std::max(0.0, largura - g.largura / k_);
    const double desvio = alinhamento == Alinhamento::Esquerda ? 0 : alinhamento == Alinhamento::Centro ? sobra / 2 : sobra;
    escrever(x + desvio, y, fonte, g);
}

void FolhaRelatorio::texto(double x, double y, const QFont& fonte, Alinhamento alinhamento, const QString& texto,
                           const QColor& cor) {
    const QRawFont& f = fonteBruta(fonte);
    const Glifos g = glifos(f, texto);
    const double w = g.largura / k_;
    const double desvio = alinhamento == Alinhamento::Esquerda ? 0 : alinhamento == Alinhamento::Centro ? w / 2 : w;
    // The pen is touched only for a colour other than black, which keeps it black for every later
    // call.
    const bool outraCor = cor != Qt::black;
    if (outraCor) pintor_.setPen(cor);
    escrever(x - desvio, y, f, g);
    if (outraCor) pintor_.setPen(Qt::black);
}

void FolhaRelatorio::regua(double x, double y, double largura, double espessura) {
    // A rule is a filled rectangle, scaled like everything else, so its thickness follows the
    // device resolution.
    pintor_.fillRect(QRectF(x * k_, y * k_, largura * k_, espessura * k_), Qt::black);
}
