// The prescription calculator's list with no window: what an add takes from a product, and the
// totals after each operation of a scripted session.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculator/ListaReceita.h"
#include "importacao/TabelasCatalogo.h"
#include "tests/support/TempDir.h"
#include "xbase/field.h"
#include "xbase/table.h"

void PrintTo(const QString& texto, std::ostream* saida) { *saida << '"' << texto.toStdString() << '"'; }

namespace {

// A product as the table holds it: its codes, and the pack prices the detail would show.
struct Produto {
    int numero;
    const char* descricao;
    int tabela, tipo, stregesi;
    PrecosEmbalagem precos;
};

const Produto kProdutos[] = {
    {1, "MONITORADO", 0, 0, 1, {25.6, 35.39}},  // reference, positive list
    {2, "LIBERADO", 1, 2, 2, {8.1, 0}},         // generic, neutral, free price
    {3, "SEM PRECO", 0, 1, 0, {10, 0}},          // similar, negative, monitored without a consumer price
    {4, "FORA DAS LISTAS", 0, 7, 3, {10, 0}},   // monitored outside every list
};

// ZOVPRECO.DBF with the products above, and the calculator's empty templates, in `pasta`.
void gravarCatalogo(const TempDir& pasta) {
    EscritorTabela t(pasta.file("ZOVPRECO.DBF"), camposProduto());
    for (const Produto& p : kProdutos) {
        t.novo();
        xbase::setNumber(t.registro(), t.campo("NR_PRODUTO"), p.numero);
        xbase::setText(t.registro(), t.campo("DESCRICAO"), p.descricao);
        xbase::setText(t.registro(), t.campo("APRESENT"), "CX 10");
        xbase::setText(t.registro(), t.campo("NOMELAB"), "LAB");
        xbase::setNumber(t.registro(), t.campo("TABELA"), p.tabela);
        xbase::setNumber(t.registro(), t.campo("TIPO"), p.tipo);
        xbase::setNumber(t.registro(), t.campo("STREGESI"), p.stregesi);
        xbase::setNumber(t.registro(), t.campo("ED_INCLU"), 100);
        xbase::setNumber(t.registro(), t.campo("EDICAO"), 101);
        t.gravar();
    }
    t.finalizar();
    gravarModelosCalculadora(pasta.file("CP.DBF"), pasta.file("CPT.DBF"));
}

class ListaReceitaTeste : public ::testing::Test {
protected:
    // Adds product `i` (its record current in the product table).
    bool adicionar(int i) {
        EXPECT_TRUE(produtos.goTo(static_cast<uint32_t>(i + 1)));
        return lista.Adicionar(produtos, kProdutos[i].precos);
    }
    std::vector<double> totais() const {
        const ListaReceita::Totais t = lista.totais();
        return {t.subTotal, t.descontoFinal, t.total};
    }

    TempDir dir;
    const bool gravado = (gravarCatalogo(dir), true);
    xbase::Table produtos{dir.file("ZOVPRECO.DBF")};
    xbase::Table modeloLista{dir.file("CP.DBF")}, modeloTotais{dir.file("CPT.DBF")};
    ListaReceita lista{modeloLista, modeloTotais};
};

}  // namespace

TEST_F(ListaReceitaTeste, WhatAnAddTakesFromTheProduct) {
    const struct {
        int produto;
        const char *tipoMed, *monLib, *listaPni;
        bool precoEditavel;
    } casos[] = {
        {0, "REFERÊNCIA", "MONITORADO", "POSITIVA", false},
        {1, "GENÉRICO", "LIBERADO", "NEUTRA", true},
        {2, "SIMILAR", "MONITORADO", "NEGATIVA", true},
        {3, "SIMILAR", "MONITORADO", "", true},
    };
    for (const auto& c : casos) {
        const Produto& p = kProdutos[c.produto];
        SCOPED_TRACE(p.descricao);
        ASSERT_TRUE(adicionar(c.produto));
        EXPECT_EQ(lista.valor("DESCRICAO").toString(), p.descricao);
        EXPECT_EQ(lista.numero("NR_PRODUTO"), p.numero);
        EXPECT_EQ(lista.valor("TIPO_MED").toString(), c.tipoMed);
        EXPECT_EQ(lista.valor("MON_LIB").toString(), c.monLib);
        EXPECT_EQ(lista.valor("LISTA_PNI").toString(), c.listaPni);
        EXPECT_EQ(lista.numero("PRECOFAB"), p.precos.fabricante);
        EXPECT_EQ(lista.numero("PRECOPMC"), p.precos.consumidor);
        EXPECT_EQ(lista.precoEditavel(), c.precoEditavel);
        const ItemReceita item = lista.itemAtual();
        EXPECT_EQ(item.PRECOUNIT, p.precos.consumidor);
        EXPECT_EQ(item.QTDE, 1);
        EXPECT_EQ(item.DESCONTO, 0);
        EXPECT_EQ(item.TOTAL, p.precos.consumidor);
        // The same product again only goes back to its row.
        lista.moverCursor(0);
        EXPECT_FALSE(adicionar(c.produto));
        EXPECT_EQ(lista.numero("NR_PRODUTO"), p.numero);
        EXPECT_EQ(lista.linhas(), c.produto + 1);
    }
}

TEST_F(ListaReceitaTeste, TheTotalsAfterEachOperation) {
    auto negociar = [&](double preco, double quantidade, double desconto) {
        ItemReceita item = lista.itemAtual();
        item.PRECOUNIT = preco;
        item.QTDE = quantidade;
        item.DESCONTO = desconto;
        CalcularItem(item);
        lista.gravarItem(item);
    };
    const struct {
        const char* nome;
        std::function<void()> operacao;
        int linhas;
        const char* atual;  // DESCRICAO of the current row; nullptr with no row
        std::vector<double> totais;
    } passos[] = {
        {"lista vazia", [] {}, 0, nullptr, {0, 0, 0}},
        {"um medicamento", [&] { adicionar(0); }, 1, "MONITORADO", {35.39, 0, 35.39}},
        {"preço zero de outro", [&] { adicionar(1); }, 2, "LIBERADO", {35.39, 0, 35.39}},
        {"preço, quantidade e desconto digitados", [&] { negociar(10, 3, 10); }, 2, "LIBERADO", {62.39, 0, 62.39}},
        {"desconto final em centavos", [&] { lista.gravarDescontoFinal(2.345); }, 2, "LIBERADO", {62.39, 2.35, 60.04}},
        // The current row is followed to its new place.
        {"por código", [&] { lista.ordenarPor("NR_PRODUTO"); }, 2, "LIBERADO", {62.39, 2.35, 60.04}},
        {"o atual sai", [&] { lista.excluirAtual(); }, 1, "MONITORADO", {35.39, 2.35, 33.04}},
        {"duas caixas", [&] { negociar(35.39, 2, 0); }, 1, "MONITORADO", {70.78, 2.35, 68.43}},
        {"esvaziada", [&] { lista.esvaziar(); }, 0, nullptr, {0, 0, 0}},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.nome);
        p.operacao();
        ASSERT_EQ(lista.linhas(), p.linhas);
        if (p.atual) {
            EXPECT_EQ(lista.valor("DESCRICAO").toString(), p.atual);
        }
        EXPECT_EQ(totais(), p.totais);
    }
}

TEST_F(ListaReceitaTeste, TheDiscountGuards) {
    adicionar(0);  // 35,39
    const struct {
        double desconto;
        bool linha, final;
    } casos[] = {
        {-5, true, true},   // a surcharge
        {0, true, true},
        {35.39, true, true},
        {35.394, true, true},  // 35,39 in cents
        {35.395, true, false},
        {100, true, false},
        {100.01, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.desconto);
        EXPECT_EQ(ListaReceita::descontoLinhaAceito(c.desconto), c.linha);
        EXPECT_EQ(lista.descontoFinalAceito(c.desconto), c.final);
    }
}

// A new edition's prices: a typed price stays while it may still be typed, any other follows the
// new consumer price; a product gone keeps its row as it was.
TEST_F(ListaReceitaTeste, ANewEditionsPrices) {
    for (int i = 0; i < 4; ++i) adicionar(i);
    lista.ordenarPor("NR_PRODUTO");
    lista.moverCursor(1);  // LIBERADO: a typed price
    ItemReceita item = lista.itemAtual();
    item.PRECOUNIT = 12;
    CalcularItem(item);
    lista.gravarItem(item);
    const struct {
        int numero;
        std::optional<PrecosEmbalagem> depois;
        bool mudado;
        double precoUnitario;
    } casos[] = {
        {1, PrecosEmbalagem{26, 36}, true, 36},    // follows the new consumer price
        {2, PrecosEmbalagem{9, 0}, true, 12},      // still free: the typed price stays
        {3, PrecosEmbalagem{10, 0}, false, 0},     // unchanged
        {4, std::nullopt, true, 0},                // gone from the catalogue
    };
    const std::vector<ListaReceita::PrecoMudado> mudados = lista.AtualizarPrecos([&](double numero) {
        for (const auto& c : casos)
            if (c.numero == numero) return c.depois;
        return std::optional<PrecosEmbalagem>();
    });
    std::vector<QString> esperados;
    for (const auto& c : casos)
        if (c.mudado) esperados.push_back(QString(kProdutos[c.numero - 1].descricao) + " CX 10 - LAB");
    std::vector<QString> obtidos;
    for (const auto& m : mudados) obtidos.push_back(m.medicamento);
    EXPECT_EQ(obtidos, esperados);
    for (int linha = 0; linha < 4; ++linha) {
        lista.moverCursor(linha);
        SCOPED_TRACE(linha);
        EXPECT_EQ(lista.itemAtual().PRECOUNIT.value_or(-1), casos[linha].precoUnitario);
    }
    EXPECT_EQ(totais(), (std::vector<double>{36 + 12, 0, 48}));
}
