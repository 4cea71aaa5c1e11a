/*
 * Exercises xbase::Table on one eight-record product file that the fixture writes afresh for each
 * test. The tests cover index building with key and condition expressions, the ordered view that
 * indexes and queries produce, cursor movement, seek, locate, copying and writing back. The
 * fixture creates the file in a temporary folder and opens a Table on it. Most tests then call
 * index or writeIndexes, pick an order with setOrder, and compare the view's record numbers, read
 * through viewSize and viewRecno, with the expected ones. A few tests build their own small files
 * to check numeric range errors, computed numeric keys and editing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>

#include "tests/support/TempDir.h"
#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"
#include "xbase/expression.h"
#include "xbase/table.h"

using xbase::DbfFile;
using xbase::Table;

namespace {

// One record of the test table; the fields map in order to the six DBF columns, and apagado marks
// the record deleted.
struct Produto {
    const char* descricao;
    int codigo;
    int principio;
    int status;
    double codbar;
    const char* apresent;
    bool apagado = false;
};

// A small product table: two ingredients, one hidden record, one without description, one deleted.
const std::vector<Produto> kProdutos = {
    {"DIPIRONA", 30, 7, 0, 7891234567895, "500MG CX 10"},       // 1
    {"**AMOXICILINA", 10, 12, 0, 0, "500MG CX 21"},             // 2
    {"AMPICILINA", 20, 12, 0, 7890000000017, "1G FR"},          // 3
    {"OCULTO", 40, 7, 9, 7890000000024, "X"},                   // 4
    {"", 50, 7, 0, 0, "SEM NOME"},                              // 5
    {"AMPZ TESTE", 60, 0, 0, 7890000000031, "GTS"},             // 6
    {"DIPIRONA", 25, 7, 0, 0, "1G CX 4", true},                 // 7 (deleted)
    {"benzetacil", 70, 12, 0, 0, "INJ"},                        // 8
};

// Writes kProdutos into a new DBF in the given folder, one record per entry in vector order, so
// the numbers in the comments above are the record numbers; returns the file's path.
std::string criarTabela(const TempDir& dir, const std::string& nome = "PROD.DBF") {
    std::string caminho = dir.file(nome);
    xbase::DbfWriter w(caminho, {{"DESCRICAO", 'C', 20, 0},
                                 {"NR_PRODUTO", 'N', 6, 0},
                                 {"PRINCATIVO", 'N', 5, 0},
                                 {"STATUS", 'N', 1, 0},
                                 {"CODBAR", 'N', 14, 0},
                                 {"APRESENT", 'C', 12, 0}});
    const auto& f = w.fields();
    for (const Produto& p : kProdutos) {
        std::vector<uint8_t> rec = w.blankRecord();
        // The first byte of a record is its deletion flag.
        if (p.apagado) rec[0] = '*';
        xbase::setText(rec.data(), f[0], p.descricao);
        xbase::setNumber(rec.data(), f[1], p.codigo);
        xbase::setNumber(rec.data(), f[2], p.principio);
        xbase::setNumber(rec.data(), f[3], p.status);
        xbase::setNumber(rec.data(), f[4], p.codbar);
        xbase::setText(rec.data(), f[5], p.apresent);
        w.addRecord(rec.data());
    }
    w.finish();
    return caminho;
}

// Record numbers in the order the current view walks them, from position 0 to viewSize() - 1.
std::vector<uint32_t> visao(const Table& t) {
    std::vector<uint32_t> r;
    for (uint32_t i = 0; i < t.viewSize(); ++i) r.push_back(t.viewRecno(i));
    return r;
}

// The blanks around the condition are part of the text a reopened index must give back unchanged,
// as the orderInfo check below requires.
const char* const kVisivel = " (STATUS <> 9) ";

// Members are built in declaration order: the folder first, then the file inside it, then the
// Table that opens that file.
class TabelaTeste : public ::testing::Test {
protected:
    TempDir dir;
    std::string caminho = criarTabela(dir);
    Table tabela{caminho};
};

}  // namespace

TEST_F(TabelaTeste, IndexWithConditionOrdersAndFiltersAndAttachesAgain) {
    // Record 4 (STATUS 9) and record 5 (empty description) fail this condition, while the deleted
    // record 7 still passes it.
    int porDescricao = tabela.index({dir.file("d.ntx"), "DESCRICAO + APRESENT", std::string(" (!EMPTY(DESCRICAO))  .and. ") + kVisivel});
    int porCodigo = tabela.index({dir.file("c.ntx"), "NR_PRODUTO", kVisivel});
    int porFamilia = tabela.index({dir.file("f.ntx"), "ALLTRIM(STR(PRINCATIVO, 5, 0)) + ALLTRIM(APRESENT) + DESCRICAO", kVisivel});

    tabela.setOrder(porDescricao);
    // Byte order: '*' and upper case before lower case; hidden and empty records left out; deleted kept.
    EXPECT_EQ(visao(tabela), (std::vector<uint32_t>{2, 3, 6, 7, 1, 8}));
    tabela.setOrder(porCodigo);
    EXPECT_EQ(visao(tabela), (std::vector<uint32_t>{2, 3, 7, 1, 5, 6, 8}));
    // A trimmed key is as long as the longest value, so nothing is cut.
    EXPECT_EQ(tabela.orderInfo(porFamilia).keySize, 2 + 11 + 20);
    tabela.setOrder(porFamilia);
    // Keys start with the ingredient as text, so "0" (record 6) sorts before "12" and "12" before
    // "7"; within "12" the presentations "1G FR", "500MG CX 21" and "INJ" give 3, 2, 8.
    EXPECT_EQ(visao(tabela), (std::vector<uint32_t>{6, 3, 2, 8, 7, 1, 5}));

    // A second Table on the same file attaches the written c.ntx and must read back its key, its
    // condition and the same order.
    Table outra(caminho);
    int anexado = outra.indexOpen(dir.file("c.ntx"));
    EXPECT_EQ(outra.orderInfo(anexado).keyExpression, "NR_PRODUTO");
    EXPECT_EQ(outra.orderInfo(anexado).forExpression, kVisivel);
    outra.setOrder(anexado);
    EXPECT_EQ(visao(outra), (std::vector<uint32_t>{2, 3, 7, 1, 5, 6, 8}));
}

TEST_F(TabelaTeste, IndexesBuiltTogetherShareConditionPartsAndKeepEachConditionsMeaning) {
    const std::string visivel = kVisivel;
    // Each condition pairs with the records it must keep in NR_PRODUTO order; the visible clause
    // sits in different places and .and. is written in different cases, and 'AMP' $ DESCRICAO
    // leaves out "**AMOXICILINA".
    struct Case {
        std::string condition;
        std::vector<uint32_t> records;  // by NR_PRODUTO
    } cases[] = {
        {visivel, {2, 3, 7, 1, 5, 6, 8}},
        {" (PRINCATIVO = 12) .and. " + visivel, {2, 3, 8}},
        {visivel + " .and. (PRINCATIVO = 12) .or. NR_PRODUTO = 40", {2, 3, 4, 8}},  // .OR. on top
        {"(PRINCATIVO = 7 .and. STATUS <> 9)", {7, 1, 5}},
        {".NOT. EMPTY(DESCRICAO) .AND. " + visivel + " .And. 'AMP' $ DESCRICAO", {3, 6}},
        {"(PRINCATIVO = 12)", {2, 3, 8}},
    };
    std::vector<xbase::IndexRequest> pedidos;
    for (size_t i = 0; i < std::size(cases); ++i)
        pedidos.push_back({dir.file("c" + std::to_string(i) + ".ntx"), "NR_PRODUTO", cases[i].condition});
    // All six files are built in one call; each is then opened alone and must hold exactly the
    // records of its own condition.
    tabela.writeIndexes(pedidos);
    for (size_t i = 0; i < std::size(cases); ++i) {
        tabela.setOrder(tabela.indexOpen(pedidos[i].path));
        EXPECT_EQ(visao(tabela), cases[i].records) << cases[i].condition;
    }
}

TEST_F(TabelaTeste, KeysBuiltTogetherThatStartWithAnotherKeyOrderAsBuiltAlone) {
    // The second and third keys are a prefix followed by the first key on every record; the last
    // one is too, except on record 8, whose description is in lower case.
    const std::string chaves[] = {"DESCRICAO + APRESENT", "STR(STATUS, 1, 0) + DESCRICAO + APRESENT",
                                  "STR(PRINCATIVO, 2, 0) + DESCRICAO + APRESENT",
                                  "STR(STATUS, 1, 0) + UPPER(DESCRICAO) + APRESENT"};
    std::vector<xbase::IndexRequest> juntos;
    for (size_t i = 0; i < std::size(chaves); ++i) juntos.push_back({dir.file("j" + std::to_string(i) + ".ntx"), chaves[i], ""});
    // All four keys are built in one writeIndexes call; each view is then compared with the view
    // of the same key built alone by index().
    tabela.writeIndexes(juntos);
    std::vector<std::vector<uint32_t>> visoes;
    for (size_t i = 0; i < std::size(chaves); ++i) {
        tabela.setOrder(tabela.indexOpen(juntos[i].path));
        visoes.push_back(visao(tabela));
        tabela.setOrder(tabela.index({dir.file("s" + std::to_string(i) + ".ntx"), chaves[i], ""}));
        EXPECT_EQ(visoes[i], visao(tabela)) << chaves[i];
    }
    // Two prefix bytes, the first deciding; equal keys in record order.
    EXPECT_EQ(visoes[2], (std::vector<uint32_t>{6, 5, 7, 1, 4, 2, 3, 8}));
    // UPPER moves record 8 ("BENZETACIL") ahead of the DIPIRONA records; record 4, the only STATUS
    // 9, comes last, and with no condition the deleted record 7 is included.
    EXPECT_EQ(visoes[3], (std::vector<uint32_t>{5, 2, 3, 6, 8, 7, 1, 4}));
}

TEST_F(TabelaTeste, CursorFlagsFollowADataSet) {
    // Right after first() bof is set while the cursor is on record 1; likewise last() sets eof on
    // record 8, and moving past either end keeps the record.
    tabela.first();
    EXPECT_TRUE(tabela.bof());
    EXPECT_FALSE(tabela.eof());
    EXPECT_EQ(tabela.recNo(), 1u);
    tabela.next();
    EXPECT_FALSE(tabela.bof());
    // The field name is matched whatever its case.
    EXPECT_EQ(tabela.fieldText("descricao"), "**AMOXICILINA");
    EXPECT_EQ(tabela.fieldInt("NR_PRODUTO"), 10);
    tabela.last();
    EXPECT_TRUE(tabela.eof());
    tabela.next();
    EXPECT_TRUE(tabela.eof());
    EXPECT_EQ(tabela.recNo(), 8u);
    tabela.first();
    tabela.prior();
    EXPECT_TRUE(tabela.bof());
    EXPECT_EQ(tabela.recNo(), 1u);
    EXPECT_THROW(tabela.fieldText("NAOEXISTE"), xbase::Error);

    int movimentos = 0;
    // The callback fires once for each of next, goTo and last below.
    tabela.setAfterMove([&] { ++movimentos; });
    tabela.next();
    tabela.goTo(5);
    tabela.last();
    EXPECT_EQ(movimentos, 3);
}

TEST_F(TabelaTeste, SeekFollowsExactAndSoftSeek) {
    // With no empty-description clause, record 5 is in this view and its blank key sorts first:
    // the view is 5, 2, 3, 6, 7, 1, 8.
    tabela.setOrder(tabela.index({dir.file("d.ntx"), "DESCRICAO + APRESENT", kVisivel}));
    // The full key of record 3: the description padded to its 20 characters, then the
    // presentation.
    const std::string ampicilina = std::string("AMPICILINA") + std::string(10, ' ') + "1G FR";
    struct Caso {
        std::string texto;
        bool exato, suave, achou;
        uint32_t registro;  // 0: end of the view
    } casos[] = {
        {"AMP", false, false, true, 3},
        {"AMPZ", false, false, true, 6},
        {"DIPIRONA", false, false, true, 7},                   // lowest presentation first
        {"AMPICILINA", true, false, false, 0},               // key carries the presentation
        {ampicilina, true, false, true, 3},
        {ampicilina + "   ", true, false, true, 3},
        {"B", false, true, false, 7},                        // soft seek lands on the next key
        {"zzz", false, true, false, 0},
        {"AMQ", false, false, false, 0},
        {"", false, false, true, 5},                         // empty text matches the first key
    };
    // exato and suave are set per case before each seek; a miss without soft seek leaves the
    // cursor at eof.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        tabela.setExact(c.exato);
        tabela.setSoftSeek(c.suave);
        EXPECT_EQ(tabela.seek(c.texto), c.achou);
        if (c.registro) {
            EXPECT_EQ(tabela.recNo(), c.registro);
            EXPECT_FALSE(tabela.eof());
        } else {
            EXPECT_TRUE(tabela.eof());
        }
    }

    tabela.setOrder(tabela.index({dir.file("c.ntx"), "NR_PRODUTO", kVisivel}));
    // On a numeric key the text is read as a number: "25" finds code 25, record 7.
    EXPECT_TRUE(tabela.seek("25"));
    EXPECT_EQ(tabela.recNo(), 7u);
    EXPECT_FALSE(tabela.seek("26"));
}

TEST_F(TabelaTeste, QueryCombinesWithTheOrderCondition) {
    // Both orders keep only kVisivel, so record 5 is in them and record 4 never is.
    int porDescricao = tabela.index({dir.file("d.ntx"), "DESCRICAO + APRESENT", kVisivel});
    int porCodigo = tabela.index({dir.file("c.ntx"), "NR_PRODUTO", kVisivel});
    tabela.setOrder(porDescricao);

    // Each query pairs with the records the view must hold in description order; an empty string
    // after = matches every record, the 'AMPZ' upper bound still admits "AMPZ TESTE", and $ tells
    // case apart.
    struct Caso {
        const char* expressao;
        std::vector<uint32_t> registros;
    } casos[] = {
        {"DESCRICAO = ''", {5, 2, 3, 6, 7, 1, 8}},
        {"PRINCATIVO = 12", {2, 3, 8}},
        {" (STATUS <> 9)  .AND. ( DESCRICAO = 'DIPIRONA' ) .AND.  (NR_PRODUTO > 26) ", {1}},
        {"( DESCRICAO >= 'AMP' ) .AND. ( DESCRICAO <= 'AMPZ' )", {3, 6}},
        {"( 'CX' $ APRESENT )", {2, 7, 1}},
        {"( 'cx' $ APRESENT )", {}},
        {"SUBSTR(DESCRICAO, 1,2) = '**'", {2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.expressao);
        // query returns the number of records in the new view, the same number queryRecCount
        // reports.
        EXPECT_EQ(tabela.query(c.expressao), static_cast<int>(c.registros.size()));
        EXPECT_EQ(visao(tabela), c.registros);
        EXPECT_EQ(tabela.queryRecCount(), static_cast<int>(c.registros.size()));
    }
    // An empty view: both flags, no record.
    tabela.query("( 'cx' $ APRESENT )");
    EXPECT_TRUE(tabela.bof());
    EXPECT_TRUE(tabela.eof());
    EXPECT_EQ(tabela.recNo(), 0u);
    EXPECT_EQ(tabela.fieldText("DESCRICAO"), "");

    // The query stays in force across an order change; a bad one changes nothing.
    tabela.query("PRINCATIVO = 7");
    // The query survives setOrder: PRINCATIVO 7 under the code order gives records 7 (25), 1 (30)
    // and 5 (50), with record 4 hidden.
    tabela.setOrder(porCodigo);
    EXPECT_EQ(visao(tabela), (std::vector<uint32_t>{7, 1, 5}));
    // A type mismatch and an unknown field both throw, and the view keeps its three records.
    EXPECT_THROW(tabela.query("PRINCATIVO = 'X'"), xbase::ExpressionError);
    EXPECT_THROW(tabela.query("NAOEXISTE = 1"), xbase::ExpressionError);
    EXPECT_EQ(visao(tabela), (std::vector<uint32_t>{7, 1, 5}));
    // An empty query clears the filter, leaving the seven records that the order's condition
    // admits.
    tabela.query("");
    EXPECT_EQ(tabela.queryRecCount(), 7);

    // Seek within a query lands on a record of the view.
    tabela.query("PRINCATIVO = 12");
    tabela.setExact(false);
    tabela.setSoftSeek(true);
    // Record 7 has code 25 but is outside the query, so soft seek moves on to the next code in the
    // view, 70 on record 8, and reports no match.
    EXPECT_FALSE(tabela.seek("25"));
    EXPECT_EQ(tabela.recNo(), 8u);
}

TEST_F(TabelaTeste, LocateScansTheViewOrUsesTheKey) {
    tabela.setOrder(tabela.index({dir.file("d.ntx"), "DESCRICAO + APRESENT", kVisivel}));
    int barras = tabela.index({dir.file("b.ntx"), "CODBAR", kVisivel});
    tabela.goTo(1);
    // parcial accepts a field that begins with the value, and semCaixa ignores case; a whole match
    // ignores the field's trailing blanks, record 4 hidden by the condition is never found, and
    // leading zeros do not stop a numeric match.
    struct Caso {
        const char* campo;
        const char* valor;
        bool parcial, semCaixa;
        uint32_t registro;  // 0: not found, the cursor stays
    } casos[] = {
        {"DESCRICAO", "amp", true, true, 3},
        {"DESCRICAO", "BENZ", true, true, 8},
        {"DESCRICAO", "BENZ", true, false, 0},
        {"DESCRICAO", "AMPICILINA", false, false, 3},
        {"DESCRICAO", "AMPI", false, true, 0},
        {"DESCRICAO", "OCULTO", false, false, 0},
        {"CODBAR", "7890000000031", true, true, 6},
        {"CODBAR", "0007890000000031", false, true, 6},
        {"CODBAR", "7890000000032", true, true, 0},
    };
    // Each case starts on record 1; a miss must leave the cursor there.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + "=" + c.valor);
        tabela.goTo(1);
        bool achou = tabela.locate(c.campo, c.valor, {c.parcial, c.semCaixa});
        EXPECT_EQ(achou, c.registro != 0);
        EXPECT_EQ(tabela.recNo(), c.registro ? c.registro : 1u);
    }
    // With the order keyed on CODBAR the search still honours the condition, so record 4's barcode
    // is not found.
    tabela.setOrder(barras);
    EXPECT_TRUE(tabela.locate("CODBAR", "7891234567895", {true, true}));
    EXPECT_EQ(tabela.recNo(), 1u);
    EXPECT_FALSE(tabela.locate("CODBAR", "7890000000024", {true, true}));  // hidden by the condition
}

TEST_F(TabelaTeste, CopyFileWritesTheViewInOrderAndMaxReadsEveryRecord) {
    tabela.setOrder(tabela.index({dir.file("c.ntx"), "NR_PRODUTO", kVisivel}));
    tabela.query("PRINCATIVO = 12");
    // The copy holds the view in order: PRINCATIVO 12 under the code order gives records 2, 3, 8.
    tabela.copyFile(dir.file("COPIA.DBF"));
    Table copia(dir.file("COPIA.DBF"));
    ASSERT_EQ(copia.recCount(), 3u);
    EXPECT_EQ(copia.fields().size(), tabela.fields().size());
    std::vector<std::string> nomes;
    for (copia.first(); !copia.eof(); copia.next()) nomes.emplace_back(copia.fieldText("DESCRICAO"));
    EXPECT_EQ(nomes, (std::vector<std::string>{"**AMOXICILINA", "AMPICILINA", "benzetacil"}));
    // maxOf ignores both the query and the condition: STATUS 9 comes only from record 4, which
    // neither of them lets through.
    EXPECT_EQ(tabela.maxOf("NR_PRODUTO"), 70);
    EXPECT_EQ(tabela.maxOf("STATUS"), 9);
}

TEST_F(TabelaTeste, DamagedOrForeignIndexIsRefused) {
    // A file of 3000 'x' bytes is no index.
    std::ofstream(dir.file("lixo.ntx")) << std::string(3000, 'x');
    EXPECT_THROW(tabela.indexOpen(dir.file("lixo.ntx")), xbase::Error);
    EXPECT_THROW(tabela.indexOpen(dir.file("naoexiste.ntx")), xbase::Error);
    // An index whose key names a field this table lacks.
    TempDir outra;
    std::string outraTabela = outra.file("OUTRA.DBF");
    { xbase::DbfWriter w(outraTabela, {{"OUTROCAMPO", 'C', 5, 0}}); }
    Table t(outraTabela);
    // The key field OUTROCAMPO exists only in the other table.
    t.index({outra.file("o.ntx"), "OUTROCAMPO", ""});
    EXPECT_THROW(tabela.indexOpen(outra.file("o.ntx")), xbase::Error);
    EXPECT_THROW(tabela.index({dir.file("x.ntx"), "DESCRICAO +", ""}), xbase::ExpressionError);
    // None of the failed calls above added an order.
    EXPECT_EQ(tabela.orderCount(), 0);
}

// A catalogue copied over a shorter one keeps index files whose record numbers run past the table.
TEST_F(TabelaTeste, AnIndexOfALongerTableIsRefusedNamingItsFileAndTheOrderStays) {
    TempDir outra;
    // Five copies of record 1 appended to a separate copy give 13 records, five more than tabela's
    // 8, so its index holds record numbers up to 13.
    std::string longa = criarTabela(outra, "LONGA.DBF");
    {
        xbase::DbfFile arquivo(longa, xbase::DbfFile::Mode::ReadWrite);
        for (int i = 0; i < 5; ++i) arquivo.appendRecord(arquivo.record(1));
    }
    const std::string indice = outra.file("longa.ntx");
    Table(longa).index({indice, "NR_PRODUTO", ""});

    int porDescricao = tabela.index({dir.file("d.ntx"), "DESCRICAO", ""});
    tabela.setOrder(porDescricao);
    tabela.goTo(3);
    int alheia = tabela.indexOpen(indice);  // its header and tree are sound
    try {
        // Attaching refuses record numbers past the table's end; the message must name the index
        // file and say "fora da tabela".
        tabela.setOrder(alheia);
        ADD_FAILURE() << "attached an index that points past the table";
    } catch (const xbase::Error& e) {
        EXPECT_NE(std::string(e.what()).find(indice), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("fora da tabela"), std::string::npos) << e.what();
    }
    // After the failure the previous order, the cursor, seek and query all still work; STATUS 0
    // holds on every record but 4 under the unconditioned order, seven in all.
    EXPECT_EQ(tabela.indexOrd(), porDescricao);
    EXPECT_EQ(tabela.recNo(), 3u);
    EXPECT_TRUE(tabela.seek("DIP"));
    EXPECT_EQ(tabela.query("STATUS = 0"), 7);
}

// A 20-digit numeric field holds values no 64-bit integer does.
TEST(TabelaValores, IntegersOutOfRangeAreErrorsNamingFieldAndRecord) {
    TempDir dir;
    const std::string caminho = dir.file("GRANDE.DBF");
    {
        xbase::DbfWriter w(caminho, {{"EDICAO", 'N', 20, 0}});
        // Each literal fills the 20-character field: 338 padded on the left, twenty nines above
        // the largest 64-bit integer, and minus nineteen nines below the smallest.
        for (const char* valor : {"                 338", "99999999999999999999", "-9999999999999999999"}) {
            std::vector<uint8_t> rec = w.blankRecord();
            // Offset 1 skips the deletion flag byte.
            std::memcpy(rec.data() + 1, valor, 20);
            w.addRecord(rec.data());
        }
    }
    Table t(caminho);
    t.first();
    EXPECT_EQ(t.fieldInt("EDICAO"), 338);
    for (uint32_t recno : {2u, 3u}) {
        SCOPED_TRACE(recno);
        ASSERT_TRUE(t.goTo(recno));
        try {
            t.fieldInt("EDICAO");
            ADD_FAILURE() << "no error";
        } catch (const xbase::Error& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("EDICAO"), std::string::npos) << m;
            // The message must name the field, the record number and the file.
            EXPECT_NE(m.find("registro " + std::to_string(recno)), std::string::npos) << m;
            EXPECT_NE(m.find("GRANDE.DBF"), std::string::npos) << m;
        }
    }
    try {
        t.maxOf("EDICAO");
        ADD_FAILURE() << "no error";
    } catch (const xbase::Error& e) {
        // maxOf stops at the first value out of range, record 2.
        EXPECT_NE(std::string(e.what()).find("registro 2"), std::string::npos) << e.what();
    }
}

// Keys computed with /, * and unary minus keep their decimals and room for the sign, so the
// index walks them in the order of their values.
TEST(TabelaValores, ComputedNumericKeysSortByTheirValues) {
    TempDir dir;
    const std::string caminho = dir.file("NUMEROS.DBF");
    {
        xbase::DbfWriter w(caminho, {{"NR_PRODUTO", 'N', 6, 0}, {"QTD_FRAC", 'N', 8, 2}});
        // Sign room: "-NR_PRODUTO" on 999999 gives -999999, seven characters against the field's
        // six; decimals: QTD_FRAC * QTD_FRAC on 0.25 gives 0.0625, four places against the field's
        // two.
        const std::pair<double, double> valores[] = {{4, 0.5}, {5, 0.25}, {999999, 0.75}, {2, 0.3}, {3, 12.5}, {100000, 0.2}};
        for (const auto& [produto, fracao] : valores) {
            std::vector<uint8_t> rec = w.blankRecord();
            xbase::setNumber(rec.data(), w.fields()[0], produto);
            xbase::setNumber(rec.data(), w.fields()[1], fracao);
            w.addRecord(rec.data());
        }
    }
    for (const char* chave : {"-NR_PRODUTO / 4", "NR_PRODUTO / 3", "-NR_PRODUTO", "QTD_FRAC * QTD_FRAC", "-QTD_FRAC * 3"}) {
        SCOPED_TRACE(chave);
        // A fresh Table for each key, with n.ntx rebuilt under the same name.
        Table t(caminho);
        t.setOrder(t.index({dir.file("n.ntx"), chave, ""}));
        xbase::Expression valor(chave, t.fields());
        std::vector<double> emOrdem;
        // Evaluates the key expression itself on each record in view order, so the check is made
        // on values rather than on key text.
        for (uint32_t i = 0; i < t.viewSize(); ++i) emOrdem.push_back(valor.evalNumber(t.record(t.viewRecno(i)), t.viewRecno(i)));
        EXPECT_EQ(emOrdem.size(), 6u);
        EXPECT_TRUE(std::is_sorted(emOrdem.begin(), emOrdem.end())) << ::testing::PrintToString(emOrdem);
    }
}

// A filter or key typed or pasted by a user may be 100 KB: messages quote its beginning only.
TEST_F(TabelaTeste, HugeExpressionsAreQuotedShortInEveryMessage) {
    // longa grows past 100000 characters of repeated DESCRICAO, far more than any key holds.
    std::string longa = "DESCRICAO";
    while (longa.size() < 100000) longa += " + DESCRICAO";
    // A 100002-character quoted string: a character value where a condition is required.
    const std::string texto = "'" + std::string(100000, 'x') + "'";
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"query that is no condition", [&] { tabela.query(texto); }},
        {"index condition that is no condition", [&] { tabela.index({dir.file("x.ntx"), "DESCRICAO", texto}); }},
        {"index key too long", [&] { tabela.index({dir.file("x.ntx"), longa, ""}); }},
    };
    for (const auto& [oQue, fazer] : casos) {
        SCOPED_TRACE(oQue);
        try {
            fazer();
            ADD_FAILURE() << "no error";
        } catch (const xbase::Error& e) {
            // Every message must stay under 300 characters whatever the expression's length.
            EXPECT_LT(std::string(e.what()).size(), 300u) << std::string(e.what()).substr(0, 300);
        }
    }
}

TEST(TabelaGravacao, AppendAndRewriteUnderTheLock) {
    TempDir dir;
    std::string caminho = dir.file("CONFIG.DBF");
    { xbase::DbfWriter w(caminho, {{"ICMSGENER", 'N', 2, 0}, {"ICMSFARMA", 'N', 2, 0}, {"R", 'C', 30, 0}}); }
    {
        Table config(caminho, DbfFile::Mode::ReadWrite);
        EXPECT_EQ(config.recCount(), 0u);
        // appendBlank starts a record that accepts field values until post writes it; the cursor
        // stays on it, record 1.
        config.appendBlank();
        // -1 takes two characters, so it fits N(2).
        config.setFieldNumber("ICMSGENER", -1);
        config.setFieldNumber("ICMSFARMA", -1);
        config.post();
        EXPECT_EQ(config.recNo(), 1u);
        config.first();
        config.edit();
        config.setFieldNumber("ICMSGENER", 1);
        config.setFieldNumber("ICMSFARMA", 11);
        config.post();
        EXPECT_THROW(config.setFieldNumber("ICMSGENER", 100), xbase::Error);  // not in edit
    }
    // The block above has ended, closing the writing Table before this read-only one opens.
    Table leitura(caminho);
    ASSERT_EQ(leitura.recCount(), 1u);
    EXPECT_EQ(leitura.fieldInt("ICMSGENER"), 1);
    EXPECT_EQ(leitura.fieldInt("ICMSFARMA"), 11);
    EXPECT_THROW(leitura.edit(), xbase::Error);  // read-only

    Table config(caminho, DbfFile::Mode::ReadWrite);
    // 100 needs three characters, one more than N(2) holds.
    config.edit();
    EXPECT_THROW(config.setFieldNumber("ICMSGENER", 100), xbase::Error);  // does not fit N(2)
}
