#pragma once
#include <cstdint>

#include "app/Temporizador.h"

// A timer on a clock the test moves: `avancar` runs every tick whose time comes on the way.
class TemporizadorManual : public Temporizador {
public:
    void iniciar(int intervaloMs) override {
        ativo_ = true;
        intervalo_ = intervaloMs;
        proximo_ = agora + intervaloMs;
    }
    void parar() override { ativo_ = false; }
    bool ativo() const override { return ativo_; }

    // A tick may stop or restart the timer, or move the clock itself (a pause it waits through).
    void avancar(int64_t ms) {
        const int64_t fim = agora + ms;
        while (ativo_ && proximo_ <= fim) {
            agora = proximo_;
            proximo_ += intervalo_;
            if (aoDisparar) aoDisparar();
        }
        if (agora < fim) agora = fim;
    }

    int64_t agora = 0;

private:
    bool ativo_ = false;
    int intervalo_ = 0;
    int64_t proximo_ = 0;
};
