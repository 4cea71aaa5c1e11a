// ezovcatalogo: the publisher's and support's command line for catalogue folders.
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/Argumentos.h"
#include "tools/ComandosCatalogo.h"
#include "tools/ComandosTabela.h"
#include "tools/Ferramenta.h"
#include "xbase/platform/folders.h"
#include "xbase/platform/processes.h"

namespace {

// Hands the command over to the heavier part of the tool, found beside this executable, given the
// same arguments. Returns only by throwing, naming the file that could not be run.
[[noreturn]] void passarAoDesenho(int argc, char** argv) {
    namespace plataforma = xbase::platform;
    const std::filesystem::path proprio = plataforma::pathFromUtf8(plataforma::executablePath());
    const std::filesystem::path desenho = proprio.parent_path() / ("ezovcatalogo-desenho" + proprio.extension().string());
    plataforma::runInstead(plataforma::utf8FromPath(desenho), std::vector<std::string>(argv, argv + argc));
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
        passarAoDesenho(argc, argv);
    }
    return usoFerramenta(comando);
}

}  // namespace

int main(int argc, char** argv) { return principalFerramenta(argc, argv, executar); }
