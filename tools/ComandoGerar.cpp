#include "tools/ComandoGerar.h"

#include <chrono>
#include <stdexcept>

#include "tools/Argumentos.h"
#include "tools/GeradorCatalogo.h"

int comandoGerar(const Argumentos& args, std::ostream& saida) {
    OpcoesGeracao opcoes;
    opcoes.pasta = args.obrigatorio("pasta");
    opcoes.produtos = static_cast<int>(args.inteiro("produtos", opcoes.produtos));
    opcoes.edicao = static_cast<int>(args.inteiro("edicao", opcoes.edicao));
    opcoes.semente = static_cast<uint32_t>(args.inteiro("semente", opcoes.semente));
    if (opcoes.produtos < 1 || opcoes.produtos > 999999) throw std::invalid_argument("--produtos fora de 1..999999");
    if (opcoes.edicao < 1 || opcoes.edicao > 9999) throw std::invalid_argument("--edicao fora de 1..9999");
    const auto inicio = std::chrono::steady_clock::now();
    gerarCatalogo(opcoes);
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    saida << "catálogo gerado em " << opcoes.pasta << ": " << opcoes.produtos << " produtos, edição " << opcoes.edicao
          << " (" << ms << " ms)\n";
    return 0;
}
