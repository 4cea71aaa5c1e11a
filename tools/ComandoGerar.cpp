/*
 * Runs the gerar command: reads the options into OpcoesGeracao, whose defaults stay for any option
 * left out, calls gerarCatalogo and prints the product count, edition and time taken.
 */
#include "tools/ComandoGerar.h"

#include <chrono>
#include <cstdint>

#include "tools/Argumentos.h"
#include "tools/GeradorCatalogo.h"

int comandoGerar(const Argumentos& args, std::ostream& saida) {
    OpcoesGeracao opcoes;
    opcoes.pasta = args.obrigatorio("pasta");
    opcoes.produtos = static_cast<int>(args.inteiro("produtos", opcoes.produtos, 1, 500000));
    opcoes.edicao = static_cast<int>(args.inteiro("edicao", opcoes.edicao, 1, 9999));
    // The range stops at UINT32_MAX, so the cast to uint32_t keeps the value.
    opcoes.semente = static_cast<uint32_t>(args.inteiro("semente", opcoes.semente, 0, UINT32_MAX));
    const auto inicio = std::chrono::steady_clock::now();
    gerarCatalogo(opcoes);
    // The timing covers gerarCatalogo only.
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    saida << "catálogo gerado em " << opcoes.pasta << ": " << opcoes.produtos << " produtos, edição " << opcoes.edicao
          << " (" << ms << " ms)\n";
    return 0;
}
