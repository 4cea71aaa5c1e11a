#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A new catalogue is written into a hidden folder beside the tables it replaces and moved over
// them only once every table is complete, so a failed write leaves the old catalogue as it was.
// The folder's name carries this machine's name and the process's number, so that the folder
// of an import that was killed is recognised and removed by the next one.
class PastaProvisoria {
public:
    // Removes the folders of imports on this machine whose process is gone, then creates the
    // folder inside `pasta`. Throws std::runtime_error when it cannot.
    explicit PastaProvisoria(const std::filesystem::path& pasta);
    // Removes the folder and whatever is still in it.
    ~PastaProvisoria();
    PastaProvisoria(const PastaProvisoria&) = delete;
    PastaProvisoria& operator=(const PastaProvisoria&) = delete;

    std::filesystem::path arquivo(const std::string& nome) const { return provisoria_ / nome; }

    // Moves each written file over the table of the same name in the catalogue folder (matched
    // without regard to case, as the program opens them), in the order given: all or none.
    // Every file reaches the disk before the first move and the folder after the last; when a
    // move fails, the tables already moved are put back as they were, and it throws.
    void confirmar(const std::vector<std::string>& nomes);

private:
    std::filesystem::path pasta_, provisoria_;
};
