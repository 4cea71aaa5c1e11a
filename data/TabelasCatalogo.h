#pragma once
#include <string>
#include <vector>

// The tables a catalogue folder must hold for the program to open it, as the publisher names
// them; CONFIG.DBF, the pharmacy's own settings, is not among them.
const std::vector<std::string>& tabelasDoCatalogo();

// Those of tabelasDoCatalogo() that `pasta` lacks (names compared without regard to case), in
// that order; empty when the folder holds them all.
std::vector<std::string> tabelasAusentes(const std::string& pasta);
