#pragma once
#include <QString>
#include <string>
#include <string_view>

// Catalogue tables store text in Windows-1252; the program works in QString.
QString deWindows1252(std::string_view bytes);
// Characters that Windows-1252 cannot hold become '?'.
std::string paraWindows1252(const QString& texto);
// Upper-cases each letter whose capital Windows-1252 holds; the others (µ, ß) stay as they are,
// so that typed text still matches the catalogue byte for byte.
QString maiusculas1252(const QString& texto);
