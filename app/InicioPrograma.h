#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks of the program.
struct OpcoesPrograma {
    QString pasta;          // --pasta DIR: the catalogue folder; empty for the usual order
    bool importar = false;  // --importar: the import window first
};

// The options the program takes, one a line, for a person.
QString usoPrograma();

// Reads `argumentos` (the program's name first); after a message with the usage for anything it
// does not know, nothing.
std::optional<OpcoesPrograma> lerOpcoesPrograma(const QStringList& argumentos);

// The catalogue folder the program opens: chosen by escolherPastaCatalogo and writable; with
// --importar, once the import window's "Abrir o programa" is pressed; where the folder holds no
// catalogue, or one that lacks some of its tables, the one the first-start window gives. Empty
// when the program ends instead (a message said why, or the person closed the window).
QString catalogoParaAbrir(const OpcoesPrograma& opcoes, const QString& pastaPrograma);
