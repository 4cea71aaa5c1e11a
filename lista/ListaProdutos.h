#pragma once
#include <QObject>
#include <QString>
#include <functional>

class TDataModuleZovBalanco;

namespace xbase {
class Table;
}

// The lists that MostrarProdutos builds.
enum TMostrarProdutosTipo { tmptTodos, tmptProdutosIncluidos, tmptProdutosAlterados };

// The current product list: the product table seen through its controlling order and its query,
// with its search state, and the operations that rebuild the list or move its cursor. It holds no
// widget: the grid and the main window listen to its signals, and the search panel, the filters
// and the print page call it.
//
// The operations throw what the engine throws (their callers decide how to report it).
class ListaProdutos : public QObject {
    Q_OBJECT
public:
    // `dados` gives the data module at each use; nullptr while there is none.
    explicit ListaProdutos(std::function<TDataModuleZovBalanco*()> dados, QObject* parent = nullptr);

    // A query of the search defines the list: typing does not seek (unless the query is the full
    // list's, F8), and the next Enter search starts from the full list.
    bool FiltroAtivo() const { return filtroAtivo_; }
    // True while a barcode search runs (the wait window reads it).
    bool isPesquisaCodBar() const { return pesquisaCodBar_; }
    // The search state of a fresh start: no filter in force, no barcode search running.
    void ZerarEstadoPesquisa();

    TDataModuleZovBalanco* dados() const { return dados_(); }
    // The product table; nullptr while it is closed.
    xbase::Table* tabela() const;
    // The order number of an index of the set ("22", "3", ...); 0 while none is attached.
    int ordem(const char* sufixo) const;

    // Hangs the list on the data module's product table: every move of its cursor is told by
    // cursorMovido, and `atualizarDetalhe` is the refresh that the table's after-move
    // notification runs. Nothing while there is no data module.
    void acompanharMovimentos(std::function<void()> atualizarDetalhe);

    // Rebuilds the list in one of its modes (order, query, FiltroAtivo), selects a product and
    // tells the count for every mode but tmptTodos.
    void MostrarProdutos(TMostrarProdutosTipo tipo);
    // Tells how many products the list now shown holds.
    void MostrarResultadoPesquisa();
    // The list of a fresh start, once the data module has opened another edition: its default
    // order with no search in force.
    void Recomecar();

    // The Enter searches, on the text of their box: each starts from the full list when a filter
    // was in force.
    void PesquisarDescricao(const QString& texto);
    void PesquisarCodigoDeBarras(const QString& texto);
    void PesquisarCodigoProduto(const QString& texto);
    // True when a product was found.
    bool PesquisarPrincipioAtivo(const QString& texto);
    // Moves the cursor to the first description that begins with `texto`, by the index.
    void BuscaIncrementalDescricao(const QString& texto);
    // Narrows the list to the products whose numeric `campo` is `codigo`, in the order
    // `sufixoOrdem`, and tells the count; when none is found, shows `naoEncontrado` and leaves the
    // empty list and FiltroAtivo as they are.
    void FiltrarPorCodigo(const char* sufixoOrdem, const char* campo, int codigo, const QString& naoEncontrado);
    // The end of a search or filter run from outside the list: tells the views, as its own do.
    void concluirPesquisa() { emit pesquisaConcluida(); }

    // Holds back whatever shows the list for a scope, also when it is left by an exception: a long
    // scan of the table is not followed row by row. Scopes nest.
    class Suspensao {
    public:
        explicit Suspensao(ListaProdutos& lista) : lista_(lista) { emit lista_.atualizacaoSuspensa(true); }
        ~Suspensao() { emit lista_.atualizacaoSuspensa(false); }
        Suspensao(const Suspensao&) = delete;
        Suspensao& operator=(const Suspensao&) = delete;

    private:
        ListaProdutos& lista_;
    };

signals:
    // The table's cursor moved (or the list was rebuilt under it).
    void cursorMovido();
    // MostrarProdutos rebuilt the list.
    void listaRefeita();
    // A search or filter ended, found or not: the attendant looks at the list next.
    void pesquisaConcluida();
    // True at the start of a Suspensao, false at its end.
    void atualizacaoSuspensa(bool suspensa);

private:
    // Run before each Enter search: the full list when a filter was in force; the trimmed text.
    QString inicioPesquisa(const QString& texto);

    std::function<TDataModuleZovBalanco*()> dados_;
    bool filtroAtivo_ = false;
    bool pesquisaCodBar_ = false;
};
