#include "pricing/DetalheProduto.h"

#include "data/Crypt.h"
#include "data/FormatoNumero.h"
#include "data/Texto1252.h"
#include "xbase/table.h"

namespace {

const QString kSemPreco = QStringLiteral(" - ");

int inteiro(const xbase::Table& t, const char* campo) { return static_cast<int>(t.fieldInt(campo)); }

QString decifrado(const xbase::Table& t, const std::string& nome, uint32_t registro) {
    try {
        return deWindows1252(Crypt("D", t.fieldText(nome)));
    } catch (const std::runtime_error& e) {
        const std::string causa = "Preço ilegível no campo " + nome;
        throw ErroPreco(causa + " do registro " + std::to_string(registro) + ": " + e.what(), causa);
    }
}

double numero(const QString& texto, const std::string& campo, uint32_t registro) {
    try {
        return lerNumero(texto);
    } catch (const std::exception& e) {
        const std::string causa = "Preço inválido no campo " + campo;
        throw ErroPreco(causa + " do registro " + std::to_string(registro) + ": " + e.what(), causa);
    }
}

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
// Returns the line's option index; `suprimir` tells whether the list alone hides consumer prices.
int semPrecos(DetalheProduto& d, const xbase::Table& t, const ValoresEdicao& edicao, int opcaoGenerico,
              int opcaoFarma, bool& suprimir) {
    // The line is read from the description exactly as stored, blanks included.
    const std::string_view descricao = xbase::rawField(t.currentRecord(), t.field("DESCRICAO"));
    d.generico = descricao.substr(0, 2) == "**";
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

    const int opcao = d.generico ? opcaoGenerico : opcaoFarma;
    d.textoIcms = legendaOpcaoIcms(opcao);

    const int tabela = inteiro(t, "TABELA"), tipo = inteiro(t, "TIPO");
    d.regime = tabela == 0 ? "MONITORADO" : tabela == 1 ? "LIBERADO" : " - ";
    const bool listaConhecida = tipo >= 0 && tipo <= 2;
    if (listaConhecida) d.lista = tipo == 0 ? "POSITIVA" : tipo == 1 ? "NEGATIVA" : "NEUTRA";
    suprimir = tabela == 0 && !listaConhecida;
    if (suprimir) d.lista = kSemPreco;
    return opcao;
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
    const uint32_t registro = t.recNo();
    bool suprimirConsumidor = false;
    const int opcao = semPrecos(d, t, edicao, opcaoGenerico, opcaoFarma, suprimirConsumidor);
    if (!opcaoIcmsValida(opcao))
        throw ErroPreco("Alíquota de ICMS não configurada para a linha " +
                        std::string(d.generico ? "GENÉRICO" : "FARMA"));
    if (opcao >= edicao.ListaDeIcms.size() || edicao.ListaDeIcms[opcao].isEmpty())
        throw ErroPreco("A edição não traz a alíquota da opção " + std::string(kTextosOpcoesIcms[opcao]) +
                        " (posição " + std::to_string(opcao + 1) + " da lista de alíquotas)");
    const CamposPreco campos = camposPreco(edicao.ListaDeIcms[opcao].toStdString());
    d.PrecoCustoUnCrip = decifrado(t, campos.fabricante, registro);
    d.PrecoVendaUnCrip = decifrado(t, campos.consumidor, registro);
    d.AntPrecoCustoUnCrip = decifrado(t, campos.fabricanteAnterior, registro);
    d.AntPrecoVendaUnCrip = decifrado(t, campos.consumidorAnterior, registro);

    const double custo = numero(d.PrecoCustoUnCrip, campos.fabricante, registro);
    const double venda = numero(d.PrecoVendaUnCrip, campos.consumidor, registro);
    const double antCusto = numero(d.AntPrecoCustoUnCrip, campos.fabricanteAnterior, registro);
    const double antVenda = numero(d.AntPrecoVendaUnCrip, campos.consumidorAnterior, registro);
    if (d.QtdeFrac > 0) {
        d.PrecoCustoFracaoUnCrip = textoNumero(custo / d.QtdeFrac);
        d.PrecoVendaFracaoUnCrip = textoNumero(venda / d.QtdeFrac);
        d.AntPrecoCustoFracaoUnCrip = textoNumero(antCusto / d.QtdeFrac);
        d.AntPrecoVendaFracaoUnCrip = textoNumero(antVenda / d.QtdeFrac);
    }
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
    return d;
}
