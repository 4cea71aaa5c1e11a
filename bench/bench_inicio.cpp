// Times the program's start on a catalogue folder: from the process's first instruction in main()
// to the main window shown on the first product with its prices, as the program does it (wait
// window, data module, index set, main window). Run it twice: the first run builds the index set.
// Timed as a whole process it measures the same span from the program's launch.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Programa.h"
#include "bench/LeituraSequencial.h"
#include "xbase/file_path.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"

int main(int argc, char* argv[]) {
    const auto inicio = std::chrono::steady_clock::now();
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_inicio PASTA_DO_CATALOGO [--leitura] (com as alíquotas de ICMS gravadas)\n");
        return 2;
    }
    xbase::useHugePageHeap();  // as the program's main() does
    xbase::installMappingFaultHandler();
    QApplication aplicacao(argc, argv);
    AmbientePrograma ambiente;
    Programa programa;
    const bool ok = IniciarPrograma(programa, QString::fromLocal8Bit(argv[1]));
    QCoreApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    const xbase::Table* produtos = ok ? programa.dados->ApolloTableZovBal.get() : nullptr;
    std::printf("janela principal no primeiro produto em %.1f ms (registro %u, página %d)\n", ms,
                produtos ? produtos->recNo() : 0, ok ? programa.principal->PageControlPrincipal->currentIndex() : -1);
    // The yardstick, after the start so that it does not warm the table for it; asked for apart,
    // so that a run timed as a whole process does not include it.
    if (argc > 2 && std::string(argv[2]) == "--leitura") {
        const double leitura = msLeituraSequencial(xbase::resolvePath(argv[1], "ZOVPRECO.DBF"));
        std::printf("uma leitura sequencial da tabela em %.1f ms: o início custou %.2f leituras\n", leitura, ms / leitura);
    }
    // Timed from outside, the process is the start alone: it ends here without tearing down the
    // windows and tables, which the start does not include.
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}
