#pragma once
#include <string>
#include <vector>

// An import killed while it moved the new tables in leaves its swap written down (DiarioTroca):
// it is finished, or undone, before anything reads the catalogue or imports over it again, at
// the next import, at the program's start and at the tool's `verificar`.
struct ImportacaoInterrompida {
    std::vector<std::string> concluidas;  // one line per swap finished or undone, saying which
    bool outraEmAndamento = false;        // another import holds the folder: nothing was done
};

// Finishes or undoes, under the folder's import lock, what imports that died left in `pasta`,
// and removes their hidden folders. Throws std::runtime_error when a swap can be neither
// finished nor undone (the folder takes no writes, say): the catalogue may then be mixed.
ImportacaoInterrompida concluirImportacaoInterrompida(const std::string& pasta);

// The same for an import that holds the folder's lock itself; returns the lines.
std::vector<std::string> concluirImportacaoInterrompidaSobTrava(const std::string& pasta);
