/*
 * Adapts a QTimer to the Temporizador interface and forwards each timeout to aoDisparar. A
 * QPointer tracks the timer, so once the Qt owner deletes it, iniciar and parar do nothing and
 * ativo reports false.
 */
#include "app/Temporizador.h"

#include <QPointer>
#include <QTimer>

namespace {

class TemporizadorQt : public Temporizador {
public:
    TemporizadorQt(QObject* dono, const char* nome) : timer_(new QTimer(dono)) {
        timer_->setObjectName(QLatin1String(nome));
        // An empty aoDisparar is skipped. The lambda captures this, and the destructor deletes the
        // timer, so the connection ends with the wrapper.
        QObject::connect(timer_, &QTimer::timeout, [this] {
            if (aoDisparar) aoDisparar();
        });
    }
    // The QTimer goes with its owner or here, whichever comes first.
    ~TemporizadorQt() override { delete timer_.data(); }

    void iniciar(int intervaloMs) override {
        if (timer_) timer_->start(intervaloMs);
    }
    void parar() override {
        if (timer_) timer_->stop();
    }
    bool ativo() const override { return timer_ && timer_->isActive(); }

private:
    QPointer<QTimer> timer_;
};

}  // namespace

std::unique_ptr<Temporizador> temporizadorQt(QObject* dono, const char* nome) {
    return std::make_unique<TemporizadorQt>(dono, nome);
}
