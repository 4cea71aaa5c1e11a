#pragma once
#include <QDialog>

#include "calculator/CalculoReceita.h"
#include "calculator/ListaReceita.h"

class ModeloReceita;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class TDataModuleZovBalanco;

namespace xbase {
class Table;
}

// The prescription calculator: the medicines of one customer's prescriptions with quantities,
// negotiated unit prices and discounts, and their totals. The window shows the list (ListaReceita)
// and turns keys and typing into its operations; the list survives the closing of the window
// until it is finalized.
class TFormCalculaReceita : public QDialog {
    Q_OBJECT
    // Declared first: ClientDataSetCP and the widgets refer to it.
    ListaReceita lista_;

public:
    // `modeloLista` and `modeloTotais` give the structure and first rows of the medicine list and
    // of the totals record; they are only read.
    TFormCalculaReceita(const xbase::Table& modeloLista, const xbase::Table& modeloTotais, QWidget* parent = nullptr);
    ~TFormCalculaReceita() override;

    // Adds the product table's current record with the prices the product detail shows, or, when
    // the list has that product already, says so and goes to its row.
    void Adicionar(const xbase::Table& produtos, const PrecosEmbalagem& precos);

    // The negotiation panel and the counter from the current row.
    void MostrarNegociacao();
    // Works out the current row's subtotal, discount and total, putting the row in edit mode.
    void CalcularItem();

    // The keys and buttons of the window.
    void Editar();              // F2, Enter in the grid
    void Excluir();             // F3
    void Atualizar();           // "Atualizar Lista e Totais": stores the row being edited
    void FocarDescontoFinal();  // F6
    void Finalizar();           // F10
    // F5, Esc, keypad +: closes the window keeping the list; refused while a row is being edited.
    void Fechar();

    bool linhaEmEdicao() const { return linhaEmEdicao_; }
    // The list the window shows, for operations from outside while the window is closed.
    ListaReceita& lista() { return lista_; }

    // Set by a confirmed finalize: the window is then destroyed, and the list with it.
    bool FFinaliza = false;
    // The medicine rows as stored, for reading.
    const ConjuntoDadosMemoria& ClientDataSetCP;

    QTableView* DBGridCP;
    QLabel* LabelContador;
    QPushButton* BitBtnAlterar;
    QPushButton* BitBtnExcluir;

    QGroupBox* GroupBoxInformacoes;
    QLineEdit* DBEditDescricao;
    QLineEdit* DBEditApresentacao;
    QLineEdit* DBEditPrincipioAtivo;
    QLineEdit* DBEditLaboratorio;
    QLineEdit* DBEditTipoMed;
    QLineEdit* DBEditMonLib;
    QLineEdit* DBEditListaPni;
    QLineEdit* DBEditPrecoFab;
    QLineEdit* DBEditPrecoPmc;

    QGroupBox* GroupBoxNegociacao;
    QLineEdit* DBEditPrecoUnit;
    QLineEdit* DBEditQtde;
    QLineEdit* DBEditSubTotal;
    QLineEdit* DBEditDesconto;
    QLineEdit* DBEditDescValor;
    QLineEdit* DBEditTotal;
    QLabel* LabelInformePreco;
    QLabel* LabelNotaPreco;
    QPushButton* BitBtnAtualizar;

    QGroupBox* GroupBoxTotalizacao;
    QLineEdit* DBEditTotalSubTotal;
    QLineEdit* DBEditDescontoFinal;
    QLineEdit* DBEditTotalFinal;
    QLabel* LabelRodape;
    QPushButton* BitBtnMaisMedicamentos;
    QPushButton* BitBtnFinalizar;
    QPushButton* BitBtnDescontoFinal;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    // The title bar's close box: keeps the list, drops an unstored row edit.
    void reject() override;

private:
    // The widgets and their layout (MontagemCalcVeltranos.cpp): the grid, then each group box.
    void montar();
    void montarGrade(QVBoxLayout* coluna);
    QGroupBox* montarInformacoes();
    QGroupBox* montarNegociacao();
    QGroupBox* montarTotalizacao();
    // The grid's selection moved to `atual`: the row being edited is stored, the list follows.
    void linhaDaGradeEscolhida(const QModelIndex& atual);
    bool teclaDaJanela(int tecla, Qt::KeyboardModifiers modificadores);
    void sairDoCampo(QLineEdit* campo);
    // Reads a typed field into `destino`; a value recusa refuses is refused with its message, the
    // field keeps the focus and nothing changes.
    bool lerCampo(QLineEdit* campo, Valor& destino, bool moeda);
    // Why the text of `campo` cannot be taken, empty when it can (then it is in `valor`): not a
    // number, a discount past its guard, or a value that takes the row or the totals past what a
    // double holds. `valor` may be the current row's own field, which the last check reads.
    QString recusa(QLineEdit* campo, bool moeda, Valor& valor) const;
    bool lerCamposDigitados();
    bool gravarDescontoFinal();
    void entrarEmEdicao();
    void gravarLinha();
    void mostrarItem();
    void mostrarTotais();
    // After the list's totals changed: the panel shows them, and a final discount being typed is over.
    void mostrarTotaisGravados();
    void limparPainel();
    void selecionarAtual();
    void ordenarPorColuna(int coluna);

    ModeloReceita* modelo_;
    // The current row's negotiation while it is shown or edited; stored into the list by gravarLinha.
    ItemReceita item_;
    bool linhaEmEdicao_ = false;
    bool totaisEmEdicao_ = false;
    bool selecionando_ = false;
};

// The calculator window while it exists.
extern TFormCalculaReceita* FormCalculaReceita;

// The main window's entry: creates the window on first use (owned by `dono`) on the prescription
// tables of `dados`, adds its product table's current record with the detail's displayed pack
// prices when `adicionar` is set, and shows the window modally. A finalized list's window is destroyed on closing. Errors are reported.
void Exibir_FormCalculaReceita(TDataModuleZovBalanco* dados, bool adicionar, QWidget* dono,
                               const PrecosEmbalagem& precos = {});
