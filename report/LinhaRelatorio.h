#pragma once
#include <QString>

#include "data/OpcoesIcms.h"
#include "data/UnitDMZovBalanco.h"

namespace xbase {
class Table;
}

// The cells of one product of the printed list (its detail band and fraction line), as printed.
struct LinhaRelatorio {
    QString descricao, apresentacao, principioAtivo, laboratorio;
    QString generico;  // "SIM" / "NÃO"
    QString tabela;    // "MON" / "LIB" / " - "
    QString lista;
    bool referencia = false;  // prints "MED.REF.ANVISA"
    QString edicaoInclusao, edicaoAlteracao, status;
    QString codigo, codigoBarras;

    // The prices before formatting (decimal comma) and the fractions per pack.
    QString PrecoCustoUnCrip = "0,00", PrecoCustoFracaoUnCrip = "0,00";
    QString PrecoVendaUnCrip = "0,00", PrecoVendaFracaoUnCrip = "0,00";
    int QtdeFrac = 0;

    // As printed: "#,##0.00", or " - " where the consumer price is not printed.
    QString precoCusto, precoCustoFracao, precoVenda, precoVendaFracao;
    // "...fração 1 / " + QtdeFrac; the fraction line prints only when QtdeFrac > 0.
    QString fracao;
    bool temFracao() const { return QtdeFrac > 0; }
};

// The printed row of the table's current record. Throws ErroPreco when the line's ICMS option has
// no rate code in the edition or a price does not decipher or is not a number; std::runtime_error
// when the table lacks a field.
LinhaRelatorio lerLinhaRelatorio(const xbase::Table& tabela, const ValoresEdicao& edicao, const OpcoesIcms& opcoes);
