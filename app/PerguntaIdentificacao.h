#pragma once
#include <QString>

class QSettings;

// The settings this computer keeps for the person using it, apart from the catalogue folder's
// CONFIG.DBF that every computer on it shares: ~/.config/ezovprecos/ezovprecos.conf on Linux.
QString arquivoAjustesComputador();

// At a start on a catalogue whose pharmacy identification is empty (one imported from the
// official list), asks for it and saves it in the folder's CONFIG.DBF. Asked once: a person who
// skips it is not asked again on this computer (`ajustes` keeps that). Nothing when the folder has
// no CONFIG.DBF or it cannot be read: the main window's start reports that its own way.
void perguntarIdentificacaoFarmacia(const QString& pastaCatalogo, QSettings& ajustes);
