#pragma once
#include <QWidget>

#include "lista/ListaProdutos.h"
#include "search/PaginaProdutos.h"

class QGroupBox;
class QToolButton;

// The button panel under the product detail (ingredient, laboratory, new and altered products,
// combined filter, calculator) and the group of five buttons that narrow the list to the selected
// product's active ingredient, for substitution in a prescription.
class FiltrosRapidos : public QWidget {
    Q_OBJECT
public:
    // Lays its controls into `area`, which it fills (and heightens when they need more room), on
    // `pagina`.
    FiltrosRapidos(ListaProdutos& lista, PaginaProdutos pagina, QWidget* area);

    // Narrows the list to one ingredient: `codigo`, or with 0 and `usarAtual` the selected
    // product's. `familia` 0 to 4: all classes, reference and generic, reference, generic, similar.
    // Nothing at all when the ingredient is 0. Throws what the engine throws.
    void FiltrarPrincipioAtivo(int codigo, bool usarAtual, int familia);
    // Narrows the list to one laboratory; nothing for 0. Throws what the engine throws.
    void FiltrarLaboratorio(int codigo);

    // The family buttons and F9 (family 0): the selected product's family, on the first page only.
    void FiltrarFamilia(int familia);
    void AcaoF9() { FiltrarFamilia(0); }

    QToolButton* SpeedButtonPrincipioAtivo;
    QToolButton* SpeedButtonFiltrarLaboratorio;
    QToolButton* SpeedButtonFiltrarProdutosIncluidos;
    QToolButton* SpeedButtonFiltrarProdutosAlterados;
    QToolButton* SpeedButtonFiltroEspecial;
    QToolButton* SpeedButtonCalculaReceitaVELTRANOS;
    QGroupBox* GroupBoxMesmoPrincipioAtivo;
    QToolButton* SpeedButtonF9Genericos;
    QToolButton* SpeedButtonReferenciaGenerico;
    QToolButton* SpeedButtonSomenteReferencia;
    QToolButton* SpeedButtonSomenteGenerico;
    QToolButton* SpeedButtonSomenteSimilar;

signals:
    // "&6 - Calcula VELTRANOS": the calculator is opened without adding (the program wires it).
    void calculaReceitaSolicitada();

private:
    void montar(QWidget* area);
    void ligar();

    ListaProdutos& lista_;
    PaginaProdutos pagina_;
};
