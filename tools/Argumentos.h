#pragma once
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Command-line arguments of one tool command: positional values and "--name value" options.
class Argumentos {
public:
    // `comValor` lists the options that take a value, `semValor` the switches. Throws
    // std::invalid_argument on an unknown option or a missing value.
    Argumentos(int argc, char** argv, int inicio, const std::set<std::string>& comValor,
               const std::set<std::string>& semValor);

    const std::vector<std::string>& posicionais() const { return posicionais_; }
    bool tem(const std::string& nome) const { return valores_.count(nome) > 0; }
    std::string valor(const std::string& nome, const std::string& padrao = {}) const;
    // Throws std::invalid_argument when the option is absent.
    std::string obrigatorio(const std::string& nome) const;
    // The option's whole number, `padrao` when it is absent. Throws std::invalid_argument naming
    // the option when the value is not a whole number from `minimo` to `maximo`.
    // 64 bits on both systems: a long has 32 on Windows.
    long long inteiro(const std::string& nome, long long padrao, long long minimo, long long maximo) const;

private:
    std::vector<std::string> posicionais_;
    std::map<std::string, std::string> valores_;
};

// `texto` read whole as a decimal whole number from `minimo` to `maximo`; throws
// std::invalid_argument naming `opcao` otherwise (a blank, a sign alone, a trailing letter, a
// number past the range, however many digits it has).
long long lerInteiro(const std::string& texto, long long minimo, long long maximo, const std::string& opcao);

// "A,B,C" split at commas; empty parts are dropped.
std::vector<std::string> separarVirgulas(const std::string& texto);
