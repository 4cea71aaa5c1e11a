#pragma once
#include <QString>
#include <QVariant>
#include <initializer_list>

// The pharmacy's identification as the configuration table keeps it: texts enciphered, the CPF
// and CNPJ as digits.

// A text of the configuration's in-memory copy, deciphered. Throws what Crypt throws.
QString decifrarConfiguracao(const QVariant& valor);

// "0" is how the configuration says that a document is absent.
bool documentoPresente(const QString& texto);

// CPF or CNPJ digits laid into their mask: left-padded with "0" to the mask's digits, extra
// characters dropped. Masks: "000.000.000-00" (CPF), "00.000.000/0000-00" (CNPJ).
QString formatarDocumento(const QString& digitos, const QString& mascara);

// How the screens and the report lay the identification out, so that a field left empty prints
// nothing: `rotulo` + `texto`, or nothing when the text is blank ...
QString comRotulo(const QString& rotulo, const QString& texto);
// ... and the parts that are not blank, joined by " - ".
QString juntarComTraco(std::initializer_list<QString> partes);
