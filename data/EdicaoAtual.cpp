/*
 * Turns the deciphered texts of the edition and of the ICMS list into values.
 */
#include "data/EdicaoAtual.h"

#include <charconv>

int numeroEdicao(const std::string& texto) {
    size_t inicio = texto.find_first_not_of(' ');
    if (inicio == std::string::npos) return 0;
    const char* primeiro = texto.data() + inicio;
    const char* ultimo = texto.data() + texto.size();
    if (*primeiro == '+') ++primeiro;
    int valor = 0;
    auto [fim, erro] = std::from_chars(primeiro, ultimo, valor);
    // Anything left after the digits, a trailing blank included, gives 0: "  +12" reads 12, "12 "
    // reads 0.
    return erro == std::errc() && fim == ultimo ? valor : 0;
}

QStringList listaDeIcms(const QString& texto) {
    if (texto.isEmpty()) return {};
    QStringList partes = texto.split(',');
    if (texto.endsWith(',')) partes.removeLast();
    if (partes.size() > 100) partes = partes.mid(0, 100);
    return partes;
}
