#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A new catalogue is written into a hidden folder beside the tables it replaces and moved over
// them only once every table is complete, so a failed write leaves the old catalogue as it was.
class PastaProvisoria {
public:
    // Creates the folder inside `pasta`. Throws std::runtime_error when it cannot.
    explicit PastaProvisoria(const std::filesystem::path& pasta);
    // Removes the folder and whatever is still in it.
    ~PastaProvisoria();
    PastaProvisoria(const PastaProvisoria&) = delete;
    PastaProvisoria& operator=(const PastaProvisoria&) = delete;

    std::filesystem::path arquivo(const std::string& nome) const { return provisoria_ / nome; }

    // Moves each written file over the table of the same name in the catalogue folder (matched
    // without regard to case, as the program opens them), in the order given.
    void confirmar(const std::vector<std::string>& nomes);

private:
    std::filesystem::path pasta_, provisoria_;
};
