#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "calculator/CalculoReceita.h"
#include "data/ConjuntoDadosMemoria.h"

namespace xbase {
class Table;
}

// The prescription calculator's list: the medicines with their negotiation and the totals record,
// in memory only, on the structure of the template tables. No widget of its own: the calculator's
// window calls it. Every operation that changes a row or the final discount works the totals out
// again, so they are always those of the stored rows.
class ListaReceita {
public:
    // The templates' structure and rows, with their totals. Throws std::runtime_error naming a
    // field the calculator needs that a template lacks.
    ListaReceita(const xbase::Table& modeloLista, const xbase::Table& modeloTotais);

    // The medicine rows in the list's active order, for reading.
    const ConjuntoDadosMemoria& medicamentos() const { return ClientDataSetCP; }
    int linhas() const { return ClientDataSetCP.linhas(); }
    // The current row, in the active order.
    int cursor() const { return ClientDataSetCP.cursor(); }
    void moverCursor(int linha) { ClientDataSetCP.moverCursor(linha); }  // clamped to the rows there are

    // A field of the current row; as a number, 0 when blank. REQUIRES: linhas() > 0.
    QVariant valor(const char* campo) const;
    double numero(const char* campo) const;
    // The current row's negotiation as stored. REQUIRES: linhas() > 0.
    ItemReceita itemAtual() const;
    // Whether the attendant types the current row's unit price: a free price, or a monitored one
    // without a consumer price. REQUIRES: linhas() > 0.
    bool precoEditavel() const;

    // Adds the product table's current record as a new current row (every field it shares with the
    // list, the detail's pack prices, quantity 1, no discount). When the list has that product
    // already, only moves the cursor to its row and returns false.
    bool Adicionar(const xbase::Table& produtos, const PrecosEmbalagem& precos);
    // Stores a negotiation in the current row; a sort on one of its fields keeps the cursor on the
    // row, wherever it moves. REQUIRES: linhas() > 0.
    void gravarItem(ItemReceita item);
    // Removes the current row; the cursor keeps its place, or moves to the new last row.
    // REQUIRES: linhas() > 0.
    void excluirAtual();
    // Removes every row.
    void esvaziar();
    // Sorts the rows by one of the list's fields (stable), the cursor staying on its row.
    void ordenarPor(const QString& campo);

    // A product's pack prices in a new edition of the catalogue; nothing when it is no longer listed.
    using PrecosNaEdicao = std::function<std::optional<PrecosEmbalagem>(double NR_PRODUTO)>;
    // What a new edition changed in a row.
    struct PrecoMudado {
        QString medicamento;  // DESCRICAO APRESENT - NOMELAB
        PrecosEmbalagem antes;
        std::optional<PrecosEmbalagem> depois;  // nothing: the product left the list, its row as it was
    };
    // Takes every row's pack prices from `precos`: a unit price the attendant typed stays while
    // the new prices still let it be typed, any other becomes the new consumer price; rows and
    // totals are worked out again. Returns the rows whose pack prices changed or whose product is
    // gone, in the list's order.
    std::vector<PrecoMudado> AtualizarPrecos(const PrecosNaEdicao& precos);

    struct Totais {
        double subTotal, descontoFinal, total;
    };
    Totais totais() const;
    // The discount guards, so that no discount turns a total negative: a row takes at most 100 %,
    // the final discount (rounded to cents) at most the stored rows' subtotal. Zero and negative
    // values, a surcharge, pass.
    static bool descontoLinhaAceito(double percentual) { return percentual <= 100; }
    bool descontoFinalAceito(double desconto) const;
    // Stores the final discount, rounded to cents. REQUIRES: descontoFinalAceito(desconto).
    void gravarDescontoFinal(double desconto);
    // Whether `item`, worked out from its typed values in place of the current row's negotiation,
    // and `descontoFinal` give finite values and totals.
    bool calculoFinito(ItemReceita item, double descontoFinal) const;

private:
    // The totals record from the stored rows and the final discount.
    void CalcularTotalizacao();

    ConjuntoDadosMemoria ClientDataSetCP;
    ConjuntoDadosMemoria ClientDataSetCPT;
};
