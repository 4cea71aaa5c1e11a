// ezovcatalogo-desenho: the commands of ezovcatalogo that load more than Qt Core and the engine
// (drawing with Qt Gui, reading workbooks with libzip), which it hands over to this executable
// beside it so that its short commands start without them.
#include <iostream>
#include <string>

#include "tools/Argumentos.h"
#include "tools/ComandoGerar.h"
#include "tools/ComandoImportar.h"
#include "tools/ComandoImprimir.h"
#include "tools/Ferramenta.h"

namespace {

int executar(int argc, char** argv) {
    std::string comando = argc > 1 ? argv[1] : "";
    if (comando == "gerar")
        return comandoGerar(Argumentos(argc, argv, 2, {"pasta", "produtos", "edicao", "semente"}, {}), std::cout);
    if (comando == "imprimir")
        return comandoImprimir(Argumentos(argc, argv, 2, {"pasta", "pdf", "filtro", "ordem", "icms"}, {}), std::cout);
    if (comando == "importar")
        return comandoImportar(Argumentos(argc, argv, 2, {"lista", "pasta", "edicao", "mes"}, {"aceitar-retiradas", "aceitar-anterior"}),
                               std::cout);
    return usoFerramenta(comando);
}

}  // namespace

int main(int argc, char** argv) { return principalFerramenta(argc, argv, executar); }
