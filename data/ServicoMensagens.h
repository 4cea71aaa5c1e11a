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
    // Hands an address or a document to the desktop ("open"). Throws std::runtime_error naming it
    // when the system says it cannot be opened.
    virtual void abrir(const QString& endereco) = 0;
    // Hands a folder to the file manager ("explore"); throws as abrir does.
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

// abrir and explorar for a click that nothing else follows: when the system cannot open the
// address or folder, the wait message is closed and the reason shown in one message. False then.
bool abrirAvisando(const QString& endereco);
bool explorarAvisando(const QString& pasta);
