// Preloaded into the tool by the tests (LD_PRELOAD) to stop an import at its renames, as a kill,
// a failing disk or a slow one would, with no hook in the program. EZOV_TESTE_RENOMEACAO holds
// one order or two separated by ',':
//   "matar N"            the process is killed right after its Nth rename;
//   "matar-antes N"      right before it;
//   "falhar N"           the Nth rename fails (EIO) without renaming;
//   "pausar N ARQUIVO"   before it, ARQUIVO.parado is created and the rename waits for
//                        ARQUIVO.continuar to exist.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Ordem {
    std::string modo;
    int n = 0;
    std::string arquivo;
};

std::vector<Ordem> ordens() {
    std::vector<Ordem> r;
    const char* texto = std::getenv("EZOV_TESTE_RENOMEACAO");
    std::string resto = texto ? texto : "";
    while (!resto.empty()) {
        const size_t virgula = resto.find(',');
        char modo[16] = {}, arquivo[4096] = {};
        Ordem o;
        if (std::sscanf(resto.substr(0, virgula).c_str(), "%15s %d %4095s", modo, &o.n, arquivo) >= 2) {
            o.modo = modo;
            o.arquivo = arquivo;
            r.push_back(o);
        }
        resto = virgula == std::string::npos ? "" : resto.substr(virgula + 1);
    }
    return r;
}

bool existe(const std::string& caminho) { return access(caminho.c_str(), F_OK) == 0; }

std::atomic<int> renomeacoes{0};

}  // namespace

extern "C" int rename(const char* de, const char* para) {
    using Rename = int (*)(const char*, const char*);
    static const Rename original = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    static const std::vector<Ordem> pedidas = ordens();
    const int esta = ++renomeacoes;
    bool matarDepois = false;
    for (const Ordem& o : pedidas) {
        if (o.n != esta) continue;
        if (o.modo == "matar-antes") raise(SIGKILL);
        if (o.modo == "matar") matarDepois = true;
        if (o.modo == "falhar") {
            errno = EIO;
            return -1;
        }
        if (o.modo == "pausar") {
            close(open((o.arquivo + ".parado").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            while (!existe(o.arquivo + ".continuar")) usleep(10000);
        }
    }
    const int r = original(de, para);
    if (matarDepois) raise(SIGKILL);
    return r;
}
