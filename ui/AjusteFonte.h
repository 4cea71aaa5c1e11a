#pragma once
#include <QFont>
#include <QStyledItemDelegate>

class QLineEdit;
class QString;

// Amounts are shown whole: where one is wider than its place, it gets a smaller font instead of
// losing digits at an edge.

// `fonte`, or the largest smaller size of it in which `texto` fits `largura` pixels.
QFont fonteQueCabe(const QFont& fonte, const QString& texto, int largura);

// From now on the field shows its whole text: its font shrinks whenever the text or the field's
// width changes and the text would not fit, and comes back when it fits again.
void mostrarTextoInteiro(QLineEdit* campo);

// Paints each cell's text whole in the same way, never elided.
class DelegadoTextoInteiro : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
    // The font the cell's text is painted in.
    QFont fonteDaCelula(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const;
};
