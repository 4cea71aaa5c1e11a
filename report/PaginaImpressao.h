#pragma once
#include <QTime>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/OpcoesIcms.h"

class QLabel;
class QPushButton;
class TDataModuleZovBalanco;
class TFormRelInventario;

// The print page's contents above its foot: the notice, the count of the listed products and the
// button that prints them (snapshot, report, preview).
class PaginaImpressao : public QWidget {
    Q_OBJECT
public:
    // What the page reads of the program.
    struct Fontes {
        // The data module, whose product table in its order and query is the list shown; nullptr
        // while the tables are closed.
        std::function<TDataModuleZovBalanco*()> dados;
        // Stops (true) or resumes (false) the repainting of the grid that shows the list.
        std::function<void(bool suspensa)> suspenderGrade;
    };
    // `opcoes`: the ICMS options of the two lines.
    PaginaImpressao(Fontes fontes, const OpcoesIcms& opcoes, QWidget* parent = nullptr);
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
    Fontes fontes_;
    const OpcoesIcms& opcoes_;
};
