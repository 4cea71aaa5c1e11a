#pragma once
#include <QString>

// Which rate applies in which state, as the page's two text boxes show it: the first five
// entries in the left box, the other five in the right one.
QString textoAliquotasEsquerda();
QString textoAliquotasDireita();
