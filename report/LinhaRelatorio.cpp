/*
 * Turns the table's current record into the printed cells of one product. Text fields are trimmed
 * of leading spaces and decoded from Windows-1252, and some are uppercased in ASCII. Edition data
 * comes from situacaoProduto, and prices from precosProduto, which are then formatted. Finally,
 * the list and the consumer prices may be replaced by kValorOculto.
 */
#include "report/LinhaRelatorio.h"

#include <stdexcept>
#include <string>

#include "data/FormatoNumero.h"
#include "data/PrecosProduto.h"
#include "data/SituacaoProduto.h"
#include "data/Texto1252.h"
#include "xbase/table.h"

namespace {

// Only a to z change: the printed list leaves accented letters as the catalogue has them.
std::string maiusculasAscii(std::string_view texto) {
    std::string r(texto);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// Only leading spaces go, and trailing ones stay. A field made only of spaces becomes empty.
std::string_view aparado(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(' ');
    return inicio == std::string_view::npos ? std::string_view{} : texto.substr(inicio);
}

QString texto(const xbase::Table& t, const char* campo) { return deWindows1252(aparado(t.fieldText(campo))); }
// Uppercases the raw bytes before decoding; bytes above 127, such as accented letters, are left as
// they are.
QString maiusculo(const xbase::Table& t, const char* campo) {
    return deWindows1252(maiusculasAscii(aparado(t.fieldText(campo))));
}

// An unknown list prints as an empty cell, while an unknown regime prints kValorOculto.
QString listaAbreviada(ListaCredito lista) {
    switch (lista) {
        case ListaCredito::Positiva: return QStringLiteral("POSIT.");
        case ListaCredito::Negativa: return QStringLiteral("NEGAT.");
        case ListaCredito::Neutra: return QStringLiteral("NEUTRA");
        case ListaCredito::Outra: break;
    }
    return {};
}

QString regimeAbreviado(Regime regime) {
    switch (regime) {
        case Regime::Monitorado: return QStringLiteral("MON");
        case Regime::Liberado: return QStringLiteral("LIB");
        case Regime::Outro: break;
    }
    return kValorOculto;
}

// NaoAlterado, and any value not listed, prints "NÃO ALTER.".
QString textoStatus(StatusEdicao status) {
    switch (status) {
        case StatusEdicao::Novo: return QStringLiteral("* NOVO *");
        case StatusEdicao::Alterado: return QStringLiteral("> ALTER. <");
        case StatusEdicao::NaoAlterado: break;
    }
    return QStringLiteral("NÃO ALTER.");
}

}  // namespace

LinhaRelatorio lerLinhaRelatorio(const xbase::Table& t, const ValoresEdicao& edicao, const OpcoesIcms& opcoes) {
    LinhaRelatorio l;
    l.descricao = maiusculo(t, "DESCRICAO");
    l.apresentacao = texto(t, "APRESENT");
    l.laboratorio = maiusculo(t, "NOMELAB");
    l.principioAtivo = maiusculo(t, "PRINATVNOM");
    l.codigo = texto(t, "NR_PRODUTO");
    l.codigoBarras = maiusculo(t, "CODBAR");
    const SituacaoProduto situacao = situacaoProduto(t);
    // For example, edition 245 prints as "ED.245".
    l.edicaoInclusao = "ED." + QString::number(situacao.inclusao);
    l.edicaoAlteracao = "ED." + QString::number(situacao.alteracao);

    l.generico = linhaGenerico(t) ? QStringLiteral("SIM") : QStringLiteral("NÃO");
    l.referencia = situacao.referencia();
    l.status = textoStatus(situacao.statusImpresso(edicao.NumeroEdicaoAtual));

    // May throw ErroPreco, which leaves the caller with no line for this record.
    const PrecosProduto precos = precosProduto(t, edicao, opcoes);
    l.QtdeFrac = precos.fracoes;
    l.PrecoCustoUnCrip = precos.fabricante.texto;
    l.PrecoVendaUnCrip = precos.consumidor.texto;
    l.PrecoCustoFracaoUnCrip = precos.fabricante.textoFracao;
    l.PrecoVendaFracaoUnCrip = precos.consumidor.textoFracao;

    l.tabela = regimeAbreviado(situacao.regime);
    // For example, 20 fractions give "...fração 1 / 20". With no fractions the text stays empty
    // and the line is not printed.
    if (l.temFracao()) l.fracao = "...fração 1 / " + QString::number(l.QtdeFrac);
    l.precoCusto = formatarMoeda(precos.fabricante.valor);
    // Fraction prices are read back from their decimal-comma text and then formatted, while pack
    // prices come from the numeric value directly.
    l.precoCustoFracao = formatarMoeda(lerNumero(l.PrecoCustoFracaoUnCrip));
    l.precoVenda = formatarMoeda(precos.consumidor.valor);
    l.precoVendaFracao = formatarMoeda(lerNumero(l.PrecoVendaFracaoUnCrip));

    l.lista = situacao.listaOculta() ? kValorOculto : listaAbreviada(situacao.lista);
    // Runs after formatting so that it overrides both consumer cells. The decision rests on the
    // pack's consumer value.
    if (!situacao.mostraConsumidor(precos.consumidor.valor)) l.precoVenda = l.precoVendaFracao = kValorOculto;
    return l;
}
