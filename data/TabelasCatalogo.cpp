/*
 * Checks a folder against the fixed list of catalogue tables: each name is resolved in the folder
 * and kept as missing unless it names a regular file.
 */
#include "data/TabelasCatalogo.h"

#include <filesystem>

#include "xbase/file_path.h"
#include "xbase/platform/folders.h"

const std::vector<std::string>& tabelasDoCatalogo() {
    static const std::vector<std::string> nomes = {"ZOVPRECO.DBF", "C.ARQ",  "PRATV.DBF",
                                                   "Labor.DBF",    "CP.DBF", "CPT.DBF"};
    return nomes;
}

std::vector<std::string> tabelasAusentes(const std::string& pasta) {
    std::vector<std::string> ausentes;
    for (const std::string& nome : tabelasDoCatalogo()) {
        std::error_code erro;
        // The error_code form turns an unreadable path into false, so the table is reported
        // missing instead of an exception being thrown.
        if (!std::filesystem::is_regular_file(xbase::platform::pathFromUtf8(xbase::resolvePath(pasta, nome)), erro)) ausentes.push_back(nome);
    }
    return ausentes;
}
