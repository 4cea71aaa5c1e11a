/*
 * Turns the combined-filter choices into one xBase query string. Each non-empty text is first
 * converted to Windows-1252 and wrapped in a delimiter it lacks. A text that fits no delimiter
 * stops the build and names its box. Otherwise the clauses are appended in a fixed order to the
 * base that hides withdrawn products.
 */
#include "search/ExpressaoFiltroCombinado.h"

#include "data/Texto1252.h"

std::optional<std::string> textoXBase(std::string_view texto) {
    // The first delimiter whose closing character is absent from the text wins, and only the
    // closing one is checked. A text with an apostrophe is wrapped in double quotes, and a[b
    // becomes [a[b].
    for (auto [abre, fecha] : {std::pair{'\'', '\''}, std::pair{'"', '"'}, std::pair{'[', ']'}}) {
        if (texto.find(fecha) != std::string_view::npos) continue;
        std::string r;
        r.reserve(texto.size() + 2);
        r += abre;
        r += texto;
        r += fecha;
        return r;
    }
    return std::nullopt;
}

ExpressaoFiltroCombinado montarExpressaoFiltroCombinado(const OpcoesFiltroCombinado& o, int edicaoAtual) {
    // Each text is quoted before anything is built, so a refused one leaves no expression.
    struct Texto {
        const QString& valor;
        const char* caixa;
        std::string citado;
    } textos[] = {
        {o.descricao, "PRODUTO - DESCRIÇÃO - \"IGUAL A...\" ou \"INICIAR EM...\"", {}},
        {o.descricaoTerminar, "PRODUTO - DESCRIÇÃO - TERMINAR EM...", {}},
        {o.apresentacao, "PRODUTO - APRESENTAÇÃO", {}},
    };
    // Empty texts keep an empty citado, which later skips their clause. The first refused text
    // returns at once, with an empty expression.
    for (Texto& t : textos) {
        if (t.valor.isEmpty()) continue;
        std::optional<std::string> citado = textoXBase(paraWindows1252(t.valor));
        if (!citado) return {{}, QString::fromUtf8(t.caixa)};
        t.citado = std::move(*citado);
    }
    const std::string& descricao = textos[0].citado;
    const std::string& terminar = textos[1].citado;
    const std::string& apresentacao = textos[2].citado;

    std::string e(kFiltroCombinadoSemOpcoes);
    auto juntar = [&e](const std::string& clausula) { e += " .AND. " + clausula; };
    auto n = [](int valor) { return std::to_string(valor); };

    // With an end text, the start becomes a lower bound. Example: descricao AAS alone, with no
    // other choice, gives " (STATUS <> 9)  .AND. ( DESCRICAO = 'AAS' )".
    if (!descricao.empty()) juntar("( DESCRICAO " + std::string(terminar.empty() ? "=" : ">=") + " " + descricao + " )");
    if (!terminar.empty()) juntar("( DESCRICAO <= " + terminar + " )");
    if (!apresentacao.empty()) juntar("( " + apresentacao + " $ APRESENT )");
    if (o.codigoPrincipioAtivo != 0) juntar("( PRINCATIVO = " + n(o.codigoPrincipioAtivo) + " )");
    if (o.codigoLaboratorio != 0) juntar("( NR_LABOR = " + n(o.codigoLaboratorio) + " )");
    // Options 1 and 2 compare with the catalogue's current edition, and 3 and 4 with the chosen
    // numeroEdicao. Any other value adds no clause.
    switch (o.produtosNovosAlterados) {
        case 1: juntar("( ED_INCLU = " + n(edicaoAtual) + " )"); break;
        case 2: juntar("((EDICAO = " + n(edicaoAtual) + ") .and.  (EDICAO <> ED_INCLU) )"); break;
        case 3: juntar("( ED_INCLU >= " + n(o.numeroEdicao) + " )"); break;
        case 4: juntar("((EDICAO >= " + n(o.numeroEdicao) + ") .and.  (EDICAO <> ED_INCLU))"); break;
    }
    if (o.produtosGenericosFarma == 1) juntar("( SUBSTR(DESCRICAO, 1,2) = '**' )");
    if (o.produtosGenericosFarma == 2) juntar("( SUBSTR(DESCRICAO, 1,2) <> '**' )");
    if (o.produtosFracionadosSemFracao == 1) juntar(" (QTD_FRAC > 0) ");
    if (o.produtosFracionadosSemFracao == 2) juntar(" (QTD_FRAC = 0) ");
    if (o.produtosMonitoradosLiberados == 1) juntar(" (TABELA = 0) ");
    if (o.produtosMonitoradosLiberados == 2) juntar(" (TABELA = 1) ");
    // Lists 1, 2 and 3 map to TIPO 0, 1 and 2; 0 and any other value add nothing.
    if (o.produtosPositivaNegativaNeutra >= 1 && o.produtosPositivaNegativaNeutra <= 3)
        juntar(" (TIPO = " + n(o.produtosPositivaNegativaNeutra - 1) + ") ");
    if (o.produtosPrecoAumentoReducao == 1) juntar(" (STEDATUAL = 2 )");
    if (o.produtosPrecoAumentoReducao == 2) juntar(" (STEDATUAL = 3 )");
    if (o.produtosSomenteReferencia == 1) juntar(" (STREGESI = 1) ");
    return {std::move(e), {}};
}
