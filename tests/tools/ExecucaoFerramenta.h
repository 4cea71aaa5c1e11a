#pragma once
#include <string>

#include "tests/support/TempDir.h"

// One run of the built ezovcatalogo, its standard error kept in a file of `dir`.
struct Execucao {
    int status = -1;
    std::string saida;
    std::string erros;
};

// Runs the tool with `argumentos` (already quoted for the shell); `antes` is shell text run in
// the same shell first (limits, traps).
Execucao executar(const TempDir& dir, const std::string& argumentos, const std::string& antes = {});
// The same with the executable at `ferramenta` (a copy elsewhere).
Execucao executarComo(const TempDir& dir, const std::string& ferramenta, const std::string& argumentos);

// `s` in single quotes for the shell.
std::string q(const std::string& s);
