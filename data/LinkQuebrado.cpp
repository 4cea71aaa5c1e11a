/*
 * Finds where a symbolic link points when its target cannot be found, so a folder that reads as
 * missing can be explained.
 */
#include "data/LinkQuebrado.h"
#include "xbase/platform/folders.h"

#include <filesystem>

std::optional<std::string> destinoLinkQuebrado(const std::string& caminho) {
    namespace fs = std::filesystem;
    const fs::path link = xbase::platform::pathFromUtf8(caminho);
    std::error_code erro;
    // symlink_status looks at the link itself and status follows it, so only a link with no
    // reachable target gets past.
    if (!fs::is_symlink(fs::symlink_status(link, erro)) || fs::exists(fs::status(link, erro))) return std::nullopt;
    const fs::path destino = fs::read_symlink(link, erro);
    // An empty text means the link could not be read.
    return erro ? std::string() : xbase::platform::utf8FromPath(destino);
}
