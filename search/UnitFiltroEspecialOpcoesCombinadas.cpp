/*
 * A modal dialog that gathers combined product filters: description bounds, a presentation text,
 * an active ingredient, a laboratory, six option groups and a "reference only" box. The ingredient
 * and laboratory rows are filled by their lookup dialogs and hold only what is shown. The
 * F-prefixed results are written only by Pesquisar, after limparResultados has zeroed them, while
 * Cancelar and Limpar leave them empty or zero. Exibir_FormFiltroEspecialOpcoesCombinadas builds
 * the dialog over the active window, runs it, and copies every result into the caller's
 * references. If the tables are missing, a message is shown and the references are left untouched.
 */
#include "search/UnitFiltroEspecialOpcoesCombinadas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "search/ControlesPesquisa.h"
#include "ui/DialogoModal.h"
#include "ui/Estilo.h"
#include "search/UnitLaboratorio.h"
#include "search/UnitPrincipioAtivo.h"

namespace {

// The first option of five of the six groups; the price-change group has its own wording.
const QString kTodos = QStringLiteral("Todos os Produtos");
const QString kPrefixoGenerico = QStringLiteral("**");

// No label of its own: `nomeAcessivel` is what a screen reader calls it.
QLineEdit* caixaSomenteLeitura(const char* nome, const QString& nomeAcessivel, int largura, QWidget* pai) {
    auto* c = new QLineEdit(pai);
    c->setObjectName(QLatin1String(nome));
    c->setAccessibleName(nomeAcessivel);
    c->setReadOnly(true);
    // Filled by the lookups only: Tab passes them by.
    c->setFocusPolicy(Qt::NoFocus);
    // A width of 0 leaves the box unfixed. The description boxes get 0 so that, with stretch 1 in
    // their row, they take up the spare width.
    if (largura > 0) c->setFixedWidth(largura);
    return c;
}

QToolButton* botaoLinha(const char* nome, const QString& texto, const QString& dica, QWidget* pai) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolTip(dica);
    // The row buttons take focus by Tab and by click, so they can sit in the tab chain that dispor
    // builds.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QPushButton* botaoFinal(const char* nome, const QString& texto, const QString& dica, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    // Enter in a box searches nothing by itself; the buttons act on a click, Space or Alt.
    b->setAutoDefault(false);
    return b;
}

// A label above its row.
QVBoxLayout* comRotulo(const QString& rotulo, QWidget* buddy, QLayout* linha, QWidget* pai) {
    auto* titulo = new QLabel(rotulo, pai);
    titulo->setBuddy(buddy);
    auto* l = new QVBoxLayout;
    l->setSpacing(1);
    l->addWidget(titulo);
    l->addLayout(linha);
    return l;
}

QString comPrefixoGenerico(const QString& texto) {
    // Examples: "DIPIRONA" becomes "**DIPIRONA", "**DIPIRONA" stays as it is, and an empty text
    // stays empty, so an unused bound is not turned into a bare "**".
    return texto.isEmpty() || texto.startsWith(kPrefixoGenerico) ? texto : kPrefixoGenerico + texto;
}

int inteiroDaCaixa(const QLineEdit* caixa) {
    // Surrounding spaces are ignored; " 12 " gives 12. An empty or non-numeric box gives 0, so a
    // cleared row and a code of 0 read the same.
    bool numero = false;
    const int valor = caixa->text().trimmed().toInt(&numero);
    return numero ? valor : 0;
}

}  // namespace

GrupoOpcoes::GrupoOpcoes(const QString& nome, const QString& titulo, const QStringList& itens, int colunas,
                         QWidget* parent)
    : QGroupBox(titulo, parent), grupo_(new QButtonGroup(this)) {
    setObjectName(nome);
    auto* grade = new QGridLayout(this);
    grade->setVerticalSpacing(2);
    // This is the ceiling of items per column. For example, 5 items in 2 columns gives 3 per
    // column: items 0–2 fill column 0 on rows 0–2, and items 3–4 fill column 1 on rows 0–1.
    const int porColuna = (static_cast<int>(itens.size()) + colunas - 1) / colunas;
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], this);
        r->setObjectName(nome + QString::number(i));
        // Each button's id is its position in `itens`, which makes itemIndex the position of the
        // checked button.
        grupo_->addButton(r, i);
        itens_.push_back(r);
        grade->addWidget(r, i % porColuna, i / porColuna);
    }
    // Starts with the first item checked. The group needs at least one item, because setItemIndex
    // uses at(), which throws std::out_of_range for a missing index.
    setItemIndex(0);
}

// Returns -1 only while no button is checked. The constructor checks item 0, and the exclusive
// group always keeps one checked after that.
int GrupoOpcoes::itemIndex() const { return grupo_->checkedId(); }

void GrupoOpcoes::setItemIndex(int indice) { itens_.at(indice)->setChecked(true); }

SeletorEdicao::SeletorEdicao(QWidget* parent) : QSpinBox(parent) {
    setObjectName(QStringLiteral("UpDownNumeroEdicao"));
    // A current edition outside 1–999 is clamped into this range by QSpinBox when Limpar sets it.
    setRange(1, 999);
    // The arrows (and the arrow keys) change the number; typing does not.
    lineEdit()->setReadOnly(true);
}

TFormFiltroEspecialOpcoesCombinadas::TFormFiltroEspecialOpcoesCombinadas(TDataModuleZovBalanco& dados, QWidget* parent)
    : QDialog(parent), dados_(dados), edicaoAtual_(dados.edicao().NumeroEdicaoAtual) {
    setObjectName(QStringLiteral("FormFiltroEspecialOpcoesCombinadas"));
    setWindowTitle(QStringLiteral("Criar Filtro Especial - Pesquisar PRODUTOS utilizando Opções Combinadas de Filtro"));
    // montar must come first, because every connection and Limpar below touch the widgets it
    // creates.
    montar();

    connect(SpeedButtonPrincipioAtivo, &QToolButton::clicked, this,
            &TFormFiltroEspecialOpcoesCombinadas::EscolherPrincipioAtivo);
    connect(SpeedButtonLimparPrincipioAtivo, &QToolButton::clicked, this,
            &TFormFiltroEspecialOpcoesCombinadas::LimparPrincipioAtivo);
    connect(SpeedButtonLaboratorio, &QToolButton::clicked, this,
            &TFormFiltroEspecialOpcoesCombinadas::EscolherLaboratorio);
    connect(SpeedButtonLimparLaboratorio, &QToolButton::clicked, this,
            &TFormFiltroEspecialOpcoesCombinadas::LimparLaboratorio);
    connect(BitBtnPesquisar, &QPushButton::clicked, this, &TFormFiltroEspecialOpcoesCombinadas::Pesquisar);
    connect(BitBtnCancelar, &QPushButton::clicked, this, &TFormFiltroEspecialOpcoesCombinadas::Cancelar);
    connect(BitBtnLimpar, &QPushButton::clicked, this, &TFormFiltroEspecialOpcoesCombinadas::Limpar);
    // Shortcuts reach the dialog before the focused control does.
    connect(new QShortcut(Qt::Key_F7, this), &QShortcut::activated, this,
            &TFormFiltroEspecialOpcoesCombinadas::EscolherPrincipioAtivo);
    connect(new QShortcut(Qt::Key_F8, this), &QShortcut::activated, this,
            &TFormFiltroEspecialOpcoesCombinadas::EscolherLaboratorio);

    // Limpar sets every control and result to its starting state. The fixed size is taken only
    // after that, from the finished layout.
    Limpar();
    setFixedSize(sizeHint());
    centralizarNaTela(this);
}

void TFormFiltroEspecialOpcoesCombinadas::montar() {
    EditProdutoDescricao = new CaixaPesquisa(QStringLiteral("EditProdutoDescricao"), 32767, this);
    EditProdutoDescricaoTerminar = new CaixaPesquisa(QStringLiteral("EditProdutoDescricaoTerminar"), 32767, this);
    EditProdutoApresentacao = new QLineEdit(this);
    EditProdutoApresentacao->setObjectName(QStringLiteral("EditProdutoApresentacao"));

    EditCodigoPrincipioAtivo =
        caixaSomenteLeitura("EditCodigoPrincipioAtivo", QStringLiteral("Código do princípio ativo"), 70, this);
    EditDescricaoPrincipioAtivo =
        caixaSomenteLeitura("EditDescricaoPrincipioAtivo", QStringLiteral("Princípio ativo escolhido"), 0, this);
    SpeedButtonPrincipioAtivo = botaoLinha("SpeedButtonPrincipioAtivo", QStringLiteral("..."),
                                           QStringLiteral("[F7] - Selecionar Princípio Ativo para pesquisa..."), this);
    SpeedButtonLimparPrincipioAtivo =
        botaoLinha("SpeedButtonLimparPrincipioAtivo", QStringLiteral("X"), QStringLiteral("Limpar Princípio Ativo..."), this);
    EditCodigoLaboratorio =
        caixaSomenteLeitura("EditCodigoLaboratorio", QStringLiteral("Código do laboratório"), 70, this);
    EditDescricaoLaboratorio =
        caixaSomenteLeitura("EditDescricaoLaboratorio", QStringLiteral("Laboratório escolhido"), 0, this);
    SpeedButtonLaboratorio = botaoLinha("SpeedButtonLaboratorio", QStringLiteral("..."),
                                        QStringLiteral("[F8] - Selecionar Laboratório para pesquisa..."), this);
    SpeedButtonLimparLaboratorio =
        botaoLinha("SpeedButtonLimparLaboratorio", QStringLiteral("X"), QStringLiteral("Limpar Laboratório..."), this);

    RadioGroupProdutosNovosAlterados = new GrupoOpcoes(
        QStringLiteral("RadioGroupProdutosNovosAlterados"),
        QStringLiteral(" Produtos: Todos / Novos / Alterados (nesta Edição...\"atual\"    ...ou...    a partir da "
                       "Edição...\"informar\") "),
        {kTodos, QStringLiteral("Somente Produtos NOVOS nesta Edição (atual)"),
         QStringLiteral("Somente Produtos ALTERADOS nesta Edição (atual)"),
         QStringLiteral("Somente Produtos Novos a partir da Edição... (informar)"),
         QStringLiteral("Somente Produtos Alterados a partir da Edição... (informar)")},
        2, this);
    // A child of the group box so that it can be placed inside the group's own grid.
    UpDownNumeroEdicao = new SeletorEdicao(RadioGroupProdutosNovosAlterados);
    UpDownNumeroEdicao->setAccessibleName(QStringLiteral("Edição (informar)"));
    UpDownNumeroEdicao->setFixedWidth(70);
    // Beside the two options that read it.
    auto* gradeEdicao = static_cast<QGridLayout*>(RadioGroupProdutosNovosAlterados->layout());
    // Row 0, column 2, spanning two rows. With the 3-per-column split above, that places it beside
    // items 3 and 4, the two "a partir da Edição" options.
    gradeEdicao->addWidget(UpDownNumeroEdicao, 0, 2, 2, 1, Qt::AlignVCenter);

    RadioGroupProdutosFracionados = new GrupoOpcoes(
        QStringLiteral("RadioGroupProdutosFracionados"), QStringLiteral(" Fração: Todos / Fracionados / Sem Fração "),
        {kTodos, QStringLiteral("Somente Produtos FRACIONADOS"), QStringLiteral("Somente Produtos SEM FRAÇÃO")}, 1,
        this);
    RadioGroupProdutosMonitoradosLiberados = new GrupoOpcoes(
        QStringLiteral("RadioGroupProdutosMonitoradosLiberados"), QStringLiteral(" Tipo de Preço "),
        {kTodos, QStringLiteral("Somente Produtos MONITORADOS"), QStringLiteral("Somente Produtos LIBERADOS")}, 1, this);
    RadioGroupProdutosPositivaNegativaNeutra = new GrupoOpcoes(
        QStringLiteral("RadioGroupProdutosPositivaNegativaNeutra"), QStringLiteral(" Tipo de Lista "),
        {kTodos, QStringLiteral("Somente Lista POSITIVA"), QStringLiteral("Somente Lista NEGATIVA"),
         QStringLiteral("Somente Lista NEUTRA")},
        1, this);
    RadioGroupProdutosGenericosFarma = new GrupoOpcoes(
        QStringLiteral("RadioGroupProdutosGenericosFarma"), QStringLiteral(" Linha: Todos / Genéricos / Farma "),
        {kTodos, QStringLiteral("Somente Produtos Linha GENÉRICOS"), QStringLiteral("Somente Produtos Linha FARMA")}, 1,
        this);
    RadioGroupProdutosPrecoAumentoReducao = new GrupoOpcoes(
        QStringLiteral("RadioGroupProdutosPrecoAumentoReducao"),
        QStringLiteral(" Alteração no Preço dos Produtos (na edição atual) "),
        {QStringLiteral("Mostrar Todos os Produtos"), QStringLiteral("Mostrar Somente Produtos com AUMENTO de Preço"),
         QStringLiteral("Mostrar Somente Produtos com REDUÇÃO de Preço")},
        1, this);
    CheckBoxSomenteReferencia = new QCheckBox(QStringLiteral("Somente Medicamentos de REFERÊNCIA (conf. ANVISA)"), this);
    CheckBoxSomenteReferencia->setObjectName(QStringLiteral("CheckBoxSomenteReferencia"));

    BitBtnPesquisar = botaoFinal("BitBtnPesquisar", QStringLiteral("&Pesquisar"),
                                 QStringLiteral("Pesquisar PRODUTOS com os parâmetros informados..."), this);
    BitBtnCancelar = botaoFinal("BitBtnCancelar", QStringLiteral("&Cancelar"),
                                QStringLiteral("Cancelar a pesquisa e voltar à tela anterior..."), this);
    BitBtnLimpar = botaoFinal("BitBtnLimpar", QStringLiteral("&Limpar"),
                              QStringLiteral("Limpar TODOS os parâmetros de pesquisa..."), this);

    dispor();
    // Only asks for focus; the box actually receives it once the dialog is shown.
    EditProdutoDescricao->setFocus();
}

void TFormFiltroEspecialOpcoesCombinadas::dispor() {
    auto sozinha = [](QWidget* w) {
        auto* l = new QHBoxLayout;
        l->addWidget(w);
        return l;
    };
    // A row of code box, stretching name box, choose button and clear button. Only the name box
    // grows.
    auto escolha = [](QLineEdit* codigo, QLineEdit* nome, QToolButton* escolher, QToolButton* limpar) {
        auto* l = new QHBoxLayout;
        l->addWidget(codigo);
        l->addWidget(nome, 1);
        l->addWidget(escolher);
        l->addWidget(limpar);
        return l;
    };

    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(comRotulo(QStringLiteral("Filtrar: PRODUTO - DESCRIÇÃO - \"IGUAL A...\" ou \"INICIAR EM...\""),
                              EditProdutoDescricao, sozinha(EditProdutoDescricao), this));
    tudo->addLayout(comRotulo(QStringLiteral("Filtrar: PRODUTO - DESCRIÇÃO - TERMINAR EM...    (Obs: utilizar SOMENTE "
                                             "quando desejar limitar um intervalo)"),
                              EditProdutoDescricaoTerminar, sozinha(EditProdutoDescricaoTerminar), this));
    tudo->addLayout(comRotulo(QStringLiteral("Filtrar: PRODUTO - APRESENTAÇÃO (em qualquer parte do campo. ** Obs: "
                                             "atenção para maiúsculas/minúsculas **)"),
                              EditProdutoApresentacao, sozinha(EditProdutoApresentacao), this));
    // The mnemonic of the label lands on the choose button, because the read-only boxes take no
    // focus.
    tudo->addLayout(comRotulo(QStringLiteral("Filtrar: PRINCÍPIO ATIVO ... ([F7])"), SpeedButtonPrincipioAtivo,
                              escolha(EditCodigoPrincipioAtivo, EditDescricaoPrincipioAtivo, SpeedButtonPrincipioAtivo,
                                      SpeedButtonLimparPrincipioAtivo),
                              this));
    tudo->addLayout(comRotulo(QStringLiteral("Filtrar: LABORATÓRIO ... ([F8])"), SpeedButtonLaboratorio,
                              escolha(EditCodigoLaboratorio, EditDescricaoLaboratorio, SpeedButtonLaboratorio,
                                      SpeedButtonLimparLaboratorio),
                              this));
    tudo->addWidget(RadioGroupProdutosNovosAlterados);
    auto* pares = new QGridLayout;
    pares->addWidget(RadioGroupProdutosFracionados, 0, 0);
    pares->addWidget(RadioGroupProdutosMonitoradosLiberados, 0, 1);
    pares->addWidget(RadioGroupProdutosPositivaNegativaNeutra, 1, 0);
    pares->addWidget(RadioGroupProdutosGenericosFarma, 1, 1);
    pares->addWidget(RadioGroupProdutosPrecoAumentoReducao, 2, 0);
    pares->addWidget(CheckBoxSomenteReferencia, 2, 1, Qt::AlignCenter);
    tudo->addLayout(pares);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtnPesquisar);
    botoes->addWidget(BitBtnCancelar);
    botoes->addWidget(BitBtnLimpar);
    tudo->addLayout(botoes);

    // Row by row, except that the price-change group comes after the buttons.
    std::vector<QWidget*> ordem = {EditProdutoDescricao, EditProdutoDescricaoTerminar, EditProdutoApresentacao,
                                   SpeedButtonPrincipioAtivo, SpeedButtonLimparPrincipioAtivo, SpeedButtonLaboratorio,
                                   SpeedButtonLimparLaboratorio};
    auto grupo = [&ordem](const GrupoOpcoes* g) {
        for (int i = 0; i < g->quantidade(); ++i) ordem.push_back(g->item(i));
    };
    grupo(RadioGroupProdutosNovosAlterados);
    ordem.push_back(UpDownNumeroEdicao);
    for (const GrupoOpcoes* g : {RadioGroupProdutosFracionados, RadioGroupProdutosMonitoradosLiberados,
                                 RadioGroupProdutosPositivaNegativaNeutra, RadioGroupProdutosGenericosFarma})
        grupo(g);
    ordem.insert(ordem.end(), {CheckBoxSomenteReferencia, BitBtnPesquisar, BitBtnCancelar, BitBtnLimpar});
    grupo(RadioGroupProdutosPrecoAumentoReducao);
    // Each widget is chained after the one before it, in the order of `ordem`. The read-only boxes
    // are left out because they take no focus.
    for (size_t i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
}

void TFormFiltroEspecialOpcoesCombinadas::keyPressEvent(QKeyEvent* evento) {
    // Esc is "&Cancelar"; the close box, which also ends in reject(), chooses nothing.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        // Cancelar runs reject() itself. Returning here keeps QDialog from handling Esc a second
        // time.
        Cancelar();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// The choice stays in the row's boxes: only "&Pesquisar" turns them into results, so that the
// close box and the row's clear button leave no code behind.
void TFormFiltroEspecialOpcoesCombinadas::EscolherPrincipioAtivo() {
    // The code starts at 0, so when the lookup returns no choice, the box shows "0".
    // inteiroDaCaixa later reads that as no ingredient.
    int codigo = 0;
    QString descricao;
    Exibir_FormPrincipioAtivo(&dados_, codigo, descricao);
    EditCodigoPrincipioAtivo->setText(QString::number(codigo));
    EditDescricaoPrincipioAtivo->setText(descricao);
}

void TFormFiltroEspecialOpcoesCombinadas::LimparPrincipioAtivo() {
    EditCodigoPrincipioAtivo->clear();
    EditDescricaoPrincipioAtivo->clear();
}

void TFormFiltroEspecialOpcoesCombinadas::EscolherLaboratorio() {
    int codigo = 0;
    QString descricao;
    // The same contract as the ingredient row, using the laboratory lookup.
    Exibir_FormLaboratorio(&dados_, codigo, descricao);
    EditCodigoLaboratorio->setText(QString::number(codigo));
    EditDescricaoLaboratorio->setText(descricao);
}

void TFormFiltroEspecialOpcoesCombinadas::LimparLaboratorio() {
    EditCodigoLaboratorio->clear();
    EditDescricaoLaboratorio->clear();
}

// Every result is reset to empty or 0. Pesquisar calls this first, so no value survives from an
// earlier run.
void TFormFiltroEspecialOpcoesCombinadas::limparResultados() {
    FProdutoDescricao.clear();
    FProdutoDescricaoTerminar.clear();
    FProdutoApresentacao.clear();
    FCodigoPrincipioAtivo = 0;
    FCodigoLaboratorio = 0;
    FProdutosNovosAlterados = 0;
    FNumeroEdicao = 0;
    FProdutosGenericosFarma = 0;
    FProdutosFracionadosSemFracao = 0;
    FProdutosMonitoradosLiberados = 0;
    FProdutosPositivaNegativaNeutra = 0;
    FProdutosPrecoAumentoReducao = 0;
    FProdutosSomenteReferencia = 0;
}

void TFormFiltroEspecialOpcoesCombinadas::Limpar() {
    // The casts give the initializer list one element type, because the two CaixaPesquisa boxes
    // are mixed with a plain QLineEdit.
    for (QLineEdit* caixa : {static_cast<QLineEdit*>(EditProdutoDescricao),
                             static_cast<QLineEdit*>(EditProdutoDescricaoTerminar), EditProdutoApresentacao})
        caixa->clear();
    LimparPrincipioAtivo();
    LimparLaboratorio();
    for (GrupoOpcoes* g : {RadioGroupProdutosNovosAlterados, RadioGroupProdutosFracionados,
                           RadioGroupProdutosMonitoradosLiberados, RadioGroupProdutosPositivaNegativaNeutra,
                           RadioGroupProdutosGenericosFarma, RadioGroupProdutosPrecoAumentoReducao})
        g->setItemIndex(0);
    CheckBoxSomenteReferencia->setChecked(false);
    UpDownNumeroEdicao->setValue(edicaoAtual_);
    // After Limpar, including the first one run by the constructor, the results are empty and the
    // dialog is not cancelled. The close box leaves them that way.
    limparResultados();
    FCancelarPesquisa = false;
}

void TFormFiltroEspecialOpcoesCombinadas::Cancelar() {
    limparResultados();
    FCancelarPesquisa = true;
    reject();
}

void TFormFiltroEspecialOpcoesCombinadas::Pesquisar() {
    limparResultados();
    FProdutoDescricao = EditProdutoDescricao->text().trimmed();
    FProdutoDescricaoTerminar = EditProdutoDescricaoTerminar->text().trimmed();
    FProdutoApresentacao = EditProdutoApresentacao->text().trimmed();
    FCodigoPrincipioAtivo = inteiroDaCaixa(EditCodigoPrincipioAtivo);
    FCodigoLaboratorio = inteiroDaCaixa(EditCodigoLaboratorio);
    FProdutosNovosAlterados = RadioGroupProdutosNovosAlterados->itemIndex();
    // The edition is read whatever option is checked. The caller only gets the number; which
    // option uses it is decided there.
    FNumeroEdicao = UpDownNumeroEdicao->value();
    FProdutosGenericosFarma = RadioGroupProdutosGenericosFarma->itemIndex();
    FProdutosFracionadosSemFracao = RadioGroupProdutosFracionados->itemIndex();
    FProdutosMonitoradosLiberados = RadioGroupProdutosMonitoradosLiberados->itemIndex();
    FProdutosPositivaNegativaNeutra = RadioGroupProdutosPositivaNegativaNeutra->itemIndex();
    FProdutosPrecoAumentoReducao = RadioGroupProdutosPrecoAumentoReducao->itemIndex();
    FProdutosSomenteReferencia = CheckBoxSomenteReferencia->isChecked() ? 1 : 0;
    // The generic line is the descriptions that begin with "**": typed without it, it is added.
    if (FProdutosGenericosFarma == 1) {
        FProdutoDescricao = comPrefixoGenerico(FProdutoDescricao);
        FProdutoDescricaoTerminar = comPrefixoGenerico(FProdutoDescricaoTerminar);
    }
    FCancelarPesquisa = false;
    accept();
}

void Exibir_FormFiltroEspecialOpcoesCombinadas(TDataModuleZovBalanco* dados, QString& produtoDescricao,
                                               QString& produtoDescricaoTerminar, QString& produtoApresentacao, int& codigoPrincipioAtivo,
                                               int& codigoLaboratorio, int& produtosNovosAlterados,
                                               int& produtosGenericosFarma, int& produtosFracionadosSemFracao,
                                               int& produtosMonitoradosLiberados, int& produtosPositivaNegativaNeutra,
                                               int& produtosPrecoAumentoReducao, int& produtosSomenteReferencia,
                                               int& numeroEdicao, bool& cancelarPesquisa) {
    try {
        // The message below reports this throw, and every reference is left as the caller passed
        // it.
        if (!dados) throw std::runtime_error("Tabelas não abertas.");
        // The dialog is parented to the active window and lives on the stack. Its results are read
        // after executarDialogo returns and before it is destroyed.
        TFormFiltroEspecialOpcoesCombinadas form(*dados, QApplication::activeWindow());
        executarDialogo(form);
        // The copy happens on every path that gets here, whether the dialog ended by Pesquisar,
        // Cancelar or the close box. Each of these leaves the F fields consistent: filled by
        // Pesquisar, or empty and 0 otherwise.
        produtoDescricao = form.FProdutoDescricao;
        produtoDescricaoTerminar = form.FProdutoDescricaoTerminar;
        produtoApresentacao = form.FProdutoApresentacao;
        codigoPrincipioAtivo = form.FCodigoPrincipioAtivo;
        codigoLaboratorio = form.FCodigoLaboratorio;
        produtosNovosAlterados = form.FProdutosNovosAlterados;
        produtosGenericosFarma = form.FProdutosGenericosFarma;
        produtosFracionadosSemFracao = form.FProdutosFracionadosSemFracao;
        produtosMonitoradosLiberados = form.FProdutosMonitoradosLiberados;
        produtosPositivaNegativaNeutra = form.FProdutosPositivaNegativaNeutra;
        produtosPrecoAumentoReducao = form.FProdutosPrecoAumentoReducao;
        produtosSomenteReferencia = form.FProdutosSomenteReferencia;
        numeroEdicao = form.FNumeroEdicao;
        cancelarPesquisa = form.FCancelarPesquisa;
    } catch (const std::exception& e) {
        // The message names this function so that an error can be traced to the filter dialog, and
        // `what()` is read as UTF-8.
        mensagens().mensagem(QStringLiteral("Erro (Exibir_FormFiltroEspecialOpcoesCombinadas): ") +
                             QString::fromUtf8(e.what()));
    }
}
