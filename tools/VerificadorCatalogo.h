#pragma once
#include <string>
#include <vector>

// Checks a catalogue folder the way the program will read it: tables and fields present, the
// edition record deciphering, the rate codes naming price fields, every price of every listed
// product deciphering to a number, every listed product's ingredient in PRATV.DBF, and the
// highest edition fitting the edition record. As the program's start does, it first finishes or
// undoes the swap of an import that died in the folder (and says so); while another import runs
// there, it checks nothing.
struct ResultadoVerificacao {
    std::vector<std::string> problemas;  // one line each, with the record number where there is one
    std::vector<std::string> resumo;     // what was found
    bool sadio() const { return problemas.empty(); }
};

ResultadoVerificacao verificarCatalogo(const std::string& pasta);
