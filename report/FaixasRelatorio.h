#pragma once
#include <QString>

#include "report/FolhaRelatorio.h"
#include "report/LinhaRelatorio.h"

// The bands of the printed product list on an A4 portrait page, in millimetres.
namespace faixas {
inline constexpr double kLarguraPagina = 210.0, kAlturaPagina = 297.0, kMargem = 10.0;
inline constexpr double kCabecalho = 36.8, kTitulos = 29.9, kDetalhe = 26.5, kFracao = 5.6, kRodape = 22.2;
// What the detail bands of one page share: the page less its margins, header, headings and footer.
inline constexpr double kAlturaDetalhes = kAlturaPagina - 2 * kMargem - kCabecalho - kTitulos - kRodape;
inline double alturaLinha(const LinhaRelatorio& l) { return kDetalhe + (l.temFracao() ? kFracao : 0); }
}  // namespace faixas

// The texts of the page header and footer that come from the edition and the configuration.
struct TextosRelatorio {
    QString edicao;             // "Edição: " ...
    QString icms;               // "ICMS-GENÉRICOS: " ...
    QString razaoDocumento;     // company name + CNPJ or CPF
    QString fantasiaInscricao;  // trade name + state registration
    QString endereco;           // "END.: " ...
    QString cidadeCepFone;      // "....: " ...
};

// Each band at `y` mm from the page's top edge, its left edge on the left margin.
void desenharCabecalho(FolhaRelatorio& folha, double y, const TextosRelatorio& textos);
void desenharTitulos(FolhaRelatorio& folha, double y);
// The detail band, and the fraction line under it when the pack is fractionable.
void desenharDetalhe(FolhaRelatorio& folha, double y, const LinhaRelatorio& linha);
// `total`: the footer's "de " cell.
void desenharRodape(FolhaRelatorio& folha, double y, const TextosRelatorio& textos, int pagina, const QString& total);
