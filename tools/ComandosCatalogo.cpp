#include "tools/ComandosCatalogo.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "data/Aguarde.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "importacao/ImportadorCatalogo.h"
#include "tools/Argumentos.h"
#include "tools/VerificadorCatalogo.h"

namespace {

using Relogio = std::chrono::steady_clock;

double msDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
}

// Prints each wait message and progress step with the time it took since the previous one.
class AguardeCronometrado : public IndicadorAguarde {
public:
    explicit AguardeCronometrado(std::ostream& saida) : saida_(saida) {}

    void mostrar(const QString& texto) override { marcar(texto.toStdString()); }
    void fechar() override { marcar("fim da mensagem"); }
    void avancar(int passos) override { marcar("avançar 1/" + std::to_string(passos) + " (etapa " + std::to_string(++etapa_) + ")"); }
    void zerar() override { marcar("zerar o progresso"); }
    void completar() override { marcar("completar o progresso"); }

private:
    void marcar(const std::string& evento) {
        char linha[64];
        std::snprintf(linha, sizeof linha, "%9.1f ms  ", msDesde(anterior_));
        saida_ << linha << evento << "\n";
        anterior_ = Relogio::now();
    }

    std::ostream& saida_;
    Relogio::time_point anterior_ = Relogio::now();
    int etapa_ = 0;
};

// "12 (APRESENT 10, NOMELAB 2)": the total, then each field's share.
std::string porCampo(const std::map<std::string, size_t>& contagens) {
    size_t total = 0;
    std::string campos;
    for (const auto& [campo, n] : contagens) {
        total += n;
        campos += (campos.empty() ? "" : ", ") + campo + " " + std::to_string(n);
    }
    return std::to_string(total) + (campos.empty() ? "" : " (" + campos + ")");
}

}  // namespace

int comandoVerificar(const Argumentos& args, std::ostream& saida) {
    ResultadoVerificacao r = verificarCatalogo(args.obrigatorio("pasta"));
    for (const std::string& linha : r.resumo) saida << linha << "\n";
    for (const std::string& linha : r.problemas) saida << "PROBLEMA: " << linha << "\n";
    saida << (r.sadio() ? "catálogo sadio\n" : std::to_string(r.problemas.size()) + " problema(s)\n");
    return r.sadio() ? 0 : 1;
}

int comandoPreparar(const Argumentos& args, std::ostream& saida) {
    AguardeCronometrado cronometro(saida);
    instalarIndicadorAguarde(&cronometro);
    auto inicio = Relogio::now();
    TDataModuleZovBalanco modulo(QString::fromStdString(args.obrigatorio("pasta")));
    bool ok = modulo.DataModuleCreate();
    instalarIndicadorAguarde(nullptr);
    saida << "prefixo de índices: " << modulo.prefixoIndice().toStdString() << "\n";
    saida << "início " << (ok ? "concluído" : "falhou") << " em " << msDesde(inicio) << " ms\n";
    return ok ? 0 : 1;
}

int comandoImportar(const Argumentos& args, std::ostream& saida) {
    OpcoesImportacao opcoes;
    opcoes.lista = args.obrigatorio("lista");
    opcoes.pasta = args.obrigatorio("pasta");
    opcoes.edicao = static_cast<int>(args.inteiro("edicao", 0, 1, 9999));
    opcoes.mes = paraWindows1252(QString::fromUtf8(args.valor("mes")));
    opcoes.aceitarRetiradas = args.tem("aceitar-retiradas");
    auto inicio = Relogio::now();
    ResumoImportacao r = importarLista(opcoes);

    saida << "lista: " << r.linhasLidas << " linhas lidas (" << r.formato << ")\n";
    saida << "edição " << r.edicao << " - " << deWindows1252(r.mes).toStdString();
    if (r.edicaoAnterior > 0)
        saida << ", sobre a edição " << r.edicaoAnterior << "\n";
    else
        saida << ", catálogo novo\n";
    saida << "produtos gravados: " << r.produtos << " (novos " << r.novos << ", alterados " << r.alterados
          << ", sem alteração " << r.semAlteracao << ", retirados " << r.retirados;
    if (r.jaRetirados > 0) saida << ", já retirados antes " << r.jaRetirados;
    saida << ")\n";
    saida << "textos cortados: " << porCampo(r.cortes) << "\n";
    saida << "apresentações abreviadas: grupos de produto e laboratório em que duas se confundiriam cortadas "
          << r.apresentacoesCortadas << ", abreviadas " << r.apresentacoesAbreviadas << ", escritas " << r.apresentacoesEscritas << " ("
          << r.apresentacoesDistinguidas << " distinguidas)\n";
    saida << "nomes em maiúsculas sem acento: " << porCampo(r.dobrados) << "\n";
    saida << "preços com a marca * da lista: " << r.marcados << " linhas\n";
    saida << "sem preço ao consumidor (uso hospitalar, mostrado \" - \"): " << r.semConsumidor << "\n";
    for (const std::string& linha : r.ignoradas) saida << linha << "\n";
    saida << "linhas ignoradas: " << r.ignoradas.size() << "\n";
    saida << "importado em " << msDesde(inicio) << " ms\n";
    return 0;
}
