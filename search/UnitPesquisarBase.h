#pragma once
#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>
#include <vector>

#include "data/ConjuntoDadosMemoria.h"

class CaixaPesquisa;
class QLabel;
class QVBoxLayout;

// The rows of `lista` whose `campo` contains `texto`, letter case distinct, in the list's order.
std::vector<int> linhasContendo(const ConjuntoDadosMemoria& lista, const QString& campo, const QString& texto);

// A lookup list of the data module as rows of a grid, in the list's active order, optionally
// narrowed to the entries whose column contains a text.
class ModeloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
        int largura;
    };

    ModeloLista(ConjuntoDadosMemoria& lista, std::vector<Coluna> colunas, QObject* parent = nullptr);

    const std::vector<Coluna>& colunas() const { return colunas_; }
    ConjuntoDadosMemoria& lista() const { return lista_; }

    // Call after the list was reloaded or sorted again; a narrowing in force is applied anew.
    void recarregar();
    // Only the entries whose `campo` contains `texto`, letter case distinct.
    void filtrar(const QString& campo, const QString& texto);
    void limparFiltro();
    bool filtrado() const { return !campoFiltro_.isEmpty(); }

    // The list's row (in its active order) shown in grid row `linha`.
    int linhaLista(int linha) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    void aplicarFiltro();

    ConjuntoDadosMemoria& lista_;
    std::vector<Coluna> colunas_;
    QString campoFiltro_;
    QString textoFiltro_;
    std::vector<int> linhas_;  // list rows shown while narrowed
};

// The read-only grid of a lookup: whole rows, selection always shown; Enter or a double-click
// (anywhere on it, also on an empty list) chooses.
class GradeLista : public QTableView {
    Q_OBJECT
public:
    GradeLista(ModeloLista* modelo, QWidget* parent = nullptr);

    ModeloLista* modelo() const { return modelo_; }
    // The grid row under the cursor; -1 on an empty list.
    int linhaAtual() const;
    // Puts the cursor on grid row `linha` (clamped to the rows there are).
    void irPara(int linha);

signals:
    void escolhida();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;

private:
    ModeloLista* modelo_;
};

// What the lookup dialogs share: a search box labelled "PESQUISAR" at the top and the grid of
// their list below it; fixed size, centred on the desktop.
class TFormPesquisarBase : public QDialog {
    Q_OBJECT
public:
    TFormPesquisarBase(ConjuntoDadosMemoria& lista, std::vector<ModeloLista::Coluna> colunas,
                       QWidget* parent = nullptr);

    QLabel* LabelPesquisar;
    CaixaPesquisa* EditPesquisar;
    GradeLista* DBGridPesquisar;

protected:
    // Moves the cursor to the first entry equal to or after `texto` in the list's order (the last
    // one when none is); nothing for a blank text.
    void irParaMaisProximo(const QString& texto);
    // The code (as a whole number) and the name of the entry under the cursor; 0 and an empty
    // name when the list shows none.
    void lerEscolha(const QString& campoCodigo, const QString& campoNome, int& codigo, QString& nome) const;
    // Fixes the size to what the layout needs and centres the dialog on the desktop.
    void fixarECentralizar();

    QVBoxLayout* layoutPrincipal;
};
