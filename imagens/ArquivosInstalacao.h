#pragma once
#include <QString>
#include <QStringList>

// The files of pictures and documents the program reads from its own folder.
inline constexpr char kArquivoAbertura[] = "spl01.bmp";
inline constexpr char kArquivoManualCalculadora[] = "ManualCalculaReceitaVeltranos.pdf";
// A banner's file: its number in decimal followed by ".bmp".
QString arquivoAnuncio(int numero);

// Writes into `pasta` the files a fresh installation needs: the banners 1.bmp to 4.bmp, the wait
// window's picture and the calculator's manual. A file already there, in any letter case, is the
// publisher's own and stays. Returns the names written; throws std::runtime_error naming the
// file it could not write.
QStringList gravarArquivosInstalacao(const QString& pasta);
