#pragma once
#include <QAbstractTableModel>
#include <vector>

class ConjuntoDadosMemoria;

// The medicine list as the calculator's grid shows it: ten columns in the list's active order,
// money with two decimals, a unit price of 0 in red.
class ModeloReceita : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloReceita(const ConjuntoDadosMemoria& lista, QObject* parent = nullptr);

    // The field shown in a column.
    QString campo(int coluna) const;
    // Call after rows were added, removed or sorted, or values changed.
    void atualizar();

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    const ConjuntoDadosMemoria& lista_;
    int linhasMostradas_ = 0;
};
