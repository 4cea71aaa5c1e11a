#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "importacao/AcompanhamentoImportacao.h"

// The government's monthly list of maximum medicine prices, as published (an Excel workbook,
// its first sheet) or saved as a separated text (UTF-8 or Windows-1252): institutional lines,
// then a header row found by its names wherever it stands, then one row per presentation.

// One presentation of the list in the catalogue's terms; texts in Windows-1252, uncut. Names
// (substance, product, presentation) are upper case with their accents folded, the way the
// program seeks what the attendant types.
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
    // writes them ("1234,56"); a consumer price the list says does not apply (empty or "-",
    // hospital use) is "0,00".
    std::array<std::string, 12> pf, pmc;
    std::string pf0, pmc0;
    bool semConsumidor = false;  // no consumer price at any rate
};

struct ListaPrecos {
    std::string formato;        // "pasta de trabalho .xlsx", "UTF-8" or "Windows-1252"
    int anoPublicacao = 0, mesPublicacao = 0;  // from "Publicada em dd/mm/aaaa"; 0 without it
    size_t linhasLidas = 0;     // rows after the header, those skipped included
    size_t marcados = 0;        // rows whose prices carry the list's note mark '*'
    std::map<std::string, size_t> dobrados;  // names whose accents or case changed, by field
    std::vector<ItemLista> itens;
    std::vector<std::string> ignoradas;  // "linha N: why", one per row skipped
};

// No header was found: the header lacks columns the catalogue needs (what() names them all in
// one line), or no row near the start is one (the file is no price list).
class ColunasAusentes : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The list cannot be taken as a whole: it is empty, its last row is cut or a column is repeated.
class ListaRecusada : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the list from a file, a workbook or a text by its content; a pipe or a device is read
// once. Reports the rows read to `acompanhamento` every few hundred rows and once at the end,
// and asks it as often whether to stop. Throws ColunasAusentes, ListaRecusada, PlanilhaIlegivel,
// CodificacaoIlegivel, ImportacaoCancelada, or std::runtime_error when the file cannot be read
// (missing, a folder); every what() in Portuguese, saying what to do.
ListaPrecos lerListaPrecos(const std::string& arquivo, const AcompanhamentoImportacao& acompanhamento = {});

// A name in Windows-1252 the way the program seeks it: upper case, accents and trademark signs
// (® ™) dropped.
std::string nomeDobrado(const std::string& nome);
