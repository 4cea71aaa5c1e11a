/*
 * Implements the active-ingredient lookup dialog. It has two search boxes, one for the name field
 * and one for the APELIDO field; entering a box sorts the list by that box's field. A mode choice
 * selects between incremental positioning while typing and a partial search on Enter, which
 * narrows the grid to rows containing the text. MostrarTodos reloads the list from the origem_
 * table when one is given and removes any narrowing; it runs on show, on Esc, and before
 * incremental typing that follows a partial search. FPesquisaParcialAtivada records that a
 * narrowing may be in force. Exibir_FormPrincipioAtivo runs the dialog modally and can open it
 * with a partial search already applied.
 */
#include "search/UnitPrincipioAtivo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "search/ControlesPesquisa.h"
#include "ui/DialogoModal.h"
#include "ui/Estilo.h"

namespace {
// These field names also serve as the order names that ordenarPor compares with ordemAtiva and
// passes to definirOrdem.
const QString kNome = QStringLiteral("NOMPRINATV");
const QString kApelido = QStringLiteral("NOMEIMPRES");
}  // namespace

// origem_ may be null; MostrarTodos then only removes the narrowing.
TFormPrincipioAtivo::TFormPrincipioAtivo(ConjuntoDadosMemoria& lista, xbase::Table* origem, QWidget* parent)
    : TFormPesquisarBase(lista,
                         {{kNome, QStringLiteral("PRINCÍPIO ATIVO"), 400},
                          {kApelido, QStringLiteral("APELIDO"), 400},
                          {QStringLiteral("CODPRINATV"), QStringLiteral("CÓDIGO"), 100}},
                         parent),
      origem_(origem) {
    setObjectName(QStringLiteral("FormPrincipioAtivo"));
    setWindowTitle(QStringLiteral("PRINCÍPIO ATIVO - Pesquisar"));
    DBGridPesquisar->setAccessibleName(QStringLiteral("Princípios ativos"));
    LabelPesquisar->setText(QStringLiteral("PESQUISAR - PRINCÍPIO ATIVO"));

    LabelPesquisarApelido = new QLabel(QStringLiteral("PESQUISAR - APELIDO"), this);
    EditPesquisarApelido = new CaixaPesquisa(QStringLiteral("EditPesquisarApelido"), 40, this);
    LabelPesquisarApelido->setBuddy(EditPesquisarApelido);

    RadioGroupTipoPesquisa = new QGroupBox(
        QStringLiteral(" Pesquisar Princípio Ativo: Pesquisa Incremental Completa   ou   Parcial "), this);
    RadioGroupTipoPesquisa->setObjectName(QStringLiteral("RadioGroupTipoPesquisa"));
    RadioButtonCompleta = new QRadioButton(
        QStringLiteral("Pesquisa Completa (incremental - letra a letra - a partir do início do campo)"),
        RadioGroupTipoPesquisa);
    RadioButtonParcial =
        new QRadioButton(QStringLiteral("Pesquisa Parcial (em qualquer parte do campo)"), RadioGroupTipoPesquisa);
    // Id 0 is complete mode and id 1 is partial mode; modo() reads these ids.
    modos_ = new QButtonGroup(this);
    modos_->addButton(RadioButtonCompleta, 0);
    modos_->addButton(RadioButtonParcial, 1);
    RadioButtonCompleta->setChecked(true);
    auto* opcoes = new QVBoxLayout(RadioGroupTipoPesquisa);
    opcoes->addWidget(RadioButtonCompleta);
    opcoes->addWidget(RadioButtonParcial);

    LabelDicaParcial = new QLabel(QStringLiteral("Informe a pesquisa (parcial) e pressione [Enter]"), this);
    LabelDicaParcial->setObjectName(QStringLiteral("LabelDicaParcial"));
    manterLugar(LabelDicaParcial);
    // The hint stays hidden until partial mode is chosen.
    LabelDicaParcial->hide();

    BitBtnMostrarTodos = new QPushButton(QStringLiteral("&Mostrar Todos"), this);
    BitBtnMostrarTodos->setObjectName(QStringLiteral("BitBtnMostrarTodos"));
    BitBtnMostrarTodos->setToolTip(QStringLiteral("Mostrar TODOS os Princípios Ativos..."));
    BitBtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtnCancelar->setObjectName(QStringLiteral("BitBtnCancelar"));
    BitBtnCancelar->setToolTip(QStringLiteral("Cancelar a pesquisa e fechar a tela..."));
    // Enter belongs to the boxes and the grid, never to a button.
    for (QPushButton* b : {BitBtnMostrarTodos, BitBtnCancelar}) b->setAutoDefault(false);

    // The two boxes side by side above the grid, the mode choice and the buttons below it.
    layoutPrincipal->removeWidget(LabelPesquisar);
    // The label and box come out of the base's vertical layout before going into the grid, because
    // a widget can sit in only one layout.
    layoutPrincipal->removeWidget(EditPesquisar);
    auto* caixas = new QGridLayout;
    caixas->addWidget(LabelPesquisar, 0, 0);
    caixas->addWidget(EditPesquisar, 1, 0);
    caixas->addWidget(LabelPesquisarApelido, 0, 1);
    caixas->addWidget(EditPesquisarApelido, 1, 1);
    // Index 0 puts the boxes above the grid that the base added.
    layoutPrincipal->insertLayout(0, caixas);
    auto* baixo = new QHBoxLayout;
    auto* modo = new QVBoxLayout;
    modo->addWidget(RadioGroupTipoPesquisa);
    modo->addWidget(LabelDicaParcial);
    baixo->addLayout(modo);
    baixo->addStretch();
    baixo->addWidget(BitBtnMostrarTodos, 0, Qt::AlignBottom);
    baixo->addWidget(BitBtnCancelar, 0, Qt::AlignBottom);
    layoutPrincipal->addLayout(baixo);

    setTabOrder(DBGridPesquisar, EditPesquisar);
    setTabOrder(EditPesquisar, BitBtnCancelar);
    setTabOrder(BitBtnCancelar, EditPesquisarApelido);
    setTabOrder(EditPesquisarApelido, RadioButtonCompleta);
    setTabOrder(RadioButtonCompleta, BitBtnMostrarTodos);

    // Each box sorts the list by its own field when it emits entrou, so incremental typing in that
    // box searches the matching order.
    connect(EditPesquisar, &CaixaPesquisa::entrou, this, [this] { ordenarPor(kNome); });
    connect(EditPesquisarApelido, &CaixaPesquisa::entrou, this, [this] { ordenarPor(kApelido); });
    for (CaixaPesquisa* caixa : {EditPesquisar, EditPesquisarApelido})
        connect(caixa, &QLineEdit::textChanged, this, &TFormPrincipioAtivo::incremental);
    connect(EditPesquisar, &QLineEdit::returnPressed, this, [this] { enterNaCaixa(EditPesquisar, kNome); });
    connect(EditPesquisarApelido, &QLineEdit::returnPressed, this,
            [this] { enterNaCaixa(EditPesquisarApelido, kApelido); });
    // The hint is shown only for partial mode.
    connect(modos_, &QButtonGroup::idClicked, this, [this](int id) { LabelDicaParcial->setVisible(id == 1); });
    connect(DBGridPesquisar, &GradeLista::escolhida, this, &TFormPrincipioAtivo::Escolher);
    connect(BitBtnMostrarTodos, &QPushButton::clicked, this, &TFormPrincipioAtivo::MostrarTodos);
    connect(BitBtnCancelar, &QPushButton::clicked, this, &TFormPrincipioAtivo::Cancelar);
    fixarECentralizar();
}

// Any checked id other than 1, including none, counts as complete mode.
int TFormPrincipioAtivo::modo() const { return modos_->checkedId() == 1 ? 1 : 0; }

void TFormPrincipioAtivo::showEvent(QShowEvent* evento) {
    TFormPesquisarBase::showEvent(evento);
    // Each showing starts from a fresh load with no narrowing.
    MostrarTodos();
    EditPesquisar->setFocus();
    // Entering the name box sorts by name, also when the window's activation gave it the focus.
    ordenarPor(kNome);
    // An empty text means a plain opening.
    if (pesquisaAoAbrir_.isEmpty()) return;
    // Partial mode is set before setText: the textChanged signal then reaches incremental, which
    // returns at once in partial mode. setChecked does not emit idClicked, so the hint is shown by
    // hand.
    RadioButtonParcial->setChecked(true);
    LabelDicaParcial->show();
    EditPesquisar->setText(pesquisaAoAbrir_);
    parcial(EditPesquisar, kNome);
}

void TFormPrincipioAtivo::keyPressEvent(QKeyEvent* evento) {
    // Esc is "&Mostrar Todos" here: the dialog stays open.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        MostrarTodos();
        return;
    }
    TFormPesquisarBase::keyPressEvent(evento);
}

void TFormPrincipioAtivo::ordenarPor(const QString& ordem) {
    ModeloLista* modelo = DBGridPesquisar->modelo();
    // When the list is already in this order, nothing changes and the cursor stays where it is.
    if (modelo->lista().ordemAtiva() == ordem) return;
    // The entry under the cursor stays under it in the new order.
    int codigo = 0;
    QString nome;
    // The code and name under the cursor are remembered first; both read as 0 and an empty name on
    // an empty grid.
    lerEscolha(QStringLiteral("CODPRINATV"), kNome, codigo, nome);
    modelo->lista().definirOrdem(ordem);
    // The reset reapplies any narrowing and moves the grid cursor before the search below.
    modelo->recarregar();
    // Code 0 means there is nothing to find again.
    if (codigo == 0) return;
    // A linear search over grid rows that matches both name and code, so it also works while
    // narrowed.
    for (int i = 0; i < modelo->rowCount(); ++i) {
        const int l = modelo->linhaLista(i);
        if (modelo->lista().valor(l, kNome).toString() == nome &&
            std::llround(modelo->lista().valor(l, QStringLiteral("CODPRINATV")).toDouble()) == codigo) {
            DBGridPesquisar->irPara(i);
            return;
        }
    }
}

void TFormPrincipioAtivo::MostrarTodos() {
    // Fim clears FPesquisaParcialAtivada when the method ends, also when loading throws.
    struct Fim {
        bool& parcial;
        ~Fim() { parcial = false; }
    } fim{FPesquisaParcialAtivada};
    ModeloLista* modelo = DBGridPesquisar->modelo();
    // The list comes back from the table as it is now, whatever an earlier run left on it.
    if (origem_) {
        if (!origem_->queryText().empty()) origem_->query("");
        // Loading replaces the list's rows, so the earlier row indexes no longer hold.
        modelo->lista().carregar(*origem_);
    }
    modelo->limparFiltro();
}

void TFormPrincipioAtivo::incremental(const QString& texto) {
    // In partial mode typing does nothing until Enter.
    if (modo() != 0) return;
    // After a partial search, the first keystroke restores the full list, because
    // irParaMaisProximo needs grid rows and list rows to match.
    if (FPesquisaParcialAtivada) MostrarTodos();
    irParaMaisProximo(texto);
}

void TFormPrincipioAtivo::parcial(const CaixaPesquisa* caixa, const QString& campo) {
    if (modo() != 1) return;
    const QString texto = caixa->text().trimmed();
    // A blank text keeps any narrowing already in force.
    if (texto.isEmpty()) return;
    FPesquisaParcialAtivada = true;
    // Matched by value in the loaded list: the typed text never becomes part of an expression.
    DBGridPesquisar->modelo()->filtrar(campo, texto);
}

void TFormPrincipioAtivo::enterNaCaixa(const CaixaPesquisa* caixa, const QString& campo) {
    // Enter in complete mode chooses the entry under the cursor; in partial mode it narrows the
    // list and the dialog stays open.
    if (modo() == 0)
        Escolher();
    else
        parcial(caixa, campo);
}

void TFormPrincipioAtivo::Escolher() {
    lerEscolha(QStringLiteral("CODPRINATV"), kNome, FCodigoPrincipioAtivo, FDescricaoPrincipioAtivo);
    accept();
}

void TFormPrincipioAtivo::Cancelar() {
    // This dialog has no reject override, so the result is cleared here; Esc shows all entries
    // instead of cancelling.
    FCodigoPrincipioAtivo = 0;
    FDescricaoPrincipioAtivo.clear();
    reject();
}

void Exibir_FormPrincipioAtivo(TDataModuleZovBalanco* dados, int& codigo, QString& nome,
                               const QString& pesquisaParcial) {
    try {
        if (!dados) throw std::runtime_error("Tabelas não abertas.");
        TFormPrincipioAtivo form(dados->ClientDataSetPrincipioAtivo, dados->ApolloTablePrincipioAtivo.get(),
                                 QApplication::activeWindow());
        // The result is cleared before the run so that a close without a choice reports 0 and an
        // empty name.
        form.FCodigoPrincipioAtivo = 0;
        form.FDescricaoPrincipioAtivo.clear();
        // An empty pesquisaParcial opens the dialog normally; otherwise showEvent applies it as a
        // partial search on the name.
        form.pesquisarParcialAoAbrir(pesquisaParcial);
        executarDialogo(form);
        // The result is copied back only after the dialog ends; if anything throws, both arguments
        // keep the values they were passed.
        codigo = form.FCodigoPrincipioAtivo;
        nome = form.FDescricaoPrincipioAtivo;
    } catch (const std::exception& e) {
        mensagens().mensagem(QStringLiteral("Erro (Exibir_FormPrincipioAtivo): ") + QString::fromUtf8(e.what()));
    }
}
