#pragma once
#include <QString>
#include <exception>

#include "data/Aguarde.h"
#include "data/ServicoMensagens.h"

// What the operations that change the product list share.

// An error no operation catches ends in the error box instead of unwinding through Qt.
template <class Acao>
void relatandoErro(Acao&& acao) {
    try {
        acao();
    } catch (const std::exception& e) {
        mensagens().erro(QString::fromUtf8(e.what()));
    }
}

// A search that found nothing: the wait message goes first, then the beep and the message.
inline void avisarNaoEncontrado(const QString& texto) {
    FecharAguarde();
    mensagens().beep();
    mensagens().mensagem(texto);
}
