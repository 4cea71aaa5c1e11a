/*
 * Presents the calculator's list dataset to a Qt view as a flat table of the fields in kColunas,
 * formatting each cell according to its column's kind. It reads the list through a reference and
 * never writes to it. It caches the row count it last reported, so atualizar can tell a change
 * that needs a model reset from one that only needs every cell repainted.
 */
#include "calculator/ModeloReceita.h"

#include <QColor>

#include "data/ConjuntoDadosMemoria.h"
#include "data/FormatoNumero.h"
#include <iterator>

namespace {

enum class Formato { Texto, Moeda, Numero };

struct ColunaGrade {
    const char* campo;
    const char* titulo;
    Formato formato;
};

// The position in this array is the grid column. campo() and headerData() index it, and the
// window's column widths follow the same order.
const ColunaGrade kColunas[] = {
    {"DESCRICAO", "Medicamento", Formato::Texto},      {"APRESENT", "Apresentação", Formato::Texto},
    {"NOMELAB", "Laboratório", Formato::Texto},        {"PRECOUNIT", "Prç.Unit.Venda", Formato::Moeda},
    {"QTDE", "Qtde.", Formato::Numero},                {"SUBTOTAL", "Sub.Total", Formato::Moeda},
    {"DESCONTO", "( - )  %", Formato::Numero},         {"TOTAL", "Total", Formato::Moeda},
    {"TIPO_MED", "Tipo Med.", Formato::Texto},         {"PRINATVNOM", "Princípio Ativo", Formato::Texto},
};
constexpr int kQuantidadeColunas = static_cast<int>(std::size(kColunas));

}  // namespace

// The cached row count starts at the list's current count, so a view attached now sees every row.
ModeloReceita::ModeloReceita(const ConjuntoDadosMemoria& lista, QObject* parent)
    : QAbstractTableModel(parent), lista_(lista), linhasMostradas_(lista.linhas()) {}

QString ModeloReceita::campo(int coluna) const {
    return coluna >= 0 && coluna < kQuantidadeColunas ? QLatin1String(kColunas[coluna].campo) : QString();
}

void ModeloReceita::atualizar() {
    // Views must be told when the row count changes, so a different count resets the model. With
    // the same count, for example after a sort or an edit, every cell is marked changed.
    if (lista_.linhas() != linhasMostradas_) {
        beginResetModel();
        linhasMostradas_ = lista_.linhas();
        endResetModel();
    } else if (linhasMostradas_ > 0) {
        // With no rows nothing is emitted, since index(-1, …) would be invalid.
        emit dataChanged(index(0, 0), index(linhasMostradas_ - 1, kQuantidadeColunas - 1));
    }
}

int ModeloReceita::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : linhasMostradas_; }

int ModeloReceita::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : kQuantidadeColunas; }

QVariant ModeloReceita::data(const QModelIndex& indice, int papel) const {
    // Rows past the dataset's end return nothing, covering the moments between a change to the
    // list and the next atualizar.
    if (!indice.isValid() || indice.row() >= lista_.linhas()) return {};
    const ColunaGrade& c = kColunas[indice.column()];
    const QVariant v = lista_.valor(indice.row(), QLatin1String(c.campo));
    // Only a stored 0 turns the unit price red; a blank price does not.
    const bool precoZero = QLatin1String(c.campo) == QLatin1String("PRECOUNIT") && !v.isNull() && v.toDouble() == 0;
    switch (papel) {
        case Qt::DisplayRole:
            // A blank number shows as empty text rather than 0,00.
            if (c.formato == Formato::Texto || v.isNull()) return v.toString();
            return c.formato == Formato::Moeda ? formatarMoeda(v.toDouble()) : textoNumero(v.toDouble());
        case Qt::TextAlignmentRole:
            return c.formato == Formato::Texto ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                               : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return precoZero ? QVariant(QColor(255, 0, 0)) : QVariant();
        case Qt::ForegroundRole:
            return precoZero ? QVariant(QColor(Qt::white)) : QVariant();
        default:
            return {};
    }
}

// Only horizontal display titles come from kColunas; everything else falls back to Qt's default.
QVariant ModeloReceita::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < kQuantidadeColunas)
        return QString::fromUtf8(kColunas[secao].titulo);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}
