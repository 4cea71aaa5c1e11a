/*
 * Runs the import command: turns the options into OpcoesImportacao, calls importarLista and prints
 * its ResumoImportacao as a report. The report gives interrupted lines first, then a note on an
 * incomplete catalogue, the counts per category, each ignored line with their total, and the
 * elapsed time last. Month text crosses between UTF-8 and Windows-1252 both ways.
 */
#include "tools/ComandoImportar.h"

#include <chrono>
#include <map>
#include <string>

#include "data/Texto1252.h"
#include "importacao/ImportadorCatalogo.h"
#include "tools/Argumentos.h"

namespace {

// "12 (APRESENT 10, NOMELAB 2)": the total, then each field's share.
std::string porCampo(const std::map<std::string, size_t>& contagens) {
    // The map runs in key order, so fields appear alphabetically; an empty map gives just "0".
    size_t total = 0;
    std::string campos;
    for (const auto& [campo, n] : contagens) {
        total += n;
        campos += (campos.empty() ? "" : ", ") + campo + " " + std::to_string(n);
    }
    return std::to_string(total) + (campos.empty() ? "" : " (" + campos + ")");
}

}  // namespace

int comandoImportar(const Argumentos& args, std::ostream& saida) {
    OpcoesImportacao opcoes;
    opcoes.lista = args.obrigatorio("lista");
    opcoes.pasta = args.obrigatorio("pasta");
    // When the option is absent, edicao is 0, outside the 1 to 9999 that a given value must meet.
    opcoes.edicao = static_cast<int>(args.inteiro("edicao", 0, 1, 9999));
    // mes is read as UTF-8 and turned into Windows-1252; when absent it is empty.
    opcoes.mes = paraWindows1252(QString::fromUtf8(args.valor("mes")));
    opcoes.aceitarRetiradas = args.tem("aceitar-retiradas");
    opcoes.aceitarAnterior = args.tem("aceitar-anterior");
    const auto inicio = std::chrono::steady_clock::now();
    ResumoImportacao r = importarLista(opcoes);

    for (const std::string& linha : r.interrompidas) saida << linha << "\n";
    if (!r.tabelasAusentes.empty()) {
        saida << "a pasta tinha um catálogo incompleto (faltavam";
        for (const std::string& tabela : r.tabelasAusentes) saida << " " << tabela;
        saida << "): as tabelas que havia estão em " << r.incompletoGuardadoEm << "\n";
    }
    saida << "lista: " << r.linhasLidas << " linhas lidas (" << r.formato << ")\n";
    saida << "edição " << r.edicao << " - " << deWindows1252(r.mes).toStdString();
    // An edicaoAnterior of 0 or less is reported as a new catalogue.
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
    saida << "sem preço ao consumidor (uso hospitalar, regime outro: mostrado \" - \", lista de PIS/COFINS mantida): "
          << r.semConsumidor << "\n";
    for (const std::string& linha : r.ignoradas) saida << linha << "\n";
    saida << "linhas ignoradas: " << r.ignoradas.size() << "\n";
    // The clock is read after the report is printed, so the time includes writing the output.
    saida << "importado em "
          << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count() << " ms\n";
    return 0;
}
