#include "data/Crypt.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace {

// The key the catalogue producer enciphers with; EZOV_CHAVE_CIFRA replaces it.
constexpr std::string_view kChavePadrao =
    R"KEY(;(54gIV,Lw=c|7^K:PZj8dO(NK1G]np^di]3|F@eV(,8RGJ_P=&2c#7b]VI/ou/xkV|&k})#yje2looq}2@Js#kMlejdAH2M)KEY";

constexpr char kDigitos[] = "0123456789abcdef";

int valorDigito(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pair of the enciphered text; near the end it may be one digit or none.
int valorPar(std::string_view par) {
    int valor = 0;
    for (char c : par) {
        int d = valorDigito(c);
        if (d < 0) {
            valor = -1;
            break;
        }
        valor = valor * 16 + d;
    }
    if (par.empty() || valor < 0)
        throw std::runtime_error("'" + std::string(par) + "' não é um valor hexadecimal válido");
    return valor;
}

void anexarPar(std::string& saida, unsigned valor) {
    saida.push_back(kDigitos[(valor >> 4) & 0xF]);
    saida.push_back(kDigitos[valor & 0xF]);
}

std::string decifrar(std::string_view cifrado) {
    const std::string& chave = chaveCifra();
    std::string texto;
    texto.reserve(cifrado.size() / 2);
    unsigned deslocamento = static_cast<unsigned>(valorPar(cifrado.substr(0, 2)));
    size_t k = 0;
    // Positions are 0-based here: the loop ends once pos + 1 reaches the length, so a lone
    // trailing digit only counts when it directly follows the offset pair.
    size_t pos = 2;
    do {
        std::string_view par = pos < cifrado.size() ? cifrado.substr(pos, 2) : std::string_view();
        unsigned v = static_cast<unsigned>(valorPar(par));
        unsigned t = v ^ static_cast<unsigned char>(chave[k]);
        unsigned codigo = t > deslocamento ? t - deslocamento : t + 255 - deslocamento;
        texto.push_back(static_cast<char>(codigo));
        deslocamento = v;
        k = (k + 1) % chave.size();
        pos += 2;
    } while (pos + 1 < cifrado.size());
    return texto;
}

}  // namespace

const std::string& chaveCifra() {
    // Read on every call so that a key set while running (tests, tools) takes effect; the
    // copy is refreshed only when the variable's value changes.
    static std::string chave(kChavePadrao);
    static std::string origem;
    const char* env = std::getenv("EZOV_CHAVE_CIFRA");
    std::string_view atual = (env != nullptr && *env != '\0') ? std::string_view(env) : std::string_view();
    if (atual != origem) {
        origem = atual;
        chave = atual.empty() ? std::string(kChavePadrao) : std::string(atual);
    }
    return chave;
}

std::string cifrarComDeslocamento(std::string_view texto, uint8_t deslocamento) {
    if (texto.empty()) return {};
    const std::string& chave = chaveCifra();
    std::string saida;
    saida.reserve(2 + 2 * texto.size());
    unsigned anterior = deslocamento;
    anexarPar(saida, anterior);
    size_t k = 0;
    for (char c : texto) {
        unsigned v = ((anterior + static_cast<unsigned char>(c)) % 255) ^ static_cast<unsigned char>(chave[k]);
        anexarPar(saida, v);
        anterior = v;
        k = (k + 1) % chave.size();
    }
    return saida;
}

std::string Crypt(std::string_view action, std::string_view texto) {
    if (texto.empty()) return {};
    if (action == "C") {
        static std::mt19937 gerador{std::random_device{}()};
        return cifrarComDeslocamento(texto, static_cast<uint8_t>(gerador() & 0xFF));
    }
    if (action == "D") return decifrar(texto);
    return {};
}
