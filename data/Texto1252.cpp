#include "data/Texto1252.h"

namespace {

// Code points of the bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves undefined stand
// for the control characters of the same number, so that any byte survives a round trip.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char paraByte(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] == u) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QString deWindows1252(std::string_view bytes) {
    QString texto(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* destino = texto.data();
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        destino[i] = QChar(b >= 0x80 && b < 0xA0 ? kFaixa80[b - 0x80] : char16_t(b));
    }
    return texto;
}

std::string paraWindows1252(const QString& texto) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(texto.size()));
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QChar c = texto.at(i);
        // A character outside the 16-bit plane is one character, so one '?'.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ++i;
        bytes.push_back(paraByte(c.unicode()));
    }
    return bytes;
}

QString maiusculas1252(const QString& texto) {
    QString r = texto;
    for (QChar& c : r) {
        const QChar maiuscula = c.toUpper();
        if (maiuscula != c && paraByte(maiuscula.unicode()) != '?') c = maiuscula;
    }
    return r;
}
