#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

// One record of a separated-values text.
struct RegistroCsv {
    size_t linha = 0;  // line of the text where the record starts, from 1
    std::vector<std::string> campos;
    bool aspasAbertas = false;  // the text ended inside a quoted field
};

// Splits a text into records the way spreadsheets write them: fields separated by one
// character, a field in double quotes may hold the separator, line breaks and "" for a quote.
// CR LF and LF both end a record; empty lines are skipped. The text is read in blocks: memory
// holds one block and the record being read, never the whole text.
class LeitorCsv {
public:
    // A record longer than this is no row of a list: a quote left open, or not a text at all.
    static constexpr size_t kMaiorRegistro = 64 * 1024;

    LeitorCsv(std::istream& entrada, char separador) : entrada_(entrada), separador_(separador) {}

    // Reads the next record into `r`; false at the end of the text. Throws std::runtime_error
    // naming the line when a record passes kMaiorRegistro bytes.
    bool proximo(RegistroCsv& r);

private:
    // The next byte, or -1 at the end of the text; `espiar` leaves it to be read again.
    int ler();
    int espiar();

    std::istream& entrada_;
    char separador_;
    std::string bloco_;
    size_t pos_ = 0;
    size_t linha_ = 1;
};
