#pragma once
#include <QString>
#include <QWidget>

#include "lista/ListaProdutos.h"
#include "search/PaginaProdutos.h"

class CaixaPesquisa;
class GradeProdutos;
class QLabel;
class QTabWidget;
class QVBoxLayout;
class RotuloClicavel;

// The two filter tabs with the four search boxes, the function-key labels and the generic hint.
// What the boxes and keys do to the product list, the list does; errors end in the error box.
class PesquisaProdutos : public QWidget {
    Q_OBJECT
public:
    // Lays its controls into `area`, which it fills, on `pagina`.
    PesquisaProdutos(ListaProdutos& lista, PaginaProdutos pagina, QWidget* area);
    ~PesquisaProdutos() override;

    // F6, F7 and F8 (the keys and their labels); nothing while the page is not shown.
    void AcaoF6();
    void AcaoF7();
    void AcaoF8();

    QTabWidget* PageControlFiltrar;
    QWidget* TabSheetPesquisaPrincipal;
    QWidget* TabSheetPesquisaAuxiliar;
    CaixaPesquisa* LabeledEditDescricaoProduto;
    CaixaPesquisa* LabeledEditCodigoDeBarrasProduto;
    CaixaPesquisa* LabeledEditPrincipioAtivoNome;
    CaixaPesquisa* LabeledEditCodigoProduto;
    QLabel* LabelPesquisar;
    RotuloClicavel* LabelF6Descricao;
    RotuloClicavel* LabelF7CodigoDeBarras;
    RotuloClicavel* LabelF8ListarTodos;
    QLabel* LabelDicaGenerico;
    QLabel* LabelDicaAsteriscos;

private:
    void montar(QWidget* area);
    // The two tabs of search boxes.
    void montarAbas();
    // The key labels and the generic-name hint beside the tabs, in the column returned.
    QVBoxLayout* montarTeclasEDicas(const QFont& negrito);
    void ligar();
    void selecionarAbaPrincipal();

    ListaProdutos& lista_;
    PaginaProdutos pagina_;
    bool trocandoAbaPorCodigo_ = false;
    QMetaObject::Connection focoNaJanela_;
};
