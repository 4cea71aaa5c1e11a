#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One record of a separated-values text.
struct RegistroCsv {
    size_t linha = 0;  // line of the text where the record starts, from 1
    std::vector<std::string> campos;
    bool aspasAbertas = false;  // the text ended inside a quoted field
};

// Splits a text into records the way spreadsheets write them: fields separated by one
// character, a field in double quotes may hold the separator, line breaks and "" for a quote.
// CR LF and LF both end a record; empty lines are skipped.
class LeitorCsv {
public:
    LeitorCsv(std::string_view texto, char separador) : texto_(texto), separador_(separador) {}

    // Reads the next record into `r`; false at the end of the text.
    bool proximo(RegistroCsv& r);

private:
    std::string_view texto_;
    char separador_;
    size_t pos_ = 0;
    size_t linha_ = 1;
};
