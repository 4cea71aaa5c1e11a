#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

// A demo catalogue generated once for a test suite, with its index set already built (so tests
// attach it instead of building it again), copied into each test's own folder.
class CatalogoModelo {
public:
    CatalogoModelo(int produtos, uint32_t semente);

    void copiarPara(const std::filesystem::path& destino) const;
    const std::filesystem::path& pasta() const { return dir_.path(); }

private:
    TempDir dir_;
};

// Writes the two ICMS option indexes into CONFIG.DBF of `pasta`, as another computer would.
void gravarIcms(const std::filesystem::path& pasta, int generico, int farma);
