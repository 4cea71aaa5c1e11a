/*
 * Drives the built ezovcatalogo command-line tool end to end. Each test writes or generates tables
 * in a TempDir and runs a subcommand through executar. It then checks the exit status, the
 * standard output and the one-line error text, and often reopens the files with xbase::Table to
 * see what the tool wrote. In these tests status 0 is success, 1 is a problem found by verificar
 * or preparar, and 2 is a refused or failed command. Helpers in the anonymous namespaces damage a
 * copied catalogue or read a PDF back as text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "data/Crypt.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ExecucaoFerramenta.h"
#include "tools/GeradorCatalogo.h"
#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"
#include "xbase/file_path.h"
#include "xbase/table.h"

TEST(Ezovcatalogo, ConsultarPrintsTheViewOrWhereASeekLands) {
    TempDir dir;
    {
        // Three records: NOME is the sort key, COD a number, and SEGREDO a text stored enciphered,
        // so --decifrar has to undo it for the output.
        xbase::DbfWriter w(dir.file("t.dbf"), {{"NOME", 'C', 12, 0}, {"COD", 'N', 4, 0}, {"SEGREDO", 'C', 20, 0}});
        const char* nomes[] = {"\xC1GUA", "BETA", "ALFA"};  // Windows-1252 bytes
        const char* segredos[] = {"1,50", "", "PROMO\xC7\xC3O"};
        for (int i = 0; i < 3; ++i) {
            auto rec = w.blankRecord();
            xbase::setText(rec.data(), w.fields()[0], nomes[i]);
            xbase::setNumber(rec.data(), w.fields()[1], 10 * (i + 1));
            // The empty secret of record 2 also goes through the cipher, and the output below
            // shows it as an empty field.
            xbase::setText(rec.data(), w.fields()[2], cifrarComDeslocamento(segredos[i], 9));
            w.addRecord(rec.data());
        }
    }
    // The table's name in another case still opens.
    Execucao r = executar(dir, "consultar " + q(dir.file("T.DBF")) + " --ordem NOME --campos NOME,COD,SEGREDO --decifrar SEGREDO");
    EXPECT_EQ(r.status, 0) << r.erros;
    // With --ordem NOME the rows come in key order: ALFA (record 3), BETA (record 2), then the
    // name starting with byte 0xC1 (record 1), which sorts after the ASCII names. Each row starts
    // with its record number, and the tool prints the Windows-1252 texts as UTF-8.
    EXPECT_EQ(r.saida, "3\tALFA\t30\tPROMOÇÃO\n2\tBETA\t20\t\n1\tÁGUA\t10\t1,50\nregistros: 3\n");

    // With no --ordem the rows follow record order, and the filter drops record 1 because its COD
    // is 10.
    r = executar(dir, "consultar " + q(dir.file("t.dbf")) + " --filtro " + q("COD > 10") + " --campos COD");
    EXPECT_EQ(r.saida, "2\t20\n3\t30\nregistros: 2\n");

    // Traced on the NOME order: B lands on BETA (record 2). C has no key, so the soft seek moves
    // on to the next key, the 0xC1 name (record 1). With --exato a missing key, or a mere prefix
    // such as BE, prints EOF.
    struct Caso {
        std::string opcoes, esperado;
    } casos[] = {
        {"--buscar B", "2\n"},
        {"--buscar C", "1\n"},            // soft seek: next key
        {"--buscar C --exato", "EOF\n"},
        {"--buscar BETA --exato", "2\n"},
        {"--buscar BE --exato", "EOF\n"},
    };
    for (const Caso& c : casos) {
        r = executar(dir, "consultar " + q(dir.file("t.dbf")) + " --ordem NOME " + c.opcoes);
        EXPECT_EQ(r.saida, c.esperado) << c.opcoes;
    }

    // This writes a conditional index, so only records passing COD > 10 enter it. Opening it as
    // the order therefore leaves a view of 2 records, 20 and 30.
    r = executar(dir, "indexar " + q(dir.file("t.dbf")) + " --chave COD --condicao " + q("COD > 10") + " --arquivo " +
                          q(dir.file("cod.ntx")));
    EXPECT_EQ(r.status, 0) << r.erros;
    // Reopening the table after the tool exits checks the index file it wrote, not the tool's own
    // report.
    xbase::Table t(dir.file("t.dbf"));
    t.setOrder(t.indexOpen(dir.file("cod.ntx")));
    EXPECT_EQ(t.viewSize(), 2u);
}

TEST(Ezovcatalogo, FailuresAreOneLineAndStatus2) {
    TempDir dir;
    { xbase::DbfWriter w(dir.file("t.dbf"), {{"NOME", 'C', 12, 0}}); }
    const std::string tabela = q(dir.file("t.dbf"));
    // Each case gives the tool a different bad input: a missing table, a broken filter, an unknown
    // field, order or option, commands that draw, a missing folder, and an unknown command.
    const std::string casos[] = {
        "consultar " + q(dir.file("nada.dbf")),
        "consultar " + tabela + " --filtro " + q("NOME = "),
        "consultar " + tabela + " --campos NADA",
        "consultar " + tabela + " --ordem " + q("NADA"),
        "consultar " + tabela + " --buscar X",
        "indexar " + tabela + " --chave NOME",
        "consultar " + tabela + " --desconhecida",
        "gerar --produtos 10",  // the commands that draw fail the same way in the other executable
        "imprimir --pasta " + q(dir.file("nada")),
        "comando-desconhecido",
    };
    for (const std::string& c : casos) {
        Execucao r = executar(dir, c);
        EXPECT_EQ(r.status, 2) << c;
        // The unknown command is held only to status 2, and its error text is not checked.
        if (c != "comando-desconhecido") {
            // Exactly one newline, with the tool's name at the start, means the error is a single
            // prefixed line.
            EXPECT_EQ(std::count(r.erros.begin(), r.erros.end(), '\n'), 1) << c << "\n" << r.erros;
            EXPECT_EQ(r.erros.rfind("ezovcatalogo: ", 0), 0u) << r.erros;
        }
    }
}

TEST(Ezovcatalogo, ACopyWithoutItsDrawingHalfSaysWhichFileIsMissing) {
    TempDir dir;
    const std::string copia = dir.file("ezovcatalogo");
    // The copy sits alone in dir, so the ezovcatalogo-desenho it looks for next to itself is
    // absent, as the expected message shows.
    std::filesystem::copy_file(std::string(EZOV_BIN_DIR) + "/tools/ezovcatalogo", copia);
    // Adds owner execute, so the shell can run the copy.
    std::filesystem::permissions(copia, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    Execucao r = executarComo(dir, copia, "gerar --pasta " + q(dir.file("cat")));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.erros, "ezovcatalogo: Não foi possível executar " + dir.file("ezovcatalogo-desenho") +
                           ": No such file or directory\n");
    // gerar fails before it creates the target folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("cat")));
    // Status 1, not 2: verificar runs without the drawing half and only reports the folder it
    // cannot find.
    EXPECT_EQ(executarComo(dir, copia, "verificar --pasta " + q(dir.file("cat"))).status, 1);  // the rest runs
}

TEST(Ezovcatalogo, VerificarAndPrepararOnAGeneratedCatalogue) {
    TempDir dir;
    std::string pasta = dir.file("cat");
    Execucao r = executar(dir, "gerar --pasta " + q(pasta) + " --produtos 200 --semente 3");
    ASSERT_EQ(r.status, 0) << r.erros;

    r = executar(dir, "verificar --pasta " + q(pasta));
    EXPECT_EQ(r.status, 0) << r.saida;
    // A freshly generated catalogue passes with status 0 and the healthy phrase.
    EXPECT_NE(r.saida.find("catálogo sadio"), std::string::npos);

    r = executar(dir, "preparar --pasta " + q(pasta));
    EXPECT_EQ(r.status, 0) << r.saida << r.erros;
    EXPECT_NE(r.saida.find("prefixo de índices: "), std::string::npos);

    // A damaged price is named with its record; an edition too far ahead fails both commands.
    {
        // Record 5 gets a PRC17 that deciphers to non-numeric text. Record 6 gets an EDICAO of
        // 340, which preparar compares with 338 in the message checked below.
        xbase::Table produtos(xbase::resolvePath(pasta, "ZOVPRECO.DBF"), xbase::DbfFile::Mode::ReadWrite);
        produtos.goTo(5);
        produtos.edit();
        produtos.setFieldText("PRC17", cifrarComDeslocamento("abc", 1));
        // STATUS 0 marks the product as listed, so the damaged price of record 5 is checked rather
        // than ignored.
        produtos.setFieldNumber("STATUS", 0);
        produtos.post();
        produtos.goTo(6);
        produtos.edit();
        produtos.setFieldNumber("EDICAO", 340);
        produtos.post();
    }
    r = executar(dir, "verificar --pasta " + q(pasta));
    // verificar reports both problems and returns 1, while preparar stops at the edition and names
    // both numbers.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.saida.find("registro 5: PRC17"), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("maior edição do catálogo (340)"), std::string::npos) << r.saida;

    r = executar(dir, "preparar --pasta " + q(pasta));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.erros.find("340 <> 338"), std::string::npos) << r.erros;
}

namespace {

// Rewrites the product table with `campo` widened to `largura` (an enciphered text takes twice
// its length) and record `recno` holding `texto` enciphered there; everything else as it was.
void alargarCampo(const std::string& pasta, const std::string& campo, uint16_t largura, uint32_t recno,
                  const std::string& texto) {
    // The table is rewritten under a new name and then swapped in, so the widened layout never
    // mixes with the old file.
    const std::string caminho = xbase::resolvePath(pasta, "ZOVPRECO.DBF");
    const std::string novo = caminho + ".novo";
    {
        xbase::Table antiga(caminho);
        std::vector<xbase::FieldSpec> campos;
        for (const xbase::FieldDef& f : antiga.fields())
            campos.push_back({f.name, f.type, f.name == campo ? largura : f.width, f.decimals});
        xbase::DbfWriter w(novo, campos);
        // Records are numbered from 1 up to recCount, as xbase counts them.
        for (uint32_t r = 1; r <= antiga.recCount(); ++r) {
            auto rec = w.blankRecord();
            // Byte 0 of a DBF record is its deletion flag, so copying it keeps deleted records
            // deleted.
            rec[0] = antiga.record(r)[0];
            for (size_t i = 0; i < campos.size(); ++i) {
                const xbase::FieldDef& de = antiga.fields()[i];
                const std::string valor =
                    de.name == campo && r == recno ? cifrarComDeslocamento(texto, 3) : std::string(xbase::rawField(antiga.record(r), de));
                xbase::setText(rec.data(), w.fields()[i], valor);
            }
            w.addRecord(rec.data());
        }
    }
    // The block has closed both tables, so the new file can replace the old one in a single
    // rename.
    std::filesystem::rename(novo, caminho);
}

// Damages ZOVPRECO.DBF in two independent ways. A positive bytesAMenos cuts that many bytes off
// the end, and a non-negative registrosNoCabecalho overwrites the header's record count.
void cortarTabela(const std::string& pasta, long bytesAMenos, int registrosNoCabecalho) {
    const std::string caminho = xbase::resolvePath(pasta, "ZOVPRECO.DBF");
    if (bytesAMenos > 0) std::filesystem::resize_file(caminho, std::filesystem::file_size(caminho) - bytesAMenos);
    if (registrosNoCabecalho >= 0) {
        std::fstream f(caminho, std::ios::in | std::ios::out | std::ios::binary);
        // Bytes 4 to 7 of a DBF header hold the record count, least significant byte first. Only
        // the low byte is set, so 3 is written as 03 00 00 00.
        f.seekp(4);
        const char n[4] = {char(registrosNoCabecalho), 0, 0, 0};
        f.write(n, 4);
    }
}

}  // namespace

// Damaged product tables: each is one clear problem line and status 1, never a crash.
TEST(Ezovcatalogo, VerificarReportsDamagedProductTables) {
    TempDir dir;
    const std::string modelo = dir.file("modelo");
    ASSERT_EQ(executar(dir, "gerar --pasta " + q(modelo) + " --produtos 60 --semente 4").status, 0);
    // 30 000 sevens followed by ",5" is still a number, and followed by "x" it is not. Widening
    // PRC17 to 60010 leaves room for the enciphered text at twice its length: 30 002 characters
    // need 60 004.
    const std::string longo(30000, '7');
    struct Caso {
        const char* oQue;
        std::function<void(const std::string&)> danificar;
        int status;
        const char* trecho;  // in the report
    } casos[] = {
        {"a 30 000-digit price", [&](const std::string& p) { alargarCampo(p, "PRC17", 60010, 5, longo + ",5"); }, 0,
         "catálogo sadio"},
        {"a 30 000-digit price that is no number", [&](const std::string& p) { alargarCampo(p, "PRC17", 60010, 5, longo + "x"); },
         1, "registro 5: PRC17"},
        {"cut inside its records", [](const std::string& p) { cortarTabela(p, 500, -1); }, 1, "truncada"},
        {"header claiming far fewer records", [](const std::string& p) { cortarTabela(p, 0, 3); }, 1,
         "o cabeçalho declara 3 registros"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        const std::string pasta = dir.file("cat");
        // Removing the folder and copying the model again gives each case an undamaged catalogue,
        // so damage never carries over to the next case.
        std::filesystem::remove_all(pasta);
        std::filesystem::copy(modelo, pasta);
        // A price stays a price only where the product is listed.
        {
            xbase::Table produtos(xbase::resolvePath(pasta, "ZOVPRECO.DBF"), xbase::DbfFile::Mode::ReadWrite);
            produtos.goTo(5);
            produtos.edit();
            // Record 5 is the one the price cases change, so it must be listed for its price to be
            // checked.
            produtos.setFieldNumber("STATUS", 0);
            produtos.post();
        }
        c.danificar(pasta);
        Execucao r = executar(dir, "verificar --pasta " + q(pasta));
        EXPECT_EQ(r.status, c.status) << r.saida << r.erros;
        EXPECT_NE(r.saida.find(c.trecho), std::string::npos) << r.saida;
        std::istringstream linhas(r.saida);
        // Every report line must stay under 400 characters, so the 30 000-digit value may not be
        // echoed whole. A failing line is cut to the same length in the message.
        for (std::string linha; std::getline(linhas, linha);) EXPECT_LT(linha.size(), 400u) << linha.substr(0, 400);
    }
}

TEST(Ezovcatalogo, ImprimirWritesTheListOfAQueryAsAPdf) {
    TempDir dir;
    const std::string pasta = dir.file("cat");
    ASSERT_EQ(executar(dir, "gerar --pasta " + q(pasta) + " --produtos 40 --semente 5").status, 0);
    // A fresh catalogue has no ICMS options: nothing to price the list with.
    Execucao r = executar(dir, "imprimir --pasta " + q(pasta) + " --pdf " + q(dir.file("a.pdf")));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.erros.find("ICMS"), std::string::npos) << r.erros;

    // --icms takes the two option indexes. Filtering on product 5 yields one product on one page,
    // and a filter no product passes still yields one page. Record order over 40 generated
    // products prints 39.
    struct {
        std::string opcoes, pdf, inicioSaida;
    } casos[] = {
        {"--icms 1,0 --filtro " + q("NR_PRODUTO = 5") + " --ordem 2", "um.pdf", "1 produtos, 1 páginas: "},
        {"--icms 0,0 --filtro " + q("NR_PRODUTO < 0"), "nenhum.pdf", "0 produtos, 1 páginas: "},
        // Record order leaves the withdrawn product out, as every order of the set does.
        {"--icms 0,0 --ordem 0", "todos.pdf", "39 produtos, "},
    };
    for (const auto& c : casos) {
        r = executar(dir, "imprimir --pasta " + q(pasta) + " --pdf " + q(dir.file(c.pdf)) + " " + c.opcoes);
        EXPECT_EQ(r.status, 0) << c.opcoes << r.erros;
        EXPECT_EQ(r.saida.rfind(c.inicioSaida, 0), 0u) << r.saida;
        EXPECT_TRUE(std::filesystem::file_size(dir.file(c.pdf)) > 0) << c.pdf;
    }
    // Order 99 is outside the set of orders, so the command is refused with an error that names
    // the option.
    r = executar(dir, "imprimir --pasta " + q(pasta) + " --pdf " + q(dir.file("b.pdf")) + " --icms 0,0 --ordem 99");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.erros.find("--ordem"), std::string::npos) << r.erros;
}

namespace {

// The whole file as bytes, or empty when it cannot be opened.
std::string conteudoArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The text pdftotext reads from a PDF; empty when it cannot read it.
std::string textoPdf(const std::string& pdf) {
    std::string texto;
    // The "-" argument sends the text to standard output, which is read from the pipe. The PDF
    // path is quoted with q.
    FILE* p = popen(("pdftotext " + q(pdf) + " - 2>/dev/null").c_str(), "r");
    char bloco[4096];
    for (size_t n; (n = fread(bloco, 1, sizeof bloco, p)) > 0;) texto.append(bloco, n);
    pclose(p);
    return texto;
}

// Gives each test its own freshly generated 40-product catalogue in cat under its TempDir.
class ImprimirTeste : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(executar(dir, "gerar --pasta " + q(pasta) + " --produtos 40 --semente 5").status, 0);
    }
    TempDir dir;
    // dir is declared before pasta, so it is already built when pasta is computed from it.
    // Swapping the two members would call file on an unbuilt dir.
    const std::string pasta = dir.file("cat");
};

}  // namespace

TEST_F(ImprimirTeste, AFullDiskLeavesTheOldPdfAndSaysSo) {
    const std::string pdf = dir.file("lista.pdf");
    const std::string comando =
        "imprimir --pasta " + q(pasta) + " --pdf " + q(pdf) + " --icms 0,0 --filtro " + q("NR_PRODUTO = 5");
    // A first, unlimited run writes the good PDF that the limited run must leave in place.
    ASSERT_EQ(executar(dir, comando).status, 0);
    const std::string bom = conteudoArquivo(pdf);
    ASSERT_GT(bom.size(), 16u * 1024);  // the limit below cuts it short
    // The one-product snapshot fits in 16 KB; the PDF does not.
    // (A runtime folder of its own keeps Qt from warning about a missing one.)
    Execucao r = executar(dir, comando, "export XDG_RUNTIME_DIR=" + q(dir.path().string()) + "; trap '' XFSZ; ulimit -f 16");
    EXPECT_EQ(r.status, 2) << r.saida;
    // The failed run must print nothing on standard output, not even a page count.
    EXPECT_EQ(r.saida, "");
    EXPECT_EQ(r.erros.rfind("ezovcatalogo: Não foi possível gravar o arquivo " + pdf, 0), 0u) << r.erros;
    EXPECT_EQ(std::count(r.erros.begin(), r.erros.end(), '\n'), 1) << r.erros;
    // The earlier PDF must be unchanged byte for byte.
    EXPECT_EQ(conteudoArquivo(pdf), bom);
    // Any entry whose name starts with lista.pdf must be the PDF itself, so no partial file may be
    // left beside it.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind("lista.pdf", 0) == 0, e.path() == pdf) << e.path();
}

TEST_F(ImprimirTeste, MalformedNumbersInOptionsAreRefused) {
    const std::string imprimir = "imprimir --pasta " + q(pasta) + " --pdf " + q(dir.file("x.pdf")) + " --icms ";
    const std::string gerar = "gerar --pasta " + q(dir.file("novo")) + " ";
    const struct {
        std::string comando, opcao;
    } casos[] = {
        {imprimir + "3,x", "--icms"},
        {imprimir + "x,y", "--icms"},
        {imprimir + "4294967297,1", "--icms"},
        {imprimir + "12,0", "--icms"},
        {imprimir + "' 3,1'", "--icms"},
        {imprimir + "3", "--icms"},
        {gerar + "--produtos 4294967297", "--produtos"},
        {gerar + "--produtos 99999999999999999999999", "--produtos"},
        {gerar + "--produtos 12abc", "--produtos"},
        {gerar + "--edicao 4294967301", "--edicao"},
        {gerar + "--semente -1", "--semente"},
        {"importar --lista " + q(dir.file("nada.csv")) + " --pasta " + q(pasta) + " --edicao 4294967301", "--edicao"},
    };
    for (const auto& c : casos) {
        Execucao r = executar(dir, c.comando);
        EXPECT_EQ(r.status, 2) << c.comando;
        EXPECT_EQ(std::count(r.erros.begin(), r.erros.end(), '\n'), 1) << c.comando << "\n" << r.erros;
        EXPECT_NE(r.erros.find(c.opcao), std::string::npos) << c.comando << "\n" << r.erros;
    }
    // The refused commands create nothing, neither the gerar folder nor the PDF.
    EXPECT_FALSE(std::filesystem::exists(dir.file("novo")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.pdf")));
}

TEST_F(ImprimirTeste, TwoReportsAtOnceEachPrintTheirOwnList) {
    // Started together, they often fall in the same second; each must still print its own rows.
    std::string comando;
    for (int codigo : {5, 9}) {
        const std::string n = std::to_string(codigo);
        // Both runs start in the background with "&" on one shell line, each writing its own PDF
        // and error file. The "wait" appended below makes system return only after both end.
        comando += std::string(EZOV_BIN_DIR) + "/tools/ezovcatalogo imprimir --pasta " + q(pasta) + " --pdf " +
                   q(dir.file(n + ".pdf")) + " --icms 0,0 --filtro " + q("NR_PRODUTO = " + n) + " >/dev/null 2>" +
                   q(dir.file(n + ".err")) + " & ";
    }
    std::map<int, std::string> descricao;
    {
        xbase::Table t(xbase::resolvePath(pasta, "ZOVPRECO.DBF"));
        for (int codigo : {5, 9}) {
            // Exactly one product per code is required, so the two descriptions can tell the two
            // PDFs apart.
            ASSERT_EQ(t.query("NR_PRODUTO = " + std::to_string(codigo)), 1);
            descricao[codigo] = std::string(t.fieldText("DESCRICAO"));
        }
        ASSERT_NE(descricao[5], descricao[9]);
    }
    // Three rounds make it more likely that the two runs start in the same second at least once.
    for (int vez = 0; vez < 3; ++vez) {
        ASSERT_EQ(std::system((comando + "wait").c_str()), 0);
        for (int codigo : {5, 9}) {
            const std::string n = std::to_string(codigo);
            // Only warnings: the other's snapshot, in use, is not deleted by this one's start.
            const std::string erros = conteudoArquivo(dir.file(n + ".err"));
            // Warnings are allowed, but no line carrying the tool's error prefix.
            EXPECT_EQ(erros.find("ezovcatalogo:"), std::string::npos) << erros;
            const std::string texto = textoPdf(dir.file(n + ".pdf"));
            EXPECT_NE(texto.find(descricao[codigo]), std::string::npos) << texto;
            // Neither PDF may contain the other report's product.
            EXPECT_EQ(texto.find(descricao[codigo == 5 ? 9 : 5]), std::string::npos) << texto;
        }
    }
}
