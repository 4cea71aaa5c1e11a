/*
 * Holds the prescription list and its single totals record in two in-memory datasets built from
 * template tables, and keeps the totals in step with the rows. Every method that changes rows or
 * the final discount ends by calling CalcularTotalizacao, which rebuilds the totals row from the
 * rows' TOTAL values. Row values pass between the dataset and ItemReceita through valoresItem and
 * kCamposItem, whose orders match, and are worked out by CalcularItem. Because the list can be
 * sorted by any field, updates find a row again by NR_PRODUTO rather than keeping its position.
 */
#include "calculator/ListaReceita.h"

#include <cmath>
#include <stdexcept>

#include "data/FormatoNumero.h"
#include "data/PrecosProduto.h"
#include "data/SituacaoProduto.h"
#include "data/Texto1252.h"
#include "xbase/table.h"

namespace {

// An empty Valor becomes a null QVariant and back again, so a blank field stays blank and never
// turns into 0.
QVariant variante(const Valor& v) { return v ? QVariant(*v) : QVariant(); }
Valor valorDe(const QVariant& v) { return v.isNull() ? Valor() : Valor(v.toDouble()); }

// The place of a product's row in the list's active order. REQUIRES: the list has it.
int linhaDoProduto(const ConjuntoDadosMemoria& lista, double nrProduto) {
    // A linear scan by exact equality of the product number, read from the same field it was
    // stored in.
    int linha = 0;
    while (lista.valor(linha, QStringLiteral("NR_PRODUTO")).toDouble() != nrProduto) ++linha;
    return linha;
}

// A monitored medicine without a consumer price, or a free one: the attendant types its price.
bool precoEditavel(double tabela, double precoConsumidor) {
    // For example, tabela 0 with consumer price 0 is editable, tabela 1 is editable at any price,
    // and tabela 0 with a price of 12.50 is not.
    return (tabela == 0 && precoConsumidor == 0) || tabela == 1;
}

// The values of one row of the list, as the row arithmetic takes them.
ItemReceita itemDaLinha(const ConjuntoDadosMemoria& lista, int linha) {
    ItemReceita item;
    // The pointers point into `item`, so writing through them fills its fields, in kCamposItem
    // order.
    const auto destinos = valoresItem(item);
    for (size_t i = 0; i < destinos.size(); ++i)
        *destinos[i] = valorDe(lista.valor(linha, QLatin1String(kCamposItem[i])));
    return item;
}

}  // namespace

ListaReceita::ListaReceita(const xbase::Table& modeloLista, const xbase::Table& modeloTotais)
    : ClientDataSetCP(ConjuntoDadosMemoria::comEstruturaDe(modeloLista, QStringLiteral("DESCRICAO"))),
      ClientDataSetCPT(ConjuntoDadosMemoria::comEstruturaDe(modeloTotais)) {
    ClientDataSetCP.carregar(modeloLista);
    ClientDataSetCPT.carregar(modeloTotais);
    // Every field used later by name is checked here. Later lookups, such as `definir` in
    // Adicionar, which indexes the row by coluna(), therefore never receive -1.
    for (const char* campo : {"DESCRICAO", "APRESENT", "NOMELAB", "NR_PRODUTO", "PRINATVNOM", "TABELA", "PRECOFAB",
                              "PRECOPMC", "TIPO_MED", "MON_LIB", "LISTA_PNI", "PRECOUNIT", "QTDE", "SUBTOTAL",
                              "DESCONTO", "DESCVALOR", "TOTAL"})
        if (ClientDataSetCP.coluna(QLatin1String(campo)) < 0)
            throw std::runtime_error("Campo " + std::string(campo) + " não encontrado em " + modeloLista.path());
    // These are the three totals fields that totais() reads and CalcularTotalizacao writes.
    for (const char* campo : {"SUBTOTAL", "DESCONTO", "TOTAL"})
        if (ClientDataSetCPT.coluna(QLatin1String(campo)) < 0)
            throw std::runtime_error("Campo " + std::string(campo) + " não encontrado em " + modeloTotais.path());
    // Works the totals out at once, so rows loaded from the template start with matching totals,
    // and a totals template without rows gets its row.
    CalcularTotalizacao();
}

QVariant ListaReceita::valor(const char* campo) const {
    return ClientDataSetCP.valor(ClientDataSetCP.cursor(), QLatin1String(campo));
}

double ListaReceita::numero(const char* campo) const { return valor(campo).toDouble(); }

ItemReceita ListaReceita::itemAtual() const { return itemDaLinha(ClientDataSetCP, ClientDataSetCP.cursor()); }

bool ListaReceita::precoEditavel() const { return ::precoEditavel(numero("TABELA"), numero("PRECOPMC")); }

bool ListaReceita::Adicionar(const xbase::Table& produtos, const PrecosEmbalagem& precos) {
    const double nrProduto = produtos.fieldDouble("NR_PRODUTO");
    // A product already in the list is not added twice; the cursor moves to its row instead.
    for (int i = 0; i < ClientDataSetCP.linhas(); ++i) {
        if (ClientDataSetCP.valor(i, QStringLiteral("NR_PRODUTO")).toDouble() != nrProduto) continue;
        ClientDataSetCP.moverCursor(i);
        return false;
    }

    // Every field the row shares with the product table, by name.
    const auto& colunas = ClientDataSetCP.colunas();
    // Columns the product table lacks stay as null QVariants, which means blank.
    std::vector<QVariant> linha(colunas.size());
    for (size_t i = 0; i < colunas.size(); ++i) {
        const std::string nome = colunas[i].nome.toStdString();
        if (xbase::findField(produtos.fields(), nome) < 0) continue;
        // Text is decoded from Windows-1252 and cut to the column's width.
        if (colunas[i].tipo == ConjuntoDadosMemoria::Tipo::Texto)
            linha[i] = deWindows1252(produtos.fieldText(nome)).left(colunas[i].tamanho);
        else
            linha[i] = produtos.fieldDouble(nome);
    }
    // A new row starts at the consumer price, quantity 1 and 0 %. A price of 12.34 gives subtotal
    // 12.34, discount 0.00 and total 12.34.
    ItemReceita item;
    item.PRECOUNIT = precos.consumidor;
    item.QTDE = 1;
    item.DESCONTO = 0;
    ::CalcularItem(item);
    auto definir = [&](const char* campo, const QVariant& v) { linha[ClientDataSetCP.coluna(QLatin1String(campo))] = v; };
    definir("PRECOFAB", precos.fabricante);
    // PRECOPMC and PRECOUNIT both start as the consumer price.
    definir("PRECOPMC", *item.PRECOUNIT);
    const auto valores = valoresItem(item);
    for (size_t i = 0; i < valores.size(); ++i) definir(kCamposItem[i], variante(*valores[i]));
    const SituacaoProduto situacao = situacaoProduto(produtos);
    definir("TIPO_MED", textoTipoMedicamento(situacao.tipo));
    definir("LISTA_PNI", textoLista(situacao.lista));
    definir("MON_LIB", textoRegime(situacao.regime));
    ClientDataSetCP.acrescentar(std::move(linha));
    CalcularTotalizacao();
    return true;
}

void ListaReceita::gravarItem(ItemReceita item) {
    // alterar keeps the cursor on the row when a value it sorts by changes.
    const auto valores = valoresItem(item);
    for (size_t i = 0; i < valores.size(); ++i)
        ClientDataSetCP.alterar(ClientDataSetCP.cursor(), QLatin1String(kCamposItem[i]), variante(*valores[i]));
    CalcularTotalizacao();
}

void ListaReceita::excluirAtual() {
    ClientDataSetCP.excluir(ClientDataSetCP.cursor());
    CalcularTotalizacao();
}

void ListaReceita::esvaziar() {
    ClientDataSetCP.esvaziar();
    CalcularTotalizacao();
}

void ListaReceita::ordenarPor(const QString& campo) { ClientDataSetCP.definirOrdem(campo); }

// Row 0 exists once the constructor has run, because CalcularTotalizacao creates it when missing.
ListaReceita::Totais ListaReceita::totais() const {
    auto total = [&](const char* campo) { return ClientDataSetCPT.valor(0, QLatin1String(campo)).toDouble(); };
    return {total("SUBTOTAL"), total("DESCONTO"), total("TOTAL")};
}

bool ListaReceita::descontoFinalAceito(double desconto) const {
    const double emCentavos = arredondarCentavos(desconto);
    // Negative amounts pass the first test. With a subtotal of 50.00, a discount of 50.00 passes
    // and 50.20 is refused.
    return emCentavos <= 0 || emCentavos <= totais().subTotal;
}

void ListaReceita::gravarDescontoFinal(double desconto) {
    ClientDataSetCPT.alterar(0, QStringLiteral("DESCONTO"), arredondarCentavos(desconto));
    CalcularTotalizacao();
}

std::vector<ListaReceita::PrecoMudado> ListaReceita::AtualizarPrecos(const PrecosNaEdicao& precos) {
    // By product, not by place: a change of a value the list is sorted by moves its row.
    std::vector<double> produtos;
    for (int i = 0; i < ClientDataSetCP.linhas(); ++i)
        produtos.push_back(ClientDataSetCP.valor(i, QStringLiteral("NR_PRODUTO")).toDouble());
    std::vector<PrecoMudado> mudados;
    for (double nrProduto : produtos) {
        const int linha = linhaDoProduto(ClientDataSetCP, nrProduto);
        auto valorLinha = [&](const char* campo) { return ClientDataSetCP.valor(linha, QLatin1String(campo)); };
        const PrecosEmbalagem antes{valorLinha("PRECOFAB").toDouble(), valorLinha("PRECOPMC").toDouble()};
        const std::optional<PrecosEmbalagem> depois = precos(nrProduto);
        const QString medicamento = valorLinha("DESCRICAO").toString() + ' ' + valorLinha("APRESENT").toString() +
                                    " - " + valorLinha("NOMELAB").toString();
        // A product that is gone is reported with empty `depois`, and its row is left exactly as
        // it was.
        if (!depois) {
            mudados.push_back({medicamento, antes, std::nullopt});
            continue;
        }
        // When both prices are unchanged, the row is neither reported nor rewritten.
        if (depois->fabricante == antes.fabricante && depois->consumidor == antes.consumidor) continue;
        mudados.push_back({medicamento, antes, depois});

        ItemReceita item = itemDaLinha(ClientDataSetCP, linha);
        const auto valores = valoresItem(item);
        // Editability is judged with the new consumer price. A unit price that differs from the
        // old consumer price counts as typed. For example, with old PMC 20, unit 18 and new PMC
        // 22, a tabela 1 row keeps 18, while a tabela 0 row takes 22.
        const bool editavel = ::precoEditavel(valorLinha("TABELA").toDouble(), depois->consumidor);
        const bool digitado = item.PRECOUNIT && *item.PRECOUNIT != antes.consumidor;
        if (!(editavel && digitado)) item.PRECOUNIT = depois->consumidor;
        ::CalcularItem(item);
        auto gravar = [&](const char* campo, const QVariant& v) {
            // The row's place again: each value may be the one the list is sorted by.
            ClientDataSetCP.alterar(linhaDoProduto(ClientDataSetCP, nrProduto), QLatin1String(campo), v);
        };
        gravar("PRECOFAB", depois->fabricante);
        gravar("PRECOPMC", depois->consumidor);
        // `valores` points into `item`, so the values written are those recalculated by
        // CalcularItem.
        for (size_t i = 0; i < valores.size(); ++i) gravar(kCamposItem[i], variante(*valores[i]));
    }
    CalcularTotalizacao();
    return mudados;
}

bool ListaReceita::calculoFinito(ItemReceita item, double descontoFinal) const {
    ::CalcularItem(item);
    // The candidate's total replaces the current row's stored TOTAL in the sum. A blank total
    // counts as 0.
    double soma = item.TOTAL.value_or(0);
    for (int i = 0; i < ClientDataSetCP.linhas(); ++i)
        if (i != ClientDataSetCP.cursor()) soma += ClientDataSetCP.valor(i, QStringLiteral("TOTAL")).toDouble();
    // Any typed or derived value that is infinite or NaN fails the check, as does a non-finite sum
    // or final total.
    for (const Valor* v : valoresItem(item))
        if (v->has_value() && !std::isfinite(**v)) return false;
    return std::isfinite(soma) && std::isfinite(totalFinal(soma, descontoFinal));
}

void ListaReceita::CalcularTotalizacao() {
    // Creates the single totals row with three zeros when the template supplied none.
    if (ClientDataSetCPT.linhas() == 0) ClientDataSetCPT.acrescentar({0.0, 0.0, 0.0});
    auto definir = [&](const char* campo, double v) { ClientDataSetCPT.alterar(0, QLatin1String(campo), v); };
    // An empty list also resets the final discount to 0, so it does not carry over to the next
    // list.
    if (ClientDataSetCP.linhas() == 0) {
        definir("SUBTOTAL", 0);
        definir("DESCONTO", 0);
        definir("TOTAL", 0);
    } else {
        // The shown row totals, added in cents.
        double soma = 0;
        for (int i = 0; i < ClientDataSetCP.linhas(); ++i)
            soma = arredondarCentavos(soma + ClientDataSetCP.valor(i, QStringLiteral("TOTAL")).toDouble());
        definir("SUBTOTAL", soma);
        // The stored final discount is kept and subtracted from the new subtotal.
        definir("TOTAL", totalFinal(soma, ClientDataSetCPT.valor(0, QStringLiteral("DESCONTO")).toDouble()));
    }
}
