// Times one keystroke in the description box on a full catalogue: the upper-casing, the keyed
// seek on order 22 and the grid's answer to the cursor move (selection and scroll), then the same
// with the grid's rows painted at once (offscreen). Prints the median and the 90th and
// 99th percentiles.
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/CatalogoBench.h"
#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "search/ControlesPesquisa.h"
#include "lista/ListaProdutos.h"
#include "search/ModeloGradeProdutos.h"
#include "search/PesquisaProdutos.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"

namespace fs = std::filesystem;

namespace {

struct Silencio : ServicoMensagens {
    void mensagem(const QString& texto) override { std::fprintf(stderr, "%s\n", texto.toUtf8().constData()); }
    void erro(const QString& texto) override { mensagem(texto); }
    bool pergunta(const QString&, const QString&) override { return false; }
    void beep() override {}
    void abrir(const QString&) override {}
    void explorar(const QString&) override {}
};

struct Medidas {
    std::vector<double> ms;
    double percentil(double p) {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))];
    }
};

void relatar(const char* passo, Medidas& m, const char* meta) {
    const double mediana = m.percentil(0.5);
    std::printf("%-50s mediana %7.3f ms   p90 %7.3f ms   p99 %7.3f ms   (%zu teclas; meta %s)\n", passo, mediana,
                m.percentil(0.9), m.percentil(0.99), m.ms.size(), meta);
}

}  // namespace

int main(int argc, char** argv) {
    xbase::useHugePageHeap();  // as the program's and the tool's main() do
    xbase::installMappingFaultHandler();
    int produtos = 100000, repeticoes = 5, edicao = 338;
    fs::path pasta = fs::temp_directory_path() / "ezov-bench-pesquisa";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--produtos")
            produtos = std::stoi(argv[i + 1]);
        else if (a == "--repeticoes")
            repeticoes = std::stoi(argv[i + 1]);
        else if (a == "--pasta")
            pasta = argv[i + 1];
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication aplicacao(qtArgc, argv);
    Silencio silencio;
    instalarServicoMensagens(&silencio);

    garantirCatalogo(pasta, produtos, edicao);
    TDataModuleZovBalanco dados(QString::fromStdString(pasta.string()));
    if (!dados.DataModuleCreate()) return 1;
    xbase::Table& tabela = *dados.ApolloTableZovBal;

    // The page as the program lays it out: the search above the grid.
    QWidget janela;
    janela.resize(884, 520);
    auto* area = new QWidget(&janela);
    area->setFixedHeight(96);
    auto* grade = new GradeProdutos([&] { return dados.ApolloTableZovBal.get(); }, &janela);
    auto* coluna = new QVBoxLayout(&janela);
    coluna->addWidget(area);
    coluna->addWidget(grade, 1);
    ListaProdutos lista([&] { return &dados; });
    grade->seguir(lista);
    PesquisaProdutos pesquisa(lista, {&janela, [] { return true; }}, area);
    lista.acompanharMovimentos({});
    janela.show();
    QCoreApplication::processEvents();
    std::printf("tabela: %u registros; ordem 22 com %u produtos\n", tabela.recCount(), tabela.viewSize());

    // Words to type: the first letters of descriptions spread over the whole list, typed in lower
    // case as an attendant would.
    std::vector<QString> palavras;
    for (uint32_t i = 0; i < 200; ++i) {
        const uint32_t recno = tabela.viewRecno(static_cast<uint32_t>(uint64_t(tabela.viewSize()) * i / 200));
        palavras.push_back(
            deWindows1252(xbase::trimmedText(tabela.record(recno), tabela.field("DESCRICAO"))).left(10).toLower());
    }

    QLineEdit* caixa = pesquisa.LabeledEditDescricaoProduto;
    auto digitar = [&](Medidas& m, bool pintar) {
        for (const QString& palavra : palavras) {
            caixa->clear();
            for (QChar letra : palavra) {
                const auto inicio = std::chrono::steady_clock::now();
                caixa->insert(QString(letra));
                if (pintar) grade->viewport()->repaint();
                m.ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
            }
        }
    };
    Medidas aquecimento, selecao, pintura;
    digitar(aquecimento, true);
    for (int r = 0; r < repeticoes; ++r) {
        digitar(selecao, false);
        digitar(pintura, true);
    }
    relatar("tecla: busca indexada + seleção na grade", selecao, "< 2 ms");
    relatar("tecla: busca indexada + seleção + repintura", pintura, "< 2 ms");
    instalarServicoMensagens(nullptr);
    return 0;
}
