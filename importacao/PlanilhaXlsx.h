#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "importacao/AcompanhamentoImportacao.h"

// The rows of the first sheet of an Excel workbook (.xlsx), read as a stream: the container is
// opened with libzip and the sheet's XML parsed (LeitorXml) as it is unpacked, so
// memory holds the shared strings and one row, never the sheet. Every part read is read to its
// end, where libzip checks its checksum: a workbook damaged in one bit is refused, never read as
// another price.

struct LinhaPlanilha {
    size_t linha = 0;                 // the sheet's row number
    std::vector<std::string> campos;  // by column, UTF-8; empty where the sheet has no cell
    // Cells the workbook holds as numbers; their text is the number as written in the sheet
    // ("6533.27"), a whole number without exponent ("7891106000956").
    std::vector<bool> numeros;
};

// The file is no workbook that can be read: damaged, enciphered, something else, or beyond the
// bounds below; what() says which and what to do, in Portuguese.
class PlanilhaIlegivel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlanilhaXlsx {
public:
    // Bounds no price list comes near, so that a hostile file can take neither the memory nor
    // the hours: a cell's or shared string's text (as a text list's row), a part unpacked (the
    // published sheet is about 50 MB), the nesting of elements (a sheet's cells nest seven deep),
    // and the columns (Excel's own limit).
    static constexpr size_t kMaiorTexto = 64 * 1024;
    static constexpr uint64_t kMaiorParte = uint64_t(256) << 20;
    static constexpr int kMaiorProfundidade = 64;
    static constexpr size_t kMaiorColuna = 16384;

    // Opens the workbook in the file `arquivo`, or, when `conteudo` is given, the one those bytes
    // hold (a list read from a pipe; `arquivo` then only names it), and reads its shared strings.
    // `conteudo` and `acompanhamento` must outlive the object; the latter is asked to stop at
    // every block unpacked. Throws PlanilhaIlegivel, ImportacaoCancelada.
    PlanilhaXlsx(const std::string& arquivo, const std::string* conteudo,
                 const AcompanhamentoImportacao& acompanhamento);
    ~PlanilhaXlsx();
    PlanilhaXlsx(const PlanilhaXlsx&) = delete;
    PlanilhaXlsx& operator=(const PlanilhaXlsx&) = delete;

    // The next row that holds a cell; false after the last, the sheet then read to its end.
    // Throws PlanilhaIlegivel, ImportacaoCancelada.
    bool proxima(LinhaPlanilha& l);

    // Reads the rest of the sheet unparsed, for the checksum at its end: a row refused for what
    // it holds is then told as the damage it may come from. Throws PlanilhaIlegivel.
    void lerAteOFim();

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// The name of the first sheet's part inside the workbook ("xl/worksheets/sheet1.xml").
// Throws PlanilhaIlegivel.
std::string partePrimeiraPlanilha(const std::string& arquivo);
