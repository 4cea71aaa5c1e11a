/*
 * The print page shows a warning, the count of records to print and a print button.
 * AtualizarPaginaImpressao counts the list table's records behind a wait box. BitBtnImprimirClick
 * prepares a DBF file with PrepararDBFImpressao, creates the report form on the first print,
 * prepares it with that file and shows the preview. Afterwards it resets the data module's report
 * table.
 */
#include "report/PaginaImpressao.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Aguarde.h"
#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "lista/ListaProdutos.h"
#include "report/PrepararDBFImpressao.h"
#include "report/UnitRelInventario.h"
#include "report/VisualizacaoRelatorio.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"
#include "xbase/table.h"

namespace {

// A centred label with bold Arial at the given size and colour.
QLabel* rotulo(const char* nome, const QString& texto, int pontos, const QColor& cor, QWidget* pai) {
    QLabel* r = rotuloCentrado(nome, texto, pai);
    r->setFont(fonteNegrito(QStringLiteral("Arial"), pontos));
    corTexto(r, cor);
    return r;
}

}  // namespace

PaginaImpressao::PaginaImpressao(ListaProdutos& lista, const OpcoesIcms& opcoes, QWidget* parent)
    : QWidget(parent), lista_(lista), opcoes_(opcoes) {
    setObjectName(QStringLiteral("PaginaImpressao"));
    LabelAtencao = rotulo("LabelAtencao",
                          QStringLiteral("ATENÇÃO!!! Serão impressos TODOS os produtos que estão sendo mostrados "
                                         "atualmente na lista de produtos da tela \"[F2] - Visualização\". Caso tenha "
                                         "necessidade de outra lista de produtos, realize outra consulta com os "
                                         "parâmetros desejados e então utilize a opção de impressão."),
                          12, paleta::Grena, this);
    LabelQtdeRegistros =
        rotulo("LabelQtdeRegistros", QStringLiteral("Qtde. de Registros a serem impressos: 0"), 16, paleta::Marinho, this);
    BitBtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtnImprimir->setObjectName(QStringLiteral("BitBtnImprimir"));
    BitBtnImprimir->setToolTip(QStringLiteral("Imprimir o relatório de inventário...([Alt + i])"));
    BitBtnImprimir->setMinimumSize(120, 32);
    connect(BitBtnImprimir, &QPushButton::clicked, this, [this] { BitBtnImprimirClick(); });

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(24, 24, 24, 8);
    coluna->setSpacing(16);
    // The 1:2 stretch ratio places the block about a third of the way down the page.
    coluna->addStretch(1);
    coluna->addWidget(LabelAtencao);
    coluna->addWidget(LabelQtdeRegistros);
    coluna->addWidget(BitBtnImprimir, 0, Qt::AlignHCenter);
    coluna->addStretch(2);
}

PaginaImpressao::~PaginaImpressao() = default;

void PaginaImpressao::AtualizarPaginaImpressao() {
    MostrarAguarde(QStringLiteral("Preparando informações para gerar relatório! Aguarde..."));
    FechamentoAguarde fechamento;
    // The grid does not repaint while the list is counted, also when the count fails.
    ListaProdutos::Suspensao suspensao(lista_);
    try {
        const xbase::Table* t = lista_.tabela();
        // With no table, the count shows 0.
        const int registros = t ? t->queryRecCount() : 0;
        LabelQtdeRegistros->setText(QStringLiteral("Quantidade de Registros a serem impressos: ") +
                                    QString::number(registros));
        // Repaints at once so that the new count is visible while the wait box is still up.
        if (QWidget* janela = window()) janela->repaint();
    } catch (const std::exception& e) {
        // The wait box is closed before the error box appears.
        FecharAguarde();
        mensagens().erro(QString::fromUtf8(e.what()));
    }
}

void PaginaImpressao::BitBtnImprimirClick() {
    TDataModuleZovBalanco* dm = lista_.dados();
    // With no data module there is nothing to print.
    if (!dm) return;
    QString arquivo;
    // If preparation does not succeed, the click ends here, before any wait box is shown.
    if (!PrepararDBFImpressao(*dm, relogio(), arquivo)) return;
    MostrarAguarde(QStringLiteral("Abrindo o relatório... Aguarde..."));
    FechamentoAguarde fechamento;
    try {
        // The form is created once and reused on later clicks. Its lambda returns opcoes_ each
        // time the form asks for it.
        if (!FormRelInventario)
            FormRelInventario = std::make_unique<TFormRelInventario>(*dm, [this] { return opcoes_; });
        FormRelInventario->TempPrepara(arquivo);
        TFormVisualizacaoRelatorio visualizacao(*FormRelInventario, window());
        visualizacao.Exibir();
    } catch (const std::exception& e) {
        FecharAguarde();
        mensagens().mensagem(mensagemFalhaRelatorio(QString::fromUtf8(e.what())));
    }
    // Reached after a preview and after a caught failure alike, so the report table is reset after
    // every print attempt that gets past preparation.
    dm->ApolloTableZovBalRelatorio.reset();
}
