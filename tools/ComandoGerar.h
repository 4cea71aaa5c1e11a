#pragma once
#include <ostream>

class Argumentos;

// "gerar --pasta DIR [--produtos N] [--edicao E] [--semente S]": writes a demo catalogue, with
// the pictures and the manual of a fresh installation.
int comandoGerar(const Argumentos& args, std::ostream& saida);
