#pragma once
#include <QTime>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/OpcoesIcms.h"

class QLabel;
class QPushButton;
class ListaProdutos;
class TFormRelInventario;

// The print page's contents above its foot: the notice, the count of the listed products and the
// button that prints them (snapshot, report, preview).
class PaginaImpressao : public QWidget {
    Q_OBJECT
public:
    // `lista`: the product list shown, which the page counts and prints; `opcoes`: the ICMS options
    // of the two lines.
    PaginaImpressao(ListaProdutos& lista, const OpcoesIcms& opcoes, QWidget* parent = nullptr);
    ~PaginaImpressao() override;

    // The page's refresh when it becomes the active page: the count line.
    void AtualizarPaginaImpressao();
    // The print action: snapshot, report prepared, preview (modal); the report table closed after.
    void BitBtnImprimirClick();

    // The time that names the snapshot (the clock; tests set another).
    std::function<QTime()> relogio = [] { return QTime::currentTime(); };

    QLabel* LabelAtencao;
    QLabel* LabelQtdeRegistros;
    QPushButton* BitBtnImprimir;
    // Created on the first print and kept.
    std::unique_ptr<TFormRelInventario> FormRelInventario;

private:
    ListaProdutos& lista_;
    const OpcoesIcms& opcoes_;
};
