#pragma once
#include <string>
#include <vector>

// The files of this machine's index set for edition `anterior` (its 23 indexes and its origin
// record), named as the program names them in the catalogue folder `pasta`, leaving out any name that
// the set of edition `nova` would use: what an import of edition `nova` removes once its swap is
// done, so that the folder does not gather a set per month. Other machines' sets, whose names
// this one cannot know, stay.
std::vector<std::string> indicesDaEdicaoAnterior(const std::string& pasta, int anterior, int nova);
