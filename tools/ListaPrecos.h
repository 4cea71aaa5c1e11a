#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The government's monthly list of maximum medicine prices: a ';'-separated text, UTF-8 or
// Windows-1252, one row per presentation, its columns found by their header names.

// One presentation of the list in the catalogue's terms; texts in Windows-1252, uncut.
struct ItemLista {
    size_t linha = 0;  // where the row starts in the file
    std::string substancia, produto, apresentacao, ggrem, registro;
    int codigoLaboratorio = 0;  // the first 8 digits of the CNPJ: one per company
    // The laboratory's name in the catalogue's 10 characters: without company forms and generic
    // words, as many whole words as fit ("LABORATÓRIO FARMACÊUTICO ELOFAR LTDA" gives "ELOFAR");
    // cut when a word of it had to be left out or shortened.
    std::string laboratorio;
    bool laboratorioCortado = false;
    std::array<uint64_t, 3> eans{};  // 0 where the list has none
    int tabela = 9;      // price regime: 0 regulated (monitored), 1 free, 9 other
    int tipoLista = 9;   // PIS/COFINS credit list: 0 positive, 1 negative, 2 neutral, 9 other
    int classe = 0;      // 1 reference (new medicine), 2 generic, 3 similar, 0 any other type
    // Factory and consumer prices at each rate of kAliquotasIcms and at 0 %, as the catalogue
    // writes them ("1234,56"); a consumer price the list leaves empty (hospital use) is "0,00".
    std::array<std::string, 12> pf, pmc;
    std::string pf0, pmc0;
};

struct ListaPrecos {
    bool utf8 = false;          // the file's encoding: UTF-8, otherwise Windows-1252
    size_t linhasLidas = 0;     // rows after the header, those skipped included
    std::vector<ItemLista> itens;
    std::vector<std::string> ignoradas;  // "linha N: why", one per row skipped
};

// The header lacks columns the catalogue needs; what() names them all in one line.
class ColunasAusentes : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the list from a file. Throws ColunasAusentes, or std::runtime_error when the file
// cannot be read or holds no header.
ListaPrecos lerListaPrecos(const std::string& arquivo);
