#pragma once
#include "data/ServicoMensagens.h"

// The messages break lines with "\n\r" or "\r\n"; a Qt label would draw the carriage return as
// a line of its own, so each pair (and a lone "\r") becomes one "\n" on screen.
QString quebrasDeLinha(QString texto);

// The program's message service: real message boxes, the desktop's beep and shell.
class MensagensJanelas : public ServicoMensagens {
public:
    void mensagem(const QString& texto) override;
    void erro(const QString& texto) override;
    bool pergunta(const QString& titulo, const QString& texto) override;
    void beep() override;
    void abrir(const QString& endereco) override;
    void explorar(const QString& pasta) override;

    // Besides the flag, ends the main event loop at its next turn. Before that loop runs the
    // request only stays recorded: the start-up checks it and ends without entering the loop.
    void solicitarEncerramento() override;

    // Runs the application's event loop unless the end was already requested; its exit code.
    int executarLacoPrincipal();

private:
    bool lacoPrincipalAtivo_ = false;
};
