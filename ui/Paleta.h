#pragma once
#include <QColor>

// The program's colours, by the names its windows use for them.
namespace paleta {
inline const QColor Prata(192, 192, 192);
inline const QColor Cinza(128, 128, 128);
inline const QColor AzulCeu(166, 202, 240);
inline const QColor Azul(0, 0, 255);
inline const QColor Marinho(0, 0, 128);
inline const QColor Grena(128, 0, 0);
inline const QColor Verde(0, 128, 0);
inline const QColor VerdeClaro(192, 220, 192);
inline const QColor Oliva(128, 128, 0);
inline const QColor Amarelo(255, 255, 0);
inline const QColor Creme(255, 251, 240);
}  // namespace paleta
