// Times the prescription calculator in the running program on a full catalogue: an add from the
// main window (F5) with the window opened and painted, and with 200 rows in the list one edit
// stored by "Atualizar Lista e Totais" (row, totals, grid repaint). Prints medians of several runs.
// Sets both ICMS rates in the folder's CONFIG.DBF; makes the catalogue when the folder has none.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Programa.h"
#include "bench/CatalogoBench.h"
#include "calculator/UnitCalcVeltranos.h"
#include "data/ServicoMensagens.h"
#include "ui/DialogoModal.h"
#include "xbase/file_path.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

double ms(Relogio::time_point inicio, Relogio::time_point fim) {
    return std::chrono::duration<double, std::milli>(fim - inicio).count();
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Counts what would be shown; nothing here may wait for a person.
class MensagensContadas : public ServicoMensagens {
public:
    void mensagem(const QString&) override { ++n; }
    void erro(const QString&) override { ++n; }
    bool pergunta(const QString&, const QString&) override { return ++n, false; }
    void beep() override {}
    void abrir(const QString&) override {}
    void explorar(const QString&) override {}
    int n = 0;
};

}  // namespace

int main(int argc, char** argv) {
    xbase::useHugePageHeap();  // as the program's and the tool's main() do
    xbase::installMappingFaultHandler();
    int produtos = 100000, repeticoes = 7, linhas = 200;
    fs::path pasta = fs::temp_directory_path() / "ezov-bench-calculadora";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--produtos") produtos = std::stoi(argv[i + 1]);
        else if (a == "--repeticoes") repeticoes = std::stoi(argv[i + 1]);
        else if (a == "--linhas") linhas = std::stoi(argv[i + 1]);
        else if (a == "--pasta") pasta = argv[i + 1];
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    garantirCatalogo(pasta, produtos);
    {
        // Both lines' rates set, so that the program starts on the product list.
        xbase::Table config(xbase::resolvePath(pasta.string(), "CONFIG.DBF"), xbase::DbfFile::Mode::ReadWrite);
        config.first();
        config.edit();
        config.setFieldNumber("ICMSGENER", 3);
        config.setFieldNumber("ICMSFARMA", 1);
        config.post();
    }
    MensagensContadas mensagens;
    instalarServicoMensagens(&mensagens);
    Programa programa;
    if (!IniciarPrograma(programa, QString::fromStdString(pasta.string()))) return 1;
    xbase::Table& tabela = *programa.dados->ApolloTableZovBal;
    std::printf("tabela: %u registros\n", tabela.recCount());

    // Each add: from F5 to the window shown and painted; the move to the product is not counted.
    Relogio::time_point inicio;
    std::vector<double> aberturas;
    instalarExecutorDialogo([&](QDialog& d) {
        d.show();
        d.repaint();
        aberturas.push_back(ms(inicio, Relogio::now()));
        d.hide();
    });
    const uint32_t passo = std::max<uint32_t>(1, tabela.viewSize() / static_cast<uint32_t>(linhas));
    for (int i = 0; i < linhas; ++i) {
        tabela.goToPosition(static_cast<uint32_t>(i) * passo);
        inicio = Relogio::now();
        programa.principal->acoesTeclas.f5();
    }
    const double primeira = aberturas.front();
    aberturas.erase(aberturas.begin());

    // Edits with the window shown: a new quantity stored, the totals and the grid repainted.
    std::vector<double> edicoes;
    instalarExecutorDialogo([&](QDialog& d) {
        d.show();
        d.repaint();
        TFormCalculaReceita& f = static_cast<TFormCalculaReceita&>(d);
        constexpr int kPassos = 50;
        for (int r = 0; r < repeticoes; ++r) {
            const auto comeco = Relogio::now();
            for (int k = 0; k < kPassos; ++k) {
                f.DBEditQtde->setText(QString::number(k % 5 + 1));
                f.Atualizar();
                f.DBGridCP->viewport()->repaint();
                f.GroupBoxNegociacao->repaint();
                f.GroupBoxTotalizacao->repaint();
            }
            edicoes.push_back(ms(comeco, Relogio::now()) / kPassos);
        }
        d.hide();
    });
    Exibir_FormCalculaReceita(programa.dados.get(), false, programa.principal.get());
    instalarExecutorDialogo({});

    std::printf("%-64s %9.2f ms   (meta < 30 ms)\n", "primeira adição com F5: janela criada, aberta e pintada", primeira);
    std::printf("%-64s %9.2f ms   (meta < 30 ms)\n", "adição com F5 e abertura da janela (mediana)", mediana(aberturas));
    std::printf("%-64s %9.2f ms   (meta < 30 ms)\n", "  a mais lenta", *std::max_element(aberturas.begin(), aberturas.end()));
    std::printf("%-64s %9.3f ms   (meta < 2 ms)\n",
                ("\"Atualizar Lista e Totais\" com " + std::to_string(FormCalculaReceita->ClientDataSetCP.linhas()) +
                 " linhas e repintura")
                    .c_str(),
                mediana(edicoes));
    std::printf("(%zu adições; edições: mediana de %d execuções de 50; %d mensagens)\n", aberturas.size() + 1,
                repeticoes, mensagens.n);
    instalarServicoMensagens(nullptr);
    return 0;
}
