#pragma once
#include <QString>
#include <stdexcept>
#include <string>

#include "data/OpcoesIcms.h"
#include "data/UnitDMZovBalanco.h"

namespace xbase {
class Table;
}

// A product whose prices cannot be worked out: its line has no ICMS option, the edition has no
// rate code for the option, or a price field does not decipher or is not a number.
class ErroPreco : public std::runtime_error {
public:
    // `causa` says what is wrong without naming the record or the value, so that many records
    // with the same fault can be told apart from a different fault (empty: the whole message).
    explicit ErroPreco(const std::string& mensagem, std::string causa = {})
        : std::runtime_error(mensagem), causa_(causa.empty() ? mensagem : std::move(causa)) {}
    const std::string& causa() const { return causa_; }

private:
    std::string causa_;
};

// One price of a product, per pack and per fraction, as texts with a decimal comma: what its
// field deciphers to, and that divided by the fractions of a pack ("0,00" when the pack is not
// fractionable) written to 15 significant digits.
struct Preco {
    QString texto = QStringLiteral("0,00");
    QString textoFracao = QStringLiteral("0,00");
    double valor = 0;
};

// A product's prices at the rate the pharmacy chose for its line: the factory and maximum consumer
// prices, current and, when asked for, previous.
struct PrecosProduto {
    bool linhaGenerico = false;  // "**" starts the description as stored
    int opcao = -1;              // the line's ICMS option
    int fracoes = 0;             // QTD_FRAC; the pack is fractionable when above 0
    Preco fabricante, consumidor, fabricanteAnterior, consumidorAnterior;
};

// Whether the product table's current record is of the GENÉRICO line.
bool linhaGenerico(const xbase::Table& produtos);

enum class Anteriores { Ler, Deixar };

// The prices of the product table's current record; the previous ones stay "0,00" unless asked
// for. Throws ErroPreco naming the line, the option or the field at fault; std::runtime_error when
// the table lacks a field.
PrecosProduto precosProduto(const xbase::Table& produtos, const ValoresEdicao& edicao, const OpcoesIcms& opcoes,
                            Anteriores anteriores = Anteriores::Deixar);
