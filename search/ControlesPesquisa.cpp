/*
 * Provides a search line edit that holds only upper case and reports each entry into it, and a
 * label that acts like a button. The validator rewrites the text to upper case on every edit.
 * entrou is emitted when focus arrives for a reason other than a window switch or a popup, and
 * also when entrar asks for focus but the box still lacks it.
 */
#include "search/ControlesPesquisa.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QValidator>

#include "data/Texto1252.h"

namespace {

// Changes the text as it is typed or pasted, so the box never holds a lower-case letter.
class ValidadorMaiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int& posicao) const override {
        // Always Acceptable after conversion, so no input is refused; the cursor is pulled back if
        // the converted text became shorter.
        texto = maiusculas1252(texto);
        posicao = std::min(posicao, static_cast<int>(texto.size()));
        return Acceptable;
    }
};

bool mudancaDeJanela(const QFocusEvent* evento) {
    // Getting focus back when the window is activated or a popup closes does not count as a new
    // entry.
    return evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason;
}

}  // namespace

CaixaPesquisa::CaixaPesquisa(const QString& nome, int comprimentoMaximo, QWidget* parent) : QLineEdit(parent) {
    setObjectName(nome);
    setMaxLength(comprimentoMaximo);
    setValidator(new ValidadorMaiusculas(this));
}

void CaixaPesquisa::entrar() {
    if (hasFocus()) return;
    // Returns at once when the box already has focus, so a repeated call emits nothing.
    setFocus(Qt::OtherFocusReason);
    // In an active window the focus event above reported the entry.
    if (!hasFocus()) emit entrou();
}

void CaixaPesquisa::focusInEvent(QFocusEvent* evento) {
    QLineEdit::focusInEvent(evento);
    if (!mudancaDeJanela(evento)) emit entrou();
}

RotuloClicavel::RotuloClicavel(const QString& nome, const QString& texto, QWidget* parent) : QLabel(texto, parent) {
    setObjectName(nome);
    setCursor(Qt::PointingHandCursor);
}

void RotuloClicavel::mouseReleaseEvent(QMouseEvent* evento) {
    QLabel::mouseReleaseEvent(evento);
    // Emits clicado only for a left-button release inside the label, so dragging off the label
    // before releasing cancels the click.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) emit clicado();
}
