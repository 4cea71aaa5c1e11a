#include "pricing/DetalheProduto.h"

#include "data/FormatoNumero.h"
#include "xbase/table.h"

namespace {

const QString kSemPreco = QStringLiteral(" - ");

int inteiro(const xbase::Table& t, const char* campo) { return static_cast<int>(t.fieldInt(campo)); }

// The variation of the factory price and the editions since each change, from the texts read.
void calcularHistorico(DetalheProduto& d, const xbase::Table& t, int edicaoAtual, double atual, double anterior) {
    const int edAnt = inteiro(t, "ED_ANT");
    if (edAnt == 0 || anterior == 0 || atual == 0) return;
    if (anterior == atual)
        d.PrecoAlteradoVariacaoPercentual = 0;
    else if (anterior > atual)
        d.PrecoAlteradoVariacaoPercentual = -((anterior - atual) / anterior * 100);
    else
        d.PrecoAlteradoVariacaoPercentual = -(100 - atual / anterior * 100);
    d.mesesEdicaoAnterior = "(há " + QString::number(edicaoAtual - edAnt) + " mês/meses)";
    d.mesesEdicao = "(há " + QString::number(edicaoAtual - inteiro(t, "EDICAO")) + " mês/meses)";
}

// Line, reference, status, banners, option text, regime and list: nothing here reads a price.
// `suprimir` tells whether the list alone hides consumer prices.
void semPrecos(DetalheProduto& d, const xbase::Table& t, const ValoresEdicao& edicao, int opcaoGenerico,
              int opcaoFarma, bool& suprimir) {
    d.generico = linhaGenerico(t);
    d.textoLinha = d.generico ? "MEDICAMENTO GENÉRICO" : "LINHA: FARMA";
    d.referencia = inteiro(t, "STREGESI") == 1;

    if (inteiro(t, "ED_INCLU") == edicao.NumeroEdicaoAtual) {
        d.status = StatusEdicao::Novo;
        d.textoStatus = "** NOVO **";
        d.mesesEdicaoAnterior = "(** PRODUTO NOVO **)";
    } else if (inteiro(t, "EDICAO") == edicao.NumeroEdicaoAtual) {
        d.status = StatusEdicao::Alterado;
        d.textoStatus = ">> ALTERADO <<";
    } else {
        d.textoStatus = "NÃO ALTERADO";
    }
    const int mudanca = inteiro(t, "STEDATUAL");
    d.aumento = mudanca == 2;
    d.reducao = mudanca == 3;
    d.QtdeFrac = inteiro(t, "QTD_FRAC");

    d.textoIcms = legendaOpcaoIcms(d.generico ? opcaoGenerico : opcaoFarma);

    const int tabela = inteiro(t, "TABELA"), tipo = inteiro(t, "TIPO");
    d.regime = textoRegime(tabela);
    if (d.regime.isEmpty()) d.regime = kSemPreco;
    d.lista = textoLista(tipo);
    const bool listaConhecida = !d.lista.isEmpty();
    suprimir = tabela == 0 && !listaConhecida;
    if (suprimir) d.lista = kSemPreco;
}

}  // namespace

DetalheProduto detalheSemPrecos(const xbase::Table& t, const ValoresEdicao& edicao, int opcaoGenerico,
                                int opcaoFarma) {
    DetalheProduto d;
    bool suprimir = false;
    semPrecos(d, t, edicao, opcaoGenerico, opcaoFarma, suprimir);
    for (QString* texto : {&d.fabricante, &d.fabricanteFracao, &d.consumidor, &d.consumidorFracao, &d.antFabricante,
                           &d.antFabricanteFracao, &d.antConsumidor, &d.antConsumidorFracao, &d.variacao})
        *texto = kSemPreco;
    return d;
}

DetalheProduto calcularDetalhe(const xbase::Table& t, const ValoresEdicao& edicao, int opcaoGenerico, int opcaoFarma) {
    DetalheProduto d;
    bool suprimirConsumidor = false;
    semPrecos(d, t, edicao, opcaoGenerico, opcaoFarma, suprimirConsumidor);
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

    auto mostrar = [](const QString& texto) { return formatarMoeda(lerNumero(texto)); };
    d.fabricante = mostrar(d.PrecoCustoUnCrip);
    d.fabricanteFracao = mostrar(d.PrecoCustoFracaoUnCrip);
    d.consumidor = mostrar(d.PrecoVendaUnCrip);
    d.consumidorFracao = mostrar(d.PrecoVendaFracaoUnCrip);
    d.antFabricante = mostrar(d.AntPrecoCustoUnCrip);
    d.antFabricanteFracao = mostrar(d.AntPrecoCustoFracaoUnCrip);
    d.antConsumidor = mostrar(d.AntPrecoVendaUnCrip);
    d.antConsumidorFracao = mostrar(d.AntPrecoVendaFracaoUnCrip);

    calcularHistorico(d, t, edicao.NumeroEdicaoAtual, custo, antCusto);
    d.variacao = formatarMoeda(d.PrecoAlteradoVariacaoPercentual);
    if (d.PrecoAlteradoVariacaoPercentual != 0) d.direcaoVariacao = custo > antCusto ? "(** AUMENTO **)" : "(** REDUÇÃO **)";

    if (inteiro(t, "TABELA") != 0 && d.consumidor == "0,00") suprimirConsumidor = true;
    if (suprimirConsumidor) d.consumidor = d.consumidorFracao = d.antConsumidor = d.antConsumidorFracao = kSemPreco;
    d.fabricanteMostrado = arredondarCentavos(custo);
    d.consumidorMostrado = suprimirConsumidor ? 0 : arredondarCentavos(p.consumidor.valor);
    return d;
}
