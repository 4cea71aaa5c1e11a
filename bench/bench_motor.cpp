// Times the engine on a full catalogue: building and attaching the 23 product indexes, queries,
// seeks, locates and a copy. Prints the median of several runs of each step.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench/CatalogoBench.h"
#include "bench/LeituraSequencial.h"
#include "data/ConjuntoIndices.h"
#include "xbase/dbf.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

double medianaMs(int repeticoes, const std::function<void()>& passo) {
    std::vector<double> tempos;
    for (int i = 0; i < repeticoes; ++i) {
        auto inicio = std::chrono::steady_clock::now();
        passo();
        tempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}

// One sequential read of the table, taken at the start of the run: every figure is also given as
// a multiple of it.
double msLeitura = 0;

void relatar(const std::string& passo, double ms, const std::string& meta) {
    std::printf("%-52s %10.3f ms  %8.2f leituras   (meta %s)\n", passo.c_str(), ms, ms / msLeitura, meta.c_str());
}

std::vector<xbase::IndexRequest> pedidos(const fs::path& pasta, int edicao) {
    std::vector<xbase::IndexRequest> r;
    for (const DefinicaoIndice& d : definicoesIndices(edicao))
        r.push_back({(pasta / nomeArquivoIndice("BENCH", d.sufixo)).string(), d.chave, d.condicao});
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    xbase::useHugePageHeap();  // as the program's and the tool's main() do
    xbase::installMappingFaultHandler();
    int produtos = 100000, repeticoes = 5, edicao = 338;
    fs::path pasta = fs::temp_directory_path() / "ezov-bench-motor";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--produtos") produtos = std::stoi(argv[i + 1]);
        else if (a == "--repeticoes") repeticoes = std::stoi(argv[i + 1]);
        else if (a == "--pasta") pasta = argv[i + 1];
    }
    fs::path tabelaProdutos = pasta / "ZOVPRECO.DBF";
    garantirCatalogo(pasta, produtos, edicao);
    fs::path indices = pasta / "indices-bench";
    fs::create_directories(indices);
    auto lista = pedidos(indices, edicao);

    xbase::Table tabela(tabelaProdutos.string());
    std::printf("tabela: %u registros, %.1f MB (mapeada)\n", tabela.recCount(), fs::file_size(tabelaProdutos) / 1e6);
    msLeitura = medianaMs(repeticoes, [&] { msLeituraSequencial(tabelaProdutos.string()); });
    std::printf("%-52s %10.3f ms\n", "uma leitura sequencial da tabela (a régua)", msLeitura);

    relatar("construir os 23 índices", medianaMs(repeticoes, [&] { xbase::Table t(tabelaProdutos.string()); t.indexMany(lista); }), "< 750 ms");
    xbase::returnFreeHeap();  // what the builds freed goes back, as the program's start-up gives it back
    relatar("anexar os 23 índices", medianaMs(repeticoes, [&] {
                xbase::Table t(tabelaProdutos.string());
                for (const auto& p : lista) t.indexOpen(p.path);
            }), "< 50 ms");

    std::vector<int> ordens;
    for (const auto& p : lista) ordens.push_back(tabela.indexOpen(p.path));
    int ordem3 = ordens[3], ordem10 = ordens[10], ordem22 = ordens[22];

    relatar("ativar a ordem 22 (ler as chaves) e ir ao primeiro", medianaMs(repeticoes, [&] {
                xbase::Table t(tabelaProdutos.string());
                t.setOrder(t.indexOpen(lista[22].path));
                t.first();
            }), "-");

    // An ingredient from the middle of the family order, so the query finds a real family.
    tabela.setOrder(ordem3);
    tabela.goToPosition(tabela.viewSize() / 2);
    std::string principio = std::to_string(tabela.fieldInt("PRINCATIVO"));
    int achados = 0;
    relatar("query PRINCATIVO = " + principio + " na ordem 3", medianaMs(repeticoes, [&] {
                achados = tabela.query("PRINCATIVO = " + principio);
            }), "< 20 ms");
    std::printf("    (%d registros)\n", achados);

    tabela.query("");
    tabela.setOrder(ordem22);
    relatar("filtro combinado na ordem 22", medianaMs(repeticoes, [&] {
                achados = tabela.query(" (STATUS <> 9)  .AND. ( DESCRICAO = 'DIPIRONA' ) .AND.  (QTD_FRAC > 0) ");
            }), "< 20 ms");
    std::printf("    (%d registros)\n", achados);
    tabela.query("");

    // Seeks of every prefix of a few descriptions, as an attendant types them.
    std::vector<std::string> prefixos;
    for (uint32_t i = 0; i < tabela.viewSize(); i += tabela.viewSize() / 50 + 1) {
        tabela.goToPosition(i);
        std::string d(tabela.fieldText("DESCRICAO"));
        for (size_t n = 1; n <= d.size(); ++n) prefixos.push_back(d.substr(0, n));
    }
    tabela.setExact(false);
    tabela.setSoftSeek(true);
    double seeks = medianaMs(repeticoes, [&] { for (const auto& p : prefixos) tabela.seek(p); });
    std::printf("%-52s %10.3f us   (meta < 20 us; %zu buscas)\n", "seek na ordem 22 (por busca)",
                1000 * seeks / prefixos.size(), prefixos.size());

    // The barcode of the last product of the default list: the worst case for a scan.
    std::string codbar;
    for (tabela.last(); !tabela.bof() && tabela.fieldInt("CODBAR") == 0; tabela.prior()) {}
    codbar = std::string(tabela.fieldText("CODBAR"));
    tabela.setOrder(ordem10);
    relatar("locate de código de barras na ordem 10", medianaMs(repeticoes, [&] {
                tabela.first();
                tabela.locate("CODBAR", codbar, {true, true});
            }), "< 10 ms");
    tabela.setOrder(ordem22);
    relatar("locate de código de barras na ordem 22 (varredura)", medianaMs(repeticoes, [&] {
                tabela.first();
                tabela.locate("CODBAR", codbar, {true, true});
            }), "< 10 ms");

    tabela.setOrder(0);
    tabela.query("RECNO() <= 10000");
    fs::path copia = pasta / "COPIA-BENCH.DBF";
    relatar("CopyFile de " + std::to_string(tabela.viewSize()) + " registros",
            medianaMs(repeticoes, [&] { tabela.copyFile(copia.string()); }), "-");
    fs::remove(copia);

    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("pico de memória: %.1f MB (a tabela mapeada tem %.1f MB)\n", uso.ru_maxrss / 1024.0,
                fs::file_size(tabelaProdutos) / 1e6);
    fs::remove_all(indices);
    return 0;
}
