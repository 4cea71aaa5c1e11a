#include "report/FolhaRelatorio.h"

#include <QColor>
#include <QPainter>

FolhaRelatorio::FolhaRelatorio(QPainter& pintor, double pontosPorMm)
    : pintor_(pintor), k_(pontosPorMm), medidas_(QFont(), pintor.device()) {
    pintor_.setPen(Qt::black);
}

const QFontMetricsF& FolhaRelatorio::medidas(const QFont& fonte) {
    if (!(fonte == fonteMedida_)) {
        fonteMedida_ = fonte;
        medidas_ = QFontMetricsF(fonte, pintor_.device());
    }
    return medidas_;
}

void FolhaRelatorio::escrever(double xMm, double yMm, const QFont& fonte, const QFontMetricsF& m, const QString& texto) {
    if (texto.isEmpty()) return;
    if (!(pintor_.font() == fonte)) pintor_.setFont(fonte);
    pintor_.drawText(QPointF(xMm * k_, yMm * k_ + m.ascent()), texto);
}

void FolhaRelatorio::celula(double x, double y, double largura, const QFont& fonte, Alinhamento alinhamento,
                            const QString& texto) {
    const QFontMetricsF& m = medidas(fonte);
    const double limite = largura * k_;
    QString t = texto;
    double w = m.horizontalAdvance(t);
    for (bool doFim = alinhamento != Alinhamento::Direita; w > limite && !t.isEmpty(); w = m.horizontalAdvance(t)) {
        if (doFim)
            t.chop(1);
        else
            t.remove(0, 1);
        if (alinhamento == Alinhamento::Centro) doFim = !doFim;
    }
    const double sobra = (limite - w) / k_;
    const double desvio = alinhamento == Alinhamento::Esquerda ? 0 : alinhamento == Alinhamento::Centro ? sobra / 2 : sobra;
    escrever(x + desvio, y, fonte, m, t);
}

void FolhaRelatorio::texto(double x, double y, const QFont& fonte, Alinhamento alinhamento, const QString& texto,
                           const QColor& cor) {
    const QFontMetricsF& m = medidas(fonte);
    const double w = m.horizontalAdvance(texto) / k_;
    const double desvio = alinhamento == Alinhamento::Esquerda ? 0 : alinhamento == Alinhamento::Centro ? w / 2 : w;
    const bool outraCor = cor != Qt::black;
    if (outraCor) pintor_.setPen(cor);
    escrever(x - desvio, y, fonte, m, texto);
    if (outraCor) pintor_.setPen(Qt::black);
}

void FolhaRelatorio::regua(double x, double y, double largura, double espessura) {
    pintor_.fillRect(QRectF(x * k_, y * k_, largura * k_, espessura * k_), Qt::black);
}
