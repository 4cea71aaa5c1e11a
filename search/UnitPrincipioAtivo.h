#pragma once
#include <QString>

#include "search/UnitPesquisarBase.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TDataModuleZovBalanco;
namespace xbase {
class Table;
}

// Picks an active ingredient from the data module's ingredient list, by name or by alias:
// letter by letter from the start of the field (mode 0), or, on Enter, the entries that contain
// the text anywhere (mode 1). Enter in the grid, Enter in a box in mode 0 or a double-click
// chooses; Esc shows all again.
class TFormPrincipioAtivo : public TFormPesquisarBase {
    Q_OBJECT
public:
    // `origem`: the table `lista` was loaded from, which "show all" loads it from again (none: the
    // list stays as loaded).
    TFormPrincipioAtivo(ConjuntoDadosMemoria& lista, xbase::Table* origem, QWidget* parent = nullptr);

    // Every entry again, in the current sort order; ends a partial search.
    void MostrarTodos();
    // The entry under the cursor becomes the choice and the dialog closes (code 0 on no entry).
    void Escolher();
    void Cancelar();
    // 0: from the start of the field, letter by letter; 1: anywhere in it, on Enter.
    int modo() const;
    // The dialog opens in mode 1 with the partial search of `texto` in the names already made.
    void pesquisarParcialAoAbrir(const QString& texto) { pesquisaAoAbrir_ = texto; }

    int FCodigoPrincipioAtivo = 0;
    QString FDescricaoPrincipioAtivo;
    bool FPesquisaParcialAtivada = false;

    CaixaPesquisa* EditPesquisarApelido;  // EditPesquisar is the name box
    QLabel* LabelPesquisarApelido;
    QGroupBox* RadioGroupTipoPesquisa;
    QRadioButton* RadioButtonCompleta;
    QRadioButton* RadioButtonParcial;
    QLabel* LabelDicaParcial;
    QPushButton* BitBtnMostrarTodos;
    QPushButton* BitBtnCancelar;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void ordenarPor(const QString& ordem);
    void incremental(const QString& texto);
    void parcial(const CaixaPesquisa* caixa, const QString& campo);
    // Enter in a box: the partial search in mode 1, the choice of the entry under the cursor in
    // mode 0, where typing has already moved it.
    void enterNaCaixa(const CaixaPesquisa* caixa, const QString& campo);

    QButtonGroup* modos_;
    xbase::Table* origem_;
    QString pesquisaAoAbrir_;
};

// Shows an ingredient dialog modally on the ingredient list of `dados` and hands back the chosen
// CODPRINATV (0: none) and NOMPRINATV; with a `pesquisaParcial`, the dialog opens on the partial
// search of that text in the names. On an error (no data module among them) the error message is
// shown and both arguments stay as passed.
void Exibir_FormPrincipioAtivo(TDataModuleZovBalanco* dados, int& codigo, QString& nome,
                               const QString& pesquisaParcial = {});
