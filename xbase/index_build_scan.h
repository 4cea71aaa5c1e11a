#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xbase/dbf.h"
#include "xbase/index_build.h"
#include "xbase/index_build_plan.h"
#include "xbase/thread_team.h"

namespace xbase {

// One key expression's keys over the whole table, each in a slot as wide as the longest key the
// expression can give, and their order. A key with a tail (BuildPlan::tailOf) holds only the text
// before the tail's key.
struct KeyColumn {
    std::string text;
    size_t stride = 0;  // bytes from one slot to the next
    uint16_t keySize = 0;
    uint16_t keyDecimals = 0;
    std::unique_ptr<char[]> keys;  // record r's key at (r - 1) * stride, padded with blanks to the slot's end
    std::vector<uint32_t> sorted;  // key positions (record number - 1) by key, then record number
};

// The second job of an index build: one pass over the table, in as many parts as the team has
// threads, each read sequentially, that evaluates every key and condition of the plan on every
// record (deleted ones included).
class ScannedKeys {
public:
    // Scans `file`. With `check.field`, hands that field's highest value to `check.check` once every
    // record was read. Then sets each column's key size: the longest key over the table, and at
    // least the blank record's. Throws what reading the table, an evaluation or the check throws,
    // and Error for a key longer than an NTX allows.
    ScannedKeys(const DbfFile& file, BuildPlan& plan, ThreadTeam& team, const HighestCheck& check);
    ~ScannedKeys();
    ScannedKeys(const ScannedKeys&) = delete;
    ScannedKeys& operator=(const ScannedKeys&) = delete;

    uint32_t count() const { return count_; }
    // Per key column of the plan.
    std::vector<KeyColumn>& columns() { return columns_; }
    // A condition's verdict on each record, by record number.
    const std::vector<uint8_t>& admitted(size_t condition) const { return admitted_[condition]; }

private:
    struct Part;

    uint32_t count_ = 0;
    std::vector<KeyColumn> columns_;
    std::vector<std::vector<uint8_t>> admitted_;
    std::vector<Part> parts_;
};

}  // namespace xbase
