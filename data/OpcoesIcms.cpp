/*
 * Holds the twelve ICMS option captions and derives the four price field names of a rate code.
 */
#include "data/OpcoesIcms.h"

const char* const kTextosOpcoesIcms[kQuantidadeOpcoesIcms] = {"12 %", "17 %",  "17,5%", "18 %", "19%",   "19,5%",
                                                              "20%",  "20,5%", "21%",   "22%",  "22,5%", "23%"};

bool opcaoIcmsValida(int opcao) { return opcao >= 0 && opcao < kQuantidadeOpcoesIcms; }

QString legendaOpcaoIcms(int opcao) {
    // An index outside 0 to 11, such as -1, gives an empty caption.
    return opcaoIcmsValida(opcao) ? QString::fromUtf8(kTextosOpcoesIcms[opcao]) : QString();
}

CamposPreco camposPreco(std::string_view codigo) {
    // For code "18": PRCF18 and PRC18, then PRCF18ANT and PRC18ANT.
    const std::string fabricante = "PRCF" + std::string(codigo), consumidor = "PRC" + std::string(codigo);
    return {fabricante, consumidor, fabricante + "ANT", consumidor + "ANT"};
}
