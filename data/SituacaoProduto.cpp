/*
 * Turns the product table's current record into a SituacaoProduto and holds the rules the views
 * apply to it. Each code field is read as text, trimmed and parsed whole as a number by codigo,
 * then posicao maps it to an enum index. Anything blank, fractional, negative or past the known
 * codes lands on the last index. The status, price and caption functions then work on that value
 * alone.
 */
#include "data/SituacaoProduto.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "data/FormatoNumero.h"
#include "xbase/table.h"

const QString kValorOculto = QStringLiteral(" - ");

namespace {

// The code's position among `n` values, or n when it is none of them (a fraction, a negative).
int posicao(double codigo, int n) {
    // NaN fails every comparison, but codigo != floor(codigo) is true for it, so a blank field
    // also returns n. With n = 2: 1.0 gives 1, while 2.0, 2.5 and -1 all give 2.
    if (codigo != std::floor(codigo) || codigo < 0 || codigo >= n) return n;
    return static_cast<int>(codigo);
}

// The field's value; NaN when it holds no number (blank, or a letter in a character field).
double codigo(const xbase::Table& t, const char* campo) {
    std::string_view texto = t.fieldText(campo);
    const size_t inicio = texto.find_first_not_of(' ');
    if (inicio == std::string_view::npos) return std::numeric_limits<double>::quiet_NaN();
    texto = texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
    double valor = 0;
    // The parse must consume the whole trimmed text: "1A" stops after the "1" and so gives NaN
    // rather than 1.
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return erro == std::errc() && fim == texto.data() + texto.size() ? valor : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

Regime regimeDoCodigo(double TABELA) { return static_cast<Regime>(posicao(TABELA, 2)); }

ListaCredito listaDoCodigo(double TIPO) { return static_cast<ListaCredito>(posicao(TIPO, 3)); }

TipoMedicamento tipoDoCodigo(double STREGESI) {
    // Five entries, so that position 4, the out-of-range result of posicao(…, 4), picks Outro;
    // codes 0 and 3 both give Similar.
    static constexpr TipoMedicamento kTipos[] = {TipoMedicamento::Similar, TipoMedicamento::Referencia,
                                                 TipoMedicamento::Generico, TipoMedicamento::Similar,
                                                 TipoMedicamento::Outro};
    return kTipos[posicao(STREGESI, 4)];
}

StatusEdicao SituacaoProduto::status(int edicaoAtual) const {
    if (inclusao == edicaoAtual) return StatusEdicao::Novo;
    if (alteracao == edicaoAtual) return StatusEdicao::Alterado;
    return StatusEdicao::NaoAlterado;
}

StatusEdicao SituacaoProduto::statusImpresso(int edicaoAtual) const {
    // With edicaoAtual 10: inclusao 10 and alteracao 9 print as NaoAlterado, though status gives
    // Novo; inclusao 5 and alteracao 10 give Alterado in both.
    if (alteracao != inclusao) return alteracao == edicaoAtual ? StatusEdicao::Alterado : StatusEdicao::NaoAlterado;
    return inclusao == edicaoAtual ? StatusEdicao::Novo : StatusEdicao::NaoAlterado;
}

bool SituacaoProduto::mostraConsumidor(double consumidor) const {
    if (regime == Regime::Monitorado) return !listaOculta();
    return arredondarCentavos(consumidor) != 0;
}

SituacaoProduto situacaoProduto(const xbase::Table& t) {
    SituacaoProduto s;
    s.regime = regimeDoCodigo(codigo(t, "TABELA"));
    s.lista = listaDoCodigo(codigo(t, "TIPO"));
    s.tipo = tipoDoCodigo(codigo(t, "STREGESI"));
    s.inclusao = static_cast<int>(t.fieldInt("ED_INCLU"));
    s.alteracao = static_cast<int>(t.fieldInt("EDICAO"));
    return s;
}

QString textoRegime(Regime regime) {
    switch (regime) {
        case Regime::Monitorado: return QStringLiteral("MONITORADO");
        case Regime::Liberado: return QStringLiteral("LIBERADO");
        case Regime::Outro: break;
    }
    return {};
}

QString textoLista(ListaCredito lista) {
    switch (lista) {
        case ListaCredito::Positiva: return QStringLiteral("POSITIVA");
        case ListaCredito::Negativa: return QStringLiteral("NEGATIVA");
        case ListaCredito::Neutra: return QStringLiteral("NEUTRA");
        case ListaCredito::Outra: break;
    }
    return {};
}

QString textoTipoMedicamento(TipoMedicamento tipo) {
    switch (tipo) {
        case TipoMedicamento::Referencia: return QStringLiteral("REFERÊNCIA");
        case TipoMedicamento::Generico: return QStringLiteral("GENÉRICO");
        case TipoMedicamento::Similar: return QStringLiteral("SIMILAR");
        case TipoMedicamento::Outro: break;
    }
    return {};
}
