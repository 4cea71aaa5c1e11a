#pragma once
#include <string>

// The tool is two executables that read as one command line: ezovcatalogo, which reads and
// writes tables with Qt Core alone, and ezovcatalogo-desenho beside it, for the commands that draw
// (the pictures and the manual of `gerar`, the pages of `imprimir`). Qt's drawing libraries are
// four dozen more to load, some 12 ms of every start, which the other commands need not pay.

// The commands and their options.
extern const char* const kUsoFerramenta;

// main() of either executable: the huge-page heap first, then `executar(argc, argv)`, whose
// status it returns; a failure prints one line, "ezovcatalogo: <why>", on standard error and
// gives status 2.
int principalFerramenta(int argc, char** argv, int (*executar)(int, char**));

// The usage for `comando`, none of this executable's: 0 when help was asked for, else 2.
int usoFerramenta(const std::string& comando);
