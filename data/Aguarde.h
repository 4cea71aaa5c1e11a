#pragma once
#include <QString>

// The wait message and its progress bar, shown around every slow step. The wait window
// implements it; without one installed nothing is shown.
class IndicadorAguarde {
public:
    virtual ~IndicadorAguarde() = default;
    virtual void mostrar(const QString& texto) = 0;
    virtual void fechar() = 0;
    virtual void avancar(int passos) = 0;  // by the whole part of 100 / passos
    virtual void zerar() = 0;
    virtual void completar() = 0;
};

// Installs `indicador` (not owned); nullptr shows nothing.
void instalarIndicadorAguarde(IndicadorAguarde* indicador);

// The wait window may animate its picture while this is set; cleared whenever the wait closes.
extern bool IniciandoSistema;

void MostrarAguarde(const QString& texto);
void FecharAguarde();
void AvancarProgresso(int passos);
void ZerarProgresso();
void CompletarProgresso();

// Closes the wait message when its scope ends, also by an exception or an early return.
struct FechamentoAguarde {
    FechamentoAguarde() = default;
    FechamentoAguarde(const FechamentoAguarde&) = delete;
    FechamentoAguarde& operator=(const FechamentoAguarde&) = delete;
    ~FechamentoAguarde() { FecharAguarde(); }
};
