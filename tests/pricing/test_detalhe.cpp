/*
 * Checks the product detail computed from a single record, together with the money and number
 * texts it is built from. For each case, a one-record ZOVPRECO.DBF is written in its own temporary
 * directory, with the four price columns enciphered. The record is opened and passed to
 * calcularDetalhe with a twelve-rate edition and the two line options. A case lists only the slots
 * it cares about, and a null expectation is skipped. The later tests cover the unrounded fraction
 * text, the reference flag, the per-line option, and the errors raised for unreadable prices or
 * for an option the edition lacks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/Crypt.h"
#include "data/FormatoNumero.h"
#include "pricing/DetalheProduto.h"
#include "tests/support/TempDir.h"
#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"
#include "xbase/table.h"

namespace {

// The defaults describe an unchanged FARMA product: included in 300 and changed in 330, both
// before edition 338, with equal current and previous prices. Each case therefore moves only the
// fields it is about.
struct Produto {
    const char* descricao = "DIPIRONA";
    int stregesi = 0, edInclu = 300, edicao = 330, stEdAtual = 0, qtdFrac = 0, edAnt = 320, tabela = 0, tipo = 0;
    const char* custo = "10,00";
    const char* venda = "13,50";
    const char* antCusto = "10,00";
    const char* antVenda = "13,50";
};

// What the detail shows; fields left empty in a case are not checked.
struct Esperado {
    const char* linha = nullptr;
    const char* status = nullptr;
    const char* fabricante = nullptr;
    const char* fabricanteFracao = nullptr;
    const char* consumidor = nullptr;
    const char* consumidorFracao = nullptr;
    const char* antConsumidor = nullptr;
    const char* variacao = nullptr;
    const char* direcao = nullptr;
    const char* mesesEdicao = nullptr;
    const char* mesesAnterior = nullptr;
    const char* lista = nullptr;
    const char* regime = nullptr;
    int banner = -1;  // 0 none, 2 rise, 3 fall
};

struct Caso {
    const char* nome;
    Produto produto;
    Esperado esperado;
    int edicaoAtual = 338;
};

// Column order matters: f[0] is DESCRICAO, f[1] to f[8] take the numbers in the order of the array
// below, and f[9] to f[12] take the four price texts.
std::string criarTabela(const TempDir& dir, const Produto& p) {
    std::string caminho = dir.file("ZOVPRECO.DBF");
    xbase::DbfWriter w(caminho, {{"DESCRICAO", 'C', 50}, {"STREGESI", 'N', 1}, {"ED_INCLU", 'N', 4}, {"EDICAO", 'N', 4},
                                 {"STEDATUAL", 'N', 1}, {"QTD_FRAC", 'N', 4}, {"ED_ANT", 'N', 4}, {"TABELA", 'N', 1},
                                 {"TIPO", 'N', 1}, {"PRCF17", 'C', 40}, {"PRC17", 'C', 40}, {"PRCF17ANT", 'C', 40},
                                 {"PRC17ANT", 'C', 40}});
    auto r = w.blankRecord();
    const auto& f = w.fields();
    xbase::setText(r.data(), f[0], p.descricao);
    const int numeros[] = {p.stregesi, p.edInclu, p.edicao, p.stEdAtual, p.qtdFrac, p.edAnt, p.tabela, p.tipo};
    for (int i = 0; i < 8; ++i) xbase::setNumber(r.data(), f[i + 1], numeros[i]);
    const char* precos[] = {p.custo, p.venda, p.antCusto, p.antVenda};
    // Each price column is enciphered with its own offset (0, 40, 80 and 120), and the detail is
    // expected to read all four.
    for (int i = 0; i < 4; ++i) xbase::setText(r.data(), f[9 + i], cifrarComDeslocamento(precos[i], uint8_t(40 * i)));
    w.addRecord(r.data());
    w.finish();
    return caminho;
}

ValoresEdicao edicao(int numero) {
    // Twelve rates; option 1 names the "17" entry, the only rate whose price columns the table
    // above has.
    return {numero, "DEZEMBRO/2026", QString("12,17,175,18,19,195,20,205,21,22,225,23").split(',')};
}

// The table and its directory exist only for this call; the returned detail is a value used after
// both are gone.
DetalheProduto detalhe(const Produto& p, int edicaoAtual = 338, int opcaoGenerico = 1, int opcaoFarma = 1) {
    TempDir dir;
    xbase::Table t(criarTabela(dir, p));
    t.first();
    return calcularDetalhe(t, edicao(edicaoAtual), opcaoGenerico, opcaoFarma);
}

// A null expectation skips the slot; the slot name marks which one failed.
void conferir(const char* esperado, const QString& obtido, const char* slot) {
    if (esperado) {
        EXPECT_EQ(obtido.toStdString(), esperado) << slot;
    }
}

}  // namespace

TEST(Detalhe, CasesOfTheDetail) {
    // Worked: 25,6 and 35,39 over 20 fractions give 1,28 and 1,7695, shown as 1,77. Months count
    // back from the current edition: against 338, the defaults' 330 and 320 give 8 and 18. In the
    // history cases, 118 less 112 and 100 give 6 and 18, and 10,50 against 10,00 is a 5,00 rise.
    // Only a description starting with "**" is generic; a leading blank or a lone asterisk stays
    // FARMA.
    const Caso casos[] = {
        {"worked example", {.qtdFrac = 20, .custo = "25,6", .venda = "35,39"},
         {.linha = "LINHA: FARMA", .fabricante = "25,60", .fabricanteFracao = "1,28", .consumidor = "35,39",
          .consumidorFracao = "1,77"}},
        {"** alone makes the generic line", {.descricao = "**"}, {.linha = "MEDICAMENTO GENÉRICO"}},
        {"one asterisk or a blank first is FARMA", {.descricao = " **DIPIRONA", .stregesi = 2}, {.linha = "LINHA: FARMA"}},
        {"*X is FARMA", {.descricao = "*DIPIRONA"}, {.linha = "LINHA: FARMA"}},
        {"fraction of 10,00 by 3", {.qtdFrac = 3}, {.fabricante = "10,00", .fabricanteFracao = "3,33"}},
        {"a tiny fraction price still reads", {.qtdFrac = 200, .custo = "0,01", .venda = "0,02"},
         {.fabricante = "0,01", .fabricanteFracao = "0,00", .consumidorFracao = "0,00"}},
        {"thousands", {.custo = "1234,5"}, {.fabricante = "1.234,50"}},
        {"no fractions keep 0,00", {.qtdFrac = -2}, {.fabricanteFracao = "0,00", .consumidorFracao = "0,00"}},
        {"new wins over altered", {.edInclu = 338, .edicao = 338, .edAnt = 0},
         {.status = "** NOVO **", .mesesAnterior = "(** PRODUTO NOVO **)"}},
        {"altered", {.edicao = 338}, {.status = ">> ALTERADO <<"}},
        {"unchanged", {}, {.status = "NÃO ALTERADO"}},
        {"rise banner with an unchanged price", {.stEdAtual = 2},
         {.variacao = "0,00", .direcao = "", .banner = 2}},
        {"fall banner", {.stEdAtual = 3}, {.banner = 3}},
        {"free price without consumer price", {.tabela = 1, .venda = "0,00", .antVenda = "12,00"},
         {.fabricante = "10,00", .consumidor = " - ", .consumidorFracao = " - ", .antConsumidor = " - ",
          .regime = "LIBERADO"}},
        {"monitored, unknown list", {.tipo = 7, .venda = "35,39"},
         {.consumidor = " - ", .antConsumidor = " - ", .lista = " - ", .regime = "MONITORADO"}},
        {"free, unknown list", {.tabela = 1, .tipo = 7}, {.consumidor = "13,50", .lista = ""}},
        {"monitored, negative list, zero consumer price", {.tipo = 1, .venda = "0,00"},
         {.consumidor = "0,00", .lista = "NEGATIVA"}},
        {"other regime", {.tabela = 5, .tipo = 2}, {.lista = "NEUTRA", .regime = " - "}},
        {"no previous edition", {.edAnt = 0, .antCusto = "8,00"},
         {.variacao = "0,00", .direcao = "", .mesesEdicao = "", .mesesAnterior = ""}},
        {"previous price 0", {.antCusto = "0,00"}, {.variacao = "0,00", .mesesEdicao = "", .mesesAnterior = ""}},
        {"equal prices", {}, {.variacao = "0,00", .direcao = "", .mesesEdicao = "(há 8 mês/meses)",
                              .mesesAnterior = "(há 18 mês/meses)"}},
        {"new product with a previous price shows the months", {.edInclu = 338, .antCusto = "9,00"},
         {.status = "** NOVO **", .mesesAnterior = "(há 18 mês/meses)"}},
        {"consumer price alone changed", {.antVenda = "20,00"}, {.variacao = "0,00", .direcao = ""}},
        {"history: rise", {.edicao = 112, .edAnt = 100, .custo = "10,50"},
         {.variacao = "5,00", .direcao = "(** AUMENTO **)", .mesesEdicao = "(há 6 mês/meses)",
          .mesesAnterior = "(há 18 mês/meses)"}, 118},
        {"history: fall", {.edicao = 112, .edAnt = 100, .custo = "9,50"},
         {.variacao = "-5,00", .direcao = "(** REDUÇÃO **)"}, 118},
    };
    // The cases also show these rules. The banners follow STEDATUAL even when the price is
    // unchanged. The variation compares manufacturer prices only, and is 0,00 with no previous
    // edition or a previous price of 0. The consumer price shows " - " when zero under LIBERADO,
    // and always under MONITORADO with an unknown list, but stays 0,00 under a negative list.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DetalheProduto d = detalhe(c.produto, c.edicaoAtual);
        const Esperado& e = c.esperado;
        conferir(e.linha, d.textoLinha, "linha");
        conferir(e.status, d.textoStatus, "status");
        conferir(e.fabricante, d.fabricante, "fabricante");
        conferir(e.fabricanteFracao, d.fabricanteFracao, "fabricante fração");
        conferir(e.consumidor, d.consumidor, "consumidor");
        conferir(e.consumidorFracao, d.consumidorFracao, "consumidor fração");
        conferir(e.antConsumidor, d.antConsumidor, "consumidor anterior");
        conferir(e.variacao, d.variacao, "variação");
        conferir(e.direcao, d.direcaoVariacao, "direção");
        conferir(e.mesesEdicao, d.mesesEdicao, "meses edição");
        conferir(e.mesesAnterior, d.mesesEdicaoAnterior, "meses anterior");
        conferir(e.lista, d.lista, "lista");
        conferir(e.regime, d.regime, "regime");
        // A banner of -1 leaves both flags unchecked; otherwise at most one of them is set.
        if (e.banner >= 0) {
            EXPECT_EQ(d.aumento, e.banner == 2);
            EXPECT_EQ(d.reducao, e.banner == 3);
        }
    }
}

TEST(Detalhe, StateTextsAndTheLineChoosesTheRate) {
    DetalheProduto d = detalhe({.qtdFrac = 3});
    // The fraction is kept unrounded, in the same text textoNumero gives for 10 / 3.
    EXPECT_EQ(d.PrecoCustoFracaoUnCrip, "3,33333333333333");
    EXPECT_EQ(d.textoIcms, "17 %");
    EXPECT_FALSE(d.referencia);
    // STREGESI 1 sets the reference flag.
    EXPECT_TRUE(detalhe({.stregesi = 1}).referencia);
    // The generic line reads its own option; only rate 17 has fields in this table.
    EXPECT_EQ(detalhe({.descricao = "**DIPIRONA"}, 338, 1, 7).textoIcms, "17 %");
    // Generic option 7 names a rate with no price columns in this table, so the read throws.
    EXPECT_THROW(detalhe({.descricao = "**DIPIRONA"}, 338, 7, 1), std::exception);
}

TEST(Detalhe, PricesThatCannotBeShownAreReported) {
    try {
        // An enciphered "abc" in PRC17 cannot be read as a number; the error names the column.
        detalhe({.venda = "abc"});
        FAIL();
    } catch (const ErroPreco& e) {
        EXPECT_NE(std::string(e.what()).find("PRC17"), std::string::npos) << e.what();
    }
    TempDir dir;
    xbase::Table t(criarTabela(dir, {}));
    t.first();
    ValoresEdicao curta{338, "X", {"12", "17"}};
    try {
        // Option 5 lies beyond this two-entry list, yet the message names it as 19,5%. So the
        // option's rate name does not come from the edition's list.
        calcularDetalhe(t, curta, 5, 5);
        FAIL();
    } catch (const ErroPreco& e) {
        EXPECT_NE(std::string(e.what()).find("19,5%"), std::string::npos) << e.what();
    }
    // Negative options are refused with the same error type.
    EXPECT_THROW(calcularDetalhe(t, curta, -1, -1), ErroPreco);
}

TEST(FormatoNumero, MoneyAndNumbers) {
    // 2.675, held in binary just below its decimal value, still rounds up to 2,68. 999.995 carries
    // into a new thousands group. Small negatives round to 0,00 with no minus sign.
    const std::pair<double, const char*> moeda[] = {
        {1234.5, "1.234,50"}, {1.7695, "1,77"}, {2.675, "2,68"}, {-0.001, "0,00"}, {-0.004999, "0,00"},
        {0, "0,00"},          {-5, "-5,00"},    {1234567.891, "1.234.567,89"}, {999.995, "1.000,00"}, {0.5, "0,50"},
    };
    for (auto [valor, texto] : moeda) EXPECT_EQ(formatarMoeda(valor).toStdString(), texto) << valor;

    // A whole number gets no decimal comma, and a fraction keeps its digits rather than being
    // rounded to cents.
    EXPECT_EQ(textoNumero(10.0 / 3), "3,33333333333333");
    EXPECT_EQ(textoNumero(1.28), "1,28");
    EXPECT_EQ(textoNumero(5), "5");
    // Written out in full whatever the size, and read back as the same number.
    const std::pair<double, const char*> porExtenso[] = {
        {0.01 / 200, "0,00005"}, {1e-20, "0,00000000000000000001"}, {-2.5e-7, "-0,00000025"},
        {1e20, "100000000000000000000"}, {123456789.125, "123456789,125"}, {-0.0, "0"}, {0, "0"}};
    // Each text must read back within a relative 1e-14. For zero the tolerance is zero, so 0 and
    // -0.0 must read back exactly.
    for (auto [valor, texto] : porExtenso) {
        EXPECT_EQ(textoNumero(valor).toStdString(), texto) << valor;
        EXPECT_NEAR(lerNumero(textoNumero(valor)), valor, std::abs(valor) * 1e-14) << valor;
    }
    EXPECT_THROW(textoNumero(std::numeric_limits<double>::infinity()), std::runtime_error);

    EXPECT_DOUBLE_EQ(lerNumero("12,34"), 12.34);
    EXPECT_DOUBLE_EQ(lerNumero(" 338 "), 338);
    EXPECT_DOUBLE_EQ(lerNumero("-0,5"), -0.5);
    // Thousands dots, a trailing comma, trailing letters and exponents are refused rather than
    // read in part.
    for (const char* ruim : {"", "abc", "1.234,50", "12,", ",5x", "1e5"}) EXPECT_THROW(lerNumero(ruim), std::runtime_error) << ruim;
}
