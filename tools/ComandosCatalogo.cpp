/*
 * Two commands over a catalogue folder. The first runs the catalogue checker and prints its
 * summary lines, then each problem, then a verdict. The second runs the data module's start-up
 * with a timing wait indicator installed, so each message and progress step of the start-up prints
 * how many milliseconds it took. Both return 0 on success and 1 otherwise.
 */
#include "tools/ComandosCatalogo.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "data/Aguarde.h"
#include "data/UnitDMZovBalanco.h"
#include "tools/Argumentos.h"
#include "tools/VerificadorCatalogo.h"
#include "xbase/huge_pages.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Fractional milliseconds, so steps shorter than a millisecond still show a value such as 0.3.
double msDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
}

// Prints each wait message and progress step with the time it took since the previous one.
class AguardeCronometrado : public IndicadorAguarde {
public:
    explicit AguardeCronometrado(std::ostream& saida) : saida_(saida) {}

    void mostrar(const QString& texto) override { marcar(texto.toStdString()); }
    void fechar() override { marcar("fim da mensagem"); }
    // etapa_ counts the calls to avancar from 1 across the whole run; passos is printed as
    // received.
    void avancar(int passos) override { marcar("avançar 1/" + std::to_string(passos) + " (etapa " + std::to_string(++etapa_) + ")"); }
    void zerar() override { marcar("zerar o progresso"); }
    void completar() override { marcar("completar o progresso"); }

private:
    // The elapsed time is right-aligned in nine columns with one decimal, for example "    123.4
    // ms  ", so the event texts line up. The 64-byte buffer holds that prefix with room to spare.
    void marcar(const std::string& evento) {
        char linha[64];
        std::snprintf(linha, sizeof linha, "%9.1f ms  ", msDesde(anterior_));
        saida_ << linha << evento << "\n";
        // The clock restarts after the line is written, so the time spent printing is not charged
        // to the next step.
        anterior_ = Relogio::now();
    }

    std::ostream& saida_;
    Relogio::time_point anterior_ = Relogio::now();
    int etapa_ = 0;
};

}  // namespace

int comandoVerificar(const Argumentos& args, std::ostream& saida) {
    ResultadoVerificacao r = verificarCatalogo(args.obrigatorio("pasta"));
    for (const std::string& linha : r.resumo) saida << linha << "\n";
    for (const std::string& linha : r.problemas) saida << "PROBLEMA: " << linha << "\n";
    // The same sadio() result chooses both the closing line and the exit status, so the two always
    // agree.
    saida << (r.sadio() ? "catálogo sadio\n" : std::to_string(r.problemas.size()) + " problema(s)\n");
    return r.sadio() ? 0 : 1;
}

int comandoPreparar(const Argumentos& args, std::ostream& saida) {
    AguardeCronometrado cronometro(saida);
    // The indicator is installed only around DataModuleCreate and removed on the next lines while
    // cronometro is still alive. The later summary lines are therefore written without timing
    // prefixes.
    instalarIndicadorAguarde(&cronometro);
    // The total is measured from here, so it includes the construction of the module as well as
    // its start-up.
    auto inicio = Relogio::now();
    TDataModuleZovBalanco modulo(QString::fromStdString(args.obrigatorio("pasta")));
    modulo.AposConstruirIndices = [] { xbase::returnFreeHeap(); };  // as the program does
    bool ok = modulo.DataModuleCreate();
    instalarIndicadorAguarde(nullptr);
    saida << "prefixo de índices: " << modulo.prefixoIndice().toStdString() << "\n";
    saida << "início " << (ok ? "concluído" : "falhou") << " em " << msDesde(inicio) << " ms\n";
    return ok ? 0 : 1;
}
