/*
 * Runs the combined filter on the product list. It shows the options dialog and builds the query,
 * then either reports a refused text or rebuilds the list and applies the query. The list is reset
 * to the full catalogue before the query runs. Every path that gets that far ends in
 * concluirPesquisa.
 */
#include "search/FiltroCombinado.h"

#include "data/OrdensIndice.h"
#include "data/UnitDMZovBalanco.h"
#include "search/ExpressaoFiltroCombinado.h"
#include "lista/OperacaoPesquisa.h"
#include "search/UnitFiltroEspecialOpcoesCombinadas.h"

void FiltrarOpcoesCombinadas(ListaProdutos& lista) {
    // The caller's values stay when the dialog fails: no option, not cancelled.
    OpcoesFiltroCombinado o;
    bool cancelar = false;
    Exibir_FormFiltroEspecialOpcoesCombinadas(lista.dados(), o.descricao, o.descricaoTerminar, o.apresentacao,
                                              o.codigoPrincipioAtivo, o.codigoLaboratorio, o.produtosNovosAlterados,
                                              o.produtosGenericosFarma, o.produtosFracionadosSemFracao,
                                              o.produtosMonitoradosLiberados, o.produtosPositivaNegativaNeutra,
                                              o.produtosPrecoAumentoReducao, o.produtosSomenteReferencia,
                                              o.numeroEdicao, cancelar);
    // A closed table also stops here, before the current edition is read from the data module.
    if (cancelar || !lista.tabela()) return;

    const ExpressaoFiltroCombinado filtro =
        montarExpressaoFiltroCombinado(o, lista.dados()->edicao().NumeroEdicaoAtual);
    if (!filtro.caixaRecusada.isEmpty()) {
        // Refused before the list changes: the attendant corrects the text and tries again.
        mensagens().beep();
        mensagens().mensagem(QStringLiteral("ATENÇÃO!!! O texto informado em [") + filtro.caixaRecusada +
                             QStringLiteral("] não pode conter ao mesmo tempo os caracteres ' \" e ]. Por favor "
                                            "verifique os parâmetros informados."));
        return;
    }

    xbase::Table& t = *lista.tabela();
    lista.MostrarProdutos(tmptTodos);
    FechamentoAguarde fechamento;
    // With no option chosen, the full list shown above is the result: no order change, no query
    // and no count.
    if (filtro.expressao != kFiltroCombinadoSemOpcoes) {
        // The order is set before the query, so the narrowed list comes out in ingredient or
        // description order. ordem gives 0 while that index is not attached.
        t.setOrder(lista.ordem(o.codigoPrincipioAtivo != 0 ? ordem::Familia : ordem::Descricao));
        MostrarAguarde(QString());
        // A query that returns 0 or less takes the not-found branch.
        if (t.query(filtro.expressao) > 0) {
            lista.MostrarResultadoPesquisa();
        } else {
            // The wait message stays up until this one is closed; the empty list stays.
            mensagens().beep();
            mensagens().mensagem(
                QStringLiteral("ATENÇÃO!!! Produtos não encontrados. Por favor verifique os parâmetros informados."));
        }
    }
    lista.concluirPesquisa();
}
