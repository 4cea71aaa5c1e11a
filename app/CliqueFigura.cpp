/*
 * Turns a release of the left mouse button inside a widget into a call of a given action, through
 * an event filter that the widget owns.
 */
#include "app/CliqueFigura.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

// Lives as a child of the picture it watches.
class FiltroClique : public QObject {
public:
    FiltroClique(QWidget* figura, std::function<void()> acao) : QObject(figura), acao_(std::move(acao)) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::MouseButtonRelease) {
            auto* clique = static_cast<QMouseEvent*>(evento);
            auto* figura = static_cast<QWidget*>(objeto);
            // A release outside the rectangle does not count, for example after a press dragged
            // off the picture. Returning true keeps the release from reaching the widget.
            if (clique->button() == Qt::LeftButton && figura->rect().contains(clique->position().toPoint())) {
                acao_();
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> acao_;
};

}  // namespace

void aoClicar(QWidget* figura, std::function<void()> acao) {
    figura->installEventFilter(new FiltroClique(figura, std::move(acao)));
}
