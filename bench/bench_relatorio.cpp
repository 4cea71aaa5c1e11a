// Times the printed product list of a whole catalogue: the snapshot of the list, the counting pass
// that lays out the pages, and the PDF of every page. Prints the median of several runs and the
// time per 1 000 pages; peak memory is measured around the process (/usr/bin/time -v).
#include <QGuiApplication>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/CatalogoBench.h"
#include "bench/MemoriaProcesso.h"
#include "data/OrdensIndice.h"
#include "data/UnitDMZovBalanco.h"
#include "report/PrepararDBFImpressao.h"
#include "report/UnitRelInventario.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

using Relogio = std::chrono::steady_clock;

// Milliseconds since `inicio` on the steady clock, kept as a double so fractions of a millisecond
// are not lost.
double msDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
}

// Takes the samples by value, so sorting does not reorder the caller's vector. It picks the
// element at size/2, which for an even count is the upper of the two middle values: with 4 runs it
// is index 2, the third smallest. Needs at least one sample.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    xbase::useHugePageHeap();  // as the program's and the tool's main() do
    xbase::installMappingFaultHandler();
    int produtos = 25000, repeticoes = 5;
    fs::path pasta = fs::temp_directory_path() / "ezov-bench-relatorio";
    // Options are read as flag/value pairs. A flag left without a value at the end is ignored,
    // because the loop stops once i + 1 reaches argc. An unknown flag skips its value too.
    // std::stoi throws on a value that is not a number.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--produtos") produtos = std::stoi(argv[i + 1]);
        else if (a == "--repeticoes") repeticoes = std::stoi(argv[i + 1]);
        else if (a == "--pasta") pasta = argv[i + 1];
    }
    // Without a platform set, Qt is told to draw offscreen, so the bench runs with no display. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is handed only the program name, so it never sees the bench's own flags. QGuiApplication
    // keeps a reference to this count, so it must live as long as `app`.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    // The catalogue folder is prepared before the data module is created over the same path.
    garantirCatalogo(pasta, produtos);
    TDataModuleZovBalanco dm(QString::fromStdString(pasta.string()));
    // Exit code 1 when the data module cannot be created.
    if (!dm.DataModuleCreate()) return 1;
    // The whole list, as F8 shows it.
    xbase::Table& lista = *dm.ApolloTableZovBal;
    lista.setOrder(dm.ordem(ordem::Descricao));
    lista.query("DESCRICAO = ''");

    // VmHWM is the process's peak resident memory. It is read before the report object exists, so
    // the reading at the end shows how much the runs raised the peak.
    const double picoInicio = memoriaProcessoMb("VmHWM");
    TFormRelInventario relatorio(dm, [] { return OpcoesIcms{1, 0}; });
    const QString pdf = QString::fromStdString((pasta / "relatorio.pdf").string());
    std::vector<double> instantaneo, contagem, documento, total;
    // Each stage has its own start time. `total` counts from the first start, so it also includes
    // the small gaps between stages.
    for (int r = 0; r < repeticoes; ++r) {
        const auto inicio = Relogio::now();
        QString arquivo;
        // PrepararDBFImpressao returns the snapshot file's name in `arquivo`; the counting pass
        // then reads that file. A failure ends the bench with code 1.
        if (!PrepararDBFImpressao(dm, QTime::currentTime(), arquivo)) return 1;
        instantaneo.push_back(msDesde(inicio));
        auto passo = Relogio::now();
        relatorio.TempPrepara(arquivo);
        contagem.push_back(msDesde(passo));
        passo = Relogio::now();
        relatorio.gerarPdf(pdf);
        documento.push_back(msDesde(passo));
        total.push_back(msDesde(inicio));
        // The report table is released after every run, so no repetition starts with the previous
        // run's table.
        dm.ApolloTableZovBalRelatorio.reset();
    }
    // The page count from the last run divides the total. For example, a 3000 ms median over 1500
    // pages prints 2000 ms per 1 000 pages.
    const double paginas = relatorio.paginas();
    std::printf("%d produtos listados, %d páginas, PDF de %.1f MB; mediana de %d execuções\n", lista.queryRecCount(),
                relatorio.paginas(), fs::file_size(pdf.toStdString()) / 1e6, repeticoes);
    std::printf("%-40s %9.1f ms\n", "instantâneo (cópia da lista)", mediana(instantaneo));
    std::printf("%-40s %9.1f ms\n", "passagem de contagem", mediana(contagem));
    std::printf("%-40s %9.1f ms\n", "PDF de todas as páginas", mediana(documento));
    // The 6000 ms goal is only printed beside the value; nothing checks it.
    std::printf("%-40s %9.1f ms   (meta < 6000 ms)\n", "total", mediana(total));
    std::printf("%-40s %9.1f ms\n", "total por 1 000 páginas", mediana(total) / paginas * 1000);
    std::printf("pico de memória: %.0f MB depois do início, %.0f MB no fim (tabela de produtos %.0f MB, instantâneo "
                "do mesmo tamanho, ambos mapeados)\n",
                picoInicio, memoriaProcessoMb("VmHWM"), fs::file_size(pasta / "ZOVPRECO.DBF") / 1e6);
    return 0;
}
