#pragma once
#include <QString>
#include <QTime>

class TDataModuleZovBalanco;

// Writes the snapshot of the product list now shown (the product table's view, in its order)
// into the data folder, named from the machine prefix and `agora`, replacing a file of that name.
// True with `arquivo` set to the snapshot's file name; false after the failure was reported
// (beep and message), the report table closed.
bool PrepararDBFImpressao(TDataModuleZovBalanco& dm, const QTime& agora, QString& arquivo);
