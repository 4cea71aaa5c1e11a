// A product's prices at the pharmacy's rates: the one operation behind the detail, the printed
// list and the calculator.
#include <gtest/gtest.h>

#include <functional>

#include "data/Crypt.h"
#include "data/PrecosProduto.h"
#include "tests/support/TempDir.h"
#include "xbase/dbf_writer.h"
#include "xbase/table.h"

namespace {

// One product with prices under the rate codes 12 and 17, each field told apart by its value.
struct Produto {
    // A leading "**" puts the product in the GENÉRICO line, as the cases below show; a blank
    // before the asterisks does not.
    const char* descricao;
    // Written to QTD_FRAC. A positive count divides the manufacturer price, so 1,20 over 3 gives
    // "0,4" and 10 over 3 gives "3,33333333333333". Zero or -2 leaves the fraction at "0,00".
    int fracoes = 0;
    // Plain texts in the order of kCampos; each one is encrypted when the record is written.
    const char* precos[8] = {"1,20", "1,21", "1,22", "1,23", "17,70", "17,71", "17,72", "17,73"};
};
// For each rate there are four fields: the manufacturer price (PRCF), the consumer price (PRC),
// and their previous values (ANT).
const char* const kCampos[8] = {"PRCF12", "PRC12", "PRCF12ANT", "PRC12ANT", "PRCF17", "PRC17", "PRCF17ANT", "PRC17ANT"};

// Writes one product record, opens the table on it and prices it at edition 338. The codes list
// the rates by option index, so option 1 selects "17". Option 5 has no code in the list and fails.
PrecosProduto precos(const Produto& p, OpcoesIcms opcoes, Anteriores anteriores = Anteriores::Deixar,
                     QStringList codigos = {"12", "17"}) {
    // Declared first, so it outlives the table opened inside it below.
    TempDir dir;
    std::vector<xbase::FieldSpec> campos = {{"DESCRICAO", 'C', 30, 0}, {"QTD_FRAC", 'N', 4, 0}};
    for (const char* c : kCampos) campos.push_back({c, 'C', 40, 0});
    {
        // The writer is scoped so that it is destroyed before the table opens the same file.
        xbase::DbfWriter w(dir.file("ZOVPRECO.DBF"), campos);
        auto r = w.blankRecord();
        xbase::setText(r.data(), w.fields()[0], p.descricao);
        xbase::setNumber(r.data(), w.fields()[1], p.fracoes);
        // The offset 2 skips DESCRICAO and QTD_FRAC. The prices are stored through Crypt("C",
        // ...), and precosProduto has to read them in that form.
        for (int i = 0; i < 8; ++i) xbase::setText(r.data(), w.fields()[2 + i], Crypt("C", p.precos[i]));
        w.addRecord(r.data());
    }
    xbase::Table t(dir.file("ZOVPRECO.DBF"));
    t.first();
    return precosProduto(t, ValoresEdicao{338, "DEZEMBRO/2026", codigos}, opcoes, anteriores);
}

}  // namespace

TEST(PrecosProduto, EachLineTakesItsRateAndFractionsFollow) {
    const OpcoesIcms opcoes{0, 1};  // GENÉRICO at 12, FARMA at 17
    const struct {
        Produto produto;
        Anteriores anteriores;
        bool generico;
        const char *fabricante, *consumidor, *fabricanteFracao, *consumidorAnterior;
    } casos[] = {
        {{"DIPIRONA"}, Anteriores::Deixar, false, "17,70", "17,71", "0,00", "0,00"},
        {{"**DIPIRONA"}, Anteriores::Deixar, true, "1,20", "1,21", "0,00", "0,00"},
        // A blank before the asterisks: not of the GENÉRICO line.
        {{" **DIPIRONA"}, Anteriores::Ler, false, "17,70", "17,71", "0,00", "17,73"},
        {{"**DIPIRONA", 3}, Anteriores::Ler, true, "1,20", "1,21", "0,4", "1,23"},
        {{"DIPIRONA", 3, {"", "", "", "", "10", "0", "10", "0"}}, Anteriores::Ler, false, "10", "0",
         "3,33333333333333", "0"},
        {{"DIPIRONA", -2}, Anteriores::Deixar, false, "17,70", "17,71", "0,00", "0,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.produto.descricao) + " " + std::to_string(c.produto.fracoes));
        const PrecosProduto p = precos(c.produto, opcoes, c.anteriores);
        EXPECT_EQ(p.linhaGenerico, c.generico);
        // The option is the index taken from the OpcoesIcms: generico (0) for the GENÉRICO line,
        // farma (1) otherwise.
        EXPECT_EQ(p.opcao, c.generico ? 0 : 1);
        EXPECT_EQ(p.fabricante.texto, c.fabricante);
        EXPECT_EQ(p.consumidor.texto, c.consumidor);
        EXPECT_EQ(p.fabricante.textoFracao, c.fabricanteFracao);
        // Under Deixar the previous consumer price stays "0,00". Under Ler it comes from the ANT
        // field of the chosen rate, for example "17,73" from PRC17ANT.
        EXPECT_EQ(p.consumidorAnterior.texto, c.consumidorAnterior);
        // The value is the text read with a comma as the decimal separator.
        EXPECT_DOUBLE_EQ(p.consumidor.valor, QString(c.consumidor).replace(',', '.').toDouble());
    }
}

TEST(PrecosProduto, WhatCannotBePricedIsAnErrorNamingIt) {
    const Produto sao{"DIPIRONA"};
    Produto invalido{"DIPIRONA"};
    // Index 5 is PRC17, which the error message must name.
    invalido.precos[5] = "13,5x";
    const struct {
        // Each case is wrapped in a lambda, so the throw happens inside the try below.
        std::function<PrecosProduto()> calcular;
        const char* inicio;
    } casos[] = {
        {[&] { return precos(sao, {0, -1}); }, "Alíquota de ICMS não configurada para a linha FARMA"},
        {[&] { return precos(sao, {0, 5}); }, "A edição não traz a alíquota da opção 19,5% (posição 6"},
        {[&] { return precos(invalido, {0, 1}); }, "Preço inválido no campo PRC17 do registro 1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio);
        try {
            c.calcular();
            ADD_FAILURE() << "priced";
        } catch (const ErroPreco& e) {
            // rfind at position 0 checks only that the message starts with the expected text; what
            // follows is not fixed.
            EXPECT_EQ(std::string(e.what()).rfind(c.inicio, 0), 0u) << e.what();
        }
    }
}
