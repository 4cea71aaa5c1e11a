/*
 * Implements the laboratory lookup dialog on top of the shared lookup base. The constructor sorts
 * the given list by name, reloads the grid, adds a cancel button and connects the search box and
 * grid. Typing moves the cursor through irParaMaisProximo. Enter in the box, or a choice from the
 * grid, reads the code and name under the cursor through lerEscolha and accepts. "&Cancelar" and
 * Esc both end in the reject override, which zeroes the result; Exibir_FormLaboratorio runs the
 * dialog modally and copies that result back.
 */
#include "search/UnitLaboratorio.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>

#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "search/ControlesPesquisa.h"
#include "ui/DialogoModal.h"

TFormLaboratorio::TFormLaboratorio(ConjuntoDadosMemoria& lista, QWidget* parent)
    : TFormPesquisarBase(lista,
                         {{QStringLiteral("NOME"), QStringLiteral("LABORATÓRIO"), 300},
                          {QStringLiteral("NR_LABOR"), QStringLiteral("CÓDIGO"), 100}},
                         parent) {
    setObjectName(QStringLiteral("FormLaboratorio"));
    setWindowTitle(QStringLiteral("LABORATÓRIO - Pesquisar"));
    DBGridPesquisar->setAccessibleName(QStringLiteral("Laboratórios"));
    // The order comes first: the nearest-name search works in the list's active order, and
    // recarregar must follow any change of order so that grid rows match list rows.
    lista.definirOrdem(QStringLiteral("NOME"));
    // The model reset puts the grid cursor on the list's own cursor, so the dialog opens on the
    // entry a previous lookup left there.
    DBGridPesquisar->modelo()->recarregar();

    BitBtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtnCancelar->setObjectName(QStringLiteral("BitBtnCancelar"));
    BitBtnCancelar->setToolTip(QStringLiteral("Cancelar a pesquisa e fechar a tela..."));
    // Enter belongs to the box and the grid, never to a button.
    BitBtnCancelar->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtnCancelar);
    layoutPrincipal->addLayout(botoes);

    setTabOrder(DBGridPesquisar, EditPesquisar);
    setTabOrder(EditPesquisar, BitBtnCancelar);

    connect(EditPesquisar, &QLineEdit::textChanged, this, &TFormLaboratorio::irParaMaisProximo);
    connect(EditPesquisar, &QLineEdit::returnPressed, this, &TFormLaboratorio::Escolher);
    connect(DBGridPesquisar, &GradeLista::escolhida, this, &TFormLaboratorio::Escolher);
    connect(BitBtnCancelar, &QPushButton::clicked, this, &TFormLaboratorio::Cancelar);
    // Called last, once every row is in the layout, because the fixed size is taken from the
    // finished layout's size hint.
    fixarECentralizar();
}

void TFormLaboratorio::showEvent(QShowEvent* evento) {
    TFormPesquisarBase::showEvent(evento);
    // The focus is set after the base's showEvent so that typing goes straight to the search box.
    EditPesquisar->setFocus();
}

void TFormLaboratorio::Escolher() {
    lerEscolha(QStringLiteral("NR_LABOR"), QStringLiteral("NOME"), FCodigoLaboratorio, FDescricaoLaboratorio);
    accept();
}

void TFormLaboratorio::Cancelar() { reject(); }

// Reached by "&Cancelar" and by Esc, so every close without a choice reports code 0 and an empty
// name.
void TFormLaboratorio::reject() {
    FCodigoLaboratorio = 0;
    FDescricaoLaboratorio.clear();
    TFormPesquisarBase::reject();
}

void Exibir_FormLaboratorio(TDataModuleZovBalanco* dados, int& codigo, QString& nome) {
    try {
        if (!dados) throw std::runtime_error("Tabelas não abertas.");
        TFormLaboratorio form(dados->ClientDataSetLaboratorio, QApplication::activeWindow());
        // The result is cleared before the run, so a lookup that ends without a choice hands back
        // 0 and an empty name.
        form.FCodigoLaboratorio = 0;
        form.FDescricaoLaboratorio.clear();
        executarDialogo(form);
        // The result is copied only after the dialog has ended; if anything above throws, both
        // arguments keep the values they were passed.
        codigo = form.FCodigoLaboratorio;
        nome = form.FDescricaoLaboratorio;
    } catch (const std::exception& e) {
        mensagens().mensagem(QStringLiteral("Erro (Exibir_FormLaboratorio): ") + QString::fromUtf8(e.what()));
    }
}
