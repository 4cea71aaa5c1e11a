#pragma once
#include <QDialog>
#include <QGroupBox>
#include <QSpinBox>
#include <QString>
#include <vector>

class CaixaPesquisa;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDataModuleZovBalanco;

// A titled group of exclusive options, one of them always chosen, numbered from 0.
class GrupoOpcoes : public QGroupBox {
    Q_OBJECT
public:
    GrupoOpcoes(const QString& nome, const QString& titulo, const QStringList& itens, int colunas,
                QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int indice);
    QRadioButton* item(int indice) const { return itens_[indice]; }
    int quantidade() const { return static_cast<int>(itens_.size()); }

private:
    QButtonGroup* grupo_;
    std::vector<QRadioButton*> itens_;
};

// The edition number: a box that cannot be typed in, changed only by its arrows (1 to 999).
class SeletorEdicao : public QSpinBox {
    Q_OBJECT
public:
    explicit SeletorEdicao(QWidget* parent = nullptr);
};

// Collects the choices of the combined filter: a description or a range of descriptions, a text
// of the presentation, an ingredient (F7), a laboratory (F8), new or altered products, the line,
// fraction, price type, list type, price change and reference medicines. The dialog sees F7, F8
// and Esc before its controls.
class TFormFiltroEspecialOpcoesCombinadas : public QDialog {
    Q_OBJECT
public:
    // The edition selector starts at the edition of `dados`, whose lists the lookups show.
    explicit TFormFiltroEspecialOpcoesCombinadas(TDataModuleZovBalanco& dados, QWidget* parent = nullptr);

    // Choose button of row 4 and F7: the ingredient lookup; an earlier choice is dropped, and a
    // lookup closed without a choice leaves "0".
    void EscolherPrincipioAtivo();
    void LimparPrincipioAtivo();
    // Choose button of row 5 and F8, the same with the laboratory lookup.
    void EscolherLaboratorio();
    void LimparLaboratorio();
    // "&Limpar": every box and option back to how the dialog opened; it stays open.
    void Limpar();
    // "&Cancelar" and Esc: no result, the cancel mark set; closes.
    void Cancelar();
    // "&Pesquisar": the results from the boxes and options; closes.
    void Pesquisar();

    // The results. The close box leaves them as created: empty, 0 and not cancelled.
    QString FProdutoDescricao;
    QString FProdutoDescricaoTerminar;
    QString FProdutoApresentacao;
    int FCodigoPrincipioAtivo = 0;
    int FCodigoLaboratorio = 0;
    int FProdutosNovosAlterados = 0;
    int FNumeroEdicao = 0;
    int FProdutosGenericosFarma = 0;
    int FProdutosFracionadosSemFracao = 0;
    int FProdutosMonitoradosLiberados = 0;
    int FProdutosPositivaNegativaNeutra = 0;
    int FProdutosPrecoAumentoReducao = 0;
    int FProdutosSomenteReferencia = 0;
    bool FCancelarPesquisa = false;

    CaixaPesquisa* EditProdutoDescricao;
    CaixaPesquisa* EditProdutoDescricaoTerminar;
    QLineEdit* EditProdutoApresentacao;
    QLineEdit* EditCodigoPrincipioAtivo;
    QLineEdit* EditDescricaoPrincipioAtivo;
    QToolButton* SpeedButtonPrincipioAtivo;
    QToolButton* SpeedButtonLimparPrincipioAtivo;
    QLineEdit* EditCodigoLaboratorio;
    QLineEdit* EditDescricaoLaboratorio;
    QToolButton* SpeedButtonLaboratorio;
    QToolButton* SpeedButtonLimparLaboratorio;
    GrupoOpcoes* RadioGroupProdutosNovosAlterados;
    SeletorEdicao* UpDownNumeroEdicao;
    GrupoOpcoes* RadioGroupProdutosFracionados;
    GrupoOpcoes* RadioGroupProdutosMonitoradosLiberados;
    GrupoOpcoes* RadioGroupProdutosPositivaNegativaNeutra;
    GrupoOpcoes* RadioGroupProdutosGenericosFarma;
    GrupoOpcoes* RadioGroupProdutosPrecoAumentoReducao;
    QCheckBox* CheckBoxSomenteReferencia;
    QPushButton* BitBtnPesquisar;
    QPushButton* BitBtnCancelar;
    QPushButton* BitBtnLimpar;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    // Creates the boxes, groups and buttons, then has dispor lay them out.
    void montar();
    // The rows of the dialog and the order Tab follows.
    void dispor();
    void limparResultados();

    TDataModuleZovBalanco& dados_;
    int edicaoAtual_;
};

// Shows a new combined-filter dialog modally on `dados` and hands back its results: the three
// texts, the two codes, the six option indexes, the reference mark (1 or 0), the edition number and
// the cancel mark. On an error (no data module among them) the error message is shown and every
// argument stays as passed.
void Exibir_FormFiltroEspecialOpcoesCombinadas(TDataModuleZovBalanco* dados, QString& produtoDescricao,
                                               QString& produtoDescricaoTerminar, QString& produtoApresentacao, int& codigoPrincipioAtivo,
                                               int& codigoLaboratorio, int& produtosNovosAlterados,
                                               int& produtosGenericosFarma, int& produtosFracionadosSemFracao,
                                               int& produtosMonitoradosLiberados, int& produtosPositivaNegativaNeutra,
                                               int& produtosPrecoAumentoReducao, int& produtosSomenteReferencia,
                                               int& numeroEdicao, bool& cancelarPesquisa);
