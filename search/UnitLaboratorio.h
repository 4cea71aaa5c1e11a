#pragma once
#include <QString>

#include "search/UnitPesquisarBase.h"

class QPushButton;
class TDataModuleZovBalanco;

// Picks a laboratory by name from the data module's laboratory list: typing moves to the nearest
// name, Enter (box or grid) or a double-click chooses, "&Cancelar" or Esc chooses nothing.
class TFormLaboratorio : public TFormPesquisarBase {
    Q_OBJECT
public:
    explicit TFormLaboratorio(ConjuntoDadosMemoria& lista, QWidget* parent = nullptr);

    // The entry under the cursor becomes the choice and the dialog closes (code 0 on no entry).
    void Escolher();
    void Cancelar();

    int FCodigoLaboratorio = 0;
    QString FDescricaoLaboratorio;
    QPushButton* BitBtnCancelar;

protected:
    void showEvent(QShowEvent* evento) override;
    void reject() override;
};

// Shows a laboratory dialog modally on the laboratory list of `dados` and hands back the chosen
// code (0: none) and name. On an error (no data module among them) the error message is shown and
// both arguments stay as passed.
void Exibir_FormLaboratorio(TDataModuleZovBalanco* dados, int& codigo, QString& nome);
