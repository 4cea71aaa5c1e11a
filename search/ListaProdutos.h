#pragma once
#include <QString>
#include <functional>

class GradeProdutos;
class QWidget;
class TDataModuleZovBalanco;

namespace xbase {
class Table;
}

// The lists that MostrarProdutos builds.
enum TMostrarProdutosTipo { tmptTodos, tmptProdutosIncluidos, tmptProdutosAlterados };

// What the list reads and writes of the main window, which owns the search state.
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

// The current product list: the product table seen through its controlling order and its query,
// with FiltroAtivo, and the operations that rebuild the list or move its cursor. No widget of its
// own: the search panel, the quick filters and the combined filter call it, and so may anything
// that acts on the listed products.
//
// The operations throw what the engine throws (their callers decide how to report it).
class ListaProdutos {
public:
    explicit ListaProdutos(ContextoPesquisa contexto);

    const ContextoPesquisa& contexto() const { return contexto_; }
    // The product table; nullptr while it is closed.
    xbase::Table* tabela() const;
    // The order number of an index of the set ("22", "3", ...); 0 while none is attached.
    int ordem(const char* sufixo) const;
    bool paginaVisivel() const { return contexto_.paginaVisivel && contexto_.paginaVisivel(); }
    void focarGrade();

    // Hangs the list on the data module's product table: after every move the grid follows the
    // cursor, and `atualizarDetalhe` is the refresh that the table's after-move notification runs.
    void acompanharMovimentos(TDataModuleZovBalanco& dm, std::function<void()> atualizarDetalhe);

    // Rebuilds the list in one of its modes (order, query, FiltroAtivo), selects a product and
    // tells the count for every mode but tmptTodos.
    void MostrarProdutos(TMostrarProdutosTipo tipo);
    // Tells how many products the list now shown holds.
    void MostrarResultadoPesquisa();

    // The Enter searches, on the text of their box: each starts from the full list when a filter
    // was in force.
    void PesquisarDescricao(const QString& texto);
    void PesquisarCodigoDeBarras(const QString& texto);
    void PesquisarCodigoProduto(const QString& texto);
    void PesquisarPrincipioAtivo(const QString& texto);
    // Moves the cursor to the first description that begins with `texto`, by the index.
    void BuscaIncrementalDescricao(const QString& texto);
    // Narrows the list to the products whose numeric `campo` is `codigo`, in the order
    // `sufixoOrdem`, and tells the count; when none is found, shows `naoEncontrado` and leaves the
    // empty list and FiltroAtivo as they are.
    void FiltrarPorCodigo(const char* sufixoOrdem, const char* campo, int codigo, const QString& naoEncontrado);

private:
    // Run before each Enter search: the full list when a filter was in force; the trimmed text.
    QString inicioPesquisa(const QString& texto);

    ContextoPesquisa contexto_;
};
