#pragma once
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace xbase {
class Table;
}

// What the start-up made of this machine's index set of the product table.
struct ConjuntoPreparado {
    // The order number of each index of the set, by suffix ("ed", "1" .. "22").
    std::map<QString, int> ordens;
    // Whether an index was built: what the build freed goes back once the first order is loaded.
    bool construido = false;
    // The table's highest edition when it does not go with the edition record; then no index was
    // built or attached and the set's record was left as it was.
    std::optional<int64_t> edicaoInconsistente;
};

// Brings the index set of `produtos` (prefix `prefixoIndice`, in `pastaDados`) up to date for
// `edicao` and attaches it: a set made from another table is built again whole, its edition
// checked in the build's own pass; otherwise the edition comes from the set's record or a read on
// a second thread, and only the files missing, changed to something unsound or made from other
// expressions are built. The set's record (OrigemIndices) is written when it changed. Throws what
// reading the table or the files, or writing them, throws.
ConjuntoPreparado prepararConjuntoIndices(xbase::Table& produtos, const std::string& pastaDados,
                                          const std::string& prefixoIndice, int edicao);
