#pragma once
#include <QStringList>

#include "data/Aguarde.h"

// Writes the opening and closing of the wait message into the same log as the messages, so that
// their order shows.
struct AguardeNoRegistro : IndicadorAguarde {
    explicit AguardeNoRegistro(QStringList& r) : registro(r) {}
    void mostrar(const QString& texto) override {
        if (!aberto) registro << (texto.isEmpty() ? QString("aguarde") : "aguarde: " + texto);
        aberto = true;
    }
    void fechar() override {
        if (aberto) registro << "fim aguarde";
        aberto = false;
    }
    void avancar(int) override {}
    void zerar() override {}
    void completar() override {}
    QStringList& registro;
    bool aberto = false;
};

// Writes every showing and closing of the wait message, as they come, into the log; installed
// for its lifetime.
struct AguardePassoAPasso : IndicadorAguarde {
    explicit AguardePassoAPasso(QStringList& r) : registro(r) { instalarIndicadorAguarde(this); }
    ~AguardePassoAPasso() override { instalarIndicadorAguarde(nullptr); }
    void mostrar(const QString& texto) override { registro << "aguarde: " + texto; }
    void fechar() override { registro << "fim do aguarde"; }
    void avancar(int) override {}
    void zerar() override {}
    void completar() override {}
    QStringList& registro;
};
