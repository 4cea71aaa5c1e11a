// ezovcatalogo: the publisher's and support's command line for catalogue folders.
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/Argumentos.h"
#include "tools/ComandoImprimir.h"
#include "tools/ComandosCatalogo.h"
#include "tools/ComandosTabela.h"
#include "xbase/huge_pages.h"

namespace {

const char* const kUso =
    "uso: ezovcatalogo COMANDO ...\n"
    "  consultar TABELA.DBF [--ordem CHAVE [--condicao FOR]] [--filtro EXPR] [--campos F1,F2,...]\n"
    "            [--decifrar F1,F2,...] [--buscar TEXTO] [--exato]\n"
    "  indexar TABELA.DBF --chave CHAVE [--condicao FOR] --arquivo ARQ.NTX\n"
    "  gerar --pasta DIR [--produtos N] [--edicao E] [--semente S]\n"
    "  importar --lista LISTA.csv --pasta DIR [--edicao E] [--mes \"MÊS/AAAA\"]\n"
    "  verificar --pasta DIR\n"
    "  preparar --pasta DIR\n"
    "  imprimir --pasta DIR --pdf ARQUIVO.pdf [--filtro EXPR] [--ordem N] [--icms G,F]\n";

int executar(int argc, char** argv) {
    std::string comando = argc > 1 ? argv[1] : "";
    if (comando == "consultar")
        return comandoConsultar(
            Argumentos(argc, argv, 2, {"ordem", "condicao", "filtro", "campos", "decifrar", "buscar"}, {"exato"}),
            std::cout);
    if (comando == "indexar")
        return comandoIndexar(Argumentos(argc, argv, 2, {"chave", "condicao", "arquivo"}, {}), std::cout);
    if (comando == "gerar")
        return comandoGerar(Argumentos(argc, argv, 2, {"pasta", "produtos", "edicao", "semente"}, {}), std::cout);
    if (comando == "importar")
        return comandoImportar(Argumentos(argc, argv, 2, {"lista", "pasta", "edicao", "mes"}, {}), std::cout);
    if (comando == "verificar") return comandoVerificar(Argumentos(argc, argv, 2, {"pasta"}, {}), std::cout);
    if (comando == "preparar") return comandoPreparar(Argumentos(argc, argv, 2, {"pasta"}, {}), std::cout);
    if (comando == "imprimir")
        return comandoImprimir(Argumentos(argc, argv, 2, {"pasta", "pdf", "filtro", "ordem", "icms"}, {}), std::cout);
    std::cout << kUso;
    return comando.empty() || comando == "ajuda" || comando == "--help" ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    xbase::useHugePageHeap();  // builds, imports and printed lists take tens of megabytes
    try {
        return executar(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "ezovcatalogo: " << e.what() << "\n";
        return 2;
    }
}
