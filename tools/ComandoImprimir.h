#pragma once
#include <ostream>

class Argumentos;

// "imprimir --pasta DIR --pdf FILE [--filtro EXPR] [--ordem N] [--icms G,F]": the printed product
// list of a catalogue as a PDF, without windows: the products in the order of the index N ("22",
// the description, by default; "0" the record order) that satisfy the query EXPR (all when none),
// priced for the ICMS options G and F (0 to 11) of the two lines, by default those of CONFIG.DBF. 0 when written, 1 after the start-up's or the
// snapshot's messages.
int comandoImprimir(const Argumentos& args, std::ostream& saida);
