#pragma once
#include <ostream>

class Argumentos;

// "verificar --pasta DIR": checks a catalogue; 0 when sound, 1 otherwise.
int comandoVerificar(const Argumentos& args, std::ostream& saida);

// "preparar --pasta DIR": runs the program's start-up without windows (index set included) and
// prints the time of each step; 0 on success, 1 after printing the start-up's messages.
int comandoPreparar(const Argumentos& args, std::ostream& saida);
