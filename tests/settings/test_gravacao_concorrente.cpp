// Saving the ICMS options from several processes at once, and processes killed while saving.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "data/ConfiguracaoFarmacia.h"
#include "tests/support/TempDir.h"
#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"

namespace {

void gravarOpcoesIcms(const std::string& caminho, int generico, int farma) {
    gravarConfiguracaoFarmacia(caminho, {.icms = OpcoesIcms{generico, farma}, .identificacao = {}});
}

// The two option fields and a company field that saving must leave as it is.
std::string criarConfig(const TempDir& dir, const char* razao) {
    const std::string caminho = dir.file("CONFIG.DBF");
    xbase::DbfWriter w(caminho, {{"ICMSGENER", 'N', 2, 0}, {"ICMSFARMA", 'N', 2, 0}, {"R", 'C', 20, 0}});
    if (razao) {
        std::vector<uint8_t> r = w.blankRecord();
        xbase::setNumber(r.data(), w.fields()[0], -1);
        xbase::setNumber(r.data(), w.fields()[1], -1);
        xbase::setText(r.data(), w.fields()[2], razao);
        w.addRecord(r.data());
    }
    w.finish();
    return caminho;
}

// Forks `filhos` processes that wait on one pipe, so that they start saving together when the
// parent closes it; each runs `gravar(filho)` and exits 0 unless it threw.
template <typename F>
std::vector<pid_t> largarJuntos(int filhos, F gravar) {
    int largada[2];
    if (pipe(largada) != 0) return {};
    std::vector<pid_t> pids;
    for (int c = 0; c < filhos; ++c) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(largada[1]);
            char b;
            (void)!read(largada[0], &b, 1);
            int status = 0;
            try {
                gravar(c);
            } catch (...) {
                status = 1;
            }
            _exit(status);
        }
        pids.push_back(pid);
    }
    close(largada[0]);
    close(largada[1]);
    return pids;
}

// The table holds exactly one whole record, written by one saver (both options alike).
void umRegistroValido(const std::string& caminho, int filhos) {
    xbase::DbfFile t(caminho);
    ASSERT_EQ(t.recordCount(), 1u);
    std::ifstream arquivo(caminho, std::ios::binary);
    unsigned char cabecalho[12];
    ASSERT_TRUE(arquivo.read(reinterpret_cast<char*>(cabecalho), sizeof cabecalho));
    const size_t inicioRegistros = cabecalho[8] | cabecalho[9] << 8;
    EXPECT_EQ(std::filesystem::file_size(caminho), inicioRegistros + t.recordLength() + 1);  // and the EOF byte
    const double generico = xbase::numberValue(t.record(1), t.fields()[0]);
    EXPECT_EQ(generico, xbase::numberValue(t.record(1), t.fields()[1]));
    EXPECT_TRUE(generico >= 0 && generico < filhos) << generico;
}

}  // namespace

TEST(GravacaoConcorrente, SaversRacingOnAnEmptyTableLeaveOneRecord) {
    constexpr int kFilhos = 4, kRodadas = 20, kGravacoes = 5;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        SCOPED_TRACE(rodada);
        TempDir dir;
        const std::string caminho = criarConfig(dir, nullptr);
        for (pid_t pid : largarJuntos(kFilhos, [&](int c) {
                 for (int k = 0; k < kGravacoes; ++k) gravarOpcoesIcms(caminho, c, c);
             })) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        umRegistroValido(caminho, kFilhos);
    }
}

TEST(GravacaoConcorrente, SaversKilledMidWayLeaveAValidRecordAndTheCompany) {
    constexpr int kFilhos = 3;
    TempDir dir;
    const std::string caminho = criarConfig(dir, "DROGARIA");
    int avisos[2];
    ASSERT_EQ(pipe(avisos), 0);
    // Each saver says so after its first save, then saves until it is killed.
    const std::vector<pid_t> pids = largarJuntos(kFilhos, [&](int c) {
        gravarOpcoesIcms(caminho, c, c);
        (void)!write(avisos[1], "x", 1);
        for (;;) gravarOpcoesIcms(caminho, c, c);
    });
    close(avisos[1]);
    // Every saver has saved once (or died, which closes its end of the pipe).
    char b[kFilhos];
    for (int lidos = 0, n; lidos < kFilhos && (n = int(read(avisos[0], b, sizeof b - size_t(lidos)))) > 0;) lidos += n;
    close(avisos[0]);
    for (pid_t pid : pids) kill(pid, SIGKILL);
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    umRegistroValido(caminho, kFilhos);
    {
        xbase::DbfFile t(caminho);
        EXPECT_EQ(xbase::trimmedText(t.record(1), t.fields()[2]), "DROGARIA");
    }

    // The next save still finds a sound table.
    gravarOpcoesIcms(caminho, 11, 0);
    xbase::DbfFile t(caminho);
    ASSERT_EQ(t.recordCount(), 1u);
    EXPECT_EQ(xbase::numberValue(t.record(1), t.fields()[0]), 11);
    EXPECT_EQ(xbase::numberValue(t.record(1), t.fields()[1]), 0);
    EXPECT_EQ(xbase::trimmedText(t.record(1), t.fields()[2]), "DROGARIA");
}
