/*
 * Runs the built program as a child process with no display variables and checks that --help, -h,
 * and --help after a --pasta naming a folder that does not exist each print the usage to standard
 * output, exit with 0 and write nothing to standard error.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace {

// The program run as a person runs it from a terminal where no display is open.
struct Execucao {
    int saida = -1;
    QString texto, erros;
};
Execucao rodarSemTela(const QStringList& argumentos) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Without these three variables Qt has no display to open, so the usage has to come out before
    // anything needs a window.
    for (const char* variavel : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ambiente.remove(variavel);
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral(EZOV_BIN_DIR "/app/ezovprecos"), argumentos);
    EXPECT_TRUE(processo.waitForFinished(60000));
    // A crash yields -1, which fails the check for 0 just as the default of saida does.
    return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
            QString::fromUtf8(processo.readAllStandardOutput()), QString::fromUtf8(processo.readAllStandardError())};
}

}  // namespace

TEST(Ajuda, TheUsageNeedsNoDisplay) {
    for (const QStringList& argumentos : {QStringList{"--help"}, QStringList{"-h"},
                                          QStringList{"--pasta", "/nao/existe", "--help"}}) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const Execucao e = rodarSemTela(argumentos);
        EXPECT_EQ(e.saida, 0) << e.erros.toStdString();
        EXPECT_TRUE(e.texto.startsWith("Uso: ezovprecos [--pasta PASTA] [--importar]\n")) << e.texto.toStdString();
        EXPECT_TRUE(e.texto.contains("--pasta PASTA: abre o catálogo de preços dessa pasta\n"));
        EXPECT_TRUE(e.texto.contains("--importar: importa a lista oficial de preços do mês\n"));
        EXPECT_EQ(e.erros, "");
    }
}
