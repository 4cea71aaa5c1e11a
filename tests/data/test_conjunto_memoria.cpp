/*
 * Tests an in-memory data set filled from the current view of a dBase table, with typed and
 * width-limited columns, one ordering column, a nearest-key search and edits that never reach the
 * file. One helper writes a four-record ingredient table with Windows-1252 text. Each test opens
 * that table with xbase::Table, may narrow it with a query, and loads it into
 * ConjuntoDadosMemoria. The other helper reads a whole column in the set's current order. The
 * tests also cover the errors for unknown columns and rows, an integer too large for 64 bits, and
 * where the cursor lands after adds, changes, removals and re-sorts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/ConjuntoDadosMemoria.h"
#include "tests/support/TempDir.h"
#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"
#include "xbase/table.h"

namespace {

using Coluna = ConjuntoDadosMemoria::Coluna;
using Tipo = ConjuntoDadosMemoria::Tipo;

// Ingredients as the catalogue stores them: Windows-1252 text, one record hidden by a query.
std::string tabelaPrincipios(const TempDir& dir) {
    std::string caminho = dir.file("PRATV.DBF");
    xbase::DbfWriter w(caminho, {{"CODPRINATV", 'N', 5}, {"NOMPRINATV", 'C', 100}, {"NOMEIMPRES", 'C', 40}});
    // The rows are written out of code order (30, 10, 20, 40) so that any sort is visible. Code 40
    // is the record the first test hides with its query.
    const struct {
        int codigo;
        const char* nome;
        const char* impresso;
    } linhas[] = {{30, "DIPIRONA", "DIPI"}, {10, "\xC1" "CIDO ACETILSALIC\xCDLICO", "AAS"}, {20, "AMOXICILINA", "AMOX"},
                  {40, "ZINCO", "ZN"}};
    for (const auto& l : linhas) {
        auto r = w.blankRecord();
        xbase::setNumber(r.data(), w.fields()[0], l.codigo);
        xbase::setText(r.data(), w.fields()[1], l.nome);
        xbase::setText(r.data(), w.fields()[2], l.impresso);
        w.addRecord(r.data());
    }
    return caminho;
}

// Row i is taken in the set's current order, so the returned vector shows the sort as well as the
// values.
std::vector<QString> coluna(const ConjuntoDadosMemoria& c, const char* nome) {
    std::vector<QString> r;
    for (int i = 0; i < c.linhas(); ++i) r.push_back(c.valor(i, nome).toString());
    return r;
}

}  // namespace

TEST(ConjuntoDadosMemoria, LoadsTheViewSortsAndFindsTheNearest) {
    TempDir dir;
    xbase::Table tabela(tabelaPrincipios(dir));
    tabela.query("CODPRINATV <> 40");
    // The width 3 on NOMEIMPRES is what turns "DIPI" into "DIP" below. The last argument names the
    // ordering column, and the "ÁCIDO" row sorts after every plain capital, as Á does by character
    // code.
    ConjuntoDadosMemoria lista({{"CODPRINATV", Tipo::Inteiro}, {"NOMPRINATV", Tipo::Texto, 100}, {"NOMEIMPRES", Tipo::Texto, 3}},
                               {{"NOMPRINATV", "NOMPRINATV"}, {"NOMEIMPRES", "NOMEIMPRES"}}, "NOMPRINATV");
    lista.carregar(tabela);
    ASSERT_TRUE(lista.ativo());
    EXPECT_EQ(coluna(lista, "NOMPRINATV"), (std::vector<QString>{"AMOXICILINA", "DIPIRONA", "ÁCIDO ACETILSALICÍLICO"}));
    // The column name matches in lower case. Row 0 is AMOXICILINA, whose code is 20.
    EXPECT_EQ(lista.valor(0, "codprinatv").toLongLong(), 20);
    EXPECT_EQ(lista.valor(2, "NOMEIMPRES").toString(), "AAS");
    EXPECT_EQ(lista.valor(1, "NOMEIMPRES").toString(), "DIP");  // cut to the column's width

    struct {
        const char* chave;
        int linha;
    } proximos[] = {{"AMO", 0}, {"B", 1}, {"DIPIRONA", 1}, {"DIPIRONAS", 2}, {"", 0}, {"ZZZ", 2}};
    // Each expected row is the first one whose name is not below the key. "B" falls between
    // AMOXICILINA and DIPIRONA and gives 1. "ZZZ" still sorts before "ÁCIDO…" and gives 2.
    for (const auto& p : proximos) EXPECT_EQ(lista.localizarMaisProximo(QString(p.chave)), p.linha) << p.chave;

    lista.definirOrdem("NOMEIMPRES");
    EXPECT_EQ(coluna(lista, "NOMEIMPRES"), (std::vector<QString>{"AAS", "AMO", "DIP"}));
    // An unknown ordering column and row 3 of a three-row set each throw, with different exception
    // types.
    EXPECT_THROW(lista.definirOrdem("NADA"), std::invalid_argument);
    EXPECT_THROW(lista.valor(3, "NOMEIMPRES"), std::out_of_range);

    lista.fechar();
    EXPECT_EQ(lista.linhas(), 0);
    // NR_LABOR is not a field of the table, so loading fails instead of leaving the column empty.
    ConjuntoDadosMemoria semCampo({{"NR_LABOR", Tipo::Real}});
    EXPECT_THROW(semCampo.carregar(tabela), std::runtime_error);
}

// A damaged list whose integer column holds a value no 64-bit integer does.
TEST(ConjuntoDadosMemoria, AnIntegerOutOfRangeIsAnErrorNamingFieldAndRecord) {
    TempDir dir;
    std::string caminho = dir.file("PRATV.DBF");
    {
        xbase::DbfWriter w(caminho, {{"LINHA", 'N', 20}, {"NOMPRINATV", 'C', 10}});
        // The memcpy copies only 20 bytes, so the second record holds '-' and nineteen nines,
        // about -1.0×10^19. That is below the smallest 64-bit integer, about -9.22×10^18. Offset 1
        // skips the record's deletion-flag byte.
        for (const char* valor : {"                   1", "-99999999999999999999"}) {
            auto r = w.blankRecord();
            std::memcpy(r.data() + 1, valor, 20);
            w.addRecord(r.data());
        }
    }
    xbase::Table tabela(caminho);
    ConjuntoDadosMemoria lista({{"LINHA", Tipo::Inteiro}, {"NOMPRINATV", Tipo::Texto, 10}});
    try {
        lista.carregar(tabela);
        ADD_FAILURE() << "loaded";
    } catch (const xbase::Error& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("LINHA"), std::string::npos) << m;
        // Records are numbered from 1 in the message, so the second record reads "registro 2".
        EXPECT_NE(m.find("registro 2"), std::string::npos) << m;
    }
}

// The calculator's list: a table's structure, rows added, changed and removed in memory only,
// the cursor staying on its entry through every sort.
TEST(ConjuntoDadosMemoria, TakesATablesStructureAndEditsInMemory) {
    TempDir dir;
    const std::string caminho = tabelaPrincipios(dir);
    xbase::Table tabela(caminho);
    tabela.query("CODPRINATV = 10");
    // The structure comes from the table's fields: numeric CODPRINATV, even with no decimals,
    // becomes Real, and NOMEIMPRES keeps its width of 40. The query leaves only code 10 to load.
    ConjuntoDadosMemoria lista = ConjuntoDadosMemoria::comEstruturaDe(tabela, "NOMPRINATV");
    ASSERT_EQ(lista.colunas().size(), 3u);
    EXPECT_EQ(lista.colunas()[0].tipo, Tipo::Real);
    EXPECT_EQ(lista.colunas()[2].tipo, Tipo::Texto);
    EXPECT_EQ(lista.colunas()[2].tamanho, 40);
    lista.carregar(tabela);
    ASSERT_EQ(lista.linhas(), 1);

    // A new row takes its place in the order and the cursor; missing values are null.
    EXPECT_EQ(lista.acrescentar({50.0, QString("ZINCO")}), 0);
    // acrescentar returns the new row's place in the order and moves the cursor there. BORO sorts
    // before ZINCO, so it also takes row 0.
    EXPECT_EQ(lista.acrescentar({60.0, QString("BORO")}), 0);
    EXPECT_EQ(lista.cursor(), 0);
    EXPECT_TRUE(lista.valor(0, "NOMEIMPRES").isNull());
    EXPECT_EQ(coluna(lista, "NOMPRINATV"), (std::vector<QString>{"BORO", "ZINCO", "ÁCIDO ACETILSALICÍLICO"}));

    // Changing the ordering column sorts again with the cursor on the same entry.
    lista.alterar(0, "NOMPRINATV", QString("ZZ"));
    // Row 0 was BORO. Renamed "ZZ", it moves to row 1 and the cursor follows it.
    EXPECT_EQ(coluna(lista, "NOMPRINATV"), (std::vector<QString>{"ZINCO", "ZZ", "ÁCIDO ACETILSALICÍLICO"}));
    EXPECT_EQ(lista.cursor(), 1);
    lista.alterar(1, "CODPRINATV", 61.0);
    EXPECT_EQ(lista.valor(1, "CODPRINATV").toDouble(), 61.0);
    // By code the rows are 10, 50, 61, so ZZ is last and the cursor goes to row 2 with it.
    lista.definirOrdem("CODPRINATV");
    EXPECT_EQ(lista.valor(lista.cursor(), "NOMPRINATV").toString(), "ZZ");

    // Removing keeps the cursor's place, or the new last row.
    lista.excluir(2);
    EXPECT_EQ(lista.linhas(), 2);
    // The removed row was the cursor's own and the last one, so the cursor falls back to the new
    // last row, 1.
    EXPECT_EQ(lista.cursor(), 1);
    EXPECT_EQ(coluna(lista, "NOMPRINATV"), (std::vector<QString>{"ÁCIDO ACETILSALICÍLICO", "ZINCO"}));
    EXPECT_THROW(lista.excluir(2), std::out_of_range);
    EXPECT_THROW(lista.alterar(0, "NADA", 1), std::out_of_range);
    // Unlike fechar, esvaziar removes the rows but leaves the set active.
    lista.esvaziar();
    EXPECT_EQ(lista.linhas(), 0);
    EXPECT_TRUE(lista.ativo());

    // The table itself never changed.
    xbase::Table denovo(caminho);
    EXPECT_EQ(denovo.recCount(), 4u);
}
