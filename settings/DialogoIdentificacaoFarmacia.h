#pragma once
#include <QDialog>

#include "data/ConfiguracaoFarmacia.h"

class QLineEdit;
class QPushButton;

// Asks for the pharmacy's identification, which the program shows above the product list and
// prints in the price list's header and footer: every field may stay blank. One box takes the
// CNPJ or the CPF, told apart by their digits. "Gravar" accepts it once that box holds 14 digits,
// 11 or none; "Pular" (and Escape) rejects it.
class DialogoIdentificacaoFarmacia : public QDialog {
    Q_OBJECT
public:
    // `maiores`: the most characters each text may hold.
    explicit DialogoIdentificacaoFarmacia(const MaioresTextosIdentificacao& maiores, QWidget* parent = nullptr);

    // What was typed, trimmed; the document's digits in cnpj or cpf.
    IdentificacaoFarmacia identificacao() const;

    QLineEdit* EditRazaoSocial;
    QLineEdit* EditNomeFantasia;
    QLineEdit* EditDocumento;
    QLineEdit* EditInscricaoEstadual;
    QLineEdit* EditEndereco;
    QLineEdit* EditCidade;
    QLineEdit* EditCep;
    QLineEdit* EditTelefone;
    QPushButton* BotaoGravar;
    QPushButton* BotaoPular;

private:
    void gravar();
    QString digitosDocumento() const;
};
