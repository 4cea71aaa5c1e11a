#pragma once
#include <QString>
#include <QVariant>
#include <vector>

namespace xbase {
class Table;
}

// A small in-memory table: declared typed columns, rows loaded in full from a table's visible
// records, named sort orders and a nearest-match find on the active one. The lookup lists and
// the configuration copy live in these.
class ConjuntoDadosMemoria {
public:
    enum class Tipo { Inteiro, Real, Texto };
    struct Coluna {
        QString nome;
        Tipo tipo = Tipo::Texto;
        int tamanho = 0;  // Texto: characters kept
    };
    struct Ordem {
        QString nome;
        QString coluna;
    };

    ConjuntoDadosMemoria(std::vector<Coluna> colunas, std::vector<Ordem> ordens = {}, QString ordemInicial = {});
    // The structure of a table: one column per field (numbers Real, every other field Texto of the
    // field's width) and one order per column, named as the column.
    static ConjuntoDadosMemoria comEstruturaDe(const xbase::Table& tabela, QString ordemInicial = {});

    // Replaces the rows with the table's view, each column read from the field of its name.
    // Throws std::runtime_error naming a column that the table lacks.
    void carregar(const xbase::Table& tabela);
    void fechar();
    bool ativo() const { return ativo_; }

    int linhas() const { return static_cast<int>(ordem_.size()); }
    int coluna(const QString& nome) const;  // -1 when absent
    const std::vector<Coluna>& colunas() const { return colunas_; }
    // The value in row `linha` of the active order. Throws std::out_of_range on a bad row or column.
    QVariant valor(int linha, const QString& nomeColuna) const;

    // Sorts by a named order (stable); an unknown name throws std::invalid_argument.
    void definirOrdem(const QString& nome);
    const QString& ordemAtiva() const { return ordemAtiva_; }
    // Editing, for a list kept only in memory: nothing goes back to the table it was loaded from.
    // A new row (values in column order, missing ones null) takes its place in the active order and
    // the cursor; returns that place. REQUIRES: ativo().
    int acrescentar(std::vector<QVariant> valores);
    // Sets one value; a change of the ordering column sorts again, the cursor staying on its entry.
    // Throws std::out_of_range on a bad row or column.
    void alterar(int linha, const QString& nomeColuna, const QVariant& valor);
    // Removes a row; the cursor keeps its place, or moves to the new last row. Throws
    // std::out_of_range on a bad row.
    void excluir(int linha);
    // Removes every row; the list stays active.
    void esvaziar();

    // The first row whose key is not less than `chave` in the active order; linhas() when none.
    int localizarMaisProximo(const QVariant& chave) const;

    // The row under the list's cursor, in the active order. The cursor outlives the dialogs that
    // move it; a new sort keeps it on its entry, a load or a close puts it back on the first.
    int cursor() const { return cursor_; }
    void moverCursor(int linha);  // clamped to the rows there are

private:
    bool menor(const QVariant& a, const QVariant& b) const;
    void ordenar();

    std::vector<Coluna> colunas_;
    std::vector<Ordem> ordens_;
    QString ordemAtiva_;
    int colunaOrdem_ = -1;
    bool ativo_ = false;
    std::vector<std::vector<QVariant>> dados_;
    std::vector<int> ordem_;  // row indexes in the active order
    int cursor_ = 0;
};
