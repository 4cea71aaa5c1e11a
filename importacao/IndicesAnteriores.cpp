/*
 * Lists the index files of this machine's set for the previous edition that the new edition's set
 * would not reuse. Both sets are built by conjunto from this machine's name prefix and the edition
 * number, and names are compared upper-cased, so two names that differ only in letter case count
 * as one file and are kept.
 */
#include "importacao/IndicesAnteriores.h"

#include <QString>
#include <algorithm>
#include <filesystem>

#include "data/ConjuntoIndices.h"
#include "data/NomeComputador.h"
#include "data/OrigemIndices.h"
#include "xbase/platform/processes.h"
#include "xbase/platform/folders.h"

namespace {

// The names of the set of one edition on this machine in `pasta`.
std::vector<std::string> conjunto(const std::string& pasta, int edicao) {
    // The edition number follows this machine's prefix, and that is what tells one edition's set
    // from another's on the same machine.
    const std::string prefixo =
        prefixoMaquina(QString::fromStdString(xbase::platform::machineName())).toStdString() + std::to_string(edicao);
    std::vector<std::string> nomes;
    for (const DefinicaoIndice& d : definicoesIndices(edicao)) nomes.push_back(nomeArquivoIndice(prefixo, d.sufixo));
    nomes.push_back(xbase::platform::utf8FromPath(xbase::platform::pathFromUtf8(caminhoOrigemIndices(pasta, prefixo)).filename()));
    return nomes;
}

std::string maiusculas(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

}  // namespace

std::vector<std::string> indicesDaEdicaoAnterior(const std::string& pasta, int anterior, int nova) {
    std::vector<std::string> novos;
    for (const std::string& nome : conjunto(pasta, nova)) novos.push_back(maiusculas(nome));
    std::vector<std::string> remover;
    // Names from the old set are returned as conjunto gives them; only the comparison is
    // upper-cased.
    for (const std::string& nome : conjunto(pasta, anterior))
        if (std::find(novos.begin(), novos.end(), maiusculas(nome)) == novos.end()) remover.push_back(nome);
    return remover;
}
