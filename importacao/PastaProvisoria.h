#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A new catalogue is written into a hidden folder beside the tables it replaces and moved over
// them only once every table is complete, so a failed write leaves the old catalogue as it was.
// The folder's name carries this machine's name and the process's number.
class PastaProvisoria {
public:
    // Creates the folder inside `pasta`. Throws std::runtime_error when it cannot.
    // REQUIRES: the folder's import lock is held.
    explicit PastaProvisoria(const std::filesystem::path& pasta);
    // Removes the folder and whatever is still in it, unless it holds a swap that could be
    // neither finished nor undone (left for concluirImportacaoInterrompida).
    ~PastaProvisoria();
    PastaProvisoria(const PastaProvisoria&) = delete;
    PastaProvisoria& operator=(const PastaProvisoria&) = delete;

    std::filesystem::path arquivo(const std::string& nome) const { return provisoria_ / nome; }

    // Moves each written file over the table of the same name in the catalogue folder (matched
    // without regard to case, as the program opens them), in the order given: all or none, even
    // across a kill (see DiarioTroca). Every file reaches the disk before the first move and the
    // folder after the last; then the files named in `remover` go. When a move fails, the tables
    // already moved are put back as they were, and it throws. With `guardarSubstituidas`, the
    // tables replaced are kept in a folder of the catalogue folder, whose name it returns.
    std::string confirmar(int edicao, const std::vector<std::string>& nomes, const std::vector<std::string>& remover,
                          bool guardarSubstituidas);

private:
    std::filesystem::path pasta_, provisoria_;
};

// Whether a folder of this name in a catalogue folder is an import's hidden folder.
bool nomePastaProvisoria(const std::string& nome);
// Whether it is one of an import on this machine whose process no longer runs.
bool pastaProvisoriaAbandonada(const std::string& nome);
