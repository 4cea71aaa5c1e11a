#pragma once
#include <optional>
#include <string>

// Where `caminho` points when it is a symbolic link to nothing (its target moved or was
// removed): a folder given that way reads as missing, and creating it fails, with no word of
// the link. Nothing when it is no link, or one that leads somewhere.
std::optional<std::string> destinoLinkQuebrado(const std::string& caminho);
