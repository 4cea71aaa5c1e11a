#include "data/ServicoMensagens.h"

#include <cstdio>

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
