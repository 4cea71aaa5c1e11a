#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class CaixaPesquisa;
class GradeProdutos;
class QLabel;
class QTabWidget;
class RotuloClicavel;

namespace xbase {
class Table;
}

// The lists that MostrarProdutos builds.
enum TMostrarProdutosTipo { tmptTodos, tmptProdutosIncluidos, tmptProdutosAlterados };

// What the search reads and writes of the main window, which owns the search state.
struct ContextoPesquisa {
    // A query of the search defines the list: typing does not seek, and the next Enter search
    // starts from the full list.
    bool& FiltroAtivo;
    // Set while a barcode search runs (the wait window reads it).
    bool& isPesquisaCodBar;
    GradeProdutos* grade;
    // The page that holds the grid and the search tabs.
    QWidget* pagina;
    // True while the main window shows that page.
    std::function<bool()> paginaVisivel;
};

// The two filter tabs with the four search boxes, the function-key labels and the generic hint,
// and the operations that move the product table's cursor or change its order and query.
//
// The public operations throw what the engine throws (callers of other subsystems decide); the
// handlers of the boxes, labels and keys report an uncaught error in the error box.
class PesquisaProdutos : public QWidget {
    Q_OBJECT
public:
    // Lays its controls into `area`, which it fills.
    PesquisaProdutos(ContextoPesquisa contexto, QWidget* area);
    ~PesquisaProdutos() override;

    // Rebuilds the list in one of its modes (order, query, FiltroAtivo), selects a product and
    // tells the count for every mode but tmptTodos.
    void MostrarProdutos(TMostrarProdutosTipo tipo);
    // Tells how many products the list now shown holds.
    void MostrarResultadoPesquisa();

    // The Enter searches of the four boxes, on their current texts.
    void PesquisarDescricao();
    void PesquisarCodigoDeBarras();
    void PesquisarCodigoProduto();
    void PesquisarPrincipioAtivo();
    // Moves the cursor to the first description that begins with `texto`, by the index.
    void BuscaIncrementalDescricao(const QString& texto);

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
    void ligar();
    xbase::Table* tabela() const;  // nullptr while the product table is closed
    int ordem(const char* sufixo) const;
    // Run before each Enter search: the full list when a filter was in force; the trimmed text.
    QString inicioPesquisa(const CaixaPesquisa* caixa);
    void focarGrade();
    void selecionarAbaPrincipal();

    ContextoPesquisa contexto_;
    bool trocandoAbaPorCodigo_ = false;
    QMetaObject::Connection focoNaJanela_;
};
