/*
 * Tests the catalogue generator against the tables the program reads. A suite fixture generates
 * one catalogue of 300 products for edition 338 once, into a folder that does not exist yet inside
 * a temporary directory. Each test reads that folder through Tabela, a read-only wrapper that
 * finds fields by name and deciphers enciphered text with Crypt("D", ...). The checks cover the
 * file set and field layouts, the deciphered edition and configuration records, and each product's
 * prices, editions, barcodes and lookup codes. They also cover byte-for-byte repeatability,
 * refusal of out-of-range options and a first edition. All fixture tests share the generated
 * folder, so none of them may write to it.
 */
#include "tools/GeradorCatalogo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/Crypt.h"
#include "tests/support/TempDir.h"
#include "xbase/dbf.h"
#include "xbase/field.h"

namespace {

// Product count and edition used by the fixture and by MesmaSementeMesmosBytes; ProdutosCoerentes
// also requires that no product's EDICAO exceeds kEdicao and that the highest equals it.
constexpr int kProdutos = 300;
constexpr int kEdicao = 338;
// Every file a generated catalogue must contain: TabelasECamposQueOProgramaLe checks that each
// exists, and MesmaSementeMesmosBytes compares each one byte for byte.
const char* const kArquivos[] = {"ZOVPRECO.DBF", "PRATV.DBF", "Labor.DBF", "C.ARQ", "CONFIG.DBF", "CP.DBF", "CPT.DBF"};

// One table opened read-only, with field access by name.
class Tabela {
public:
    explicit Tabela(const std::filesystem::path& p) : dbf_(p.string()) {}
    // Records are 1-based here: every loop in these tests runs r from 1 to registros() inclusive.
    uint32_t registros() const { return dbf_.recordCount(); }
    bool tem(const char* campo) const { return dbf_.fieldIndex(campo) >= 0; }
    // Throws runtime_error on an unknown name, so a missing field fails the test with its name
    // instead of indexing fields() with -1; tem() is the check that does not throw.
    const xbase::FieldDef& campo(const std::string& nome) const {
        int i = dbf_.fieldIndex(nome);
        if (i < 0) throw std::runtime_error("sem o campo " + nome);
        return dbf_.fields()[size_t(i)];
    }
    std::string texto(uint32_t r, const std::string& c) const {
        return std::string(xbase::trimmedText(dbf_.record(r), campo(c)));
    }
    double numero(uint32_t r, const std::string& c) const { return xbase::numberValue(dbf_.record(r), campo(c)); }
    // Truncates the field's number toward zero with static_cast, e.g. 12.9 gives 12; codes,
    // classes and editions are all compared through this.
    long long inteiro(uint32_t r, const std::string& c) const { return static_cast<long long>(numero(r, c)); }
    // Trims the stored text first and deciphers the result with mode "D", so padding blanks never
    // reach Crypt.
    std::string decifrado(uint32_t r, const std::string& c) const { return Crypt("D", texto(r, c)); }

private:
    xbase::DbfFile dbf_;
};

// Accepts only digits, a comma and exactly two decimals: "37,48" gives 37.48, while "12,3",
// "1.234,56" and an empty text throw. A zero price must therefore be stored as "0,00".
double valorPreco(const std::string& texto) {
    static const std::regex formato(R"(\d+,\d\d)");
    if (!std::regex_match(texto, formato)) throw std::runtime_error("preço mal formado: '" + texto + "'");
    std::string ponto = texto;
    // The comma becomes a point because std::stod reads the decimal point of the C locale.
    ponto[ponto.find(',')] = '.';
    return std::stod(ponto);
}

// Accepts only 13-digit codes starting with 789 whose last digit is the check digit. The first 12
// digits are weighted 1, 3, 1, 3 and summed: for 7891106000956 the sum is 74, so the check digit
// is (10 - 4) % 10 = 6, which matches.
bool eanValido(long long codigo) {
    std::string d = std::to_string(codigo);
    if (d.size() != 13 || d.compare(0, 3, "789") != 0) return false;
    int soma = 0;
    for (int i = 0; i < 12; ++i) soma += (d[size_t(i)] - '0') * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a sum ending in 0 into check digit 0 instead of 10.
    return (10 - soma % 10) % 10 == d[12] - '0';
}

// Whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string conteudo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GeradorCatalogo : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every TEST_F reads the same generated catalogue.
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        // The fourth option, 7, is the one MesmaSementeMesmosBytes reruns with 8 to expect a
        // different product table.
        gerarCatalogo({pasta().string(), kProdutos, kEdicao, 7});
    }
    // The TempDir held in the raw static dir_ is created in SetUpTestSuite and deleted only here,
    // after the suite's last test.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // A folder that does not exist yet: the generator creates it.
    static std::filesystem::path pasta() { return dir_->path() / "revista" / "338"; }
    // Opens a fresh read-only Tabela on each call and returns it by value.
    static Tabela tabela(const char* nome) { return Tabela(pasta() / nome); }

    static TempDir* dir_;
};
TempDir* GeradorCatalogo::dir_ = nullptr;

TEST_F(GeradorCatalogo, TabelasECamposQueOProgramaLe) {
    for (const char* nome : kArquivos) EXPECT_TRUE(std::filesystem::exists(pasta() / nome)) << nome;

    const std::vector<std::string> camposProduto = {
        "NR_PRODUTO", "DESCRICAO", "APRESENT", "NOMELAB", "NR_LABOR", "PRINCATIVO", "PRINATVNOM", "CODBAR",
        "CODBAR2",    "CODBAR3",   "CODBAR4",  "CODBAR5", "TABELA",   "TIPO",       "QTD_FRAC",   "STREGESI",
        "STEDATUAL",  "ED_INCLU",  "EDICAO",   "ED_ANT",  "STATUS",   "DATA_VIG",   "NCMC"};
    const std::vector<std::string> camposCalculadora = {"TIPO_MED",  "PRECOFAB", "PRECOPMC", "PRECOUNIT",
                                                        "QTDE",      "SUBTOTAL", "DESCONTO", "DESCVALOR",
                                                        "ACRESCIMO", "TOTAL",    "MON_LIB",  "LISTA_PNI"};
    // CP must hold every product field and every price field of ZOVPRECO.DBF, plus calculator
    // fields that ZOVPRECO.DBF must not have.
    Tabela produtos = tabela("ZOVPRECO.DBF"), cp = tabela("CP.DBF"), cpt = tabela("CPT.DBF");
    EXPECT_EQ(produtos.registros(), uint32_t(kProdutos));
    for (const std::string& c : camposProduto) {
        EXPECT_TRUE(produtos.tem(c.c_str())) << c;
        EXPECT_TRUE(cp.tem(c.c_str())) << c;
    }
    // For each code s in kCodigosIcms, four character fields of width 40 exist in the product
    // table and in CP; for a code "18" they are PRCF18, PRC18, PRCF18ANT and PRC18ANT.
    for (const char* s : kCodigosIcms) {
        for (const std::string& c : {"PRCF" + std::string(s), "PRC" + std::string(s), "PRCF" + std::string(s) + "ANT",
                                     "PRC" + std::string(s) + "ANT"}) {
            EXPECT_EQ(produtos.campo(c).type, 'C') << c;
            EXPECT_EQ(produtos.campo(c).width, 40) << c;
            EXPECT_TRUE(cp.tem(c.c_str())) << c;
        }
    }
    EXPECT_EQ(produtos.campo("DESCRICAO").width, 50);
    EXPECT_EQ(produtos.campo("APRESENT").width, 15);
    EXPECT_EQ(produtos.campo("NOMELAB").width, 10);
    EXPECT_EQ(produtos.campo("NR_PRODUTO").width, 6);
    EXPECT_EQ(produtos.campo("PRINCATIVO").width, 5);
    EXPECT_EQ(produtos.campo("NR_LABOR").width, 10);
    for (const std::string& c : camposCalculadora) {
        EXPECT_TRUE(cp.tem(c.c_str())) << c;
        EXPECT_FALSE(produtos.tem(c.c_str())) << c;
    }
    // CP and CPT are generated empty; only their layouts are checked.
    EXPECT_EQ(cp.registros(), 0u);
    EXPECT_EQ(cpt.registros(), 0u);
    for (const char* c : {"SUBTOTAL", "DESCONTO", "TOTAL"}) EXPECT_TRUE(cpt.tem(c)) << c;

    Tabela pratv = tabela("PRATV.DBF"), labor = tabela("Labor.DBF");
    for (const char* c : {"LINHA", "CODPRINATV", "NOMPRINATV", "NOMEIMPRES"}) EXPECT_TRUE(pratv.tem(c)) << c;
    EXPECT_EQ(pratv.campo("NOMPRINATV").width, 100);
    for (const char* c : {"NR_LABOR", "NOME", "EDICAO"}) EXPECT_TRUE(labor.tem(c)) << c;
    EXPECT_GT(pratv.registros(), 100u);
    EXPECT_GT(labor.registros(), 50u);
}

TEST_F(GeradorCatalogo, EdicaoEConfiguracaoDecifram) {
    Tabela c = tabela("C.ARQ");
    // ASSERT stops the test when C.ARQ is empty, before record 1 is read.
    ASSERT_GE(c.registros(), 1u);
    EXPECT_EQ(c.decifrado(1, "EDN"), "338");
    EXPECT_EQ(c.decifrado(1, "EDM"), "DEZEMBRO/2026");
    // LI lists the twelve rates in the catalogue's order with the decimal comma dropped, so 17,5 %
    // appears as 175.
    EXPECT_EQ(c.decifrado(1, "LI"), "12,17,175,18,19,195,20,205,21,22,225,23");

    Tabela config = tabela("CONFIG.DBF");
    ASSERT_EQ(config.registros(), 1u);
    EXPECT_EQ(config.inteiro(1, "ICMSGENER"), -1);
    EXPECT_EQ(config.inteiro(1, "ICMSFARMA"), -1);
    // Each of these enciphered settings must decipher to a non-empty text. CN must decipher to
    // exactly 14 digits, and CP is stored as plain text and left blank.
    for (const char* campo : {"R", "F", "I", "E", "CI", "CE", "T"}) EXPECT_FALSE(config.decifrado(1, campo).empty()) << campo;
    EXPECT_TRUE(std::regex_match(config.decifrado(1, "CN"), std::regex(R"(\d{14})")));
    EXPECT_EQ(config.texto(1, "CP"), "");
}

TEST_F(GeradorCatalogo, ProdutosCoerentes) {
    Tabela produtos = tabela("ZOVPRECO.DBF"), pratv = tabela("PRATV.DBF"), labor = tabela("Labor.DBF");
    std::map<long long, std::string> principios, laboratorios;
    // Ingredient names are cut to their first 50 characters, so a product's PRINATVNOM must equal
    // the start of the 100-wide lookup name.
    for (uint32_t r = 1; r <= pratv.registros(); ++r)
        principios[pratv.inteiro(r, "CODPRINATV")] = pratv.texto(r, "NOMPRINATV").substr(0, 50);
    for (uint32_t r = 1; r <= labor.registros(); ++r) laboratorios[labor.inteiro(r, "NR_LABOR")] = labor.texto(r, "NOME");

    std::set<long long> numeros, barras;
    std::map<long long, int> familia;
    long long maiorEdicao = 0;
    int genericosAsteriscos = 0, referencias = 0, similares = 0, novos = 0, alterados = 0, retirados = 0,
        semDescricao = 0, variasBarras = 0, fracionados = 0, liberados = 0, semAnterior = 0,
        aumentos = 0, reducoes = 0, semPrincipio = 0;
    for (uint32_t r = 1; r <= produtos.registros(); ++r) {
        SCOPED_TRACE("registro " + std::to_string(r));
        // NR_PRODUTO must be unique: insert returns false on a repeated number.
        EXPECT_TRUE(numeros.insert(produtos.inteiro(r, "NR_PRODUTO")).second);
        const std::string descricao = produtos.texto(r, "DESCRICAO");
        const long long classe = produtos.inteiro(r, "STREGESI"), inclusao = produtos.inteiro(r, "ED_INCLU"),
                        edicao = produtos.inteiro(r, "EDICAO"), anterior = produtos.inteiro(r, "ED_ANT"),
                        tabelaPreco = produtos.inteiro(r, "TABELA"), variacao = produtos.inteiro(r, "STEDATUAL");
        EXPECT_FALSE(produtos.texto(r, "APRESENT").empty());
        // A description starting with "**" is allowed only with STREGESI 2.
        EXPECT_TRUE(descricao.substr(0, 2) != "**" || classe == 2) << descricao;

        // Prices: every field a number with a comma, each rate from the same price before tax,
        // consumer prices following factory prices, previous prices only with a previous edition.
        double pf[12], pmc[12], pfAnt[12], pmcAnt[12];
        for (size_t i = 0; i < 12; ++i) {
            const std::string s = kCodigosIcms[i];
            pf[i] = valorPreco(produtos.decifrado(r, "PRCF" + s));
            pmc[i] = valorPreco(produtos.decifrado(r, "PRC" + s));
            pfAnt[i] = valorPreco(produtos.decifrado(r, "PRCF" + s + "ANT"));
            pmcAnt[i] = valorPreco(produtos.decifrado(r, "PRC" + s + "ANT"));
            // Each rate's price, net of that rate, must equal the first rate's net price within
            // 0.011, so rounding to cents passes. At rates 12 % and 18 %, a price of 100,00 nets
            // 88,00, so the 18 % price must be 107,32. All four series are checked, and zero
            // prices pass trivially.
            for (const double* serie : {pf, pmc, pfAnt, pmcAnt})
                EXPECT_NEAR(serie[i] * (1 - kAliquotasIcms[i] / 100), serie[0] * (1 - kAliquotasIcms[0] / 100), 0.011) << s;
        }
        EXPECT_GT(pf[0], 0);
        if (pmc[0] > 0) {
            // The consumer price lies 32 % to 39 % above the factory price, e.g. 37,48 allows
            // 49,47 to 52,10.
            EXPECT_GE(pmc[0] / pf[0], 1.32);
            EXPECT_LE(pmc[0] / pf[0], 1.39);
        } else {
            EXPECT_EQ(tabelaPreco, 1) << "only free prices go without a consumer price";
        }
        // A previous factory price exists exactly when ED_ANT is set; a previous consumer price
        // also needs a current consumer price.
        EXPECT_EQ(anterior > 0, pfAnt[0] > 0);
        EXPECT_EQ(anterior > 0 && pmc[0] > 0, pmcAnt[0] > 0);
        // A factory price that moved in the current edition must carry STEDATUAL 2 or 3. Those
        // marks are allowed only in the current edition: 2 for a rise and 3 for a fall of the
        // factory price.
        if (edicao == kEdicao && anterior > 0 && pf[0] != pfAnt[0]) {
            EXPECT_TRUE(variacao == 2 || variacao == 3);
        }
        if (variacao == 2 || variacao == 3) {
            EXPECT_EQ(edicao, kEdicao);
            EXPECT_EQ(variacao == 2, pf[0] > pfAnt[0]);
            EXPECT_EQ(variacao == 3, pf[0] < pfAnt[0]);
        }

        // Editions.
        EXPECT_LE(inclusao, edicao);
        EXPECT_LE(edicao, kEdicao);
        // ED_ANT is either 0 or lies in the range from ED_INCLU up to, but not including, EDICAO.
        EXPECT_TRUE(anterior == 0 || (anterior >= inclusao && anterior < edicao));
        maiorEdicao = std::max(maiorEdicao, edicao);

        // Barcodes: valid EAN-13, unique, filled from the first slot on.
        int preenchidos = 0;
        // lacuna records an empty slot, so a filled slot after it fails (CODBAR filled, CODBAR2
        // zero, CODBAR3 filled). barras spans all products, so a code may appear only once in the
        // whole table.
        bool lacuna = false;
        for (const char* c : {"CODBAR", "CODBAR2", "CODBAR3", "CODBAR4", "CODBAR5"}) {
            long long codigo = produtos.inteiro(r, c);
            if (codigo == 0) {
                lacuna = true;
                continue;
            }
            EXPECT_FALSE(lacuna) << c;
            EXPECT_TRUE(eanValido(codigo)) << codigo;
            EXPECT_TRUE(barras.insert(codigo).second) << codigo;
            ++preenchidos;
        }
        EXPECT_GE(preenchidos, 1);

        // Codes resolve to the lookup tables with the same names.
        const long long principio = produtos.inteiro(r, "PRINCATIVO");
        if (principio == 0) {
            EXPECT_EQ(produtos.texto(r, "PRINATVNOM"), "");
            ++semPrincipio;
        } else {
            // ASSERT, because principios[principio] on the next line would otherwise insert an
            // empty name for an unknown code.
            ASSERT_TRUE(principios.count(principio)) << principio;
            EXPECT_EQ(produtos.texto(r, "PRINATVNOM"), principios[principio]);
            ++familia[principio];
        }
        const long long lab = produtos.inteiro(r, "NR_LABOR");
        // Every product, even one without an ingredient, must name a laboratory present in
        // Labor.DBF.
        ASSERT_TRUE(laboratorios.count(lab)) << lab;
        EXPECT_EQ(produtos.texto(r, "NOMELAB"), laboratorios[lab]);

        // Each counter counts one kind of product that the generated catalogue must contain at
        // least once; classes 0 and 3 together count as similar.
        genericosAsteriscos += descricao.substr(0, 2) == "**";
        referencias += classe == 1;
        similares += classe == 0 || classe == 3;
        novos += inclusao == kEdicao;
        alterados += edicao == kEdicao && inclusao < kEdicao;
        retirados += produtos.inteiro(r, "STATUS") == 9;
        semDescricao += descricao.empty();
        variasBarras += preenchidos > 1;
        fracionados += produtos.inteiro(r, "QTD_FRAC") > 0;
        liberados += tabelaPreco == 1;
        semAnterior += anterior == 0;
        aumentos += variacao == 2;
        reducoes += variacao == 3;
    }
    EXPECT_EQ(maiorEdicao, kEdicao);
    for (int contagem : {genericosAsteriscos, referencias, similares, novos, alterados, retirados, semDescricao,
                         variasBarras, fracionados, liberados, semAnterior, aumentos, reducoes, semPrincipio})
        EXPECT_GT(contagem, 0);
    // Withdrawn products, blank descriptions and products without an ingredient together stay
    // under a tenth: fewer than 30 of 300.
    EXPECT_LT(retirados + semDescricao + semPrincipio, kProdutos / 10);
    int familiasGrandes = 0;
    // familia counts products per ingredient code; at least five ingredients must have five or
    // more products each.
    for (const auto& [codigo, membros] : familia) familiasGrandes += membros >= 5;
    EXPECT_GE(familiasGrandes, 5) << "ingredient families should have several members";
}

TEST_F(GeradorCatalogo, MesmaSementeMesmosBytes) {
    // A second catalogue with the same options in another folder, and a third with the fourth
    // option changed from 7 to 8.
    TempDir outro;
    gerarCatalogo({outro.file("igual"), kProdutos, kEdicao, 7});
    gerarCatalogo({outro.file("diferente"), kProdutos, kEdicao, 8});
    for (const char* nome : kArquivos) {
        SCOPED_TRACE(nome);
        std::string a = conteudo(pasta() / nome), b = conteudo(outro.path() / "igual" / nome);
        // Equal sizes are asserted before the byte comparison, and more than 4 bytes so the
        // substr(4) below has content.
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 4u);
        // Bytes 1-3 hold the date of the last update.
        EXPECT_EQ(a.substr(0, 1) + a.substr(4), b.substr(0, 1) + b.substr(4));
    }
    // With the other option, the product table must differ somewhere past the date bytes.
    EXPECT_NE(conteudo(pasta() / "ZOVPRECO.DBF").substr(4), conteudo(outro.path() / "diferente" / "ZOVPRECO.DBF").substr(4));
}

TEST(GeradorCatalogoOpcoes, ValoresForaDaFaixaSaoRecusados) {
    TempDir dir;
    // Zero products, edition 0 and an empty folder each throw runtime_error.
    EXPECT_THROW(gerarCatalogo({dir.file("a"), 0, 338, 1}), std::runtime_error);
    EXPECT_THROW(gerarCatalogo({dir.file("a"), 10, 0, 1}), std::runtime_error);
    EXPECT_THROW(gerarCatalogo({"", 10, 338, 1}), std::runtime_error);
    // No refused call may leave the folder behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
}

TEST(GeradorCatalogoOpcoes, PrimeiraEdicaoTemSoProdutosNovos) {
    TempDir dir;
    // A small catalogue of 40 products for edition 1, written straight into the temporary
    // directory.
    gerarCatalogo({dir.path().string(), 40, 1, 3});
    Tabela produtos(dir.path() / "ZOVPRECO.DBF");
    ASSERT_EQ(produtos.registros(), 40u);
    for (uint32_t r = 1; r <= produtos.registros(); ++r) {
        EXPECT_EQ(produtos.inteiro(r, "ED_INCLU"), 1);
        EXPECT_EQ(produtos.inteiro(r, "EDICAO"), 1);
        EXPECT_EQ(produtos.inteiro(r, "ED_ANT"), 0);
    }
    // The month label follows from the edition number alone, as checked for edition 338 in
    // EdicaoEConfiguracaoDecifram.
    EXPECT_EQ(Tabela(dir.path() / "C.ARQ").decifrado(1, "EDM"), "NOVEMBRO/1998");
}

}  // namespace
