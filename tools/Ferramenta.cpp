/*
 * Shared entry point and usage text for both executables. principalFerramenta switches the heap to
 * huge pages, installs the mapping-fault handler, rebuilds argv from the platform's own command
 * line and calls the chosen command dispatcher. Any std::exception that escapes is turned into a
 * single error line and status 2.
 */
#include "tools/Ferramenta.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"
#include "xbase/platform/processes.h"

const char* const kUsoFerramenta =
    "uso: ezovcatalogo COMANDO ...\n"
    "  consultar TABELA.DBF [--ordem CHAVE [--condicao FOR]] [--filtro EXPR] [--campos F1,F2,...]\n"
    "            [--decifrar F1,F2,...] [--buscar TEXTO] [--exato]\n"
    "  indexar TABELA.DBF --chave CHAVE [--condicao FOR] --arquivo ARQ.NTX\n"
    "  gerar --pasta DIR [--produtos N] [--edicao E] [--semente S]\n"
    "  importar --lista LISTA.xlsx|LISTA.csv --pasta DIR [--edicao E] [--mes \"MÊS/AAAA\"]\n"
    "           [--aceitar-retiradas] [--aceitar-anterior]\n"
    "  verificar --pasta DIR\n"
    "  preparar --pasta DIR\n"
    "  imprimir --pasta DIR --pdf ARQUIVO.pdf [--filtro EXPR] [--ordem N] [--icms G,F]\n";

int principalFerramenta(int argc, char** argv, int (*executar)(int, char**)) {
    xbase::useHugePageHeap();  // builds, imports and printed lists take tens of megabytes
    // Nothing is given back to the system after an index build: each command runs once, and what
    // follows the build reuses what it freed.
    xbase::installMappingFaultHandler();
    try {
        // The argument strings come from the platform rather than being used as given, and they
        // are copied into std::string before any command sees them.
        std::vector<std::string> argumentos = xbase::platform::commandLineArguments(argc, argv);
        std::vector<char*> ponteiros;
        // The pointers point into argumentos, which stays alive until executar returns. The final
        // nullptr keeps the C convention that argv[argc] is null.
        for (std::string& a : argumentos) ponteiros.push_back(a.data());
        ponteiros.push_back(nullptr);
        return executar(int(argumentos.size()), ponteiros.data());
    } catch (const std::exception& e) {
        std::cerr << "ezovcatalogo: " << e.what() << "\n";
        return 2;
    }
}

int usoFerramenta(const std::string& comando) {
    std::cout << kUsoFerramenta;
    // The usage text is always printed. Only an empty command, "ajuda" or "--help" counts as a
    // request for help; any other command name is an error.
    return comando.empty() || comando == "ajuda" || comando == "--help" ? 0 : 2;
}
