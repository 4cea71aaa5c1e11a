// Times one refresh of the product detail on a full catalogue: the move, the bound slots, the four
// deciphers, the fraction prices, the formatting and the writing of every slot (nothing is painted:
// the panel is never shown). Prints the median of several runs.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/CatalogoBench.h"
#include "bench/MemoriaProcesso.h"
#include "pricing/FrameDetalheProduto.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

// Median over `repeticoes` runs of the mean time of one step, in microseconds.
double medianaUs(int repeticoes, size_t passos, const std::function<void(size_t)>& passo) {
    std::vector<double> tempos;
    for (int r = 0; r < repeticoes; ++r) {
        auto inicio = std::chrono::steady_clock::now();
        for (size_t i = 0; i < passos; ++i) passo(i);
        tempos.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio).count() /
                         double(passos));
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}

void relatar(const char* passo, double us, const char* meta) {
    std::printf("%-64s %9.2f us   (meta %s)\n", passo, us, meta);
}

}  // namespace

int main(int argc, char** argv) {
    xbase::useHugePageHeap();  // as the program's and the tool's main() do
    xbase::installMappingFaultHandler();
    int produtos = 100000, repeticoes = 7, edicao = 338;
    size_t passos = 20000;
    fs::path pasta = fs::temp_directory_path() / "ezov-bench-motor";  // shared with bench_motor
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--produtos") produtos = std::stoi(argv[i + 1]);
        else if (a == "--repeticoes") repeticoes = std::stoi(argv[i + 1]);
        else if (a == "--passos") passos = std::stoul(argv[i + 1]);
        else if (a == "--pasta") pasta = argv[i + 1];
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    const fs::path tabelaProdutos = pasta / "ZOVPRECO.DBF";
    garantirCatalogo(pasta, produtos, edicao);
    xbase::Table tabela(tabelaProdutos.string());
    std::printf("tabela: %u registros\n", tabela.recCount());

    ValoresEdicao valores{edicao, QStringLiteral("BENCH"), {}};
    for (const char* codigo : kCodigosIcms) valores.ListaDeIcms << QString::fromLatin1(codigo);
    const OpcoesIcms opcoes{3, 1};

    TFrameDetalheProduto detalhe({[&] { return &tabela; }, [&] { return valores; }, [&] { return opcoes; }});
    detalhe.resize(886, 220);

    // The same random walk for every run; goToPosition never sets Bof or Eof.
    std::mt19937 sorteio(42);
    std::uniform_int_distribution<uint32_t> posicao(0, tabela.viewSize() - 1);
    std::vector<uint32_t> posicoes(passos);
    for (uint32_t& p : posicoes) p = posicao(sorteio);

    const double antesDosMovimentos = memoriaProcessoMb("VmRSS");
    size_t contagem = 0;
    relatar("calcularDetalhe (4 decifrações, frações, formatação)", medianaUs(repeticoes, passos, [&](size_t i) {
                tabela.goToPosition(posicoes[i]);
                contagem += size_t(calcularDetalhe(tabela, valores, opcoes.generico, opcoes.farma).fabricante.size());
            }), "-");
    // As the data module does: bound slots on every move, then the refresh.
    tabela.setAfterMove([&] {
        detalhe.AtualizarCamposLigados();
        if (!tabela.bof() && !tabela.eof()) detalhe.AtualizarDadosProduto();
    });
    relatar("um movimento com atualização do detalhe (sem pintura)",
            medianaUs(repeticoes, passos, [&](size_t i) { tabela.goToPosition(posicoes[i]); }), "< 500 us");
    // Browsing must not grow the process with the records shown: after the random walks, every
    // record of the table once more.
    for (uint32_t p = 0; p < tabela.viewSize(); ++p) tabela.goToPosition(p);
    std::printf("memória residente: %.1f MB antes de mostrar registros, %.1f MB depois de %zu movimentos ao acaso e "
                "de mostrar cada um dos %u registros (tabela de %.1f MB)\n",
                antesDosMovimentos, memoriaProcessoMb("VmRSS"), 2 * passos * size_t(repeticoes), tabela.viewSize(),
                fs::file_size(tabelaProdutos) / 1e6);
    std::printf("(%zu passos por execução, mediana de %d execuções; soma de controle %zu)\n", passos, repeticoes,
                contagem % 10);
    return 0;
}
