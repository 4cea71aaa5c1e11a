#pragma once
#include <QString>
#include <QStringList>
#include <string>

// Stores the ICMS option indexes of the two lines (-1 = not set) in the first record of the
// configuration table at `caminho`, adding that record when the table has none. The choice
// between the two is made under the table's lock, so two computers saving at once leave one
// record. Throws xbase::Error naming the file on failure.
void gravarOpcoesIcms(const std::string& caminho, int generico, int farma);

// Which rate applies in which state, as the page's two text boxes show it: the first five
// entries in the left box, the other five in the right one.
QString textoAliquotasEsquerda();
QString textoAliquotasDireita();
