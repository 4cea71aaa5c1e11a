#pragma once
#include <QWidget>

#include "data/OpcoesIcms.h"
#include "data/UnitDMZovBalanco.h"
#include <exception>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The settings page: the ICMS option of each product line, read from and saved to CONFIG.DBF.
// A visit starts when the focus arrives from another page (the stored options are loaded) and
// ends when the main window leaves the page (the options are checked, then saved).
class PaginaConfiguracao : public QWidget {
    Q_OBJECT
public:
    // Fills `aba`, the main window's settings page. `opcoes` are the main window's current rate
    // options, which ConfigICMSLeitura sets; they outlive the page. `dados` holds CONFIG.DBF.
    PaginaConfiguracao(OpcoesIcms& opcoes, AcessoDados dados, QWidget* aba);

    // The option selected in each group, 0..11; -1 when none.
    int selecaoGenerico() const;
    int selecaoFarma() const;
    // Selects option `indice` of a group; anything outside 0..11 clears it.
    void selecionarGenerico(int indice);
    void selecionarFarma(int indice);

    // Each returns false after a reported failure: the program is then ending.
    // Loads the stored options into the two groups.
    bool ConfigLeitura();
    // Reads the stored options into the main window's current rates.
    bool ConfigICMSLeitura();
    // Saves the two selections, then reads them back as the current rates.
    bool ConfigGravacao();

    // The main window's page switch moves the focus to the OK button; when it comes from
    // outside the page, a visit starts and the stored options are loaded first.
    void FocarBotaoOk();
    // Before the main window shows another page: without both options the program ends,
    // otherwise they are saved. False when the program is ending. Nothing when no visit is on.
    bool SairDaPagina();
    bool visitaEmCurso() const { return visitaEmCurso_; }

    QLabel* LabelAliquotasIcms;
    QPlainTextEdit* MemoAliquotasEsquerda;
    QPlainTextEdit* MemoAliquotasDireita;
    QLabel* LabelInformePercentual;
    QLabel* LabelPressioneOk;
    QGroupBox* RadioGroupIcmsGenerico;
    QGroupBox* RadioGroupIcmsFarma;
    QButtonGroup* OpcoesIcmsGenerico;
    QButtonGroup* OpcoesIcmsFarma;
    QPushButton* BitBtnOkConfiguracao;

signals:
    // OK with both options chosen: the main window does what F2 does.
    void configuracaoFinalizada();

private:
    void BitBtnOkConfiguracaoClick();
    QGroupBox* montarGrupo(const char* nome, const QString& titulo, QButtonGroup*& opcoes);
    void falhar(const QString& texto, const std::exception& erro);

    OpcoesIcms& opcoes_;
    AcessoDados dados_;
    bool visitaEmCurso_ = false;
};
