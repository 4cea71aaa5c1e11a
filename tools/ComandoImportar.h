#pragma once
#include <ostream>

class Argumentos;

// "importar --lista FILE.csv --pasta DIR [--edicao E] [--mes TEXTO]": builds the catalogue, or
// its next edition, from the government's price list and prints a summary; 0 when written.
int comandoImportar(const Argumentos& args, std::ostream& saida);
