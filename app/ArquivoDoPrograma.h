#pragma once
#include <QString>

// Where an installed program keeps its pictures and the calculator's manual: share/ezovprecos
// beside the bin folder of the executable (Linux), or in the executable's own folder (Windows,
// where the program installs into one folder).
QString pastaDadosInstalados();

// The path of the program's file `nome` (a banner, the wait window's picture, the manual), its
// name in any case: in the catalogue folder, where a publisher may ship its own, else in
// `pastaInstalada`; in the catalogue folder when neither has it, so that a message names it there.
QString arquivoDoPrograma(const QString& pastaCatalogo, const QString& nome,
                          const QString& pastaInstalada = pastaDadosInstalados());
