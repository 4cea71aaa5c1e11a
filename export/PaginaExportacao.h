#pragma once
#include <QWidget>

#include "data/OpcoesIcms.h"
#include "data/UnitDMZovBalanco.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

// The export page. Export is switched off: the page says so, shows the ICMS rates configured
// for the two product lines and opens the export folder; it reads and writes no file.
class PaginaExportacao : public QWidget {
    Q_OBJECT
public:
    // Fills `aba`, the main window's export page. `opcoes` are the main window's current rate
    // options; they outlive the page. `dados` gives the data folder.
    PaginaExportacao(const OpcoesIcms& opcoes, AcessoDados dados, QWidget* aba);

    // The page's entry, each time it becomes the page shown: the two panels take the captions
    // of the configured rates.
    void TabSheetExportarPrecosEnter();
    // Repeats the notice that export is switched off; the format choice is not looked at.
    void BitBtnExportarClick();
    // Hands the export folder to the file manager.
    void SpeedButtonAbrirPastaClick();

    // The data folder followed by "ARQ".
    QString pastaExportacao() const;

    QLabel* PanelFaixaSuperior;
    QLabel* PanelFuncaoDesativada;
    QLabel* PanelNaoNecessaria;
    QLabel* PanelAtualizeSistema;
    QLabel* PanelSoftwareHouse;
    QLabel* PanelFaixaMeio;
    QLabel* PanelIcmsGenericos;
    QLabel* PanelIcmsFarma;
    QLabel* PanelFaixaOliva;
    QGroupBox* RadioGroupFormato;
    QButtonGroup* OpcoesFormato;
    QLabel* LabelInstrucao;
    QPushButton* BitBtnExportar;
    QToolButton* SpeedButtonAbrirPasta;
    QLabel* LabelAbrirPasta;
    QLabel* LabelExportados;
    QProgressBar* ProgressBarExportacao;

protected:
    // Becoming the page shown is the page's entry (a window restored from the task bar is not).
    void showEvent(QShowEvent* evento) override;

private:
    // The coloured bands, top to bottom.
    void montarFaixas();
    // The format group, the buttons, the counter and its bar, laid out in the grid returned.
    QGridLayout* montarExportacao();

    const OpcoesIcms& opcoes_;
    AcessoDados dados_;
};
