#include "calculator/UnitCalcVeltranos.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <stdexcept>

#include "calculator/ModeloReceita.h"
#include "data/FormatoNumero.h"
#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "ui/AjusteFonte.h"
#include "ui/DialogoModal.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"
#include "xbase/table.h"

TFormCalculaReceita* FormCalculaReceita = nullptr;

namespace {

const QColor kVermelho(255, 0, 0);

QString moeda(const Valor& v) { return v ? formatarMoeda(*v) : QString(); }
QString geral(const Valor& v) { return v ? textoNumero(*v) : QString(); }

// An input's background and text colours (a line edit paints its text on Base).
void coresCampo(QLineEdit* campo, const QColor& fundo, const QColor& texto) {
    QPalette p = campo->palette();
    if (p.color(QPalette::Base) == fundo && p.color(QPalette::Text) == texto) return;
    p.setColor(QPalette::Base, fundo);
    p.setColor(QPalette::Text, texto);
    campo->setPalette(p);
}

// A box the attendant cannot type into takes no focus: Enter, Tab and the arrows pass it by.
void somenteLeitura(QLineEdit* campo, bool somente) {
    campo->setReadOnly(somente);
    campo->setFocusPolicy(somente ? Qt::NoFocus : Qt::StrongFocus);
}

QPushButton* botao(const char* nome, const QString& texto, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFormCalculaReceita::TFormCalculaReceita(const xbase::Table& modeloLista, const xbase::Table& modeloTotais,
                                         QWidget* parent)
    : QDialog(parent), lista_(modeloLista, modeloTotais), ClientDataSetCP(lista_.medicamentos()) {
    setObjectName(QStringLiteral("FormCalculaReceita"));
    setWindowTitle(QStringLiteral("Calcula Receita - VELTRANOS - Calculadora simplificada para informação de preços "
                                  "ao PACIENTE / COMPRADOR"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    montar();
    setFixedSize(sizeHint());
    // The window sees each key on its own QWindow, before the focused control. (Not through the
    // application: a filter installed there while another one runs makes that one run twice.)
    create();
    windowHandle()->installEventFilter(this);
    mostrarTotais();
}

TFormCalculaReceita::~TFormCalculaReceita() {
    if (FormCalculaReceita == this) FormCalculaReceita = nullptr;
}

void TFormCalculaReceita::montar() {
    auto* coluna = new QVBoxLayout(this);
    coluna->setSpacing(4);

    auto* tituloGrade = new QLabel(
        QStringLiteral("<b>LISTA de MEDICAMENTOS da(s) RECEITA(S) do PACIENTE / COMPRADOR</b><br>"
                       "Em ordem alfabética de \"Medicamento\"; clique no título de uma coluna para ordenar por ela. "
                       "F5: + Medicamentos   F10: Finalizar"),
        this);
    tituloGrade->setObjectName(QStringLiteral("LabelListaMedicamentos"));
    modelo_ = new ModeloReceita(lista_.medicamentos(), this);
    DBGridCP = new QTableView(this);
    DBGridCP->setObjectName(QStringLiteral("DBGridCP"));
    DBGridCP->setModel(modelo_);
    DBGridCP->setAccessibleName(QStringLiteral("Lista de medicamentos da receita"));
    DBGridCP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridCP->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridCP->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridCP->setTabKeyNavigation(false);
    DBGridCP->verticalHeader()->hide();
    DBGridCP->verticalHeader()->setDefaultSectionSize(DBGridCP->fontMetrics().height() + 4);
    DBGridCP->horizontalHeader()->setSectionsClickable(true);
    DBGridCP->horizontalHeader()->setStretchLastSection(true);
    DBGridCP->setMinimumSize(980, 200);
    DBGridCP->setItemDelegate(new DelegadoTextoInteiro(DBGridCP));
    const int larguras[] = {215, 125, 85, 100, 45, 100, 55, 100, 80, 110};
    for (int i = 0; i < 10; ++i) DBGridCP->setColumnWidth(i, larguras[i]);
    tituloGrade->setBuddy(DBGridCP);
    connect(DBGridCP->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ordenarPorColuna(c); });
    connect(DBGridCP->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (selecionando_ || !atual.isValid() || atual.row() == lista_.cursor()) return;
                // Moving to another row stores the one being edited, as a data set does.
                if (linhaEmEdicao_) gravarLinha();
                lista_.moverCursor(atual.row());
                MostrarNegociacao();
            });
    coluna->addWidget(tituloGrade);
    coluna->addWidget(DBGridCP, 1);

    auto* sobGrade = new QHBoxLayout;
    LabelContador = new QLabel(QStringLiteral("Qtde:"), this);
    LabelContador->setObjectName(QStringLiteral("LabelContador"));
    negrito(LabelContador);
    BitBtnAlterar = botao("BitBtnAlterar", QStringLiteral("Enter ou F2: Alterar Qtde. ou Desconto"), this);
    BitBtnExcluir = botao("BitBtnExcluir", QStringLiteral("F3: Excluir Medicamento"), this);
    connect(BitBtnAlterar, &QPushButton::clicked, this, [this] { Editar(); });
    connect(BitBtnExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
    sobGrade->addWidget(LabelContador);
    sobGrade->addStretch(1);
    sobGrade->addWidget(BitBtnAlterar);
    sobGrade->addWidget(BitBtnExcluir);
    coluna->addLayout(sobGrade);

    // A labelled field of a panel's grid: the label names it for a screen reader.
    auto campo = [](const char* nome, const QString& rotulo, QGridLayout* grade, int linha, int col, QWidget* pai) {
        auto* r = new QLabel(rotulo, pai);
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        r->setBuddy(e);
        grade->addWidget(r, linha, col);
        grade->addWidget(e, linha, col + 1);
        return e;
    };

    auto* paineis = new QHBoxLayout;
    GroupBoxInformacoes =
        new QGroupBox(QStringLiteral("INFORMAÇÕES sobre o MEDICAMENTO na Revista VELTRANOS"), this);
    GroupBoxInformacoes->setObjectName(QStringLiteral("GroupBoxInformacoes"));
    auto* info = new QGridLayout(GroupBoxInformacoes);
    info->setVerticalSpacing(2);
    QWidget* gi = GroupBoxInformacoes;
    DBEditDescricao = campo("DBEditDescricao", QStringLiteral("Medicamento"), info, 0, 0, gi);
    DBEditApresentacao = campo("DBEditApresentacao", QStringLiteral("Apresentação"), info, 1, 0, gi);
    DBEditPrincipioAtivo = campo("DBEditPrincipioAtivo", QStringLiteral("Princípio Ativo"), info, 2, 0, gi);
    DBEditLaboratorio = campo("DBEditLaboratorio", QStringLiteral("Laboratório"), info, 3, 0, gi);
    DBEditTipoMed = campo("DBEditTipoMed", QStringLiteral("Ref / Gen / Sim"), info, 4, 0, gi);
    DBEditMonLib = campo("DBEditMonLib", QStringLiteral("Mon / Lib"), info, 5, 0, gi);
    DBEditListaPni = campo("DBEditListaPni", QStringLiteral("Pos / Neg / Neutra"), info, 6, 0, gi);
    DBEditPrecoFab = campo("DBEditPrecoFab", QStringLiteral("Preço no Fabricante (R$)"), info, 7, 0, gi);
    DBEditPrecoPmc = campo("DBEditPrecoPmc", QStringLiteral("Preço Máximo ao Consumidor (R$)"), info, 8, 0, gi);
    for (QLineEdit* e : {DBEditDescricao, DBEditApresentacao, DBEditPrincipioAtivo, DBEditLaboratorio, DBEditTipoMed,
                         DBEditMonLib, DBEditListaPni, DBEditPrecoFab, DBEditPrecoPmc})
        somenteLeitura(e, true);
    DBEditPrecoFab->setAlignment(Qt::AlignRight);
    DBEditPrecoPmc->setAlignment(Qt::AlignRight);
    GroupBoxInformacoes->setMinimumWidth(560);

    GroupBoxNegociacao = new QGroupBox(QStringLiteral("NEGOCIAÇÃO do MEDICAMENTO"), this);
    GroupBoxNegociacao->setObjectName(QStringLiteral("GroupBoxNegociacao"));
    auto* neg = new QGridLayout(GroupBoxNegociacao);
    neg->setVerticalSpacing(2);
    QWidget* gn = GroupBoxNegociacao;
    DBEditPrecoUnit = campo("DBEditPrecoUnit", QStringLiteral("Preço Unitário (R$)"), neg, 0, 0, gn);
    DBEditQtde = campo("DBEditQtde", QStringLiteral("Qtde"), neg, 1, 0, gn);
    DBEditSubTotal = campo("DBEditSubTotal", QStringLiteral("Sub.Total (R$)"), neg, 2, 0, gn);
    DBEditDesconto = campo("DBEditDesconto", QStringLiteral("Desconto (%)"), neg, 3, 0, gn);
    DBEditDescValor = campo("DBEditDescValor", QStringLiteral("Desconto (R$)"), neg, 4, 0, gn);
    DBEditTotal = campo("DBEditTotal", QStringLiteral("Total (R$)"), neg, 5, 0, gn);
    for (QLineEdit* e : {DBEditSubTotal, DBEditDescValor, DBEditTotal}) somenteLeitura(e, true);
    for (QLineEdit* e : {DBEditPrecoUnit, DBEditQtde, DBEditSubTotal, DBEditDesconto, DBEditDescValor, DBEditTotal}) {
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        // Room for a row of hundreds of millions at the field's own size; wider amounts shrink.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-999.999.999,99")) + 12);
    }
    for (QLineEdit* e : {DBEditPrecoUnit, DBEditQtde, DBEditDesconto})
        connect(e, &QLineEdit::textEdited, this, [this] { entrarEmEdicao(); });
    LabelInformePreco = new QLabel(QStringLiteral("[Informe o preço de venda]"), gn);
    LabelInformePreco->setObjectName(QStringLiteral("LabelInformePreco"));
    LabelNotaPreco = new QLabel(gn);
    LabelNotaPreco->setObjectName(QStringLiteral("LabelNotaPreco"));
    for (QLabel* l : {LabelInformePreco, LabelNotaPreco}) {
        negrito(l);
        corTexto(l, kVermelho);
        manterLugar(l);
        l->hide();
    }
    neg->addWidget(LabelInformePreco, 0, 2);
    neg->addWidget(LabelNotaPreco, 1, 2);
    BitBtnAtualizar = botao("BitBtnAtualizar", QStringLiteral("Atualizar Lista e Totais"), gn);
    connect(BitBtnAtualizar, &QPushButton::clicked, this, [this] { Atualizar(); });
    neg->addWidget(BitBtnAtualizar, 6, 0, 1, 3);
    corFundo(GroupBoxNegociacao, paleta::Creme);
    paineis->addWidget(GroupBoxInformacoes, 3);
    paineis->addWidget(GroupBoxNegociacao, 2);
    coluna->addLayout(paineis);

    GroupBoxTotalizacao =
        new QGroupBox(QStringLiteral("TOTALIZAÇÃO FINAL da(s) RECEITA(S) do PACIENTE / COMPRADOR"), this);
    GroupBoxTotalizacao->setObjectName(QStringLiteral("GroupBoxTotalizacao"));
    auto* tot = new QGridLayout(GroupBoxTotalizacao);
    QWidget* gt = GroupBoxTotalizacao;
    DBEditTotalSubTotal = campo("DBEditTotalSubTotal", QStringLiteral("Sub.Total (R$)"), tot, 0, 0, gt);
    DBEditDescontoFinal = campo("DBEditDescontoFinal", QStringLiteral("Desconto Final (R$)"), tot, 0, 2, gt);
    DBEditTotalFinal = campo("DBEditTotalFinal", QStringLiteral("Total (R$)"), tot, 0, 4, gt);
    for (QLineEdit* e : {DBEditTotalSubTotal, DBEditDescontoFinal, DBEditTotalFinal}) {
        e->setAlignment(Qt::AlignRight);
        negrito(e);
    }
    for (QLineEdit* e : {DBEditPrecoFab, DBEditPrecoPmc, DBEditPrecoUnit, DBEditQtde, DBEditSubTotal, DBEditDesconto,
                         DBEditDescValor, DBEditTotal, DBEditTotalSubTotal, DBEditDescontoFinal, DBEditTotalFinal})
        mostrarTextoInteiro(e);
    somenteLeitura(DBEditTotalSubTotal, true);
    somenteLeitura(DBEditTotalFinal, true);
    DBEditDescontoFinal->installEventFilter(this);
    BitBtnMaisMedicamentos = botao("BitBtnMaisMedicamentos", QStringLiteral("F5: + MEDICAMENTOS"), gt);
    BitBtnFinalizar = botao("BitBtnFinalizar", QStringLiteral("<< F10: FINALIZAR >>"), gt);
    BitBtnDescontoFinal = botao("BitBtnDescontoFinal", QStringLiteral("F6: Desconto Final"), gt);
    connect(BitBtnMaisMedicamentos, &QPushButton::clicked, this, [this] { Fechar(); });
    connect(BitBtnFinalizar, &QPushButton::clicked, this, [this] { Finalizar(); });
    connect(BitBtnDescontoFinal, &QPushButton::clicked, this, [this] { FocarDescontoFinal(); });
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BitBtnDescontoFinal);
    botoes->addStretch(1);
    botoes->addWidget(BitBtnMaisMedicamentos);
    botoes->addWidget(BitBtnFinalizar);
    tot->addLayout(botoes, 1, 0, 1, 6);
    LabelRodape = new QLabel(QStringLiteral("As informações do Calcula Receita VELTRANOS são somente para VISUALIZAÇÃO "
                                            "na TELA. Não é possível Imprimir ou Gravar/Recuperar o cálculo."),
                             gt);
    LabelRodape->setObjectName(QStringLiteral("LabelRodape"));
    LabelRodape->setWordWrap(true);
    corTexto(LabelRodape, paleta::Grena);
    tot->addWidget(LabelRodape, 2, 0, 1, 6);
    coluna->addWidget(GroupBoxTotalizacao);
}

void TFormCalculaReceita::Adicionar(const xbase::Table& produtos, const PrecosEmbalagem& precos) {
    if (linhaEmEdicao_) gravarLinha();
    if (!lista_.Adicionar(produtos, precos)) {
        auto texto = [&](const char* campo) { return deWindows1252(produtos.fieldText(campo)); };
        mensagens().mensagem(QStringLiteral("Atenção! Este produto já foi adicionado à lista: [ ") + texto("DESCRICAO") +
                             " " + texto("APRESENT") + " - " + texto("NOMELAB") + " ]");
        return;
    }
    modelo_->atualizar();
    mostrarTotaisGravados();
}

void TFormCalculaReceita::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    centralizarNaTela(this);
    modelo_->atualizar();
    selecionarAtual();
    MostrarNegociacao();
    mostrarTotais();
    DBGridCP->setFocus();
}

void TFormCalculaReceita::selecionarAtual() {
    if (lista_.linhas() == 0) return;
    selecionando_ = true;
    const QModelIndex alvo = modelo_->index(lista_.cursor(), 0);
    DBGridCP->setCurrentIndex(alvo);
    DBGridCP->scrollTo(alvo);
    selecionando_ = false;
}

void TFormCalculaReceita::ordenarPorColuna(int coluna) {
    const QString campo = modelo_->campo(coluna);
    if (campo.isEmpty()) return;
    if (linhaEmEdicao_) gravarLinha();
    lista_.ordenarPor(campo);
    modelo_->atualizar();
    selecionarAtual();
    MostrarNegociacao();
}

void TFormCalculaReceita::MostrarNegociacao() {
    const int total = lista_.linhas();
    if (total == 0) {
        LabelContador->setText(QStringLiteral("Medicamento: 0/0"));
        limparPainel();
        return;
    }
    LabelContador->setText(QStringLiteral("Medicamento: %1 / %2").arg(lista_.cursor() + 1).arg(total));
    auto texto = [&](const char* campo) { return lista_.valor(campo).toString(); };
    DBEditDescricao->setText(texto("DESCRICAO"));
    DBEditApresentacao->setText(texto("APRESENT"));
    DBEditPrincipioAtivo->setText(texto("PRINATVNOM"));
    DBEditLaboratorio->setText(texto("NOMELAB"));
    DBEditTipoMed->setText(texto("TIPO_MED"));
    DBEditMonLib->setText(texto("MON_LIB"));
    DBEditListaPni->setText(texto("LISTA_PNI"));
    DBEditPrecoFab->setText(formatarMoeda(lista_.numero("PRECOFAB")));
    DBEditPrecoPmc->setText(formatarMoeda(lista_.numero("PRECOPMC")));
    coresCampo(DBEditPrecoPmc, lista_.numero("PRECOPMC") == 0 ? kVermelho : paleta::Prata, Qt::white);

    if (!linhaEmEdicao_) item_ = lista_.itemAtual();
    const bool editavel = lista_.precoEditavel();
    somenteLeitura(DBEditPrecoUnit, !editavel);
    LabelNotaPreco->setText(lista_.numero("TABELA") == 1 ? QStringLiteral("[  MEDICAMENTO LIBERADO  ]")
                                                          : QStringLiteral("[  MEDICAMENTO S/ PREÇO  ]"));
    LabelInformePreco->setVisible(editavel);
    LabelNotaPreco->setVisible(editavel);
    mostrarItem();
    corFundo(GroupBoxNegociacao, linhaEmEdicao_ ? paleta::VerdeClaro : paleta::Creme);
}

void TFormCalculaReceita::limparPainel() {
    for (QLineEdit* e : GroupBoxInformacoes->findChildren<QLineEdit*>()) e->clear();
    for (QLineEdit* e : GroupBoxNegociacao->findChildren<QLineEdit*>()) e->clear();
    item_ = {};
    LabelInformePreco->hide();
    LabelNotaPreco->hide();
}

void TFormCalculaReceita::mostrarItem() {
    DBEditPrecoUnit->setText(moeda(item_.PRECOUNIT));
    DBEditQtde->setText(geral(item_.QTDE));
    DBEditSubTotal->setText(moeda(item_.SUBTOTAL));
    DBEditDesconto->setText(geral(item_.DESCONTO));
    DBEditDescValor->setText(moeda(item_.DESCVALOR));
    DBEditTotal->setText(moeda(item_.TOTAL));
    const bool zero = item_.PRECOUNIT && *item_.PRECOUNIT == 0;
    coresCampo(DBEditPrecoUnit, zero ? kVermelho : paleta::Prata, Qt::white);
}

void TFormCalculaReceita::mostrarTotais() {
    const ListaReceita::Totais totais = lista_.totais();
    DBEditTotalSubTotal->setText(formatarMoeda(totais.subTotal));
    DBEditDescontoFinal->setText(formatarMoeda(totais.descontoFinal));
    DBEditTotalFinal->setText(formatarMoeda(totais.total));
}

void TFormCalculaReceita::mostrarTotaisGravados() {
    totaisEmEdicao_ = false;
    mostrarTotais();
}

void TFormCalculaReceita::entrarEmEdicao() {
    if (linhaEmEdicao_ || lista_.linhas() == 0) return;
    linhaEmEdicao_ = true;
    corFundo(GroupBoxNegociacao, paleta::VerdeClaro);
}

void TFormCalculaReceita::CalcularItem() {
    if (lista_.linhas() == 0) return;
    entrarEmEdicao();
    ::CalcularItem(item_);
    mostrarItem();
}

void TFormCalculaReceita::gravarLinha() {
    lista_.gravarItem(item_);
    linhaEmEdicao_ = false;
    corFundo(GroupBoxNegociacao, paleta::Creme);
    mostrarTotaisGravados();
    modelo_->atualizar();
    selecionarAtual();
}

namespace {

// A field's text as a value: blank is empty, money may carry thousands points; false when it is
// not a number.
bool interpretar(const QString& texto, bool comoMoeda, Valor& destino) {
    if (texto.trimmed().isEmpty()) {
        destino.reset();
        return true;
    }
    try {
        destino = comoMoeda ? lerValorDigitado(texto) : lerNumero(texto);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

QString TFormCalculaReceita::recusa(QLineEdit* campo, bool comoMoeda, Valor& valor) const {
    const QString digitado = campo->text();
    const QLabel* rotulo = nullptr;
    for (const QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == campo) rotulo = l;
    const QString nomeCampo = rotulo ? rotulo->text() : campo->objectName();
    if (!interpretar(digitado, comoMoeda, valor))
        return QStringLiteral("\"%1\" não é um número válido para %2.\n\rDigite um número, por exemplo 12,50.")
            .arg(digitado, nomeCampo);
    if (campo == DBEditDesconto && valor && !ListaReceita::descontoLinhaAceito(*valor))
        return QStringLiteral("\"%1\" passa de 100% em %2: o total do medicamento ficaria negativo.\n\rDigite um "
                              "desconto de até 100.")
            .arg(digitado, nomeCampo);
    if (campo == DBEditDescontoFinal && valor && !lista_.descontoFinalAceito(*valor))
        return QStringLiteral("\"%1\" passa do Sub.Total (R$) de %2: o total da receita ficaria negativo.\n\rDigite "
                              "um Desconto Final de até %2.")
            .arg(digitado, formatarMoeda(lista_.totais().subTotal));
    if (!lista_.calculoFinito(item_, campo == DBEditDescontoFinal ? valor.value_or(0) : lista_.totais().descontoFinal))
        return QStringLiteral("\"%1\" é grande demais para %2: o cálculo não teria resultado.").arg(digitado, nomeCampo);
    return {};
}

bool TFormCalculaReceita::lerCampo(QLineEdit* campo, Valor& destino, bool comoMoeda) {
    const Valor anterior = destino;
    const QString motivo = recusa(campo, comoMoeda, destino);
    if (motivo.isEmpty()) return true;
    destino = anterior;
    // The field goes back to the value it had before the message takes the focus.
    campo->setText(comoMoeda ? moeda(destino) : geral(destino));
    mensagens().mensagem(motivo);
    campo->setFocus();
    campo->selectAll();
    // The box gave the focus back without selecting: what is typed next replaces the value.
    QTimer::singleShot(0, campo, [campo] { campo->selectAll(); });
    return false;
}

bool TFormCalculaReceita::lerCamposDigitados() {
    if (!DBEditPrecoUnit->isReadOnly() && !lerCampo(DBEditPrecoUnit, item_.PRECOUNIT, true)) return false;
    return lerCampo(DBEditQtde, item_.QTDE, false) && lerCampo(DBEditDesconto, item_.DESCONTO, false);
}

void TFormCalculaReceita::sairDoCampo(QLineEdit* campo) {
    if (lista_.linhas() == 0) return;
    if (campo == DBEditPrecoUnit && !campo->isReadOnly() && !lerCampo(campo, item_.PRECOUNIT, true)) return;
    if (campo == DBEditQtde && !lerCampo(campo, item_.QTDE, false)) return;
    if (campo == DBEditDesconto && !lerCampo(campo, item_.DESCONTO, false)) return;
    CalcularItem();
}

bool TFormCalculaReceita::gravarDescontoFinal() {
    Valor desconto = lista_.totais().descontoFinal;
    if (!lerCampo(DBEditDescontoFinal, desconto, true)) return false;
    lista_.gravarDescontoFinal(desconto.value_or(0));
    mostrarTotaisGravados();
    return true;
}

void TFormCalculaReceita::Editar() {
    if (lista_.linhas() == 0) {
        mensagens().mensagem(QStringLiteral("Não há medicamentos na lista!"));
        return;
    }
    QLineEdit* alvo = lista_.precoEditavel() ? DBEditPrecoUnit : DBEditQtde;
    alvo->setFocus();
    alvo->selectAll();
    entrarEmEdicao();
}

void TFormCalculaReceita::Atualizar() {
    if (lista_.linhas() == 0 || !lerCamposDigitados()) return;
    // The focus leaves the negotiation first, so that leaving a field cannot start a new edit of
    // the row just stored.
    DBGridCP->setFocus();
    CalcularItem();
    gravarLinha();
    MostrarNegociacao();
}

void TFormCalculaReceita::Excluir() {
    if (lista_.linhas() == 0) {
        mensagens().mensagem(QStringLiteral("Não há medicamentos na lista!"));
        return;
    }
    auto texto = [&](const char* campo) { return lista_.valor(campo).toString(); };
    if (!mensagens().pergunta(QStringLiteral("Exluir medicamento da lista"),
                              QStringLiteral("O medicamento será removido da lista: \r\n\r\n[") + texto("DESCRICAO") +
                                  " " + texto("APRESENT") + " - " + texto("NOMELAB") + "]" + "\r\n" + "\r\n" +
                                  "Confirma ?"))
        return;
    if (linhaEmEdicao_) {
        MostrarNegociacao();
        gravarLinha();
        DBGridCP->setFocus();
    }
    lista_.excluirAtual();
    modelo_->atualizar();
    mostrarTotaisGravados();
    selecionarAtual();
    MostrarNegociacao();
}

void TFormCalculaReceita::FocarDescontoFinal() {
    DBEditDescontoFinal->setFocus();
    DBEditDescontoFinal->selectAll();
}

void TFormCalculaReceita::Finalizar() {
    FFinaliza = false;
    if (!mensagens().pergunta(QStringLiteral("Finalizar o Calcula Receita VELTRANOS"),
                              QStringLiteral("Este cálculo de receita será FINALIZADO e não poderá ser recuperado.\r\n"
                                             "Confirma a finalização ? ")))
        return;
    FFinaliza = true;
    linhaEmEdicao_ = false;
    lista_.esvaziar();
    modelo_->atualizar();
    done(QDialog::Accepted);
}

void TFormCalculaReceita::Fechar() {
    if (linhaEmEdicao_) {
        mensagens().mensagem(QStringLiteral("Antes de sair da tela, finalize suas alterações (Negociação) e atualize o "
                                            "registro primeiro."));
        BitBtnAtualizar->setFocus();
        return;
    }
    if (totaisEmEdicao_ && !gravarDescontoFinal()) return;
    done(QDialog::Accepted);
}

void TFormCalculaReceita::reject() {
    // Nothing is asked here: an unstored edit of the row is dropped, a typed final discount kept
    // when it is a number.
    linhaEmEdicao_ = false;
    if (totaisEmEdicao_) {
        Valor desconto;
        if (interpretar(DBEditDescontoFinal->text(), true, desconto) && lista_.descontoFinalAceito(desconto.value_or(0)))
            lista_.gravarDescontoFinal(desconto.value_or(0));
        mostrarTotaisGravados();
    }
    MostrarNegociacao();
    QDialog::reject();
}

bool TFormCalculaReceita::teclaDaJanela(int tecla, Qt::KeyboardModifiers modificadores) {
    QWidget* foco = QApplication::focusWidget();
    auto* campo = qobject_cast<QLineEdit*>(foco);
    switch (tecla) {
        case Qt::Key_F5:
        case Qt::Key_Escape:
            Fechar();
            return true;
        case Qt::Key_Plus:
            if (!(modificadores & Qt::KeypadModifier)) return false;
            Fechar();
            return true;
        case Qt::Key_F10:
            Finalizar();
            return true;
        case Qt::Key_F6:
            FocarDescontoFinal();
            return true;
        case Qt::Key_F2:
            Editar();
            return true;
        case Qt::Key_F3:
            Excluir();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (foco == DBGridCP) {
                Editar();
                return true;
            }
            if (!campo) return false;
            focusNextPrevChild(true);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (!campo) return false;
            focusNextPrevChild(tecla == Qt::Key_Down);
            return true;
        default:
            return false;
    }
}

bool TFormCalculaReceita::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && objeto == windowHandle()) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        return teclaDaJanela(tecla->key(), tecla->modifiers());
    }
    if (evento->type() == QEvent::FocusOut || evento->type() == QEvent::FocusIn) {
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
        // A message box or another window taking the activation is no move between fields.
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason) return false;
        if (objeto == DBEditDescontoFinal) {
            if (evento->type() == QEvent::FocusIn) {
                totaisEmEdicao_ = true;
            } else if (totaisEmEdicao_) {
                gravarDescontoFinal();
            }
        } else if (evento->type() == QEvent::FocusOut) {
            if (auto* campo = qobject_cast<QLineEdit*>(objeto); campo && campo->parentWidget() == GroupBoxNegociacao)
                sairDoCampo(campo);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Exibir_FormCalculaReceita(TDataModuleZovBalanco* dm, bool adicionar, QWidget* dono, const PrecosEmbalagem& precos) {
    try {
        if (!dm || !dm->ApolloTableCP || !dm->ApolloTableCPT || !dm->ApolloTableZovBal)
            throw std::runtime_error("Tabelas não abertas.");
        if (!FormCalculaReceita)
            FormCalculaReceita = new TFormCalculaReceita(*dm->ApolloTableCP, *dm->ApolloTableCPT, dono);
        if (adicionar) FormCalculaReceita->Adicionar(*dm->ApolloTableZovBal, precos);
        executarDialogo(*FormCalculaReceita);
        if (FormCalculaReceita && FormCalculaReceita->FFinaliza) delete FormCalculaReceita;
    } catch (const std::exception& e) {
        mensagens().mensagem(QStringLiteral("Erro (Exibir_FormCalculaReceita): ") + QString::fromUtf8(e.what()));
    }
}
