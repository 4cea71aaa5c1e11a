#pragma once
#include <cstddef>
#include <fstream>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

// The bytes of the list's file, to be read more than once from the start (its signature, its
// encoding, each separator tried). A file on disk is read again; a pipe or a device (a list
// given as --lista /dev/stdin) can be read only once, so what is read of it is kept in memory,
// up to kMaiorLidaUmaVez, and read again from there.
class EntradaLista {
public:
    // A list kept in memory is no larger: the published list is a few tens of megabytes.
    static constexpr size_t kMaiorLidaUmaVez = 256u << 20;

    // Opens `arquivo`. Throws std::runtime_error when it is missing, a folder or unreadable.
    explicit EntradaLista(const std::string& arquivo);
    ~EntradaLista();
    EntradaLista(const EntradaLista&) = delete;
    EntradaLista& operator=(const EntradaLista&) = delete;

    // The list from its first byte.
    std::istream& doInicio();

    // True when the file can be opened again by its name (a file on disk).
    bool relegivel() const { return !memoria_; }

    // REQUIRES: !relegivel(). The whole list, read to its end. Throws std::runtime_error past
    // kMaiorLidaUmaVez.
    const std::string& conteudo();

private:
    class BufferGuardado;
    std::ifstream arquivo_;
    std::unique_ptr<BufferGuardado> memoria_;
    std::unique_ptr<std::istream> guardada_;
};
