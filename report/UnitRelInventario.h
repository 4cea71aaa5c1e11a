#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "data/OpcoesIcms.h"
#include "report/FaixasRelatorio.h"
#include "report/LinhaRelatorio.h"

class QPagedPaintDevice;
class QPainter;
class TDataModuleZovBalanco;

// The printed product list: its header and footer texts, its pages and their total. Rows come
// from the snapshot that the data module's report table opens, never from the product table.
//
// A generation pass starts with QuickRep1BeforePrint and asks QuickRep1NeedData for the rows in
// turn. TempPrepara runs one whole pass unseen, which lays the rows out on pages: from then on the
// page count is known and any page is drawn on demand, so a preview or a PDF of thousands of
// pages holds no page in memory. The preview, the PDF and the printer each run a pass of their own.
class TFormRelInventario {
public:
    // `opcoes` gives the ICMS options selected for the two lines at the time of each print.
    TFormRelInventario(TDataModuleZovBalanco& dm, std::function<OpcoesIcms()> opcoes);

    // Page total reset, header and footer texts, and the unseen pass over the snapshot `arquivo`
    // (a file name in the data folder). Throws what the pass throws.
    void TempPrepara(const QString& arquivo);
    // Header and footer texts from the configuration; an error is reported and the texts stay.
    void RelInventarioConfigLeitura();
    // Start of a pass: the snapshot opened on its first row, the page total, the edition line.
    void QuickRep1BeforePrint();
    // Start of a page: the footer's total cell.
    void QuickRep1StartPage();
    // The current row into `linha`, then the next row; false (nothing read) at the end.
    bool QuickRep1NeedData(LinhaRelatorio& linha);

    // The pages the last pass laid out (at least one).
    int paginas() const { return static_cast<int>(inicioPagina_.size()); }
    // Draws page `pagina` (0-based) on a device whose painter starts at the paper's top left.
    // REQUIRES: a pass has run and the snapshot is open.
    void desenharPagina(QPainter& pintor, double pontosPorMm, int pagina);
    // Told after each page drawn: the pages drawn so far and the pages to draw; false stops.
    using Progresso = std::function<bool(int feitas, int total)>;
    // A generation pass that draws pages `de` to `ate` (0-based, inclusive) on an A4 device.
    // False when `progresso` stopped it.
    bool desenharPaginas(QPagedPaintDevice& dispositivo, int de, int ate, const Progresso& progresso = {});
    // The whole report into a PDF file; false, and the file as it was, when `progresso` stopped
    // it. Throws std::runtime_error when it cannot be written.
    bool gerarPdf(const QString& arquivo, const Progresso& progresso = {});

    int QtdePaginasTotal = 0;
    TextosRelatorio textos;
    // The footer's "de " cell of the page being drawn.
    QString totalPagina;

private:
    TDataModuleZovBalanco& dm_;
    std::function<OpcoesIcms()> opcoes_;
    QString arquivo_;
    OpcoesIcms opcoesDaPassagem_;
    // The engine's own count: the pages of its last pass.
    int paginasContadas_ = 0;
    // The snapshot position of each page's first row.
    std::vector<uint32_t> inicioPagina_{0};
};
