#pragma once
#include <QString>

// Every message box, question, beep, shell call and the request to end the program go through
// the installed service: the program installs one that shows real dialogs, tests one that
// records what was shown and answers as scripted, the command-line tool one that prints.
class ServicoMensagens {
public:
    virtual ~ServicoMensagens() = default;

    // A plain message box with an OK button.
    virtual void mensagem(const QString& texto) = 0;
    // An error box with an OK button.
    virtual void erro(const QString& texto) = 0;
    // A Yes/No question; true for Yes.
    virtual bool pergunta(const QString& titulo, const QString& texto) = 0;
    // The system's critical-stop sound.
    virtual void beep() = 0;
    // Hands an address or a document to the desktop ("open").
    virtual void abrir(const QString& endereco) = 0;
    // Hands a folder to the file manager ("explore").
    virtual void explorar(const QString& pasta) = 0;

    // The program's end is requested; it takes effect when the event loop next runs.
    virtual void solicitarEncerramento() { encerramentoSolicitado_ = true; }
    bool encerramentoSolicitado() const { return encerramentoSolicitado_; }
    void limparEncerramento() { encerramentoSolicitado_ = false; }

private:
    bool encerramentoSolicitado_ = false;
};

// The installed service (a printing one until another is installed).
ServicoMensagens& mensagens();
// Installs `servico` (not owned); nullptr restores the printing one.
void instalarServicoMensagens(ServicoMensagens* servico);
