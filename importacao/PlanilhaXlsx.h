#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The rows of the first sheet of an Excel workbook (.xlsx), read as a stream: the container is
// opened with libzip and the sheet's XML parsed with Qt's stream reader as it is unpacked, so
// memory holds the shared strings and one row, never the sheet.

struct LinhaPlanilha {
    size_t linha = 0;                 // the sheet's row number
    std::vector<std::string> campos;  // by column, UTF-8; empty where the sheet has no cell
    // Cells the workbook holds as numbers; their text is the number as written in the sheet
    // ("6533.27"), a whole number without exponent ("7891106000956").
    std::vector<bool> numeros;
};

// The file is no workbook that can be read: damaged, enciphered, or something else.
class PlanilhaIlegivel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlanilhaXlsx {
public:
    // Opens the workbook and reads its shared strings. Throws PlanilhaIlegivel.
    explicit PlanilhaXlsx(const std::string& arquivo);
    ~PlanilhaXlsx();
    PlanilhaXlsx(const PlanilhaXlsx&) = delete;
    PlanilhaXlsx& operator=(const PlanilhaXlsx&) = delete;

    // The next row that holds a cell; false after the last. Throws PlanilhaIlegivel.
    bool proxima(LinhaPlanilha& l);

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// The name of the first sheet's part inside the workbook ("xl/worksheets/sheet1.xml").
// Throws PlanilhaIlegivel.
std::string partePrimeiraPlanilha(const std::string& arquivo);
