#pragma once
#include <QString>
#include <initializer_list>

// How the pharmacy's identification is laid out to be shown and printed.

// "0" is how the configuration says that a document is absent.
bool documentoPresente(const QString& texto);

// CPF or CNPJ digits laid into their mask: left-padded with "0" to the mask's digits, extra
// characters dropped.
QString formatarDocumento(const QString& digitos, const QString& mascara);
inline const QString kMascaraCpf = QStringLiteral("000.000.000-00");
inline const QString kMascaraCnpj = QStringLiteral("00.000.000/0000-00");

// How the screens and the report lay the identification out, so that a field left empty prints
// nothing: `rotulo` + `texto`, or nothing when the text is blank ...
QString comRotulo(const QString& rotulo, const QString& texto);
// ... and the parts that are not blank, joined by " - ".
QString juntarComTraco(std::initializer_list<QString> partes);
