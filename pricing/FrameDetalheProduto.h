#pragma once
#include <QWidget>
#include <functional>
#include <set>

#include "data/UnitDMZovBalanco.h"
#include "pricing/DetalheProduto.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

// The product detail under the grid of the main page: three tabs (prices and status, price
// history, list and barcodes) and the button back to the first one. Bound slots follow every move
// of the product table; the others are written by MostrarDadosProduto.
class TFrameDetalheProduto : public QWidget {
    Q_OBJECT
public:
    // Where the detail reads, asked afresh at each refresh (the table may be absent or closed).
    struct Fontes {
        std::function<xbase::Table*()> tabela;
        std::function<ValoresEdicao()> edicao;
        std::function<OpcoesIcms()> opcoes;
    };

    explicit TFrameDetalheProduto(Fontes fontes, QWidget* parent = nullptr);

    // Makes the bound slots follow every move of the data module's product table.
    void acompanharMovimentos(TDataModuleZovBalanco& dm);

    // Refreshes unless the table stands on an empty view (then nothing changes).
    void AtualizarDadosProduto();
    // The refresh itself: every slot of the three tabs from the current record. A product whose
    // prices cannot be worked out shows " - " in every price slot and its fault is reported once.
    void MostrarDadosProduto();
    // The slots bound to the current record: description, ingredient, presentation, laboratory,
    // fractions, the two editions and the five barcodes. On an empty list every slot goes blank.
    void AtualizarCamposLigados();

    // The pack prices the first tab shows, in cents; 0 where it shows none.
    double precoFabricanteMostrado() const { return fabricanteMostrado_; }
    double precoConsumidorMostrado() const { return consumidorMostrado_; }

    // Runs after every change of tab, by the user or by a button.
    void PageControlDetalheChange();
    // Selects a tab and runs the tab-change step.
    void MudarAba(int indice);

    QTabWidget* PageControlDetalhe;
    QToolButton* SpeedButtonInfPrincipais;

    // Tab 0.
    QLineEdit* DBEditDescricao;
    QLineEdit* DBEditPrincipioAtivo;
    QLineEdit* DBEditApresentacao;
    QLineEdit* DBEditLaboratorio;
    QLabel* PanelVisualizacaoLinhaGenericoFarma;
    QLabel* PanelVisualizacaoPercentualICMS;
    QLabel* PanelMedicamentoReferencia;
    QLabel* PanelVisualizacaoPreco;
    QLabel* PanelVisualizacaoPrecoFracao;
    QLabel* PanelVisualizacaoPrecoVenda;
    QLabel* PanelVisualizacaoPrecoFracaoVenda;
    QLineEdit* DBEditQtdFrac;
    QGroupBox* GroupBoxStatus;
    QLabel* PanelProdutoNovoAlterado;
    QLabel* PanelPrecoSubindo;
    QLabel* PanelPrecoBaixando;
    QLabel* PanelDBEditTabelaDescricao;
    QToolButton* SpeedButtonHistoricoPrecos;
    QToolButton* SpeedButtonListaCodigoBarras;

    // Tab 1.
    QLabel* PanelAntPrecoCusto;
    QLabel* PanelAntPrecoCustoFracao;
    QLabel* PanelAntPrecoVenda;
    QLabel* PanelAntPrecoVendaFracao;
    QLineEdit* DBEditQtdFracAnterior;
    QLabel* PanelVariacaoPercentual;
    QLabel* LabelDirecaoVariacao;
    QLineEdit* DBEditEdicao;
    QLabel* LabelMesesEdicao;
    QLineEdit* DBEditEdAnt;
    QLabel* LabelMesesEdicaoAnterior;
    QToolButton* SpeedButtonIrListaCodigoBarras;

    // Tab 2.
    QLabel* PanelLista;
    QLineEdit* DBEditCodBar[5];
    QToolButton* SpeedButtonIrHistorico;

private:
    void montarInformacoesPrincipais(QWidget* aba);
    // The box of the product's status in this edition, beside the prices.
    void montarStatus(QWidget* aba);
    void montarHistorico(QWidget* aba);
    void montarListaCodigoBarras(QWidget* aba);
    void aplicar(const DetalheProduto& d);
    void relatar(const QString& causa, const QString& texto, const OpcoesIcms& opcoes);

    Fontes fontes_;
    // Faults already reported since the options last changed: moving over many faulty records
    // shows each fault once, not a box per record.
    std::set<QString> causasRelatadas_;
    OpcoesIcms opcoesRelatadas_;
    double fabricanteMostrado_ = 0, consumidorMostrado_ = 0;
};

// Builds the detail into `area` (which keeps its size) and returns it.
TFrameDetalheProduto* instalarDetalheProduto(QWidget* area, TFrameDetalheProduto::Fontes fontes);
