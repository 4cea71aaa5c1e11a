// ezovcatalogo: the publisher's and support's command line for catalogue folders.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/Argumentos.h"
#include "tools/ComandosCatalogo.h"
#include "tools/ComandosTabela.h"
#include "tools/Ferramenta.h"

namespace {

// Replaces this process with the heavier part of the tool, found beside this executable, given
// the same arguments. Returns only by throwing, naming the file that could not be run.
[[noreturn]] void passarAoDesenho(char** argv) {
    std::error_code erro;
    const std::filesystem::path proprio = std::filesystem::read_symlink("/proc/self/exe", erro);
    const std::string desenho = (proprio.parent_path() / "ezovcatalogo-desenho").string();
    if (!erro) ::execv(desenho.c_str(), argv);
    throw std::runtime_error("não foi possível executar " + desenho + ": " +
                             (erro ? erro.message() : std::string(std::strerror(errno))));
}

int executar(int argc, char** argv) {
    std::string comando = argc > 1 ? argv[1] : "";
    if (comando == "consultar")
        return comandoConsultar(
            Argumentos(argc, argv, 2, {"ordem", "condicao", "filtro", "campos", "decifrar", "buscar"}, {"exato"}),
            std::cout);
    if (comando == "indexar")
        return comandoIndexar(Argumentos(argc, argv, 2, {"chave", "condicao", "arquivo"}, {}), std::cout);
    if (comando == "verificar") return comandoVerificar(Argumentos(argc, argv, 2, {"pasta"}, {}), std::cout);
    if (comando == "preparar") return comandoPreparar(Argumentos(argc, argv, 2, {"pasta"}, {}), std::cout);
    if (comando == "gerar" || comando == "imprimir" || comando == "importar") {
        std::cout.flush();
        passarAoDesenho(argv);
    }
    return usoFerramenta(comando);
}

}  // namespace

int main(int argc, char** argv) { return principalFerramenta(argc, argv, executar); }
