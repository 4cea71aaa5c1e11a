/*
 * Builds the export page as a stack of coloured bands above a grid holding the format choices, the
 * export and folder buttons, a counter and a progress bar. The constructor calls montarFaixas and
 * then montarExportacao, which only create children and a grid; it then stacks them in one column
 * and places the page inside its tab through a layout on `aba`. Each non-spontaneous show
 * refreshes the two ICMS captions from the shared options. The export button only shows a notice,
 * and the folder button hands pastaExportacao to the file manager while a wait window is up.
 */
#include "export/PaginaExportacao.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Aguarde.h"
#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"

namespace {

// Captions of the six radio buttons, in button order; the leading '&' makes the digit after it the
// button's keyboard mnemonic. The loop in montarExportacao reads exactly six entries, so its bound
// must follow this array's length.
const char* const kFormatos[] = {
    "&1 - PROnn.DBF   -> nn = % de ICMS",
    "&2 - PROBAnn.DBF   -> nn = % de ICMS",
    "&3 - SGPROCLI.ARQ",
    "&4 - CONSUMID.503 + PROnn.DBF   -> nn = % de ICMS",
    "&5 - PROBARRA.TXT",
    "&6 - VELTRANOS.DBF",
};

// One tooltip text shared by the folder button and its label, so hovering either shows the same
// hint.
const QString kDicaPasta = QStringLiteral("Abrir a pasta onde os arquivos são exportados (C:\\eZovPrecos\\ARQ)");


// Every font on the page is Arial; only the size in points and the weight vary.
QFont arial(int pontos, bool negrito) {
    QFont f(QStringLiteral("Arial"), pontos);
    f.setBold(negrito);
    return f;
}

}  // namespace

PaginaExportacao::PaginaExportacao(const OpcoesIcms& opcoes, AcessoDados dados, QWidget* aba)
    : QWidget(aba), opcoes_(opcoes), dados_(std::move(dados)) {
    setObjectName(QStringLiteral("PaginaExportacao"));

    montarFaixas();
    // The grid comes back unattached; it is added last, with stretch 1, so it takes whatever
    // height the fixed-height bands leave.
    QGridLayout* resto = montarExportacao();

    auto* icms = new QHBoxLayout;
    icms->setContentsMargins(0, 0, 0, 0);
    icms->setSpacing(0);
    // Equal stretch on both panels splits the row into two halves, whatever their captions.
    icms->addWidget(PanelIcmsGenericos, 1);
    icms->addWidget(PanelIcmsFarma, 1);

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    // Order here is the top-to-bottom order on screen; with the ICMS row and the olive band the
    // fixed heights add up to 65+50+30+33+33+78+41+32 = 362 pixels.
    for (QLabel* l : {PanelFaixaSuperior, PanelFuncaoDesativada, PanelNaoNecessaria, PanelAtualizeSistema,
                      PanelSoftwareHouse, PanelFaixaMeio})
        coluna->addWidget(l);
    coluna->addLayout(icms);
    coluna->addWidget(PanelFaixaOliva);
    coluna->addLayout(resto, 1);

    // Giving `aba` a layout that holds only this page makes the page resize with its tab, with no
    // margin around it.
    auto* ocupaAba = new QVBoxLayout(aba);
    ocupaAba->setContentsMargins(0, 0, 0, 0);
    ocupaAba->addWidget(this);
}

void PaginaExportacao::montarFaixas() {
    // Full-width bands, top to bottom; a band without text is only colour.
    auto faixa = [this](const char* nome, int altura, const QString& texto, const QColor& fundo, const QColor& cor,
                        int pontos, bool negrito) {
        // Each label is a child of the page, so Qt deletes it with the page; the fixed height
        // keeps a band from growing when the window does.
        auto* l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nome));
        l->setFixedHeight(altura);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(arial(pontos, negrito));
        corFundo(l, fundo);
        corTexto(l, cor);
        return l;
    };
    PanelFaixaSuperior = faixa("PanelFaixaSuperior", 65, QString(), paleta::VerdeClaro, Qt::black, 10, false);
    PanelFuncaoDesativada =
        faixa("PanelFuncaoDesativada", 50, QStringLiteral("Função Desativada"), paleta::Creme, paleta::Grena, 20, true);
    PanelNaoNecessaria = faixa("PanelNaoNecessaria", 30,
                               QStringLiteral("Esta função de exportação de preços não é mais necessária."), paleta::Creme,
                               Qt::black, 14, false);
    PanelAtualizeSistema =
        faixa("PanelAtualizeSistema", 33,
              QStringLiteral("Os preços dos seus produtos podem ser atualizados diretamente do seu Sistema."), paleta::Creme,
              Qt::black, 14, false);
    PanelSoftwareHouse =
        faixa("PanelSoftwareHouse", 33,
              QStringLiteral("Se sua Software House não estiver homologada, entre em contato com nosso suporte."),
              paleta::Amarelo, Qt::black, 14, false);
    PanelFaixaMeio = faixa("PanelFaixaMeio", 78, QString(), paleta::VerdeClaro, Qt::black, 10, false);
    // These two captions are only placeholders until the first entry, when
    // TabSheetExportarPrecosEnter appends the configured rate.
    PanelIcmsGenericos = faixa("PanelIcmsGenericos", 41, QStringLiteral("ICMS GENÉRICOS:"), paleta::Prata, paleta::Oliva, 18, false);
    PanelIcmsFarma = faixa("PanelIcmsFarma", 41, QStringLiteral("ICMS FARMA:"), paleta::Prata, paleta::Oliva, 18, false);
    PanelFaixaOliva = faixa("PanelFaixaOliva", 32, QString(), paleta::Oliva, Qt::black, 10, false);
}

QGridLayout* PaginaExportacao::montarExportacao() {
    // Choosing a format changes nothing: export is switched off.
    RadioGroupFormato = new QGroupBox(this);
    RadioGroupFormato->setObjectName(QStringLiteral("RadioGroupFormato"));
    // The button group lives inside the group box; its buttons are exclusive, but nothing ever
    // reads which one is checked.
    OpcoesFormato = new QButtonGroup(RadioGroupFormato);
    auto* itens = new QVBoxLayout(RadioGroupFormato);
    for (int i = 0; i < 6; ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(kFormatos[i]), RadioGroupFormato);
        item->setObjectName(QStringLiteral("RadioFormato%1").arg(i + 1));
        // Ids run 0 to 5, one less than the digit in the caption and in the object name.
        OpcoesFormato->addButton(item, i);
        itens->addWidget(item);
    }

    LabelInstrucao = new QLabel(
        QStringLiteral("Selecione ao lado o formato de arquivo a ser gerado e pressione o botão  << Exportar >>."), this);
    LabelInstrucao->setObjectName(QStringLiteral("LabelInstrucao"));
    LabelInstrucao->setWordWrap(true);
    LabelInstrucao->setAlignment(Qt::AlignCenter);
    LabelInstrucao->setFont(arial(10, true));
    corTexto(LabelInstrucao, paleta::Azul);

    BitBtnExportar = new QPushButton(QStringLiteral("Exportar"), this);
    BitBtnExportar->setObjectName(QStringLiteral("BitBtnExportar"));
    BitBtnExportar->setFixedSize(120, 36);
    connect(BitBtnExportar, &QPushButton::clicked, this, [this] { BitBtnExportarClick(); });

    SpeedButtonAbrirPasta = new QToolButton(this);
    SpeedButtonAbrirPasta->setObjectName(QStringLiteral("SpeedButtonAbrirPasta"));
    SpeedButtonAbrirPasta->setText(QStringLiteral(". . ."));
    SpeedButtonAbrirPasta->setToolTip(kDicaPasta);
    SpeedButtonAbrirPasta->setFixedSize(48, 28);
    connect(SpeedButtonAbrirPasta, &QToolButton::clicked, this, [this] { SpeedButtonAbrirPastaClick(); });
    LabelAbrirPasta = new QLabel(QStringLiteral("Abrir a Pasta de Exportação"), this);
    LabelAbrirPasta->setObjectName(QStringLiteral("LabelAbrirPasta"));
    LabelAbrirPasta->setToolTip(kDicaPasta);
    LabelAbrirPasta->setAlignment(Qt::AlignCenter);

    // Export never runs, so the counter and the bar stay at zero.
    LabelExportados = new QLabel(QStringLiteral("Exportados: 0 / 0"), this);
    LabelExportados->setObjectName(QStringLiteral("LabelExportados"));
    LabelExportados->setAlignment(Qt::AlignCenter);
    LabelExportados->setFont(arial(12, true));
    corTexto(LabelExportados, paleta::Azul);
    ProgressBarExportacao = new QProgressBar(this);
    ProgressBarExportacao->setObjectName(QStringLiteral("ProgressBarExportacao"));
    // A 0 to 100 range with value 0 and no text shows an empty bar.
    ProgressBarExportacao->setRange(0, 100);
    ProgressBarExportacao->setValue(0);
    ProgressBarExportacao->setTextVisible(false);

    auto* pasta = new QVBoxLayout;
    pasta->setSpacing(2);
    pasta->addWidget(SpeedButtonAbrirPasta, 0, Qt::AlignHCenter);
    pasta->addWidget(LabelAbrirPasta);
    auto* acoes = new QVBoxLayout;
    acoes->addStretch(1);
    acoes->addWidget(LabelInstrucao);
    acoes->addSpacing(8);
    acoes->addWidget(BitBtnExportar, 0, Qt::AlignHCenter);
    acoes->addSpacing(8);
    acoes->addLayout(pasta);
    acoes->addStretch(1);
    auto* resto = new QGridLayout;
    resto->setContentsMargins(12, 8, 12, 8);
    resto->setHorizontalSpacing(16);
    // The format group and the action column share row 0 with equal column stretch; the counter
    // and the bar span both columns in rows 1 and 2.
    resto->addWidget(RadioGroupFormato, 0, 0);
    resto->addLayout(acoes, 0, 1);
    resto->setColumnStretch(0, 1);
    resto->setColumnStretch(1, 1);
    resto->setRowStretch(0, 1);
    resto->addWidget(LabelExportados, 1, 0, 1, 2);
    resto->addWidget(ProgressBarExportacao, 2, 0, 1, 2);
    return resto;
}

void PaginaExportacao::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // The captions are rebuilt on every entry because opcoes_ is a reference to the main window's
    // options, so a rate changed elsewhere appears the next time the page is shown.
    if (!evento->spontaneous()) TabSheetExportarPrecosEnter();
}

void PaginaExportacao::TabSheetExportarPrecosEnter() {
    // The whole text is replaced, so the prefix does not pile up over repeated entries.
    PanelIcmsGenericos->setText(QStringLiteral("ICMS GENÉRICOS: ") + legendaOpcaoIcms(opcoes_.generico));
    PanelIcmsFarma->setText(QStringLiteral("ICMS FARMA: ") + legendaOpcaoIcms(opcoes_.farma));
}

void PaginaExportacao::BitBtnExportarClick() {
    mensagens().mensagem(QStringLiteral("Prezado Cliente, \n\ra exportação do arquivo de preços está desativada.\n\r"
                                        "Faça a atualização diretamente do seu Sistema de Vendas.\n\r"
                                        "Agradecemos sua compreensão."));
}

void PaginaExportacao::SpeedButtonAbrirPastaClick() {
    // The wait window is shown with no text before the folder is opened; `fechamento` stays alive
    // until the function returns.
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    explorarAvisando(pastaExportacao());
}

QString PaginaExportacao::pastaExportacao() const {
    // The data folder is the program's folder, with its separator.
    const TDataModuleZovBalanco* dm = dados_();
    // A null data module falls back to the program's folder; both branches end in a separator, so
    // "ARQ" is appended directly, e.g. "/opt/app/" gives "/opt/app/ARQ".
    const QString pastaDados = dm ? dm->pastaDados() : QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return pastaDados + QStringLiteral("ARQ");
}
