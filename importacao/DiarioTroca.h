#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The swap of a catalogue's tables, written down before the first table moves. The import's
// hidden folder holds the new tables, this journal and the tables they replace (under
// "anteriores"); the journal reaching the disk is the one moment the new edition is decided.
// Before it the catalogue is the old one, and the hidden folder is only removed; from it on,
// whoever holds the folder's import lock carries the swap on from wherever it stopped, since a
// table still in the hidden folder is one not yet moved. A swap that cannot go on is undone
// instead, and its journal says so first, so that a kill while undoing is undone too.

// One table of the swap.
struct TabelaTroca {
    std::string nome;     // in the hidden folder, as the catalogue names it (no blanks)
    std::string destino;  // in the catalogue folder, in the case found there
    bool substitui;       // a table of that name was there: it is kept until the swap ends
};

struct DiarioTroca {
    int edicao = 0;  // the edition the swap brings
    bool desfazer = false;
    std::vector<TabelaTroca> tabelas;  // in the order they move
    // Files removed once the swap is done (the old edition's index set), names in the folder.
    std::vector<std::string> remover;
    // Keep the replaced tables in a visible folder once the swap is done, instead of removing them.
    bool guardarSubstituidas = false;
};

// The journal of the hidden folder `provisoria`; nothing when there is none (no swap began).
// Throws std::runtime_error when it cannot be read.
std::optional<DiarioTroca> lerDiarioTroca(const std::filesystem::path& provisoria);

// Writes the journal whole into `provisoria`, flushed to the disk with the folder. Throws
// std::runtime_error.
void gravarDiarioTroca(const std::filesystem::path& provisoria, const DiarioTroca& diario);

// Carries the swap of `provisoria` into `pasta` on to its end, or undoes it, as its journal says,
// then removes the hidden folder. Returns the folder, inside `pasta`, where the replaced tables
// were kept (empty when they were removed). A table that cannot move turns the swap into its
// undoing, and then it throws std::runtime_error saying which: the catalogue is the old one
// again. Throws std::runtime_error too when undoing fails; the journal then stays for the next
// attempt. REQUIRES: the folder's import lock is held.
std::string executarTroca(const std::filesystem::path& pasta, const std::filesystem::path& provisoria,
                          DiarioTroca diario);

// Where the hidden folder keeps the tables the swap replaces until it ends.
std::filesystem::path substituidasDaTroca(const std::filesystem::path& provisoria);

// Flushes a file or folder to the disk. Throws std::runtime_error naming it.
void descarregarNoDisco(const std::filesystem::path& caminho);
