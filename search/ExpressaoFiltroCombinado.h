#pragma once
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// What the combined-filter dialog hands to the main window.
struct OpcoesFiltroCombinado {
    QString descricao;          // equal to it or beginning with it; with an end, the start of a range
    QString descricaoTerminar;  // end of the range, inclusive of every description beginning with it
    QString apresentacao;       // anywhere in the presentation, letter case distinct
    int codigoPrincipioAtivo = 0;
    int codigoLaboratorio = 0;
    int produtosNovosAlterados = 0;  // 0 all; 1 new, 2 altered in the current edition; 3, 4 since numeroEdicao
    int numeroEdicao = 0;
    int produtosGenericosFarma = 0;          // 0 all, 1 generic line, 2 FARMA line
    int produtosFracionadosSemFracao = 0;    // 0 all, 1 fractioned, 2 without fraction
    int produtosMonitoradosLiberados = 0;    // 0 all, 1 monitored, 2 free price
    int produtosPositivaNegativaNeutra = 0;  // 0 all, 1 positive, 2 negative, 3 neutral list
    int produtosPrecoAumentoReducao = 0;     // 0 all, 1 price rise, 2 price fall
    int produtosSomenteReferencia = 0;       // 1: reference medicines only
};

// The query that only hides withdrawn products: what no choice at all builds.
inline constexpr std::string_view kFiltroCombinadoSemOpcoes = " (STATUS <> 9) ";

struct ExpressaoFiltroCombinado {
    std::string expressao;  // Windows-1252; empty when a text was refused
    QString caixaRecusada;  // the box whose text no delimiter can hold; empty when built
};

// `texto` as an xBase string literal. xBase strings have no escapes, so the delimiter is the first
// of '...', "..." and [...] that the text does not contain; nothing when it contains all three.
std::optional<std::string> textoXBase(std::string_view texto);

// The query of the combined filter: the choices' clauses after " (STATUS <> 9) ", each joined by
// " .AND. ". Texts are written in Windows-1252, numbers in decimal. `edicaoAtual` is the
// catalogue's current edition (options 1 and 2 of new and altered products).
ExpressaoFiltroCombinado montarExpressaoFiltroCombinado(const OpcoesFiltroCombinado& opcoes, int edicaoAtual);
