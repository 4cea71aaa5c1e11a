/*
 * A modal dialog built on a ListaReceita that shows prescription medicines in a grid, plus a
 * negotiation panel for the current row and the prescription totals. item_ holds the current row's
 * negotiation. Typing reaches it when a negotiation field loses focus, through eventFilter,
 * sairDoCampo, lerCampo and recusa, and it is recalculated there. Only gravarLinha writes it back
 * to the list, and it runs from Atualizar, a grid row change, sorting, adding or deleting. Keys
 * are caught on the dialog's QWindow and mapped to operations. The final discount field uses its
 * own flag, totaisEmEdicao_, and is stored when it loses focus or the dialog closes.
 */
#include "calculator/UnitCalcVeltranos.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

#include "calculator/CamposCalculadora.h"
#include "calculator/ModeloReceita.h"
#include "data/FormatoNumero.h"
#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "ui/DialogoModal.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"
#include "xbase/table.h"

// Set by Exibir_FormCalculaReceita on first use and cleared by the destructor, so a later call
// builds a new dialog.
TFormCalculaReceita* FormCalculaReceita = nullptr;

namespace {

// An empty Valor shows as an empty field rather than as zero.
QString moeda(const Valor& v) { return v ? formatarMoeda(*v) : QString(); }
QString geral(const Valor& v) { return v ? textoNumero(*v) : QString(); }

// An input's background and text colours (a line edit paints its text on Base).
void coresCampo(QLineEdit* campo, const QColor& fundo, const QColor& texto) {
    QPalette p = campo->palette();
    // The palette is only reapplied when a colour differs, because MostrarNegociacao and
    // mostrarItem call this on every refresh.
    if (p.color(QPalette::Base) == fundo && p.color(QPalette::Text) == texto) return;
    p.setColor(QPalette::Base, fundo);
    p.setColor(QPalette::Text, texto);
    campo->setPalette(p);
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
    // The fixed size is taken from the layout that montar just built.
    setFixedSize(sizeHint());
    // The window sees each key on its own QWindow, before the focused control. (Not through the
    // application: a filter installed there while another one runs makes that one run twice.)
    create();
    // windowHandle() returns null until create() has made the native window.
    windowHandle()->installEventFilter(this);
    mostrarTotais();
}

TFormCalculaReceita::~TFormCalculaReceita() {
    // The global is cleared only when it points at this dialog.
    if (FormCalculaReceita == this) FormCalculaReceita = nullptr;
}

void TFormCalculaReceita::Adicionar(const xbase::Table& produtos, const PrecosEmbalagem& precos) {
    // A pending row edit is stored first, so it is not lost when the list changes.
    if (linhaEmEdicao_) gravarLinha();
    // A false result means the product is already in the list. The message shows its description,
    // presentation and laboratory, converted from Windows-1252.
    if (!lista_.Adicionar(produtos, precos)) {
        auto texto = [&](const char* campo) { return deWindows1252(produtos.fieldText(campo)); };
        mensagens().mensagem(QStringLiteral("Atenção! Este produto já foi adicionado à lista: [ ") + texto("DESCRICAO") +
                             " " + texto("APRESENT") + " - " + texto("NOMELAB") + " ]");
        return;
    }
    modelo_->atualizar();
    // mostrarTotaisGravados also ends any final discount being typed.
    mostrarTotaisGravados();
}

void TFormCalculaReceita::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The dialog is centred after the base showEvent, when its geometry is final. The grid, its
    // selection, the panel and the totals are then resynced to the list.
    centralizarNaTela(this);
    modelo_->atualizar();
    selecionarAtual();
    MostrarNegociacao();
    mostrarTotais();
    DBGridCP->setFocus();
}

void TFormCalculaReceita::linhaDaGradeEscolhida(const QModelIndex& atual) {
    // selecionarAtual sets selecionando_, so its own selection change is ignored here. Reselecting
    // the cursor row, or an invalid index, does nothing either.
    if (selecionando_ || !atual.isValid() || atual.row() == lista_.cursor()) return;
    // Moving to another row stores the one being edited, as a data set does.
    if (linhaEmEdicao_) gravarLinha();
    lista_.moverCursor(atual.row());
    MostrarNegociacao();
}

void TFormCalculaReceita::selecionarAtual() {
    // An empty list has no index to select.
    if (lista_.linhas() == 0) return;
    selecionando_ = true;
    const QModelIndex alvo = modelo_->index(lista_.cursor(), 0);
    // The flag covers only these two calls. It goes back to false so that later user clicks move
    // the cursor.
    DBGridCP->setCurrentIndex(alvo);
    DBGridCP->scrollTo(alvo);
    selecionando_ = false;
}

void TFormCalculaReceita::ordenarPorColuna(int coluna) {
    const QString campo = modelo_->campo(coluna);
    // A column with no field name cannot be sorted.
    if (campo.isEmpty()) return;
    // The edit is stored before sorting, because sorting reorders rows under the cursor.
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
    // The cursor is zero-based. For example, cursor 0 of 3 rows shows "Medicamento: 1 / 3".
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
    // A zero PMC price is painted red; any other value is painted silver.
    coresCampo(DBEditPrecoPmc, lista_.numero("PRECOPMC") == 0 ? kVermelhoCalculadora : paleta::Prata, Qt::white);

    // While editing, item_ keeps the typed values instead of being reloaded from the list.
    if (!linhaEmEdicao_) item_ = lista_.itemAtual();
    const bool editavel = lista_.precoEditavel();
    somenteLeitura(DBEditPrecoUnit, !editavel);
    // TABELA 1 shows the "released" note; any other value shows "no price". Both labels appear
    // only when the unit price is editable.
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
    // Resetting item_ means a later mostrarItem shows blank fields.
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
    // Only a present price equal to zero is painted red. An empty price stays silver.
    const bool zero = item_.PRECOUNIT && *item_.PRECOUNIT == 0;
    coresCampo(DBEditPrecoUnit, zero ? kVermelhoCalculadora : paleta::Prata, Qt::white);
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
    // Entering edit mode is a no-op if already editing or if the list has no rows.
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
    // gravarLinha stores item_, leaves edit mode, refreshes totals and grid, then reselects the
    // cursor row, since the model refresh may reset the selection.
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
    // A blank or all-space text clears the value and counts as accepted.
    if (texto.trimmed().isEmpty()) {
        destino.reset();
        return true;
    }
    try {
        // Only std::runtime_error is caught; any other exception from the parsers propagates.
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
    // Checks run in order: parsing, then the row discount guard, then the final discount guard,
    // then finiteness. The first failure gives the message.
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
    // When `valor` is a field of item_, item_ already holds the new value here. For the final
    // discount field, an empty value counts as 0; other fields use the stored final discount.
    if (!lista_.calculoFinito(item_, campo == DBEditDescontoFinal ? valor.value_or(0) : lista_.totais().descontoFinal))
        return QStringLiteral("\"%1\" é grande demais para %2: o cálculo não teria resultado.").arg(digitado, nomeCampo);
    return {};
}

bool TFormCalculaReceita::lerCampo(QLineEdit* campo, Valor& destino, bool comoMoeda) {
    // The old value is saved because recusa writes into destino even when it refuses.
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
    // The price is read only when editable. The && chain stops at the first refused field, leaving
    // the rest unread.
    if (!DBEditPrecoUnit->isReadOnly() && !lerCampo(DBEditPrecoUnit, item_.PRECOUNIT, true)) return false;
    return lerCampo(DBEditQtde, item_.QTDE, false) && lerCampo(DBEditDesconto, item_.DESCONTO, false);
}

void TFormCalculaReceita::sairDoCampo(QLineEdit* campo) {
    if (lista_.linhas() == 0) return;
    // Other negotiation fields, such as the computed ones, only trigger a recalculation.
    if (campo == DBEditPrecoUnit && !campo->isReadOnly() && !lerCampo(campo, item_.PRECOUNIT, true)) return;
    if (campo == DBEditQtde && !lerCampo(campo, item_.QTDE, false)) return;
    if (campo == DBEditDesconto && !lerCampo(campo, item_.DESCONTO, false)) return;
    CalcularItem();
}

bool TFormCalculaReceita::gravarDescontoFinal() {
    // Starting from the stored discount means a refusal leaves it unchanged. An empty field is
    // stored as 0.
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
    // The editable price gets the focus if there is one; otherwise the quantity does.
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
    // With edit mode off, this reloads item_ from the stored row.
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
    // A pending edit is stored, as item_ last held it, before the current row is removed.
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
    // FFinaliza stays false unless the user confirms. Exibir_FormCalculaReceita deletes the dialog
    // only when it is true.
    FFinaliza = false;
    if (!mensagens().pergunta(QStringLiteral("Finalizar o Calcula Receita VELTRANOS"),
                              QStringLiteral("Este cálculo de receita será FINALIZADO e não poderá ser recuperado.\r\n"
                                             "Confirma a finalização ? ")))
        return;
    FFinaliza = true;
    // Edit mode is dropped without storing, and the list is emptied before the dialog closes.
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
    // A final discount still being typed must pass lerCampo; if it is refused, the dialog stays
    // open.
    if (totaisEmEdicao_ && !gravarDescontoFinal()) return;
    done(QDialog::Accepted);
}

void TFormCalculaReceita::reject() {
    // Nothing is asked here: an unstored edit of the row is dropped, a typed final discount kept
    // when it is a number.
    linhaEmEdicao_ = false;
    if (totaisEmEdicao_) {
        Valor desconto;
        // The typed discount is stored only if it parses and passes descontoFinalAceito; otherwise
        // it is dropped. Either way the stored totals are shown.
        if (interpretar(DBEditDescontoFinal->text(), true, desconto) && lista_.descontoFinalAceito(desconto.value_or(0)))
            lista_.gravarDescontoFinal(desconto.value_or(0));
        mostrarTotaisGravados();
    }
    MostrarNegociacao();
    QDialog::reject();
}

bool TFormCalculaReceita::teclaDaJanela(int tecla, Qt::KeyboardModifiers modificadores) {
    // A true return consumes the key before the focused control sees it.
    QWidget* foco = QApplication::focusWidget();
    auto* campo = qobject_cast<QLineEdit*>(foco);
    switch (tecla) {
        case Qt::Key_F5:
        case Qt::Key_Escape:
            Fechar();
            return true;
        case Qt::Key_Plus:
            // Only the keypad plus closes the dialog; the main-keyboard plus reaches the focused
            // control.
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
            // Enter in the grid starts editing. In a line edit it moves to the next control.
            // Anywhere else it is left to the focused widget, for example a button.
            if (foco == DBGridCP) {
                Editar();
                return true;
            }
            if (!campo) return false;
            focusNextPrevChild(true);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            // Up and Down move between fields only from a line edit, so the grid keeps its own row
            // navigation.
            if (!campo) return false;
            focusNextPrevChild(tecla == Qt::Key_Down);
            return true;
        default:
            return false;
    }
}

bool TFormCalculaReceita::eventFilter(QObject* objeto, QEvent* evento) {
    // Only key presses on the dialog's QWindow are handled here.
    if (evento->type() == QEvent::KeyPress && objeto == windowHandle()) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        return teclaDaJanela(tecla->key(), tecla->modifiers());
    }
    if (evento->type() == QEvent::FocusOut || evento->type() == QEvent::FocusIn) {
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
        // A message box or another window taking the activation is no move between fields.
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason) return false;
        // Gaining focus marks the final discount as being typed; losing it stores the discount if
        // that mark is still set.
        if (objeto == DBEditDescontoFinal) {
            if (evento->type() == QEvent::FocusIn) {
                totaisEmEdicao_ = true;
            } else if (totaisEmEdicao_) {
                gravarDescontoFinal();
            }
        } else if (evento->type() == QEvent::FocusOut) {
            // Only line edits inside the negotiation box trigger sairDoCampo when they lose focus.
            if (auto* campo = qobject_cast<QLineEdit*>(objeto); campo && campo->parentWidget() == GroupBoxNegociacao)
                sairDoCampo(campo);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Exibir_FormCalculaReceita(TDataModuleZovBalanco* dm, bool adicionar, QWidget* dono, const PrecosEmbalagem& precos) {
    try {
        // All three tables are needed. A missing one throws, and the catch below reports it.
        if (!dm || !dm->ApolloTableCP || !dm->ApolloTableCPT || !dm->ApolloTableZovBal)
            throw std::runtime_error("Tabelas não abertas.");
        // The dialog is built once and reused, so the list outlives each closing.
        if (!FormCalculaReceita)
            FormCalculaReceita = new TFormCalculaReceita(*dm->ApolloTableCP, *dm->ApolloTableCPT, dono);
        if (adicionar) FormCalculaReceita->Adicionar(*dm->ApolloTableZovBal, precos);
        executarDialogo(*FormCalculaReceita);
        // The destructor clears the global, so the next call creates a fresh dialog and list.
        if (FormCalculaReceita && FormCalculaReceita->FFinaliza) delete FormCalculaReceita;
    } catch (const std::exception& e) {
        mensagens().mensagem(QStringLiteral("Erro (Exibir_FormCalculaReceita): ") + QString::fromUtf8(e.what()));
    }
}
