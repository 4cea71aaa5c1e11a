#pragma once
#include <QString>
#include <QStringList>
#include <deque>

#include "data/ServicoMensagens.h"

// Records every message, beep and shell call instead of showing it, and answers questions as the
// test scripted (No when nothing is scripted). Installed for its lifetime.
class MensagensCapturadas : public ServicoMensagens {
public:
    MensagensCapturadas() { instalarServicoMensagens(this); }
    ~MensagensCapturadas() override { instalarServicoMensagens(nullptr); }

    void mensagem(const QString& texto) override { registro << "mensagem: " + texto; }
    void erro(const QString& texto) override { registro << "erro: " + texto; }
    bool pergunta(const QString& titulo, const QString& texto) override {
        registro << "pergunta: " + titulo + " | " + texto;
        if (respostas.empty()) return false;
        bool r = respostas.front();
        respostas.pop_front();
        return r;
    }
    void beep() override { registro << "beep"; }
    void abrir(const QString& endereco) override { registro << "abrir: " + endereco; }
    void explorar(const QString& pasta) override { registro << "explorar: " + pasta; }

    // Only the texts of the message boxes, in order.
    QStringList textos() const {
        QStringList r;
        for (const QString& linha : registro)
            if (linha.startsWith("mensagem: ")) r << linha.mid(10);
        return r;
    }

    QStringList registro;
    std::deque<bool> respostas;
};
