/*
 * Builds the settings page inside the tab `aba`: a title, two read-only boxes with the rates by
 * state, one group of radio options per product line and an OK button. ConfigLeitura copies the
 * stored options into the groups. ConfigGravacao saves the two selections, then ConfigICMSLeitura
 * copies the stored options into the shared `opcoes_`. FocarBotaoOk opens a visit and SairDaPagina
 * closes it, checking both selections and then either ending the program or saving. Every read or
 * save failure goes through falhar, which reports the error and closes the window.
 */
#include "settings/PaginaConfiguracao.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/Aguarde.h"
#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "settings/AliquotasPorEstado.h"

namespace {

constexpr int kLinhasPorColuna = 4;  // twelve options in three columns, filled column by column

// When a button exists at `indice`, checking it is enough, since exclusivity unchecks the rest.
// Any other index, such as -1, clears the whole group.
void selecionar(QButtonGroup* opcoes, int indice) {
    if (QAbstractButton* botao = opcoes->button(indice)) {
        botao->setChecked(true);
        return;
    }
    // An exclusive group never lets its checked button go.
    opcoes->setExclusive(false);
    for (QAbstractButton* botao : opcoes->buttons()) botao->setChecked(false);
    // Exclusivity is restored after the clearing, so a later click still leaves exactly one option
    // checked.
    opcoes->setExclusive(true);
}

void focar(QButtonGroup* opcoes) {
    QAbstractButton* botao = opcoes->checkedButton();
    // With nothing selected, the focus goes to option 0.
    if (!botao) botao = opcoes->button(0);
    botao->setFocus();
}

}  // namespace

PaginaConfiguracao::PaginaConfiguracao(OpcoesIcms& opcoes, AcessoDados dados, QWidget* aba)
    : QWidget(aba), opcoes_(opcoes), dados_(std::move(dados)) {
    setObjectName(QStringLiteral("PaginaConfiguracao"));

    LabelAliquotasIcms = new QLabel(QStringLiteral("Alíquotas de ICMS"), this);
    LabelAliquotasIcms->setObjectName(QStringLiteral("LabelAliquotasIcms"));
    LabelAliquotasIcms->setAlignment(Qt::AlignCenter);
    QFont titulo = LabelAliquotasIcms->font();
    titulo.setBold(true);
    titulo.setPointSize(titulo.pointSize() + 4);
    LabelAliquotasIcms->setFont(titulo);

    // The rate boxes are read-only and take no focus, so Tab skips them.
    auto memo = [this](const char* nome, const QString& nomeAcessivel, const QString& texto) {
        auto* m = new QPlainTextEdit(texto, this);
        m->setObjectName(QLatin1String(nome));
        m->setAccessibleName(nomeAcessivel);
        m->setReadOnly(true);
        m->setFocusPolicy(Qt::NoFocus);
        return m;
    };
    MemoAliquotasEsquerda =
        memo("MemoAliquotasEsquerda", QStringLiteral("Alíquotas por estado, parte 1"), textoAliquotasEsquerda());
    MemoAliquotasDireita =
        memo("MemoAliquotasDireita", QStringLiteral("Alíquotas por estado, parte 2"), textoAliquotasDireita());

    LabelInformePercentual =
        new QLabel(QStringLiteral("Informe abaixo o Percentual de ICMS definido para o seu Estado (UF)."), this);
    LabelInformePercentual->setObjectName(QStringLiteral("LabelInformePercentual"));
    LabelPressioneOk = new QLabel(
        QStringLiteral("Após selecionar o percentual da Linha GENÉRICO e o da Linha FARMA, pressione [OK]."), this);
    LabelPressioneOk->setObjectName(QStringLiteral("LabelPressioneOk"));
    for (QLabel* instrucao : {LabelInformePercentual, LabelPressioneOk}) {
        QFont negrito = instrucao->font();
        negrito.setBold(true);
        instrucao->setFont(negrito);
        instrucao->setAlignment(Qt::AlignCenter);
    }

    RadioGroupIcmsGenerico =
        montarGrupo("RadioGroupIcmsGenerico", QStringLiteral("% ICMS - Linha: GENÉRICO"), OpcoesIcmsGenerico);
    RadioGroupIcmsFarma = montarGrupo("RadioGroupIcmsFarma", QStringLiteral("% ICMS - Linha: FARMA"), OpcoesIcmsFarma);

    BitBtnOkConfiguracao = new QPushButton(QStringLiteral("&OK"), this);
    BitBtnOkConfiguracao->setObjectName(QStringLiteral("BitBtnOkConfiguracao"));
    BitBtnOkConfiguracao->setToolTip(QStringLiteral("Configuração finalizada... ir para a visualização de preços..."));
    BitBtnOkConfiguracao->setFixedSize(120, 36);
    connect(BitBtnOkConfiguracao, &QPushButton::clicked, this, [this] { BitBtnOkConfiguracaoClick(); });

    auto* memos = new QHBoxLayout;
    memos->addWidget(MemoAliquotasEsquerda);
    memos->addWidget(MemoAliquotasDireita);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(RadioGroupIcmsGenerico);
    grupos->addWidget(RadioGroupIcmsFarma);
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(12, 8, 12, 8);
    coluna->addWidget(LabelAliquotasIcms);
    coluna->addLayout(memos, 1);
    coluna->addSpacing(8);
    coluna->addWidget(LabelInformePercentual);
    coluna->addWidget(LabelPressioneOk);
    coluna->addLayout(grupos);
    coluna->addSpacing(8);
    coluna->addWidget(BitBtnOkConfiguracao, 0, Qt::AlignHCenter);
    coluna->addSpacing(8);

    // A margin-free layout on `aba` makes the page fill the whole tab.
    auto* ocupaAba = new QVBoxLayout(aba);
    ocupaAba->setContentsMargins(0, 0, 0, 0);
    ocupaAba->addWidget(this);
}

QGroupBox* PaginaConfiguracao::montarGrupo(const char* nome, const QString& titulo, QButtonGroup*& opcoes) {
    auto* grupo = new QGroupBox(titulo, this);
    grupo->setObjectName(QLatin1String(nome));
    QFont negrito = grupo->font();
    negrito.setBold(true);
    grupo->setFont(negrito);
    // The button group belongs to the group box. Its ids are the option indexes, so checkedId
    // gives the index directly.
    opcoes = new QButtonGroup(grupo);
    auto* grade = new QGridLayout(grupo);
    for (int i = 0; i < kQuantidadeOpcoesIcms; ++i) {
        auto* opcao = new QRadioButton(QString::fromUtf8(kTextosOpcoesIcms[i]), grupo);
        // The box's bold font is meant for its title only, so each option goes back to normal
        // weight.
        QFont normal = opcao->font();
        normal.setBold(false);
        opcao->setFont(normal);
        opcoes->addButton(opcao, i);
        // The grid fills column by column: option i sits at row i % 4, column i / 4, so option 5
        // is at row 1, column 1.
        grade->addWidget(opcao, i % kLinhasPorColuna, i / kLinhasPorColuna);
    }
    return grupo;
}

// checkedId answers -1 when no option in the group is checked.
int PaginaConfiguracao::selecaoGenerico() const { return OpcoesIcmsGenerico->checkedId(); }
int PaginaConfiguracao::selecaoFarma() const { return OpcoesIcmsFarma->checkedId(); }
void PaginaConfiguracao::selecionarGenerico(int indice) { selecionar(OpcoesIcmsGenerico, indice); }
void PaginaConfiguracao::selecionarFarma(int indice) { selecionar(OpcoesIcmsFarma, indice); }

void PaginaConfiguracao::falhar(const QString& texto, const std::exception& erro) {
    // The wait window closes before the beep and the message. The program is then asked to end and
    // the window closes.
    FecharAguarde();
    mensagens().beep();
    mensagens().mensagem(texto + QString::fromUtf8(erro.what()));
    mensagens().solicitarEncerramento();
    window()->close();
}

bool PaginaConfiguracao::ConfigLeitura() {
    TDataModuleZovBalanco* dm = dados_();
    // Without a data module there is nothing to read, which counts as success.
    if (!dm) return true;
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    try {
        const OpcoesIcms gravadas = dm->LerConfiguracao().icms;
        // A stored index outside the group's range clears that group, through selecionar.
        selecionarGenerico(gravadas.generico);
        selecionarFarma(gravadas.farma);
    } catch (const std::exception& e) {
        falhar(QStringLiteral("Erro na leitura da Configuração (ConfigLeitura): "), e);
        return false;
    }
    return true;
}

bool PaginaConfiguracao::ConfigICMSLeitura() {
    TDataModuleZovBalanco* dm = dados_();
    if (!dm) return true;
    MostrarAguarde(QStringLiteral("Lendo as configurações... Aguarde..."));
    FechamentoAguarde fechamento;
    try {
        // The shared options change only when the read succeeds.
        opcoes_ = dm->LerConfiguracao().icms;
    } catch (const std::exception& e) {
        falhar(QStringLiteral("Erro na leitura da Configuração do Percentual de ICMS (ConfigICMSLeitura): "), e);
        return false;
    }
    return true;
}

bool PaginaConfiguracao::ConfigGravacao() {
    TDataModuleZovBalanco* dm = dados_();
    if (!dm) return true;
    MostrarAguarde(QStringLiteral("Atualizando a Configuração do ICMS... Aguarde..."));
    FechamentoAguarde fechamento;
    bool gravada = true;
    try {
        dm->GravarConfiguracao({.icms = OpcoesIcms{selecaoGenerico(), selecaoFarma()}, .identificacao = {}});
    } catch (const std::exception& e) {
        falhar(QStringLiteral("Erro na gravação da Configuração (ConfigGravacao): "), e);
        gravada = false;
    }
    // The read-back runs only after a successful save, so one failure is reported once.
    const bool lida = gravada && ConfigICMSLeitura();
    // The product update flag is raised on every path past the data-module check.
    dm->ExecutarAtualizarProdutos = true;
    return lida;
}

void PaginaConfiguracao::FocarBotaoOk() {
    if (!visitaEmCurso_) {
        // The stored options load only when a visit starts. A failed load starts no visit and
        // leaves the focus where it was.
        if (!ConfigLeitura()) return;
        visitaEmCurso_ = true;
    }
    BitBtnOkConfiguracao->setFocus();
}

bool PaginaConfiguracao::SairDaPagina() {
    // With no visit on, nothing is checked or saved, as on a second call.
    if (!visitaEmCurso_) return true;
    // The visit ends before the checks, so every path below leaves it closed.
    visitaEmCurso_ = false;
    const int generico = selecaoGenerico();
    const int farma = selecaoFarma();
    if (generico == -1) {
        mensagens().beep();
        mensagens().mensagem(
            QStringLiteral("ATENÇÃO!!! Percentual de ICMS para Linha GENÉRICOS inválido! Por favor verifique!!!"));
        focar(OpcoesIcmsGenerico);
    }
    if (farma == -1) {
        mensagens().beep();
        mensagens().mensagem(
            QStringLiteral("ATENÇÃO!!! Percentual de ICMS para Linha FARMA inválido! Por favor verifique!!!"));
        // When both are missing, both messages show and the focus ends on the FARMA group.
        focar(OpcoesIcmsFarma);
    }
    if (generico == -1 || farma == -1) {
        // No prices without both rates: the program ends at once, without the exit question.
        mensagens().mensagem(QStringLiteral("ATENÇÃO!!! Percentuais de ICMS inválidos! O sistema será finalizado!!!"));
        if (TDataModuleZovBalanco* dm = dados_()) dm->TabelasClose();
        mensagens().solicitarEncerramento();
        // The window hides rather than closes, after the tables are closed and the end is
        // requested.
        window()->hide();
        return false;
    }
    // When the program is already ending, the selections are not saved.
    if (mensagens().encerramentoSolicitado()) return true;
    return ConfigGravacao();
}

void PaginaConfiguracao::BitBtnOkConfiguracaoClick() {
    // OK only checks the two selections and announces the end of setup; saving waits for
    // SairDaPagina.
    if (selecaoGenerico() == -1 || selecaoFarma() == -1) {
        mensagens().beep();
        mensagens().mensagem(
            QStringLiteral("ATENÇÃO!!\n\r\n\rOs percentuais de ICMS para os preços de custo de produtos da linha "
                           "GENÉRICOS e/ou FARMA estão inválidos!\n\r\n\rPor favor verifique!!!"));
        return;
    }
    emit configuracaoFinalizada();
}
