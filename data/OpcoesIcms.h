#pragma once
#include <QString>
#include <string>
#include <string_view>

// The catalogue's ICMS vocabulary. A pharmacy picks one of twelve options (index 0 to 11) for each
// product line; the edition record lists, at the same index, the rate code of each option, and
// the rate code names the price fields that hold that rate's prices.

inline constexpr int kQuantidadeOpcoesIcms = 12;

// The option captions by index, as every page and the printed list write them.
extern const char* const kTextosOpcoesIcms[kQuantidadeOpcoesIcms];

// 0 to 11; -1 is how the settings say that a line has no option yet.
bool opcaoIcmsValida(int opcao);
// The option's caption; empty for an index that is not an option.
QString legendaOpcaoIcms(int opcao);

// The option index of each line (-1: not set), as the main window keeps them and lends them to
// the pages that show or change them.
struct OpcoesIcms {
    int generico = -1;
    int farma = -1;
    int daLinha(bool linhaGenerico) const { return linhaGenerico ? generico : farma; }
    bool operator==(const OpcoesIcms&) const = default;
};

// The four enciphered price fields of a rate code: "PRCF" + code (factory), "PRC" + code (maximum
// consumer), and both + "ANT" for the previous prices.
struct CamposPreco {
    std::string fabricante, consumidor, fabricanteAnterior, consumidorAnterior;
};
CamposPreco camposPreco(std::string_view codigo);
