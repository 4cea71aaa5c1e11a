#include "data/LinkQuebrado.h"

#include <filesystem>

std::optional<std::string> destinoLinkQuebrado(const std::string& caminho) {
    namespace fs = std::filesystem;
    std::error_code erro;
    if (!fs::is_symlink(fs::symlink_status(caminho, erro)) || fs::exists(fs::status(caminho, erro))) return std::nullopt;
    const fs::path destino = fs::read_symlink(caminho, erro);
    return erro ? std::string() : destino.string();
}
