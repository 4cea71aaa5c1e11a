#include "data/OrigemIndices.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "xbase/atomic_file.h"
#include "xbase/dbf.h"
#include "xbase/file_path.h"

namespace {

// One line: size, modification time in seconds and nanoseconds, device and inode.
std::string identidade(const std::string& caminhoTabela) {
    struct stat st {};
    if (::stat(caminhoTabela.c_str(), &st) != 0) throw std::runtime_error("Arquivo não encontrado: " + caminhoTabela);
    std::ostringstream s;
    s << st.st_size << ' ' << st.st_mtim.tv_sec << ' ' << st.st_mtim.tv_nsec << ' ' << st.st_dev << ' '
      << st.st_ino << '\n';
    return s.str();
}

}  // namespace

std::string caminhoOrigemIndices(const std::string& pastaDados, const std::string& prefixoIndice) {
    return xbase::resolvePath(pastaDados, prefixoIndice + "ORIGEM.txt");
}

bool origemIndicesConfere(const std::string& caminhoOrigem, const std::string& caminhoTabela) {
    // Anything but a regular file (a FIFO would block the read) does not confer.
    struct stat st {};
    if (::stat(caminhoOrigem.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream arquivo(caminhoOrigem);
    std::string linha;
    if (!std::getline(arquivo, linha)) return false;
    return linha + '\n' == identidade(caminhoTabela);
}

void gravarOrigemIndices(const std::string& caminhoOrigem, const std::string& caminhoTabela) {
    const std::string texto = identidade(caminhoTabela);
    xbase::writeFileAtomically(caminhoOrigem, texto.data(), texto.size());
}
