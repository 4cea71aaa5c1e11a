/*
 * Builds the product table's index definitions as key expressions and FOR conditions in the xBase
 * expression language, and names each index's file from a prefix and a suffix. Every condition
 * includes the STATUS <> 9 test, so records with status 9 stay out of every index.
 */
#include "data/ConjuntoIndices.h"

std::vector<DefinicaoIndice> definicoesIndices(int numeroEdicao) {
    const std::string visivel = " (STATUS <> 9) ";
    const std::string e = " .and. ";
    // The edition number enters the conditions of indexes 20 and 21 as written: edition 57 gives "
    // (ED_INCLU = 57) ".
    const std::string n = std::to_string(numeroEdicao);
    // The key shared by indexes 3 to 7, which differ only in their STREGESI conditions.
    const std::string familia =
        "ALLTRIM(STR(PRINCATIVO, 5, 0))  + ALLTRIM(APRESENT) + NOMELAB + DESCRICAO + ALLTRIM(STR(NR_PRODUTO, 6, 0))";
    const std::string descricao = "DESCRICAO + NOMELAB + APRESENT";
    return {
        {"ed", "EDICAO", visivel},
        {"1", "RECNO()", visivel},
        {"2", "NR_PRODUTO", visivel},
        {"3", familia, visivel},
        {"4", familia, visivel + e + " ( (STREGESI = 1) .or. (STREGESI = 2) ) "},
        {"5", familia, visivel + e + " (STREGESI = 1) "},
        {"6", familia, visivel + e + " (STREGESI = 2) "},
        {"7", familia, visivel + e + " ( (STREGESI = 0) .or. (STREGESI = 3) ) "},
        {"8", "PRINATVNOM + ALLTRIM(APRESENT) + NOMELAB + DESCRICAO + ALLTRIM(STR(NR_PRODUTO, 6, 0))", visivel},
        {"9", "STR(NR_LABOR, 10, 0)  + DESCRICAO + APRESENT", visivel},
        {"10", "CODBAR", visivel},
        {"11", "CODBAR2", visivel},
        {"12", "CODBAR3", visivel},
        {"13", "CODBAR4", visivel},
        {"14", "CODBAR5", visivel},
        {"15", "STR(TABELA, 1, 0) + STR(TIPO, 1, 0) + DESCRICAO + NOMELAB + APRESENT", visivel},
        {"16", descricao, " (QTD_FRAC > 0)  .and. " + visivel},
        {"17", descricao, " (STREGESI = 1)  .and. " + visivel},
        {"18", descricao, " (SUBSTR(DESCRICAO, 1,2) = " + std::string("'**'") + ") " + e + visivel},
        {"19", descricao, " (SUBSTR(DESCRICAO, 1,2) <> " + std::string("'**'") + ") " + e + visivel},
        {"20", descricao, " (ED_INCLU = " + n + ") " + e + visivel},
        {"21", descricao, " (EDICAO = " + n + ") " + e + " (EDICAO <> ED_INCLU) " + e + visivel},
        {"22", descricao, " (!EMPTY(DESCRICAO))  .and. " + visivel},
    };
}

std::string nomeArquivoIndice(const std::string& prefixoIndice, const std::string& sufixo) {
    // Only "ed" and "1" get an upper-case extension: prefix "X" gives "Xed.NTX", "X1.NTX" and
    // "X2.ntx".
    if (sufixo == "ed" || sufixo == "1") return prefixoIndice + sufixo + ".NTX";
    return prefixoIndice + sufixo + ".ntx";
}
