// The pictures and the manual of a fresh installation: what is written, what a folder keeps,
// and where the build and the catalogue generator put them.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "imagens/ArquivosInstalacao.h"
#include "imagens/ManualCalculadora.h"
#include "tests/support/TempDir.h"
#include "tools/GeradorCatalogo.h"

namespace fs = std::filesystem;

namespace {

// The six files a fresh installation gets, in the order gravarArquivosInstalacao lists those it
// wrote.
const QStringList kArquivos = {"1.bmp", "2.bmp", "3.bmp", "4.bmp", "spl01.bmp", "ManualCalculaReceitaVeltranos.pdf"};

QString em(const fs::path& pasta, const char* nome) { return QString::fromStdString((pasta / nome).string()); }

QByteArray bytes(const fs::path& arquivo) {
    QFile f(QString::fromStdString(arquivo.string()));
    // A file that cannot be opened reads as an empty array, so it fails any check against real
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Written without a line feed, so a later read returns exactly these bytes.
void gravar(const fs::path& arquivo, const char* conteudo) { std::ofstream(arquivo) << conteudo; }

}  // namespace

TEST(Figuras, AFreshFolderGetsEveryPictureAndTheManualOnceAsReadableFiles) {
    TempDir dir;
    const QString pasta = QString::fromStdString(dir.path().string());
    // The return value names the files written, which for an empty folder is all six.
    EXPECT_EQ(gravarArquivosInstalacao(pasta), kArquivos);

    std::set<QByteArray> anuncios;
    for (const char* nome : {"1.bmp", "2.bmp", "3.bmp", "4.bmp"}) {
        QImage figura(em(dir.path(), nome));
        EXPECT_EQ(figura.size(), QSize(112, 440)) << nome;
        anuncios.insert(bytes(dir.path() / nome));
    }
    // Four distinct byte contents in the set mean no banner repeats another.
    EXPECT_EQ(anuncios.size(), 4u) << "each banner is a picture of its own";
    EXPECT_EQ(QImage(em(dir.path(), "spl01.bmp")).size(), QSize(672, 480));
    EXPECT_EQ(bytes(dir.path() / "ManualCalculaReceitaVeltranos.pdf"), manualCalculadoraPdf());

    // A second run finds everything in place.
    EXPECT_EQ(gravarArquivosInstalacao(pasta), QStringList());
}

// Files already present under another letter case are kept and left out of the returned list; here
// 1.BMP and the lowercase manual hold "da editora" and still do afterwards.
TEST(Figuras, ThePublishersOwnFilesWinWhateverTheirLetterCase) {
    TempDir dir;
    gravar(dir.path() / "1.BMP", "da editora");
    gravar(dir.path() / "manualcalculareceitaveltranos.pdf", "da editora");
    EXPECT_EQ(gravarArquivosInstalacao(QString::fromStdString(dir.path().string())),
              QStringList({"2.bmp", "3.bmp", "4.bmp", "spl01.bmp"}));
    EXPECT_EQ(bytes(dir.path() / "1.BMP"), "da editora");
    // No second picture beside it (on Windows, where names are case-blind, none could be).
    std::vector<std::string> uns;
    // Scanning the folder with a lowercase comparison would catch a second "1.bmp" written beside
    // "1.BMP" on a file system that tells them apart.
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
        if (QString::fromStdString(e.path().filename().string()).toLower() == "1.bmp")
            uns.push_back(e.path().filename().string());
    EXPECT_EQ(uns, std::vector<std::string>{"1.BMP"});
    EXPECT_EQ(bytes(dir.path() / "manualcalculareceitaveltranos.pdf"), "da editora");
}

TEST(Figuras, AFileThatCannotBeWrittenIsNamed) {
    TempDir dir;
    // A plain file stands where the folder should be, so nothing can be written inside it and the
    // first file tried, 1.bmp, must appear in the error.
    gravar(dir.path() / "arquivo", "");
    try {
        gravarArquivosInstalacao(QString::fromStdString((dir.path() / "arquivo").string()));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("1.bmp"), std::string::npos) << e.what();
    }
}

TEST(Figuras, TheManualIsAWellFormedPdfInTheFontsEncoding) {
    const QByteArray pdf = manualCalculadoraPdf();
    ASSERT_TRUE(pdf.startsWith("%PDF-1.4\n"));
    ASSERT_TRUE(pdf.endsWith("%%EOF\n"));
    // startxref points at the table, and each entry of the table at its object.
    const QRegularExpressionMatch inicio = QRegularExpression("startxref\n(\\d+)\n").match(QString::fromLatin1(pdf));
    ASSERT_TRUE(inicio.hasMatch());
    const qsizetype xref = inicio.captured(1).toLongLong();
    ASSERT_EQ(pdf.mid(xref, 5), "xref\n");
    const QList<QByteArray> linhas = pdf.mid(xref).split('\n');
    // The line after "xref" is the subsection header "0 N", and N counts object 0 too; so
    // linhas[2] is the entry of object 0 and linhas[2 + i] that of object i, checked from 1 to N -
    // 1.
    const int objetos = linhas[1].split(' ')[1].toInt();
    ASSERT_GE(objetos, 6);
    for (int i = 1; i < objetos; ++i) {
        const QByteArray entrada = linhas[2 + i];
        // A cross-reference entry is 20 bytes ending in a two-byte line end; splitting on the line
        // feed leaves 19, and the first 10 are the object's byte offset.
        ASSERT_EQ(entrada.size(), 19) << i;  // 20 bytes with its line feed
        const qsizetype posicao = entrada.left(10).toLongLong();
        EXPECT_TRUE(pdf.mid(posicao).startsWith(QByteArray::number(i) + " 0 obj\n")) << i;
    }
    // The stream's length is its own, and the texts are Windows-1252 with ( ) \ escaped.
    const QRegularExpressionMatch fluxo =
        QRegularExpression("/Length (\\d+) >>\nstream\n").match(QString::fromLatin1(pdf));
    ASSERT_TRUE(fluxo.hasMatch());
    // capturedEnd is just past "stream\n"; adding the declared Length must land on "endstream", so
    // the first stream's data is exactly that long.
    EXPECT_EQ(pdf.mid(fluxo.capturedEnd() + fluxo.captured(1).toLongLong(), 9), "endstream");
    EXPECT_TRUE(pdf.contains("(Calcula Receita VELTRANOS)"));
    EXPECT_TRUE(pdf.contains("(Para que serve)"));
    // In Windows-1252 the ç is the single byte E7, not UTF-8's two bytes.
    EXPECT_TRUE(pdf.contains(QByteArray("pre\xE7os")));
    // Parentheses inside a PDF string are escaped with a backslash, or they would end the string
    // early.
    EXPECT_TRUE(pdf.contains("paciente \\(comprador\\)"));
}

TEST(Figuras, AGeneratedCatalogueIsAFreshInstallationAndTheBuildPutsThemBesideTheProgram) {
    TempDir dir;
    gravar(dir.path() / "4.bmp", "da editora");
    // The generator writes the installation files into the catalogue folder the same way, keeping
    // the 4.bmp already there.
    gerarCatalogo({dir.path().string(), 10, 338, 1});
    for (const QString& nome : kArquivos) EXPECT_TRUE(fs::exists(dir.path() / nome.toStdString())) << nome.toStdString();
    EXPECT_EQ(bytes(dir.path() / "4.bmp"), "da editora");

    const fs::path programa = fs::path(EZOV_BIN_DIR) / "app";
    // The suffix macro is joined to the name by string-literal concatenation.
    ASSERT_TRUE(fs::exists(programa / ("ezovprecos" EZOV_SUFIXO_EXECUTAVEL)));
    for (const QString& nome : kArquivos) EXPECT_TRUE(fs::exists(programa / nome.toStdString())) << nome.toStdString();
}
