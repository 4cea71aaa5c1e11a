#pragma once
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "importacao/AcompanhamentoImportacao.h"
#include "importacao/TravaImportacao.h"

// Builds a catalogue from the government's monthly price list: a new catalogue in an empty
// folder, or the next edition of the catalogue already in the folder.
struct OpcoesImportacao {
    std::string lista;  // the list's file
    std::string pasta;  // the catalogue folder, created when missing
    int edicao = 0;     // 0: the edition after the folder's catalogue, or 1 for a new one
    std::string mes;    // the edition's month text in Windows-1252; empty: the list's month of
                        // publication, else the current month
    // A list that would withdraw more than kMaiorRetirada of the catalogue's listed products is
    // refused unless this is set: a cut download must not empty the attendant's shelves.
    bool aceitarRetiradas = false;
    // A list published before the catalogue's month, or the very list the catalogue came from,
    // is refused unless this is set: the Downloads folder holds last month's list too.
    bool aceitarAnterior = false;
    AcompanhamentoImportacao acompanhamento{};
};

constexpr double kMaiorRetirada = 0.02;

// The list would withdraw more than kMaiorRetirada of the products; what() says how many and
// how to force it on the command line.
class RetiradaExcessiva : public std::runtime_error {
public:
    RetiradaExcessiva(size_t retirados, size_t listados);
    size_t retirados;  // listed products the list no longer names
    size_t listados;   // the catalogue's listed products
};

// The list was published before the catalogue's month, or is the list the catalogue was last
// imported from; what() says which and how to force it on the command line.
class ListaAnterior : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ResumoImportacao {
    std::string formato;  // the list's: "pasta de trabalho .xlsx", "UTF-8" or "Windows-1252"
    int edicao = 0;
    int edicaoAnterior = 0;  // 0 when the folder held no catalogue
    std::string mes;         // Windows-1252
    size_t linhasLidas = 0;
    size_t produtos = 0;      // records written, the removed ones included
    size_t novos = 0;         // ED_INCLU = the edition
    size_t alterados = 0;     // prices changed: EDICAO = the edition, previous prices kept
    size_t semAlteracao = 0;  // prices as in the previous edition
    size_t retirados = 0;     // gone from the list in this edition (STATUS 9)
    size_t jaRetirados = 0;   // removed in an earlier edition and still absent
    size_t marcados = 0;      // rows whose prices carry the list's note mark '*'
    // Regulated presentations without a consumer price (hospital use): written in the regime
    // "other" (TABELA 9), which hides a consumer price of 0,00, keeping their tax list (TIPO).
    size_t semConsumidor = 0;
    // Groups of one product and laboratory where two different presentations would read the
    // same: cut to the field, abbreviated, as written; and the presentations written apart.
    size_t apresentacoesCortadas = 0, apresentacoesAbreviadas = 0, apresentacoesEscritas = 0;
    size_t apresentacoesDistinguidas = 0;
    std::map<std::string, size_t> cortes;  // texts cut, by field ("APRESENT", "PRATV.DBF NOMPRINATV")
    std::map<std::string, size_t> dobrados;  // names upper-cased or accent-folded, by field
    std::vector<std::string> ignoradas;    // rows of the list that could not be read
    // Imports that died in the folder, finished or undone before this one began (one line each).
    std::vector<std::string> interrompidas;
    // The folder held an incomplete catalogue (a copy cut short): the tables it lacked, and the
    // folder, inside the catalogue folder, where the tables it had were kept.
    std::vector<std::string> tabelasAusentes;
    std::string incompletoGuardadoEm;
};

// Reads the list, then under the folder's import lock (see TravaImportacao) finishes what a dead
// import left (concluirImportacaoInterrompida), writes every table beside the old ones and only
// then swaps them in (see PastaProvisoria); CONFIG.DBF, where it exists, is left as it is.
// Throws ColunasAusentes when the list lacks columns, RetiradaExcessiva, ListaAnterior,
// ImportacaoEmAndamento when another import holds the folder, ImportacaoCancelada,
// std::runtime_error (or xbase::Error) for anything else, and then the folder's tables are
// untouched.
ResumoImportacao importarLista(const OpcoesImportacao& opcoes);
