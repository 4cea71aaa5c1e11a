#pragma once
#include <QString>
#include <QStringList>

// Where the catalogue lives. The program writes its index set, the print snapshots and the ICMS
// settings beside the tables, so the folder must take writes; an installed program never writes
// beside its executable.

// Names the application so that its data folder is ~/.local/share/ezovprecos whatever the
// executable is called. REQUIRES: a QCoreApplication exists.
void definirNomesAplicacao();

// True when `pasta` holds the product table ZOVPRECO.DBF, its name in any case.
bool contemCatalogo(const QString& pasta);

// The tables of the catalogue that `pasta` lacks, as the publisher names them: empty when it
// holds them all.
QStringList tabelasFaltantes(const QString& pasta);

// Says that `pasta` holds a catalogue cut short, as an interrupted copy leaves it, and names the
// tables it lacks (`faltantes`, not empty); the caller adds the way out its window offers.
QString textoCatalogoIncompleto(const QString& pasta, const QStringList& faltantes);

// The catalogue folder, absolute: `pastaIndicada` (--pasta) when given; else `pastaPrograma` when
// it holds the product table (a catalogue copied beside the program); else the user's data folder.
QString escolherPastaCatalogo(const QString& pastaIndicada, const QString& pastaPrograma);

// Creates `pasta` when missing; false, after one message naming it and what to do, when it cannot
// be created or the user cannot write in it, or it is a symbolic link to nothing.
bool pastaCatalogoGravavel(const QString& pasta);
