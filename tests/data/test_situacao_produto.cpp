// How a product is shown, read once for the detail, the printed list and the calculator: its
// codes by value, its status in the edition on screen and on paper, and when a consumer price is
// withheld.
#include <gtest/gtest.h>

#include <cmath>

#include "data/SituacaoProduto.h"
#include "tests/support/TempDir.h"
#include "xbase/dbf_writer.h"
#include "xbase/table.h"

namespace {

// One record with the codes as texts, so that a blank and a one-character code can be written.
SituacaoProduto ler(const char* tabela, const char* tipo, const char* stregesi, int inclusao = 300,
                    int alteracao = 300) {
    TempDir dir;
    {
        xbase::DbfWriter w(dir.file("ZOVPRECO.DBF"), {{"TABELA", 'C', 1, 0},
                                                      {"TIPO", 'N', 1, 0},
                                                      {"STREGESI", 'N', 1, 0},
                                                      {"ED_INCLU", 'N', 4, 0},
                                                      {"EDICAO", 'N', 4, 0}});
        auto r = w.blankRecord();
        xbase::setText(r.data(), w.fields()[0], tabela);
        xbase::setText(r.data(), w.fields()[1], tipo);
        xbase::setText(r.data(), w.fields()[2], stregesi);
        xbase::setNumber(r.data(), w.fields()[3], inclusao);
        xbase::setNumber(r.data(), w.fields()[4], alteracao);
        w.addRecord(r.data());
    }
    xbase::Table t(dir.file("ZOVPRECO.DBF"));
    t.first();
    return situacaoProduto(t);
}

}  // namespace

TEST(SituacaoProduto, CodesReadByValueWithTheirCaptions) {
    const struct {
        const char *tabela, *tipo, *stregesi;
        const char *regime, *lista, *tipoMedicamento;
    } casos[] = {
        {"0", "0", "0", "MONITORADO", "POSITIVA", "SIMILAR"},
        {"1", "1", "1", "LIBERADO", "NEGATIVA", "REFERÊNCIA"},
        {"9", "2", "2", "", "NEUTRA", "GENÉRICO"},
        {"2", "3", "3", "", "", "SIMILAR"},
        {"", "", "", "", "", ""},  // a blank field is no code, not a zero
        {"X", "9", "4", "", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + "/" + c.tipo + "/" + c.stregesi);
        const SituacaoProduto s = ler(c.tabela, c.tipo, c.stregesi);
        EXPECT_EQ(textoRegime(s.regime), QString::fromUtf8(c.regime));
        EXPECT_EQ(textoLista(s.lista), QString::fromUtf8(c.lista));
        EXPECT_EQ(textoTipoMedicamento(s.tipo), QString::fromUtf8(c.tipoMedicamento));
    }
    EXPECT_TRUE(ler("0", "0", "1").referencia());
    // A code that is not a whole number belongs to no table.
    EXPECT_EQ(regimeDoCodigo(0.5), Regime::Outro);
    EXPECT_EQ(listaDoCodigo(-1), ListaCredito::Outra);
    EXPECT_EQ(tipoDoCodigo(std::nan("")), TipoMedicamento::Outro);
}

TEST(SituacaoProduto, StatusOnScreenAndOnPaper) {
    const int atual = 338;
    const struct {
        int inclusao, alteracao;
        StatusEdicao tela, papel;
    } casos[] = {
        {338, 338, StatusEdicao::Novo, StatusEdicao::Novo},
        {300, 338, StatusEdicao::Alterado, StatusEdicao::Alterado},
        {300, 320, StatusEdicao::NaoAlterado, StatusEdicao::NaoAlterado},
        {300, 300, StatusEdicao::NaoAlterado, StatusEdicao::NaoAlterado},
        // Entered now, but its price edition is another: new on screen, not altered on paper.
        {338, 320, StatusEdicao::Novo, StatusEdicao::NaoAlterado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.inclusao) + "/" + std::to_string(c.alteracao));
        const SituacaoProduto s = ler("0", "0", "0", c.inclusao, c.alteracao);
        EXPECT_EQ(s.status(atual), c.tela);
        EXPECT_EQ(s.statusImpresso(atual), c.papel);
    }
}

TEST(SituacaoProduto, WhenTheConsumerPriceIsWithheld) {
    const struct {
        const char *tabela, *tipo;
        double consumidor;
        bool mostra, listaOculta;
    } casos[] = {
        {"0", "1", 0, true, false},      // monitored on a list: even a zero price is shown
        {"0", "7", 35.39, false, true},  // monitored outside every list: withheld, list too
        {"1", "0", 0, false, false},     // free with no price
        {"1", "0", 0.004, false, false},  // rounds to 0,00
        {"1", "0", -0.004, false, false},
        {"1", "0", 0.005, true, false},
        {"9", "0", 0, false, false},  // hospital use: regime withheld, list kept
        {"9", "0", 12.5, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + "/" + c.tipo + " " + std::to_string(c.consumidor));
        const SituacaoProduto s = ler(c.tabela, c.tipo, "0");
        EXPECT_EQ(s.mostraConsumidor(c.consumidor), c.mostra);
        EXPECT_EQ(s.listaOculta(), c.listaOculta);
    }
}
