/*
 * Forwards the wait and progress calls to the installed IndicadorAguarde, if any; each call does
 * nothing when none is installed, and each install replaces the previous one.
 */
#include "data/Aguarde.h"

bool IniciandoSistema = false;

namespace {
IndicadorAguarde* indicadorInstalado = nullptr;
}

void instalarIndicadorAguarde(IndicadorAguarde* indicador) { indicadorInstalado = indicador; }

void MostrarAguarde(const QString& texto) {
    if (indicadorInstalado) indicadorInstalado->mostrar(texto);
}

void FecharAguarde() {
    if (indicadorInstalado) indicadorInstalado->fechar();
    // The flag is cleared even when no indicator is installed.
    IniciandoSistema = false;
}

void AvancarProgresso(int passos) {
    if (indicadorInstalado) indicadorInstalado->avancar(passos);
}

void ZerarProgresso() {
    if (indicadorInstalado) indicadorInstalado->zerar();
}

void CompletarProgresso() {
    if (indicadorInstalado) indicadorInstalado->completar();
}
