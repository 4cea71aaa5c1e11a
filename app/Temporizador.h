#pragma once
#include <functional>
#include <memory>

class QObject;

// A repeating timer. The program's runs on Qt's event loop; tests drive theirs with a clock of
// their own, so that nothing waits for real time.
class Temporizador {
public:
    virtual ~Temporizador() = default;
    // Starts, or starts again: the first tick comes `intervaloMs` from now, then one each interval.
    virtual void iniciar(int intervaloMs) = 0;
    virtual void parar() = 0;
    virtual bool ativo() const = 0;

    // Runs at each tick.
    std::function<void()> aoDisparar;
};

// A Temporizador on a QTimer named `nome`, child of `dono`.
std::unique_ptr<Temporizador> temporizadorQt(QObject* dono, const char* nome);
