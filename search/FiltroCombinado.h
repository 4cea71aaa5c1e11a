#pragma once
#include "lista/ListaProdutos.h"

// "&5 - Combinar Filtros": asks for the choices, then shows the full list and narrows it with the
// query they build, in ingredient order when an ingredient was chosen, else by description.
// Cancelled, or with a text that no xBase string can hold, nothing changes. Throws what the
// engine throws (the wait message is closed first).
void FiltrarOpcoesCombinadas(ListaProdutos& lista);
