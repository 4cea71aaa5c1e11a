/*
 * Builds the three-tab product detail and keeps it in step with the product table's current
 * record. The Fontes functions supply the table, the edition values and the ICMS options at each
 * use, and any of them may be unset. After acompanharMovimentos hooks AtualizarCamposLigados to
 * the data module, it copies the raw fields on every cursor move. MostrarDadosProduto computes the
 * priced detail with calcularDetalhe and writes it through aplicar; when a price fails, it falls
 * back to detalheSemPrecos and reports each failure cause once per set of options. Every tab
 * button goes through MudarAba, which keeps the return button visible only away from the first
 * tab.
 */
#include "pricing/FrameDetalheProduto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"
#include "xbase/table.h"

namespace {

// The placeholder text an optional label keeps while it is hidden.
const QString kReticencias = QStringLiteral("...");
// Every slot is one line of text: the detail shares its strip of the page with the grid.
constexpr int kAlturaSlot = 21;

// The object name lets the widget be found with findChild and matched by style sheets.
void nomear(QWidget* w, const char* nome) { w->setObjectName(QLatin1String(nome)); }

QLabel* legenda(const QString& texto, QWidget* pai) { return new QLabel(texto, pai); }

// A block of prices from row `linha` on: the column titles, then the factory row and the
// consumer row, each with its pack and fraction slots; the fractions count sits on the first.
void quadroPrecos(QGridLayout* grade, int linha, QWidget* aba, const QString& fabricante, QWidget* precoFabricante,
                  QWidget* fracaoFabricante, QWidget* quantidade, const QString& consumidor, QWidget* precoConsumidor,
                  QWidget* fracaoConsumidor) {
    // Column 0 holds the row captions, 1 the pack price, 2 the fraction price and 3 the fraction
    // count, so a block spans rows linha to linha + 2 across four columns.
    grade->addWidget(legenda(QStringLiteral("Preço Unitário (R$)"), aba), linha, 1, Qt::AlignCenter);
    grade->addWidget(legenda(QStringLiteral("Preço Fração (R$)"), aba), linha, 2, Qt::AlignCenter);
    grade->addWidget(legenda(QStringLiteral("Qtde. Fração"), aba), linha, 3, Qt::AlignCenter);
    grade->addWidget(legenda(fabricante, aba), linha + 1, 0);
    grade->addWidget(precoFabricante, linha + 1, 1);
    grade->addWidget(fracaoFabricante, linha + 1, 2);
    // Only the factory row carries the fraction count; column 3 of the consumer row stays empty.
    grade->addWidget(quantidade, linha + 1, 3);
    grade->addWidget(legenda(consumidor, aba), linha + 2, 0);
    grade->addWidget(precoConsumidor, linha + 2, 1);
    grade->addWidget(fracaoConsumidor, linha + 2, 2);
}

// A sunken panel that the refresh writes.
QLabel* painel(const char* nome, const QString& texto, QWidget* pai, Qt::Alignment alinhamento = Qt::AlignCenter) {
    auto* p = new QLabel(texto, pai);
    nomear(p, nome);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setAlignment(alinhamento | Qt::AlignVCenter);
    // A QLabel paints its palette background only with auto-fill on, so without this corFundo
    // would have no visible effect.
    p->setAutoFillBackground(true);
    // The fixed height keeps every slot to one line of text.
    p->setFixedHeight(kAlturaSlot);
    negrito(p);
    return p;
}

// A price slot: right-aligned on white, maroon for factory prices, green for consumer prices.
QLabel* painelPreco(const char* nome, bool fabricante, QWidget* pai) {
    // Shows "0,00" until the first aplicar writes it.
    QLabel* p = painel(nome, QStringLiteral("0,00"), pai, Qt::AlignRight);
    corFundo(p, Qt::white);
    corTexto(p, fabricante ? paleta::Grena : paleta::Verde);
    p->setMinimumWidth(110);
    return p;
}

// A read-only slot bound to a field; `nomeAcessivel` is what a screen reader calls it.
QLineEdit* ligado(const char* nome, const QString& nomeAcessivel, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    nomear(e, nome);
    e->setAccessibleName(nomeAcessivel);
    e->setReadOnly(true);
    // Click focus only, so Tab never stops on these fields.
    e->setFocusPolicy(Qt::ClickFocus);
    e->setFixedHeight(kAlturaSlot);
    return e;
}

QToolButton* botao(const char* nome, const QString& texto, const QString& dica, QWidget* pai) {
    auto* b = new QToolButton(pai);
    nomear(b, nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    // The button never takes focus, so clicking it leaves the keyboard where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    negrito(b);
    return b;
}

// A label that is either "..." and hidden or shows its text.
void rotuloOpcional(QLabel* rotulo, const QString& texto) {
    // An empty text hides the label and leaves "..." in it; a nonempty text is shown.
    rotulo->setText(texto.isEmpty() ? kReticencias : texto);
    rotulo->setVisible(!texto.isEmpty());
}

}  // namespace

TFrameDetalheProduto::TFrameDetalheProduto(Fontes fontes, QWidget* parent) : QWidget(parent), fontes_(std::move(fontes)) {
    nomear(this, "FrameDetalheProduto");

    PageControlDetalhe = new QTabWidget(this);
    nomear(PageControlDetalhe, "PageControlDetalhe");
    // Flat buttons for tabs, and the grid keeps the keyboard.
    PageControlDetalhe->setDocumentMode(true);
    PageControlDetalhe->setFocusPolicy(Qt::NoFocus);
    QTabBar* barra = PageControlDetalhe->tabBar();
    barra->setDrawBase(false);
    barra->setExpanding(false);
    barra->setFocusPolicy(Qt::NoFocus);
    // Draws the tabs as separate bordered buttons, with the selected one white, bold and inset.
    barra->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid #808080; padding: 2px 10px; margin-right: 3px; background: #d4d0c8; }"
        "QTabBar::tab:selected { background: #ffffff; border: 1px inset #404040; font-weight: bold; }"));

    // The pages are created without a parent; addTab reparents each one to the tab widget.
    auto* abaPrincipal = new QWidget;
    nomear(abaPrincipal, "TabSheetInformacoesPrincipais");
    auto* abaHistorico = new QWidget;
    nomear(abaHistorico, "TabSheetHistoricoPrecoAnterior");
    auto* abaLista = new QWidget;
    nomear(abaLista, "TabSheetListaCodigoBarras");
    // The order of these three addTab calls fixes the indexes 0, 1 and 2 that every MudarAba call
    // uses.
    PageControlDetalhe->addTab(abaPrincipal, QStringLiteral("[ Informações Principais ]"));
    PageControlDetalhe->addTab(abaHistorico, QStringLiteral("[ Histórico de Preço Anterior ]"));
    PageControlDetalhe->addTab(abaLista, QStringLiteral("[ Lista (Pos / Neg / Neutra) e Código de Barras ]"));
    montarInformacoesPrincipais(abaPrincipal);
    montarHistorico(abaHistorico);
    montarListaCodigoBarras(abaLista);

    SpeedButtonInfPrincipais = botao("SpeedButtonInfPrincipais", QStringLiteral("Ir para: [ Inf. Principais ]"),
                                     QStringLiteral("Ir para: [ Informações Principais ]"), this);
    manterLugar(SpeedButtonInfPrincipais);
    // Returns to the first tab; the button sits below the tabs whichever other tab is open.
    connect(SpeedButtonInfPrincipais, &QToolButton::clicked, this, [this] { MudarAba(0); });

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    // The tabs take all spare height; the button takes only what it needs.
    coluna->addWidget(PageControlDetalhe, 1);
    coluna->addWidget(SpeedButtonInfPrincipais, 0, Qt::AlignLeft);

    // Connected once the tabs and the return button exist. setCurrentIndex(0) on a tab widget
    // already at index 0 emits nothing, so the direct call after it is what hides the return
    // button at start.
    connect(PageControlDetalhe, &QTabWidget::currentChanged, this, [this] { PageControlDetalheChange(); });
    PageControlDetalhe->setCurrentIndex(0);
    PageControlDetalheChange();
}

void TFrameDetalheProduto::montarInformacoesPrincipais(QWidget* aba) {
    // AtualizarCamposLigados fills these read-only fields from the table's columns; aplicar never
    // writes them.
    DBEditDescricao = ligado("DBEditDescricao", QStringLiteral("Descrição"), aba);
    negrito(DBEditDescricao);
    DBEditPrincipioAtivo = ligado("DBEditPrincipioAtivo", QStringLiteral("Princípio ativo"), aba);
    DBEditPrincipioAtivo->setToolTip(QStringLiteral("Princípio ativo"));
    DBEditApresentacao = ligado("DBEditApresentacao", QStringLiteral("Apresentação"), aba);
    DBEditApresentacao->setToolTip(QStringLiteral("Apresentação"));
    DBEditLaboratorio = ligado("DBEditLaboratorio", QStringLiteral("Laboratório"), aba);
    DBEditLaboratorio->setToolTip(QStringLiteral("Laboratório"));
    DBEditQtdFrac = ligado("DBEditQtdFrac", QStringLiteral("Qtde. Fração"), aba);
    DBEditQtdFrac->setAlignment(Qt::AlignRight);

    PanelVisualizacaoLinhaGenericoFarma = painel("PanelVisualizacaoLinhaGenericoFarma", QString(), aba);
    PanelVisualizacaoPercentualICMS = painel("PanelVisualizacaoPercentualICMS", QString(), aba);
    PanelVisualizacaoPercentualICMS->setFixedWidth(80);
    PanelMedicamentoReferencia =
        painel("PanelMedicamentoReferencia", QStringLiteral("MEDICAMENTO DE REFERÊNCIA (inf. ANVISA)"), aba);
    corTexto(PanelMedicamentoReferencia, paleta::Grena);
    manterLugar(PanelMedicamentoReferencia);
    // Stays hidden until aplicar shows it for a reference product.
    PanelMedicamentoReferencia->hide();

    PanelVisualizacaoPreco = painelPreco("PanelVisualizacaoPreco", true, aba);
    PanelVisualizacaoPrecoFracao = painelPreco("PanelVisualizacaoPrecoFracao", true, aba);
    PanelVisualizacaoPrecoVenda = painelPreco("PanelVisualizacaoPrecoVenda", false, aba);
    PanelVisualizacaoPrecoFracaoVenda = painelPreco("PanelVisualizacaoPrecoFracaoVenda", false, aba);
    PanelDBEditTabelaDescricao = painel("PanelDBEditTabelaDescricao", QString(), aba);
    PanelDBEditTabelaDescricao->setFixedWidth(120);

    SpeedButtonHistoricoPrecos = botao("SpeedButtonHistoricoPrecos", QStringLiteral("[ Histórico de Preços ]"),
                                       QStringLiteral("Ir para [ Histórico de Preços ]"), aba);
    SpeedButtonListaCodigoBarras =
        botao("SpeedButtonListaCodigoBarras", QStringLiteral("[ Lista (+, - , N), Cód.Bar.]"),
              QStringLiteral("Ir para [ Lista (Pos / Neg / Neutra) e Código de Barras]"), aba);
    connect(SpeedButtonHistoricoPrecos, &QToolButton::clicked, this, [this] { MudarAba(1); });
    // Shortcuts from the first tab to the history (index 1) and to the list and barcodes (index
    // 2).
    connect(SpeedButtonListaCodigoBarras, &QToolButton::clicked, this, [this] { MudarAba(2); });

    // Left: what the product is and its prices.
    auto* esquerda = new QGridLayout;
    esquerda->setHorizontalSpacing(4);
    esquerda->setVerticalSpacing(2);
    // Rows 0 to 2 describe the product: the description and the active principle span all four
    // columns, the presentation and the laboratory two each. Rows 3 to 5 hold the price block, row
    // 6 the regime, and row 7 takes the spare height.
    esquerda->addWidget(DBEditDescricao, 0, 0, 1, 4);
    esquerda->addWidget(DBEditPrincipioAtivo, 1, 0, 1, 4);
    esquerda->addWidget(DBEditApresentacao, 2, 0, 1, 2);
    esquerda->addWidget(DBEditLaboratorio, 2, 2, 1, 2);
    quadroPrecos(esquerda, 3, aba, QStringLiteral("Preço do FABRICANTE"), PanelVisualizacaoPreco,
                 PanelVisualizacaoPrecoFracao, DBEditQtdFrac, QStringLiteral("Preço MÁX. CONSUMIDOR"),
                 PanelVisualizacaoPrecoVenda, PanelVisualizacaoPrecoFracaoVenda);
    auto* tabela = new QHBoxLayout;
    tabela->setSpacing(4);
    tabela->addWidget(legenda(QStringLiteral("Tabela: Monitorado ou Liberado"), aba));
    tabela->addWidget(PanelDBEditTabelaDescricao);
    tabela->addStretch(1);
    esquerda->addLayout(tabela, 6, 0, 1, 4);
    esquerda->setRowStretch(7, 1);
    // Column 0, the row captions, takes the extra width; column 3 keeps room for the fraction
    // count.
    esquerda->setColumnStretch(0, 1);
    esquerda->setColumnMinimumWidth(3, 80);

    // Right: line, reference, rate and the product's status in this edition.
    montarStatus(aba);

    auto* icms = new QHBoxLayout;
    icms->setSpacing(4);
    icms->addStretch(1);
    icms->addWidget(legenda(QStringLiteral("ICMS"), aba));
    icms->addWidget(PanelVisualizacaoPercentualICMS);

    auto* direita = new QVBoxLayout;
    direita->setSpacing(2);
    direita->addWidget(PanelVisualizacaoLinhaGenericoFarma);
    direita->addWidget(PanelMedicamentoReferencia);
    direita->addLayout(icms);
    // GroupBoxStatus exists only after the montarStatus call above, so that call must stay before
    // this line.
    direita->addWidget(GroupBoxStatus);
    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(0);
    botoes->addWidget(SpeedButtonHistoricoPrecos);
    botoes->addStretch(1);
    botoes->addWidget(SpeedButtonListaCodigoBarras);
    direita->addLayout(botoes);
    direita->addStretch(1);

    // Giving aba as the parent installs this row as the tab's layout; the left grid gets the spare
    // width.
    auto* linha = new QHBoxLayout(aba);
    linha->setContentsMargins(4, 3, 4, 2);
    linha->setSpacing(10);
    linha->addLayout(esquerda, 1);
    linha->addLayout(direita);
    PanelVisualizacaoLinhaGenericoFarma->setMinimumWidth(330);
}

void TFrameDetalheProduto::montarStatus(QWidget* aba) {
    GroupBoxStatus = new QGroupBox(QStringLiteral("Status do Medicameto na Edição Atual da Revista"), aba);
    nomear(GroupBoxStatus, "GroupBoxStatus");
    // The rise and fall banners start as ">> ... <<", frameless and hidden. aplicar sets their
    // text and shows whichever one the product calls for.
    PanelPrecoSubindo = painel("PanelPrecoSubindo", QStringLiteral(">> ... <<"), GroupBoxStatus);
    PanelProdutoNovoAlterado = painel("PanelProdutoNovoAlterado", QString(), GroupBoxStatus);
    PanelPrecoBaixando = painel("PanelPrecoBaixando", QStringLiteral(">> ... <<"), GroupBoxStatus);
    corTexto(PanelPrecoSubindo, paleta::Grena);
    corTexto(PanelPrecoBaixando, paleta::Azul);
    for (QLabel* faixa : {PanelPrecoSubindo, PanelPrecoBaixando}) {
        manterLugar(faixa);
        faixa->setFrameStyle(QFrame::NoFrame);
        faixa->hide();
    }
    auto* status = new QVBoxLayout(GroupBoxStatus);
    status->setContentsMargins(6, 2, 6, 4);
    status->setSpacing(1);
    status->addWidget(PanelPrecoSubindo);
    status->addWidget(PanelProdutoNovoAlterado);
    status->addWidget(PanelPrecoBaixando);
}

void TFrameDetalheProduto::montarHistorico(QWidget* aba) {
    auto* cabecalho = legenda(
        QStringLiteral("<< -------------------------- Histórico de Preço Anterior -------------------------- >>"), aba);
    negrito(cabecalho);
    PanelAntPrecoCusto = painelPreco("PanelAntPrecoCusto", true, aba);
    PanelAntPrecoCustoFracao = painelPreco("PanelAntPrecoCustoFracao", true, aba);
    PanelAntPrecoVenda = painelPreco("PanelAntPrecoVenda", false, aba);
    PanelAntPrecoVendaFracao = painelPreco("PanelAntPrecoVendaFracao", false, aba);
    // AtualizarCamposLigados writes the same QTD_FRAC text here as in the first tab's count.
    DBEditQtdFracAnterior = ligado("DBEditQtdFracAnterior", QStringLiteral("Qtde. Fração"), aba);
    DBEditQtdFracAnterior->setAlignment(Qt::AlignRight);

    PanelVariacaoPercentual = painel("PanelVariacaoPercentual", QStringLiteral("0,00"), aba, Qt::AlignRight);
    PanelVariacaoPercentual->setMinimumWidth(80);
    LabelDirecaoVariacao = legenda(kReticencias, aba);
    nomear(LabelDirecaoVariacao, "LabelDirecaoVariacao");
    DBEditEdicao = ligado("DBEditEdicao", QStringLiteral("Edição do preço atual"), aba);
    LabelMesesEdicao = legenda(kReticencias, aba);
    nomear(LabelMesesEdicao, "LabelMesesEdicao");
    DBEditEdAnt = ligado("DBEditEdAnt", QStringLiteral("Edição do preço anterior"), aba);
    LabelMesesEdicaoAnterior = legenda(kReticencias, aba);
    nomear(LabelMesesEdicaoAnterior, "LabelMesesEdicaoAnterior");
    // These three labels start as "..." and hidden. aplicar shows each one through rotuloOpcional
    // only when its text is not empty.
    for (QLabel* rotulo : {LabelDirecaoVariacao, LabelMesesEdicao, LabelMesesEdicaoAnterior}) {
        negrito(rotulo);
        corTexto(rotulo, paleta::Grena);
        rotulo->hide();
    }
    for (QLineEdit* edicao : {DBEditEdicao, DBEditEdAnt}) {
        edicao->setAlignment(Qt::AlignRight);
        edicao->setFixedWidth(70);
    }

    SpeedButtonIrListaCodigoBarras =
        botao("SpeedButtonIrListaCodigoBarras", QStringLiteral("Ir para: [ Lista e Código de Barras ]"), QString(), aba);
    connect(SpeedButtonIrListaCodigoBarras, &QToolButton::clicked, this, [this] { MudarAba(2); });

    auto* precos = new QGridLayout;
    precos->setHorizontalSpacing(4);
    precos->setVerticalSpacing(2);
    // The previous prices use the same block layout from row 0. Stretching the empty column 4
    // keeps the block at its natural width on the left.
    quadroPrecos(precos, 0, aba, QStringLiteral("Preço FABRICANTE Anterior"), PanelAntPrecoCusto,
                 PanelAntPrecoCustoFracao, DBEditQtdFracAnterior, QStringLiteral("Preço Máx. Consumidor (PMC) Anterior"),
                 PanelAntPrecoVenda, PanelAntPrecoVendaFracao);
    precos->setColumnStretch(4, 1);

    // Each history sentence is a caption followed by its slots, with a trailing stretch that keeps
    // the row left-aligned.
    auto linhaTexto = [aba](const QString& texto, std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        l->setSpacing(6);
        l->addWidget(legenda(texto, aba));
        for (QWidget* w : widgets) l->addWidget(w);
        l->addStretch(1);
        return l;
    };

    auto* coluna = new QVBoxLayout(aba);
    coluna->setContentsMargins(4, 2, 4, 2);
    coluna->setSpacing(2);
    auto* topo = new QHBoxLayout;
    topo->addStretch(1);
    topo->addWidget(cabecalho);
    topo->addStretch(1);
    // The stretches on both sides center the header, and the button sits at the right end.
    topo->addWidget(SpeedButtonIrListaCodigoBarras);
    coluna->addLayout(topo);
    coluna->addLayout(precos);
    coluna->addLayout(linhaTexto(
        QStringLiteral("Em relação ao preço atual, houve uma variação (%) no preço do FABRICANTE de"),
        {PanelVariacaoPercentual, LabelDirecaoVariacao}));
    coluna->addLayout(linhaTexto(QStringLiteral("O preço ATUAL do produto está sem modificação deste a edição"),
                                 {DBEditEdicao, LabelMesesEdicao}));
    coluna->addLayout(
        linhaTexto(QStringLiteral("Antes disso, o preço foi atualizado na edição"), {DBEditEdAnt, LabelMesesEdicaoAnterior}));
    coluna->addStretch(1);
}

void TFrameDetalheProduto::montarListaCodigoBarras(QWidget* aba) {
    PanelLista = painel("PanelLista", QString(), aba);
    PanelLista->setMinimumWidth(160);
    // These names and the column names in AtualizarCamposLigados share an index: DBEditCodBar[i]
    // shows CODBAR, CODBAR2 and so on.
    const char* nomes[5] = {"DBEditCodBar", "DBEditCodBar2", "DBEditCodBar3", "DBEditCodBar4", "DBEditCodBar5"};
    for (int i = 0; i < 5; ++i)
        DBEditCodBar[i] = ligado(nomes[i], QStringLiteral("Código de Barras %1").arg(i + 1), aba);

    SpeedButtonIrHistorico =
        botao("SpeedButtonIrHistorico", QStringLiteral("Ir para: [ Histórico de Preço Anterior ]"), QString(), aba);
    connect(SpeedButtonIrHistorico, &QToolButton::clicked, this, [this] { MudarAba(1); });

    auto* grade = new QGridLayout(aba);
    grade->setContentsMargins(4, 6, 4, 2);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(4);
    grade->addWidget(legenda(QStringLiteral("Lista: Positiva, Negativa ou Neutra"), aba), 0, 0);
    grade->addWidget(PanelLista, 0, 1, 1, 2);
    grade->addWidget(legenda(QStringLiteral("Código(s) de Barras"), aba), 1, 0);
    // The five codes fill columns 1 to 5. Column 6 takes the spare width and row 2 the spare
    // height, which pushes the button to the bottom right across all seven columns.
    for (int i = 0; i < 5; ++i) grade->addWidget(DBEditCodBar[i], 1, 1 + i);
    grade->setColumnStretch(6, 1);
    grade->setRowStretch(2, 1);
    grade->addWidget(SpeedButtonIrHistorico, 3, 0, 1, 7, Qt::AlignRight);
}

void TFrameDetalheProduto::acompanharMovimentos(TDataModuleZovBalanco& dm) {
    // The listener holds a QPointer, so once the frame is destroyed the listener stays in
    // ouvintesMovimento but does nothing.
    dm.ouvintesMovimento.push_back([eu = QPointer<TFrameDetalheProduto>(this)] {
        if (eu) eu->AtualizarCamposLigados();
    });
    // Fills the fields for the record that is current now, without waiting for a move; prices are
    // left to MostrarDadosProduto.
    AtualizarCamposLigados();
}

void TFrameDetalheProduto::AtualizarCamposLigados() {
    const xbase::Table* t = fontes_.tabela ? fontes_.tabela() : nullptr;
    // Every field reads blank when there is no table function, no table or no current record.
    const bool comRegistro = t && t->currentRecord();
    auto campo = [&](const char* nome) -> QString {
        if (!comRegistro) return {};
        try {
            // The text is decoded from Windows-1252 and trimmed. The callers then uppercase the
            // description, active principle and laboratory, but not the presentation or the codes.
            return deWindows1252(t->fieldText(nome)).trimmed();
        } catch (const std::exception&) {
            return {};  // a table without the field shows it blank
        }
    };
    DBEditDescricao->setText(campo("DESCRICAO").toUpper());
    DBEditPrincipioAtivo->setText(campo("PRINATVNOM").toUpper());
    DBEditApresentacao->setText(campo("APRESENT"));
    DBEditLaboratorio->setText(campo("NOMELAB").toUpper());
    const QString fracoes = campo("QTD_FRAC");
    DBEditQtdFrac->setText(fracoes);
    DBEditQtdFracAnterior->setText(fracoes);
    DBEditEdicao->setText(campo("EDICAO"));
    DBEditEdAnt->setText(campo("ED_ANT"));
    const char* codigos[5] = {"CODBAR", "CODBAR2", "CODBAR3", "CODBAR4", "CODBAR5"};
    for (int i = 0; i < 5; ++i) DBEditCodBar[i]->setText(campo(codigos[i]));
    // With a record, prices and status are left to MostrarDadosProduto; only an empty list makes
    // this refresh touch them.
    if (!comRegistro) {
        // An empty list: no prices, line or status of an earlier product beside the blank fields.
        DetalheProduto nenhum;
        // A default DetalheProduto has empty price slots but "0,00" as its variation, so the
        // variation is cleared too. Its empty optional texts hide their labels.
        nenhum.variacao.clear();
        aplicar(nenhum);
    }
}

void TFrameDetalheProduto::AtualizarDadosProduto() {
    const xbase::Table* t = fontes_.tabela ? fontes_.tabela() : nullptr;
    if (!t) return;
    // Skips the computation when the table is absent, or at eof together with bof or a zero record
    // count. Example: eof true, bof false and recCount 5 go on, and MostrarDadosProduto still
    // returns if there is no current record.
    if (t->eof() && (t->bof() || t->recCount() == 0)) return;
    MostrarDadosProduto();
}

void TFrameDetalheProduto::MostrarDadosProduto() {
    const xbase::Table* t = fontes_.tabela ? fontes_.tabela() : nullptr;
    if (!t || !t->currentRecord()) return;
    // An unset source gives a default-constructed value.
    const ValoresEdicao edicao = fontes_.edicao ? fontes_.edicao() : ValoresEdicao{};
    const OpcoesIcms opcoes = fontes_.opcoes ? fontes_.opcoes() : OpcoesIcms{};

    QString causa, texto;
    try {
        // On success the whole detail is applied at once.
        aplicar(calcularDetalhe(*t, edicao, opcoes.generico, opcoes.farma));
    } catch (const std::exception& e) {
        const auto* erroPreco = dynamic_cast<const ErroPreco*>(&e);
        texto = QString::fromUtf8(e.what());
        // causa is the key for repeated reports: ErroPreco's own cause, or the message itself for
        // any other exception.
        causa = erroPreco ? QString::fromStdString(erroPreco->causa()) : texto;
        // Everything of this product that needs no price, and no price of another one.
        DetalheProduto semPrecos;
        // Falls back to the price-free part of this product. If that throws too, the default
        // detail is used with every price slot masked, so no price of the previous product stays
        // on screen.
        try {
            semPrecos = detalheSemPrecos(*t, edicao, opcoes.generico, opcoes.farma);
        } catch (const std::exception&) {
            ocultarPrecos(semPrecos);
        }
        aplicar(semPrecos);
    }
    if (QWidget* janela = window()) janela->update();
    // The report comes after the panels are written and the window is updated, so the fallback is
    // already showing.
    if (!texto.isEmpty()) relatar(causa, texto, opcoes);
}

// Writes every panel from d alone, without reading the table.
void TFrameDetalheProduto::aplicar(const DetalheProduto& d) {
    // First tab: line, reference, status, banners, option, prices, regime.
    PanelVisualizacaoLinhaGenericoFarma->setText(d.textoLinha);
    corFundo(PanelVisualizacaoLinhaGenericoFarma, d.generico ? paleta::Amarelo : paleta::AzulCeu);
    {
        QPalette p = DBEditPrincipioAtivo->palette();
        const QColor fundo = d.generico ? paleta::Amarelo : paleta::Cinza;
        const QColor letra = d.generico ? QColor(Qt::black) : QColor(Qt::white);
        // The palette is replaced only when its colors change, not on every refresh.
        if (p.color(QPalette::Base) != fundo || p.color(QPalette::Text) != letra) {
            p.setColor(QPalette::Base, fundo);
            p.setColor(QPalette::Text, letra);
            DBEditPrincipioAtivo->setPalette(p);
        }
    }
    PanelMedicamentoReferencia->setVisible(d.referencia);

    PanelProdutoNovoAlterado->setText(d.textoStatus);
    // Blue for a new product, maroon for a changed one, black otherwise.
    corTexto(PanelProdutoNovoAlterado, d.status == StatusEdicao::Novo       ? paleta::Azul
                                       : d.status == StatusEdicao::Alterado ? paleta::Grena
                                                                            : QColor(Qt::black));
    PanelPrecoSubindo->setText(d.aumento ? QStringLiteral(">>.......... AUMENTO DE PREÇO ..........<<")
                                         : QStringLiteral(">> ... <<"));
    PanelPrecoSubindo->setVisible(d.aumento);
    PanelPrecoBaixando->setText(d.reducao ? QStringLiteral(">>.......... REDUÇÃO DE PREÇO ..........<<")
                                          : QStringLiteral(">> ... <<"));
    PanelPrecoBaixando->setVisible(d.reducao);

    PanelVisualizacaoPercentualICMS->setText(d.textoIcms);
    PanelVisualizacaoPreco->setText(d.fabricante);
    // The rounded pack prices are kept in the frame beside their texts.
    fabricanteMostrado_ = d.fabricanteMostrado;
    consumidorMostrado_ = d.consumidorMostrado;
    PanelVisualizacaoPrecoFracao->setText(d.fabricanteFracao);
    PanelVisualizacaoPrecoVenda->setText(d.consumidor);
    PanelVisualizacaoPrecoFracaoVenda->setText(d.consumidorFracao);
    PanelDBEditTabelaDescricao->setText(d.regime);

    // History tab.
    PanelAntPrecoCusto->setText(d.antFabricante);
    PanelAntPrecoCustoFracao->setText(d.antFabricanteFracao);
    PanelAntPrecoVenda->setText(d.antConsumidor);
    PanelAntPrecoVendaFracao->setText(d.antConsumidorFracao);
    PanelVariacaoPercentual->setText(d.variacao);
    rotuloOpcional(LabelDirecaoVariacao, d.direcaoVariacao);
    rotuloOpcional(LabelMesesEdicao, d.mesesEdicao);
    rotuloOpcional(LabelMesesEdicaoAnterior, d.mesesEdicaoAnterior);

    // List tab.
    PanelLista->setText(d.lista);
}

void TFrameDetalheProduto::relatar(const QString& causa, const QString& texto, const OpcoesIcms& opcoes) {
    // Each cause is reported once for a given set of options. Example: two products failing with
    // the same cause under unchanged options give one message; after the options change, the same
    // cause is reported again.
    if (opcoes != opcoesRelatadas_) {
        // New options may fail differently: tell again.
        causasRelatadas_.clear();
        opcoesRelatadas_ = opcoes;
    }
    // The second member of insert's result is false when the cause was already reported.
    if (!causasRelatadas_.insert(causa).second) return;
    mensagens().mensagem(QStringLiteral("Erro ao mostrar os preços do produto (MostrarDadosProduto): ") + texto);
}



void TFrameDetalheProduto::PageControlDetalheChange() {
    // The return button shows on tabs 1 and 2 only.
    SpeedButtonInfPrincipais->setVisible(PageControlDetalhe->currentIndex() != 0);
}

void TFrameDetalheProduto::MudarAba(int indice) {
    PageControlDetalhe->setCurrentIndex(indice);
    // Called directly as well, because setCurrentIndex to the tab already open emits no
    // currentChanged.
    PageControlDetalheChange();
}

TFrameDetalheProduto* instalarDetalheProduto(QWidget* area, TFrameDetalheProduto::Fontes fontes) {
    // The frame fills the area with no margin. The area must not already have a layout, because Qt
    // installs only one layout per widget.
    auto* detalhe = new TFrameDetalheProduto(std::move(fontes), area);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(detalhe);
    return detalhe;
}
