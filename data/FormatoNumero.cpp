#include "data/FormatoNumero.h"

#include <cmath>
#include <charconv>
#include <stdexcept>

#include "xbase/number_text.h"

double lerNumero(const QString& texto) {
    const QString t = texto.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    int digitos = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i, ++digitos;
    bool decimaisFaltando = false;
    if (i < t.size() && t[i] == ',') {
        ++i;
        int decimais = 0;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i, ++decimais;
        digitos += decimais;
        decimaisFaltando = decimais == 0;
    }
    if (digitos == 0 || decimaisFaltando || i != t.size())
        throw std::runtime_error("'" + texto.toStdString() + "' não é um valor numérico válido");
    QString comPonto = t;
    comPonto.replace(',', '.');
    return comPonto.toDouble();
}

QString formatarMoeda(double valor) {
    // STR's rounding already works on the decimal form and never writes "-0".
    constexpr int kLargura = 40;
    char str[kLargura + 1] = {};
    xbase::formatStrInto(valor, kLargura, 2, str);
    QString texto = QString::fromLatin1(str).trimmed();
    if (texto.startsWith('*')) return QString::number(valor, 'f', 2).replace('.', ',');
    bool negativo = texto.startsWith('-');
    if (negativo) texto.remove(0, 1);
    const qsizetype ponto = texto.indexOf('.');
    QString inteiro = texto.left(ponto), decimais = texto.mid(ponto + 1);
    for (qsizetype p = inteiro.size() - 3; p > 0; p -= 3) inteiro.insert(p, '.');
    return (negativo ? "-" : "") + inteiro + "," + decimais;
}

QString textoNumero(double valor) {
    // to_chars ignores the process locale, which Qt sets from the system.
    char buffer[64];
    auto fim = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::general, 15).ptr;
    return QString::fromLatin1(buffer, fim - buffer).replace('.', ',').replace('e', 'E');
}
