#pragma once
#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "xbase/table.h"

class ListaProdutos;

// The product table's view as rows: each cell is read from the record when asked for, so the
// catalogue is never copied and every row is reached directly by its position.
class ModeloGradeProdutos : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        const char* campo;
        QString titulo;
        int largura;
    };
    static const std::vector<Coluna>& colunas();

    // `fonte` gives the table at each read; nullptr shows no rows (the table may be closed at any time).
    explicit ModeloGradeProdutos(std::function<xbase::Table*()> fonte, QObject* parent = nullptr);

    xbase::Table* tabela() const { return fonte_(); }
    // Resets the rows when the table, its order, its query or its size changed since the last look.
    void acompanharVisao();

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

private:
    struct Forma {
        const xbase::Table* tabela = nullptr;
        int ordem = 0;
        std::string consulta;
        uint32_t tamanho = 0;
        bool operator==(const Forma&) const = default;
    };
    Forma formaAtual() const;
    const xbase::FieldDef* campo(const xbase::Table& t, int coluna) const;

    std::function<xbase::Table*()> fonte_;
    Forma forma_;
    // Field of each column, looked up once per table.
    mutable const xbase::Table* tabelaDosCampos_ = nullptr;
    mutable std::vector<int> camposPorColuna_;
};

// DBGridProdutos: read-only, whole-row selection. The table's cursor is the one truth: choosing a
// row moves the cursor, and a cursor moved elsewhere moves the selection.
class GradeProdutos : public QTableView {
    Q_OBJECT
public:
    explicit GradeProdutos(std::function<xbase::Table*()> fonte, QWidget* parent = nullptr);

    ModeloGradeProdutos* modelo() const { return modelo_; }
    // Brings the rows and the selection in line with the table; called after every move of its cursor.
    void acompanharCursor();
    // Shows `lista`: follows its cursor and holds back while it suspends its views.
    void seguir(const ListaProdutos& lista);

    // No type-ahead: letters typed on the grid do not move its cursor.
    void keyboardSearch(const QString&) override {}

private:
    void linhaEscolhida(const QModelIndex& atual);
    // While suspended the grid neither follows the cursor nor repaints; the last resume catches up.
    // Pairs nest.
    void suspenderAtualizacao();
    void retomarAtualizacao();

    ModeloGradeProdutos* modelo_;
    bool sincronizando_ = false;
    bool movendoPelaGrade_ = false;  // the cursor moves because a row was chosen on the grid
    int suspensoes_ = 0;
};
