#pragma once
#include <QString>
#include <QStringList>

#include "data/OpcoesIcms.h"
#include "data/PrecosProduto.h"
#include "data/SituacaoProduto.h"
#include "data/UnitDMZovBalanco.h"

namespace xbase {
class Table;
}

// Everything the product detail shows for one product, worked out from its record, the edition
// values and the pharmacy's ICMS options; the widgets only copy it.
struct DetalheProduto {
    // First tab.
    bool generico = false;  // "**" starts the description as stored
    QString textoLinha;
    bool referencia = false;
    StatusEdicao status = StatusEdicao::NaoAlterado;
    QString textoStatus;
    bool aumento = false;
    bool reducao = false;
    QString textoIcms;
    QString regime;

    // Deciphered and derived prices, as texts with a decimal comma.
    int QtdeFrac = 0;
    // The pack prices as shown, in cents; 0 where a price is not shown.
    double fabricanteMostrado = 0, consumidorMostrado = 0;
    QString PrecoCustoUnCrip = "0,00", PrecoCustoFracaoUnCrip = "0,00";
    QString PrecoVendaUnCrip = "0,00", PrecoVendaFracaoUnCrip = "0,00";
    QString AntPrecoCustoUnCrip = "0,00", AntPrecoCustoFracaoUnCrip = "0,00";
    QString AntPrecoVendaUnCrip = "0,00", AntPrecoVendaFracaoUnCrip = "0,00";

    // The eight price slots as shown: current and previous, factory and consumer, pack and fraction.
    QString fabricante, fabricanteFracao, consumidor, consumidorFracao;
    QString antFabricante, antFabricanteFracao, antConsumidor, antConsumidorFracao;

    // History tab: empty texts are hidden labels.
    double PrecoAlteradoVariacaoPercentual = 0;
    QString variacao = "0,00";
    QString direcaoVariacao;
    QString mesesEdicao;
    QString mesesEdicaoAnterior;

    // List tab.
    QString lista;
};

// The detail of the product table's current record. `opcaoGenerico` and `opcaoFarma` are the ICMS
// option indexes of the two lines. Throws ErroPreco naming the option or the field at fault.
DetalheProduto calcularDetalhe(const xbase::Table& produtos, const ValoresEdicao& edicao, int opcaoGenerico,
                               int opcaoFarma);

// What calcularDetalhe works out before any price is read: line, reference, status, banners, the
// line's ICMS option (empty text when it is not set), regime and list. Every price text and the
// variation are " - ", the months hidden. Throws only when the table lacks a field.
DetalheProduto detalheSemPrecos(const xbase::Table& produtos, const ValoresEdicao& edicao, int opcaoGenerico,
                                int opcaoFarma);

// Every price slot and the variation show kValorOculto: what a detail shows when no price is known.
void ocultarPrecos(DetalheProduto& d);
