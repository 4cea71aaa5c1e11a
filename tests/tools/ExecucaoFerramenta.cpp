/*
 * Runs a tool through the shell with popen, reading its standard output from the pipe, its
 * standard error from a file in the test folder, and its exit status from pclose. executar and
 * executarComo differ only in the executable's path.
 */
#include "tests/tools/ExecucaoFerramenta.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

Execucao rodar(const TempDir& dir, const std::string& ferramenta, const std::string& argumentos,
               const std::string& antes) {
    std::string arquivoErros = dir.file("stderr.txt");
    // antes runs first in the same shell, so its ulimit or trap applies to the tool. exec replaces
    // the shell, so the status is the tool's own. Input comes from /dev/null, so a tool that reads
    // input ends instead of waiting.
    std::string comando = antes + (antes.empty() ? "" : "; ") + "exec " + q(ferramenta) + " " + argumentos + " 2>" +
                          q(arquivoErros) + " </dev/null";
    Execucao r;
    FILE* p = popen(comando.c_str(), "r");
    char bloco[4096];
    size_t n;
    while ((n = fread(bloco, 1, sizeof bloco, p)) > 0) r.saida.append(bloco, n);
    int estado = pclose(p);
    // A process ended by a signal has no exit code and yields -1.
    r.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    std::ifstream e(arquivoErros);
    std::stringstream ss;
    ss << e.rdbuf();
    r.erros = ss.str();
    return r;
}

}  // namespace

Execucao executar(const TempDir& dir, const std::string& argumentos, const std::string& antes) {
    return rodar(dir, std::string(EZOV_BIN_DIR) + "/tools/ezovcatalogo", argumentos, antes);
}

Execucao executarComo(const TempDir& dir, const std::string& ferramenta, const std::string& argumentos) {
    return rodar(dir, ferramenta, argumentos, {});
}

std::string q(const std::string& s) { return "'" + s + "'"; }
