#include "data/FormatoNumero.h"

#include <QRegularExpression>
#include <cmath>
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

#include "xbase/number_text.h"

namespace {

[[noreturn]] void naoNumerico(const QString& texto) {
    throw std::runtime_error("'" + texto.toStdString() + "' não é um valor numérico válido");
}

}  // namespace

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
        // A comma with no digits after it ("12,") is refused, while ",5" passes since the decimals
        // count as digits.
        decimaisFaltando = decimais == 0;
    }
    if (digitos == 0 || decimaisFaltando || i != t.size()) naoNumerico(texto);
    QString comPonto = t;
    comPonto.replace(',', '.');
    const double valor = comPonto.toDouble();
    // Past about 308 digits the text reads as infinity, which no amount can be.
    if (!std::isfinite(valor)) naoNumerico(texto);
    return valor;
}

double lerValorDigitado(const QString& texto) {
    const QString t = texto.trimmed();
    if (!t.contains(QLatin1Char('.'))) return lerNumero(t);
    static const QRegularExpression kMilhares(QStringLiteral("^[+-]?[0-9]{1,3}(\\.[0-9]{3})+(,[0-9]+)?$"));
    if (!kMilhares.match(t).hasMatch()) naoNumerico(texto);
    // "1.234,56" loses its points and is read as "1234,56".
    return lerNumero(QString(t).remove(QLatin1Char('.')));
}

QString formatarMoeda(double valor) {
    // STR's rounding already works on the decimal form and never writes "-0".
    constexpr int kLargura = 40;
    char str[kLargura + 1] = {};
    xbase::formatStrInto(valor, kLargura, 2, str);
    QString texto = QString::fromLatin1(str).trimmed();
    // A leading '*' is STR's mark that the value does not fit the width; plain formatting then
    // stands in, without thousands points.
    if (texto.startsWith('*')) return QString::number(valor, 'f', 2).replace('.', ',');
    bool negativo = texto.startsWith('-');
    if (negativo) texto.remove(0, 1);
    const qsizetype ponto = texto.indexOf('.');
    QString inteiro = texto.left(ponto), decimais = texto.mid(ponto + 1);
    // Points go every three digits from the right: "1234567" becomes "1234.567" and then
    // "1.234.567".
    for (qsizetype p = inteiro.size() - 3; p > 0; p -= 3) inteiro.insert(p, '.');
    return (negativo ? "-" : "") + inteiro + "," + decimais;
}

double arredondarCentavos(double valor) {
    constexpr int kLargura = 40;
    char str[kLargura + 1] = {};
    xbase::formatStrInto(valor, kLargura, 2, str);
    if (str[0] == '*') return valor;  // too large for cents to matter
    return xbase::parseNumber(str);
}

QString textoNumero(double valor) {
    if (!std::isfinite(valor)) throw std::runtime_error("valor numérico não finito");
    // Fifteen significant digits in scientific form ("d.dddddddddddddde±x"), then written out
    // without the exponent, since the screen's reader takes plain decimals only. to_chars also
    // ignores the process locale, which Qt sets from the system.
    char buffer[64];
    auto fim = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::scientific, 14).ptr;
    const std::string_view cientifico(buffer, static_cast<size_t>(fim - buffer));
    const size_t e = cientifico.find('e');
    const bool negativo = cientifico.front() == '-';
    std::string digitos;
    for (char c : cientifico.substr(0, e))
        if (c >= '0' && c <= '9') digitos += c;
    while (digitos.size() > 1 && digitos.back() == '0') digitos.pop_back();
    const int expoente = std::stoi(std::string(cientifico.substr(e + 1)));
    std::string inteiro, decimais;
    if (expoente < 0) {
        inteiro = "0";
        // A negative exponent puts -expoente-1 zeros before the digits: 5e-05 gives four zeros and
        // then "5", written "0,00005".
        decimais = std::string(static_cast<size_t>(-expoente - 1), '0') + digitos;
    } else if (static_cast<size_t>(expoente) + 1 >= digitos.size()) {
        // The whole number is padded with zeros to expoente+1 digits: "15" with exponent 3 becomes
        // "1500".
        inteiro = digitos + std::string(static_cast<size_t>(expoente) + 1 - digitos.size(), '0');
    } else {
        inteiro = digitos.substr(0, static_cast<size_t>(expoente) + 1);
        decimais = digitos.substr(static_cast<size_t>(expoente) + 1);
    }
    // Negative zero writes "0", without a sign.
    const bool zero = inteiro == "0" && decimais.empty();
    std::string texto = (negativo && !zero ? "-" : "") + inteiro;
    if (!decimais.empty()) texto += "," + decimais;
    return QString::fromLatin1(texto.data(), static_cast<qsizetype>(texto.size()));
}
