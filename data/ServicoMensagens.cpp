#include "data/ServicoMensagens.h"

#include <cstdio>
#include <exception>

#include "data/Aguarde.h"

namespace {

// Without windows (the command-line tool): messages go to the error output, questions say No.
class MensagensImpressas : public ServicoMensagens {
public:
    void mensagem(const QString& texto) override { std::fprintf(stderr, "%s\n", qPrintable(texto)); }
    void erro(const QString& texto) override { std::fprintf(stderr, "%s\n", qPrintable(texto)); }
    bool pergunta(const QString&, const QString& texto) override {
        std::fprintf(stderr, "%s (Não)\n", qPrintable(texto));
        return false;
    }
    void beep() override {}
    void abrir(const QString&) override {}
    void explorar(const QString&) override {}
};

MensagensImpressas impressas;
ServicoMensagens* instalado = &impressas;

}  // namespace

ServicoMensagens& mensagens() { return *instalado; }

void instalarServicoMensagens(ServicoMensagens* servico) { instalado = servico ? servico : &impressas; }

namespace {

template <typename Chamada>
bool avisandoFalha(Chamada chamada) {
    try {
        chamada();
        return true;
    } catch (const std::exception& e) {
        // Closed first, so that the message does not sit under the wait window.
        FecharAguarde();
        mensagens().mensagem(QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace

bool abrirAvisando(const QString& endereco) { return avisandoFalha([&] { mensagens().abrir(endereco); }); }

bool explorarAvisando(const QString& pasta) { return avisandoFalha([&] { mensagens().explorar(pasta); }); }
