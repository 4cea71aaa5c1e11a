#pragma once
#include <cstddef>
#include <functional>
#include <stdexcept>

// What an import reports while it runs, and how the person running it stops it. Both are
// called on the import's own thread; either may be empty.
struct AcompanhamentoImportacao {
    // Rows of the list read so far; called every few hundred rows and once at the end.
    std::function<void(size_t linhasLidas)> linhasLidas;
    // True once the person asked to stop: the import throws ImportacaoCancelada at the next
    // check, always before the first table of the catalogue is replaced.
    std::function<bool()> cancelado;

    // Throws ImportacaoCancelada when cancelado() says so.
    void verificarCancelamento() const;
};

// The import was stopped on request; the catalogue folder is as it was.
class ImportacaoCancelada : public std::runtime_error {
public:
    ImportacaoCancelada() : std::runtime_error("importação cancelada: o catálogo ficou como estava") {}
};

inline void AcompanhamentoImportacao::verificarCancelamento() const {
    if (cancelado && cancelado()) throw ImportacaoCancelada();
}
