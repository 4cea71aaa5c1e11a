#pragma once
#include <QString>

namespace xbase {
class Table;
}

// How a product of the catalogue is shown, whatever shows it (the detail, the printed list, the
// calculator): its codes read once, by value, and the rules that hide a consumer price. The views
// keep only their captions and layout.

// What every view shows where a value is withheld: a consumer price that does not apply, a regime
// or list outside the catalogue's codes.
extern const QString kValorOculto;  // " - "

enum class Regime { Monitorado, Liberado, Outro };               // TABELA 0, 1, anything else
enum class ListaCredito { Positiva, Negativa, Neutra, Outra };    // TIPO 0, 1, 2, anything else
enum class TipoMedicamento { Similar, Referencia, Generico, Outro };  // STREGESI 0 and 3, 1, 2, other
enum class StatusEdicao { Novo, Alterado, NaoAlterado };

// The codes are compared by value, so a numeric 0 and a one-character "0" are both 0; a blank
// field is no code.
Regime regimeDoCodigo(double TABELA);
ListaCredito listaDoCodigo(double TIPO);
TipoMedicamento tipoDoCodigo(double STREGESI);

struct SituacaoProduto {
    Regime regime = Regime::Outro;
    ListaCredito lista = ListaCredito::Outra;
    TipoMedicamento tipo = TipoMedicamento::Similar;
    int inclusao = 0;   // ED_INCLU: the edition the product entered the catalogue
    int alteracao = 0;  // EDICAO: the edition of its current price

    bool referencia() const { return tipo == TipoMedicamento::Referencia; }

    // On screen: new when it entered in this edition, else altered when its price changed in it.
    StatusEdicao status(int edicaoAtual) const;
    // On paper the later rule wins: a product that entered now but whose price edition differs
    // from its inclusion prints as not altered.
    StatusEdicao statusImpresso(int edicaoAtual) const;

    // A monitored product outside every list hides its consumer price and shows its list as
    // withheld; any other regime hides a consumer price that rounds to 0,00. A monitored product
    // on a list shows even a zero price.
    bool listaOculta() const { return regime == Regime::Monitorado && lista == ListaCredito::Outra; }
    bool mostraConsumidor(double consumidor) const;
};

// The situation of the table's current record. Throws when the table lacks one of the fields.
SituacaoProduto situacaoProduto(const xbase::Table& produtos);

// The captions every view shares: "MONITORADO" / "LIBERADO", "POSITIVA" / "NEGATIVA" / "NEUTRA",
// "SIMILAR" / "REFERÊNCIA" / "GENÉRICO"; empty outside the codes.
QString textoRegime(Regime regime);
QString textoLista(ListaCredito lista);
QString textoTipoMedicamento(TipoMedicamento tipo);
