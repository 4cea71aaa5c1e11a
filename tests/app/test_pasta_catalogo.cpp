// Where the catalogue lives: the command line, a catalogue beside the program, the user's data
// folder; a folder that takes no writes; the pictures of an installed program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QString>
#include <filesystem>
#include <fstream>

#include "app/ArquivoDoPrograma.h"
#include "app/InicioPrograma.h"
#include "app/PastaCatalogo.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/app/VariaveisAmbiente.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Turns a path into the QString form the functions under test take and return, so expected and
// chosen folders compare as plain text.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Writes a one-byte file and creates its parent folders first, so a test can plant a table or a
// picture by its path alone.
void criarArquivo(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

}  // namespace

// Checks the order of choice: --pasta in either form wins even over a program folder holding a
// catalogue, then a program folder holding the table, then the program's folder under
// XDG_DATA_HOME. It also checks that malformed command lines are refused with the usage text.
TEST(PastaCatalogo, ArgumentoDepoisProgramaComCatalogoDepoisPastaDeDados) {
    aplicacaoTeste();
    definirNomesAplicacao();
    TempDir dir;
    const std::string dados = dir.file("dados");
    // Points XDG_DATA_HOME into the temporary folder, so the user-data case resolves under the
    // test and not under the real home.
    Ambiente xdg({{"XDG_DATA_HOME", dados.c_str()}});
    // One program folder holds a catalogue table and one does not, which separates the second rule
    // from the third.
    const fs::path comCatalogo = dir.path() / "programa", semCatalogo = dir.path() / "outro";
    const fs::path indicada = dir.path() / "precos";
    criarArquivo(comCatalogo / "zovpreco.dbf");  // as the data module looks it up: any case
    fs::create_directories(semCatalogo);

    // The "--pasta=" case passes "sub/.." and also --importar. Its result is compared as text with
    // the plain folder, so the ".." must be resolved away and the extra option must not disturb
    // the folder.
    struct Caso {
        const char* nome;
        QStringList argumentos;
        fs::path pastaPrograma, esperada;
    } casos[] = {
        {"--pasta", {"ezovprecos", "--pasta", q(indicada)}, comCatalogo, indicada},
        {"--pasta=", {"ezovprecos", "--importar", "--pasta=" + q(indicada / "sub" / "..")}, comCatalogo, indicada},
        {"catálogo ao lado do programa", {"ezovprecos"}, comCatalogo, comCatalogo},
        {"pasta de dados do usuário", {"ezovprecos"}, semCatalogo, fs::path(dados) / "ezovprecos"},
    };
    MensagensCapturadas capturadas;
    for (const Caso& c : casos) {
        // A malformed command line gives an empty optional; ASSERT stops the test before
        // dereferencing it.
        const std::optional<OpcoesPrograma> opcoes = lerOpcoesPrograma(c.argumentos);
        ASSERT_TRUE(opcoes) << c.nome;
        const QString pasta = escolherPastaCatalogo(opcoes->pasta, q(c.pastaPrograma));
        EXPECT_EQ(pasta, q(c.esperada)) << c.nome;
        // Created when missing.
        EXPECT_TRUE(pastaCatalogoGravavel(pasta)) << c.nome;
        EXPECT_TRUE(fs::is_directory(c.esperada)) << c.nome;
    }
    // None of the valid choices may raise a message or a dialog.
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();

    // Four refused lines: --pasta with no value, an empty value after '=', a bare word with no
    // option, and an unknown option. Each must give exactly one message carrying the usage line.
    for (const QStringList& errados : {QStringList{"ezovprecos", "--pasta"}, QStringList{"ezovprecos", "--pasta="},
                                       QStringList{"ezovprecos", "precos"}, QStringList{"ezovprecos", "--importe"}}) {
        // Cleared before each line, so the size check counts only that line's message.
        capturadas.registro.clear();
        EXPECT_FALSE(lerOpcoesPrograma(errados)) << errados.join(' ').toStdString();
        ASSERT_EQ(capturadas.textos().size(), 1);
        EXPECT_TRUE(capturadas.textos()[0].contains("Uso: ezovprecos [--pasta PASTA] [--importar]"));
    }
}

// One message naming the folder and what to do, and no window: nothing was written there.
TEST(PastaCatalogo, PastaSemGravacaoDizOQueFazer) {
    aplicacaoTeste();
    TempDir dir;
    // A plain file, so a catalogue path below it can never be created as a folder.
    criarArquivo(dir.path() / "arquivo");
    fs::create_directories(dir.path() / "lida");
    // Leaves the owner only read and search rights, so creating anything inside fails for any user
    // but root.
    fs::permissions(dir.path() / "lida", fs::perms::owner_read | fs::perms::owner_exec);

    struct Caso {
        const char* nome;
        fs::path pasta;
        bool rootGrava;  // the mode does not hold root back
    } casos[] = {
        {"sob um arquivo comum", dir.path() / "arquivo" / "precos", false},
        {"pasta sem permissão de gravação", dir.path() / "lida", true},
    };
    for (const Caso& c : casos) {
        // The mode bits do not stop root, so that case is reported and skipped under root. The
        // file case still runs because no one can make a folder below a file.
        if (c.rootGrava && geteuid() == 0) {
            std::printf("caso '%s' não executado: root grava em qualquer pasta\n", c.nome);
            continue;
        }
        MensagensCapturadas capturadas;
        // No dialog scripts, since the failure must be reported by the single message alone.
        Roteiros nenhumaJanela({});
        // An empty QString from catalogoParaAbrir means there is no catalogue to open.
        EXPECT_EQ(catalogoParaAbrir({q(c.pasta), false}, q(dir.path())), QString()) << c.nome;
        ASSERT_EQ(capturadas.textos().size(), 1) << c.nome;
        const QString texto = capturadas.textos()[0];
        EXPECT_TRUE(texto.startsWith("Não é possível gravar na pasta do catálogo de preços:\n" + q(c.pasta) + "\n"))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains("permissão de gravação")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("ezovprecos --pasta ~/precos")) << texto.toStdString();
    }
    // Gives the owner full rights back, so the folder and its contents can be deleted once the
    // test ends.
    fs::permissions(dir.path() / "lida", fs::perms::owner_all);
}

// The catalogue folder first, whatever the case of the name, then the installed data folder.
TEST(ArquivoDoPrograma, CatalogoPrimeiroDepoisPastaInstalada) {
    TempDir dir;
    const fs::path catalogo = dir.path() / "catalogo", instalada = dir.path() / "share";
    // The catalogue folder has SPL01.BMP in upper case and 1.bmp. The installed folder has
    // spl01.bmp, 1.bmp and 2.bmp, so each case below exercises exactly one rule.
    for (const char* nome : {"SPL01.BMP", "1.bmp"}) criarArquivo(catalogo / nome);
    for (const char* nome : {"spl01.bmp", "1.bmp", "2.bmp"}) criarArquivo(instalada / nome);

    struct Caso {
        const char* nome;
        fs::path esperado;
    } casos[] = {
        {"spl01.bmp", catalogo / "SPL01.BMP"},
        {"1.bmp", catalogo / "1.bmp"},
        {"2.bmp", instalada / "2.bmp"},
        // Neither has it: a message names it in the catalogue folder.
        {"3.bmp", catalogo / "3.bmp"},
    };
    // spl01.bmp matches SPL01.BMP despite the case, and the name is returned as it stands on disk.
    // 1.bmp is in both folders and the catalogue wins. 2.bmp comes from the installed folder.
    // 3.bmp is in neither and falls back to the catalogue path.
    for (const Caso& c : casos)
        EXPECT_EQ(arquivoDoPrograma(q(catalogo), c.nome, q(instalada)), q(c.esperado)) << c.nome;
}
