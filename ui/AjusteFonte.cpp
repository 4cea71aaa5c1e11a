#include "ui/AjusteFonte.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

namespace {

// Below this the text would no longer be drawn at all; any size above it still shows every digit.
constexpr double kMenorTamanho = 1.0;

// A line edit's room for text: its width less the frame and the margins it keeps on both sides.
int larguraUtil(const QLineEdit* campo) {
    constexpr int kMargemInterna = 2;  // QLineEdit's own, on each side
    const QMargins margens = campo->textMargins();
    const int moldura = campo->hasFrame() ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, campo) : 0;
    // One pixel more for the cursor drawn after the last character.
    return campo->width() - 2 * moldura - 2 * kMargemInterna - margens.left() - margens.right() - 1;
}

// Lives as a child of the field it fits.
class AjusteCampo : public QObject {
public:
    explicit AjusteCampo(QLineEdit* campo) : QObject(campo), campo_(campo), fonteBase_(campo->font()) {
        connect(campo, &QLineEdit::textChanged, this, [this] { ajustar(); });
        campo->installEventFilter(this);
        ajustar();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == campo_ && evento->type() == QEvent::Resize) ajustar();
        return QObject::eventFilter(objeto, evento);
    }

private:
    void ajustar() {
        const QFont f = fonteQueCabe(fonteBase_, campo_->text(), larguraUtil(campo_));
        if (f != campo_->font()) campo_->setFont(f);
    }

    QLineEdit* campo_;
    QFont fonteBase_;
};

}  // namespace

QFont fonteQueCabe(const QFont& fonte, const QString& texto, int largura) {
    const double necessaria = QFontMetricsF(fonte).horizontalAdvance(texto);
    if (necessaria <= largura || texto.isEmpty()) return fonte;
    QFont f = fonte;
    // Widgets' fonts are sized in points; a font sized in pixels is scaled in pixels.
    const bool emPontos = fonte.pointSizeF() > 0;
    auto definir = [&](double t) { emPontos ? f.setPointSizeF(t) : f.setPixelSize(std::max(1, int(t))); };
    double tamanho = std::max(kMenorTamanho, (emPontos ? fonte.pointSizeF() : fonte.pixelSize()) * largura / necessaria);
    definir(tamanho);
    // Glyph widths do not scale exactly with the size (hinting): step down until it fits.
    while (tamanho > kMenorTamanho && QFontMetricsF(f).horizontalAdvance(texto) > largura) {
        tamanho = std::max(kMenorTamanho, tamanho - 0.25);
        definir(tamanho);
    }
    return f;
}

void mostrarTextoInteiro(QLineEdit* campo) { new AjusteCampo(campo); }

namespace {

// A cell's room for text: its width less the style's margin on each side and the pixel it keeps.
int larguraTexto(const QStyleOptionViewItem& o) {
    const QWidget* vista = o.widget;
    const QStyle* estilo = vista ? vista->style() : QApplication::style();
    const int margem = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
    return o.rect.width() - 2 * margem;
}

}  // namespace

QFont DelegadoTextoInteiro::fonteDaCelula(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    return fonteQueCabe(o.font, o.text, larguraTexto(o));
}

void DelegadoTextoInteiro::paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    o.font = fonteQueCabe(o.font, o.text, larguraTexto(o));
    o.fontMetrics = QFontMetrics(o.font);
    o.textElideMode = Qt::ElideNone;
    const QWidget* vista = o.widget;
    (vista ? vista->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, pintor, vista);
}
