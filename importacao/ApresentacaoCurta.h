#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "importacao/ListaPrecos.h"

// The list's presentations ("150 MG COM REV CT BL AL AL X 30") in the catalogue's narrow field,
// written the way pharmacies abbreviate them ("150MG COM X30"). Texts in Windows-1252, upper case.

// The dose with its unit joined, the form, then the pack count ("X30", "X120ML", "50X120ML");
// packaging words and accessories after a '+' left out. When that is wider than `largura`, the
// least needed goes first: the form's qualifiers (REV, DERM, the SOL of SOL INJ), the repeated
// unit of a combined dose, the X before a volume, the blank before the pack, the blank after the
// dose, the form, and last the dose's end; the pack is kept. `distincao`, when given, is written
// before the pack and outranks the form: the form goes before the blank, then the distinction's
// words lose their end (a number "#2" never does).
std::string apresentacaoCurta(std::string_view apresentacao, size_t largura, std::string_view distincao = {});

struct ApresentacoesCurtas {
    std::vector<std::string> textos;  // one per item of the list, in its order
    // Groups of one product and laboratory where two presentations the list tells apart read
    // the same: cut to the width, abbreviated before they were told apart, and in `textos`.
    size_t gruposCortados = 0, gruposAbreviados = 0, gruposFinais = 0;
    size_t distinguidas = 0;  // presentations that carry their distinguishing words or number
};

// Every item's presentation abbreviated; within one product and laboratory, presentations whose
// texts differ (blanks aside) never read the same: each of those that would gets the words of
// its text that the others lack ("VD" beside "PLAS"), and when that is not enough, its number
// among them in the list's order ("#2").
ApresentacoesCurtas abreviarApresentacoes(const std::vector<ItemLista>& itens, size_t largura);
