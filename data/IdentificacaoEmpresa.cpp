/*
 * Lays the pharmacy's documents into their masks and joins labelled parts, dropping whatever is
 * blank.
 */
#include "data/IdentificacaoEmpresa.h"

#include <QStringList>

bool documentoPresente(const QString& texto) { return !texto.isEmpty() && texto != QLatin1String("0"); }

QString formatarDocumento(const QString& digitos, const QString& mascara) {
    // Padding to the mask's digit count: CPF digits "123" become "00000000123" and print
    // "000.000.001-23"; longer digits are not cut here, but the loop takes only as many as the
    // mask has zeros.
    const QString preenchido = digitos.rightJustified(static_cast<int>(mascara.count(QLatin1Char('0'))), '0');
    QString r;
    qsizetype i = 0;
    for (QChar m : mascara) {
        if (m == QLatin1Char('0'))
            r += i < preenchido.size() ? preenchido[i++] : QLatin1Char(' ');
        else
            r += m;
    }
    return r;
}

QString comRotulo(const QString& rotulo, const QString& texto) {
    return texto.trimmed().isEmpty() ? QString() : rotulo + texto;
}

QString juntarComTraco(std::initializer_list<QString> partes) {
    QStringList cheias;
    for (const QString& parte : partes)
        if (!parte.trimmed().isEmpty()) cheias << parte;
    return cheias.join(QStringLiteral(" - "));
}
