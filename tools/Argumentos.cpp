/*
 * Splits a tool command's arguments, from argv[inicio] on, into positional values and named
 * options, then reads them back as text or as range-checked integers. Options are recognized only
 * by the names in the two sets given to the constructor. lerInteiro and separarVirgulas are free
 * helpers for reading option values.
 */
#include "tools/Argumentos.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

Argumentos::Argumentos(int argc, char** argv, int inicio, const std::set<std::string>& comValor,
                       const std::set<std::string>& semValor) {
    for (int i = inicio; i < argc; ++i) {
        std::string a = argv[i];
        // Any argument not starting with "--" is positional, including "-x" and a lone "-".
        if (a.rfind("--", 0) != 0) {
            posicionais_.push_back(a);
            continue;
        }
        std::string nome = a.substr(2);
        if (semValor.count(nome)) {
            // A switch is stored as "1", and callers test it with tem; a repeated option keeps its
            // last value.
            valores_.insert_or_assign(nome, std::string(1, '1'));
        } else if (comValor.count(nome)) {
            if (i + 1 >= argc) throw std::invalid_argument("falta o valor de " + a);
            // The next argument is taken as the value even if it begins with "--": "--pasta
            // --edicao" gives pasta the value "--edicao".
            valores_[nome] = argv[++i];
        } else {
            throw std::invalid_argument("opção desconhecida: " + a);
        }
    }
}

std::string Argumentos::valor(const std::string& nome, const std::string& padrao) const {
    auto it = valores_.find(nome);
    return it == valores_.end() ? padrao : it->second;
}

std::string Argumentos::obrigatorio(const std::string& nome) const {
    // A present option with an empty value passes this check.
    if (!tem(nome)) throw std::invalid_argument("falta a opção --" + nome);
    return valor(nome);
}

long long Argumentos::inteiro(const std::string& nome, long long padrao, long long minimo, long long maximo) const {
    // at cannot throw here, because tem has just found the name.
    return tem(nome) ? lerInteiro(valores_.at(nome), minimo, maximo, "--" + nome) : padrao;
}

long long lerInteiro(const std::string& texto, long long minimo, long long maximo, const std::string& opcao) {
    const auto recusar = [&] {
        throw std::invalid_argument(opcao + " espera um número inteiro de " + std::to_string(minimo) + " a " +
                                    std::to_string(maximo) + ": " + texto);
    };
    // strtoll would skip leading blanks and take "12abc" as 12.
    const size_t inicio = !texto.empty() && (texto[0] == '-' || texto[0] == '+') ? 1 : 0;
    // The sign is optional but a digit must follow it, so "", "+", " 5" and "-x" are refused
    // before strtoll runs.
    if (inicio >= texto.size() || !std::isdigit(static_cast<unsigned char>(texto[inicio]))) recusar();
    errno = 0;
    char* fim = nullptr;
    const long long n = std::strtoll(texto.c_str(), &fim, 10);
    // fim short of the end refuses trailing text ("12abc" stops at 'a'); ERANGE catches values
    // past long long, which strtoll clamps; last comes the caller's range.
    if (*fim != '\0' || errno == ERANGE || n < minimo || n > maximo) recusar();
    return n;
}

std::vector<std::string> separarVirgulas(const std::string& texto) {
    std::vector<std::string> partes;
    std::stringstream ss(texto);
    std::string p;
    // Blanks are kept: "A, B,,C," gives "A", " B", "C"; an empty text gives no parts.
    while (std::getline(ss, p, ','))
        if (!p.empty()) partes.push_back(p);
    return partes;
}
