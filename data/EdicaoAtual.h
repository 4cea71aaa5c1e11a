#pragma once
#include <QString>
#include <QStringList>
#include <string>

// The edition number from its deciphered text; 0 when it is not a whole number.
int numeroEdicao(const std::string& texto);

// The ICMS rate codes from their deciphered text: split at every comma into at most 100 parts;
// empty parts between commas stay, a comma at the very end adds none, nothing is trimmed.
QStringList listaDeIcms(const QString& texto);
