#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/PainelPublicidade.h"
#include "data/IdentificacaoEmpresa.h"
#include "data/OpcoesIcms.h"
#include "data/UnitDMZovBalanco.h"

class GradeProdutos;
class ListaProdutos;
class PesquisaProdutos;
class FiltrosRapidos;
class TFrameDetalheProduto;
class PaginaConfiguracao;
class PaginaExportacao;
class TFormSejaBemVindo;
class FaixaSiteImpressao;
class PaginaImpressao;
class QAction;
class QLabel;
class QMenuBar;
class QTabWidget;
class QToolButton;
class QFrame;

// The main window: the edition strip, the four pages, the banner column, the footer, the main
// menu and the function keys, which it sees before the focused control.
class TFormPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // `dados` gives the program's data module, which is created after the window.
    explicit TFormPrincipal(AcessoDados dados = {}, QWidget* parent = nullptr);
    ~TFormPrincipal() override;

    // The start-up steps, once, right after the window first appears (the data module exists).
    void FormShow();
    // The caption and the edition strip from the data module's edition values.
    void MostrarEdicaoAtual();
    // Asked before each key or click reaches the window; false keeps it from going on.
    std::function<bool()> AntesDaAcao;

    // Runs after the user changes the page by its tab and after every page change by code.
    void PageControlPrincipalChange();
    // Selects a page and runs the page switch (menu items, function keys).
    void MudarPagina(int indice);

    // Reads the two ICMS option indexes from the configuration; false after a reported failure
    // (the end of the program is then requested).
    bool ConfigICMSLeitura();
    // Loads the settings page's two selections; false after a reported failure.
    bool ConfigLeitura();
    // Page 3's entry: the focus goes to its OK button (coming from another page loads it first).
    void FocarBotaoOkConfiguracao();

    // Starts the banner rotation.
    void IniciarPublicidade();
    // Refreshes the product detail (nothing on an empty view).
    void AtualizarDadosProduto();
    // The print page's refresh: the count of the products the list shows.
    void AtualizarPaginaImpressao();
    // Opens the calculator's manual, from the program's folder, inside a wait message.
    void ImageManualCalculadoraClick();
    // F5 and the button under the detail: the current product into the calculator, which opens;
    // without a selected product, a message only.
    void AdicionarCalculaReceita();
    // Creates the welcome dialog on first use, keeps it, and shows it modally.
    void ExibirSejaBemVindo();

    // What F5 to F9 do, set by the subsystems that own those actions (nothing while empty).
    struct AcoesTeclas {
        std::function<void()> f5, f6, f7, f8, f9;
    } acoesTeclas;

    // The ICMS option of each line, lent to the pages; the two names below are its halves.
    OpcoesIcms OpcoesIcmsLinhas;
    int& PercIcmsGenerico = OpcoesIcmsLinhas.generico;
    int& PercIcmsFarma = OpcoesIcmsLinhas.farma;
    // The pharmacy's document digits sent with a banner click.
    QString fCNPJClickConfig;

    QMenuBar* MainMenu1;
    QAction* MenuTelaInicial;
    QAction* MenuExportarPrecos;
    QAction* MenuImpressao;
    QAction* MenuConfiguracao;
    QAction* MenuSair;
    QAction* MenuSobre;
    QLabel* PanelEdicaoAtual;
    QTabWidget* PageControlPrincipal;
    QWidget* TabSheetVisualizacao;
    QWidget* TabSheetExportarPrecos;
    QWidget* TabSheetImpressao;
    QWidget* TabSheetConfiguracao;
    PaginaConfiguracao* PaginaConfiguracaoIcms;
    PaginaExportacao* PaginaExportacaoPrecos;
    TFormSejaBemVindo* FormSejaBemVindo = nullptr;
    QLabel* PanelDrogaria;
    GradeProdutos* DBGridProdutos;
    PainelPublicidade* PanelPublicidade;
    QFrame* PanelRodape;
    QLabel* ImageRodape;
    // The foot of the print page, with the picture that opens the publisher's site.
    FaixaSiteImpressao* FaixaSite;
    // The print page above its foot: notice, count line and print button.
    PaginaImpressao* PaginaImpressaoLista;
    // Room on page 0 for the search tabs, the product detail and the filter buttons.
    QWidget* AreaPesquisa;
    // The current product list, with its search state (FiltroAtivo, isPesquisaCodBar), which its
    // own operations change, called by the search panel and the filters, and the grid shows.
    std::unique_ptr<ListaProdutos> ListaProdutosAtual;
    PesquisaProdutos* Pesquisa = nullptr;
    QWidget* AreaDetalhe;
    TFrameDetalheProduto* FrameDetalheProduto = nullptr;
    // Under the product detail: the calculator's manual picture, room for the calculator's button.
    QWidget* AreaCalculadora;
    QLabel* ImageManualCalculadora;
    QToolButton* SpeedButtonCalculaReceita;
    QWidget* AreaBotoesFiltro;
    FiltrosRapidos* BotoesFiltro = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The widgets and their layout (MontagemPrincipal.cpp).
    void montar();
    void montarMenu();
    void montarPaginaVisualizacao();
    void montarPublicidadeERodape(QWidget* cliente);
    void ligarDados();
    bool LerEmpresa();
    void atualizarPainelDrogaria();
    void definirPagina(int indice);
    // A click on a page's tab, after the tab widget has shown that page.
    void abaEscolhida(int indice);
    void FormKeyDown(int tecla);
    TDataModuleZovBalanco* dados() const { return dados_(); }
    // The program's folder: the data folder once the data module exists.
    QString pastaPrograma() const;

    AcessoDados dados_;
    bool iniciada_ = false;
    bool trocandoPorCodigo_ = false;
    QString textoNomeFantasia_;
    QString textoIdentificacao_;
};

// The main window while it exists.
extern TFormPrincipal* FormPrincipal;
