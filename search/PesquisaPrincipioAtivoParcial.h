#pragma once

class ListaProdutos;
class QLineEdit;

// Enter in the main tab's ingredient box: the list's search for a product whose ingredient name
// begins with the box's text. When none does but ingredients hold the text further on in their
// names ("ABIRATERONA" in "ACETATO DE ABIRATERONA"), the ingredient lookup's partial search of
// that text is offered; an ingredient chosen there goes into the box and is searched in turn.
void PesquisarPrincipioAtivoOuOferecerParcial(ListaProdutos& lista, QLineEdit& caixa);
