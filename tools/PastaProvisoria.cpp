/*
 * Creates a uniquely named hidden staging folder with mkdtemp inside the catalogue folder. Files
 * are written there by name and later moved into place with rename. Any file not moved is deleted
 * with the folder when the object is destroyed.
 */
#include "tools/PastaProvisoria.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "xbase/dbf.h"
#include "xbase/file_path.h"

PastaProvisoria::PastaProvisoria(const std::filesystem::path& pasta) : pasta_(pasta) {
    // mkdtemp replaces XXXXXX in place, so after the call modelo holds the path it created.
    std::string modelo = (pasta / ".importacao-XXXXXX").string();
    if (mkdtemp(modelo.data()) == nullptr)
        throw std::runtime_error("não foi possível gravar na pasta " + pasta.string() + ": " + std::strerror(errno));
    provisoria_ = modelo;
}

PastaProvisoria::~PastaProvisoria() {
    std::error_code ignorado;
    // The error_code overload keeps the destructor from throwing; a failure to remove is ignored.
    std::filesystem::remove_all(provisoria_, ignorado);
}

void PastaProvisoria::confirmar(const std::vector<std::string>& nomes) {
    for (const std::string& nome : nomes) {
        std::string destino = xbase::resolvePath(pasta_.string(), nome);
        // On a failure the loop stops with an exception. Files already moved stay in place, and
        // the rest stay in the staging folder.
        if (std::rename(arquivo(nome).c_str(), destino.c_str()) != 0)
            throw std::runtime_error("não foi possível substituir " + destino + ": " + std::strerror(errno));
    }
}
