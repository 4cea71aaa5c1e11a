/*
 * Turns the product table's current record into a DetalheProduto ready for display. semPrecos
 * fills everything that needs no price and returns the product's situation. calcularDetalhe then
 * reads the prices through precosProduto, formats them, derives the variation and the months from
 * them in calcularHistorico, and masks the consumer prices the situation does not allow.
 * detalheSemPrecos is the fallback: it stops after semPrecos and masks every price slot with
 * ocultarPrecos.
 */
#include "pricing/DetalheProduto.h"

#include "data/FormatoNumero.h"
#include "xbase/table.h"

namespace {

// The value of fieldInt is narrowed to int.
int inteiro(const xbase::Table& t, const char* campo) { return static_cast<int>(t.fieldInt(campo)); }

// The variation of the factory price and the editions since each change, from the texts read.
void calcularHistorico(DetalheProduto& d, const xbase::Table& t, const SituacaoProduto& situacao, int edicaoAtual,
                       double atual, double anterior) {
    const int edAnt = inteiro(t, "ED_ANT");
    // With no previous edition or a zero price, the variation stays 0 and the month texts stay
    // untouched, so the history labels stay hidden.
    if (edAnt == 0 || anterior == 0 || atual == 0) return;
    if (anterior == atual)
        d.PrecoAlteradoVariacaoPercentual = 0;
    else if (anterior > atual)
        d.PrecoAlteradoVariacaoPercentual = -((anterior - atual) / anterior * 100);
    else
        d.PrecoAlteradoVariacaoPercentual = -(100 - atual / anterior * 100);
    // The difference of edition numbers is written as months: current edition 120 and ED_ANT 115
    // give "(há 5 mês/meses)". This replaces any new-product text that semPrecos set.
    d.mesesEdicaoAnterior = "(há " + QString::number(edicaoAtual - edAnt) + " mês/meses)";
    d.mesesEdicao = "(há " + QString::number(edicaoAtual - situacao.alteracao) + " mês/meses)";
}

// Line, reference, status, banners, option text, regime and list: nothing here reads a price.
SituacaoProduto semPrecos(DetalheProduto& d, const xbase::Table& t, const ValoresEdicao& edicao, int opcaoGenerico,
                          int opcaoFarma) {
    const SituacaoProduto situacao = situacaoProduto(t);
    d.generico = linhaGenerico(t);
    d.textoLinha = d.generico ? "MEDICAMENTO GENÉRICO" : "LINHA: FARMA";
    d.referencia = situacao.referencia();

    d.status = situacao.status(edicao.NumeroEdicaoAtual);
    switch (d.status) {
        case StatusEdicao::Novo:
            d.textoStatus = "** NOVO **";
            d.mesesEdicaoAnterior = "(** PRODUTO NOVO **)";
            break;
        case StatusEdicao::Alterado: d.textoStatus = ">> ALTERADO <<"; break;
        case StatusEdicao::NaoAlterado: d.textoStatus = "NÃO ALTERADO"; break;
    }
    // STEDATUAL 2 raises the increase banner and 3 the reduction banner; any other value shows
    // neither.
    const int mudanca = inteiro(t, "STEDATUAL");
    d.aumento = mudanca == 2;
    d.reducao = mudanca == 3;
    d.QtdeFrac = inteiro(t, "QTD_FRAC");

    // The option of the product's own line picks the ICMS legend.
    d.textoIcms = legendaOpcaoIcms(d.generico ? opcaoGenerico : opcaoFarma);

    // Regime::Outro and a hidden list show kValorOculto instead of a name.
    d.regime = situacao.regime == Regime::Outro ? kValorOculto : textoRegime(situacao.regime);
    d.lista = situacao.listaOculta() ? kValorOculto : textoLista(situacao.lista);
    return situacao;
}

}  // namespace

DetalheProduto detalheSemPrecos(const xbase::Table& t, const ValoresEdicao& edicao, int opcaoGenerico,
                                int opcaoFarma) {
    DetalheProduto d;
    semPrecos(d, t, edicao, opcaoGenerico, opcaoFarma);
    // Only the display slots and the variation are masked; the deciphered texts stay "0,00" and
    // both shown amounts stay 0.
    ocultarPrecos(d);
    return d;
}

void ocultarPrecos(DetalheProduto& d) {
    for (QString* texto : {&d.fabricante, &d.fabricanteFracao, &d.consumidor, &d.consumidorFracao, &d.antFabricante,
                           &d.antFabricanteFracao, &d.antConsumidor, &d.antConsumidorFracao, &d.variacao})
        *texto = kValorOculto;
}

// precosProduto may throw after semPrecos has filled d, and then the whole detail is lost;
// MostrarDadosProduto rebuilds it with detalheSemPrecos.
DetalheProduto calcularDetalhe(const xbase::Table& t, const ValoresEdicao& edicao, int opcaoGenerico, int opcaoFarma) {
    DetalheProduto d;
    const SituacaoProduto situacao = semPrecos(d, t, edicao, opcaoGenerico, opcaoFarma);
    const PrecosProduto p = precosProduto(t, edicao, OpcoesIcms{opcaoGenerico, opcaoFarma}, Anteriores::Ler);
    d.PrecoCustoUnCrip = p.fabricante.texto;
    d.PrecoVendaUnCrip = p.consumidor.texto;
    d.AntPrecoCustoUnCrip = p.fabricanteAnterior.texto;
    d.AntPrecoVendaUnCrip = p.consumidorAnterior.texto;
    d.PrecoCustoFracaoUnCrip = p.fabricante.textoFracao;
    d.PrecoVendaFracaoUnCrip = p.consumidor.textoFracao;
    d.AntPrecoCustoFracaoUnCrip = p.fabricanteAnterior.textoFracao;
    d.AntPrecoVendaFracaoUnCrip = p.consumidorAnterior.textoFracao;
    const double custo = p.fabricante.valor, antCusto = p.fabricanteAnterior.valor;

    // Each deciphered text is parsed back to a number and reformatted as money for its slot.
    auto mostrar = [](const QString& texto) { return formatarMoeda(lerNumero(texto)); };
    d.fabricante = mostrar(d.PrecoCustoUnCrip);
    d.fabricanteFracao = mostrar(d.PrecoCustoFracaoUnCrip);
    d.consumidor = mostrar(d.PrecoVendaUnCrip);
    d.consumidorFracao = mostrar(d.PrecoVendaFracaoUnCrip);
    d.antFabricante = mostrar(d.AntPrecoCustoUnCrip);
    d.antFabricanteFracao = mostrar(d.AntPrecoCustoFracaoUnCrip);
    d.antConsumidor = mostrar(d.AntPrecoVendaUnCrip);
    d.antConsumidorFracao = mostrar(d.AntPrecoVendaFracaoUnCrip);

    calcularHistorico(d, t, situacao, edicao.NumeroEdicaoAtual, custo, antCusto);
    d.variacao = formatarMoeda(d.PrecoAlteradoVariacaoPercentual);
    // A direction is chosen only for a nonzero variation, by comparing the factory prices: 12
    // against 10 reads AUMENTO.
    if (d.PrecoAlteradoVariacaoPercentual != 0) d.direcaoVariacao = custo > antCusto ? "(** AUMENTO **)" : "(** REDUÇÃO **)";

    const bool mostraConsumidor = situacao.mostraConsumidor(p.consumidor.valor);
    // When the situation hides the consumer price, all four consumer slots are masked and
    // consumidorMostrado becomes 0. The factory slots stay as they are.
    if (!mostraConsumidor) d.consumidor = d.consumidorFracao = d.antConsumidor = d.antConsumidorFracao = kValorOculto;
    d.fabricanteMostrado = arredondarCentavos(custo);
    d.consumidorMostrado = mostraConsumidor ? arredondarCentavos(p.consumidor.valor) : 0;
    return d;
}
