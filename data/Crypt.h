#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The catalogue's field cipher. Texts are Windows-1252 bytes; enciphered texts are a starting
// offset and one byte per character, all as lower-case hexadecimal digit pairs.

// The 96-character key: EZOV_CHAVE_CIFRA when set, otherwise the built-in default.
const std::string& chaveCifra();

// Action "C" enciphers with a random starting offset, "D" deciphers; any other action, and an
// empty text, give an empty result. Deciphering throws std::runtime_error on a pair that is not
// hexadecimal.
std::string Crypt(std::string_view action, std::string_view texto);

// Enciphers with a chosen starting offset (the generator needs reproducible files).
std::string cifrarComDeslocamento(std::string_view texto, uint8_t deslocamento);
