#pragma once
#include <QString>
#include <QTime>

class TDataModuleZovBalanco;

// Writes the snapshot of the product list now shown (the product table's view, in its order)
// into the data folder, named from the machine prefix and `agora`: an unused earlier file of that
// name is replaced, one another process uses is left alone and the next second's name taken. The
// data module holds the snapshot until the next print. True with `arquivo` set to the snapshot's file name; false after the failure was reported
// (beep and message), the report table closed.
bool PrepararDBFImpressao(TDataModuleZovBalanco& dm, const QTime& agora, QString& arquivo);
