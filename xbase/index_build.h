#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "xbase/dbf.h"

namespace xbase {

// One index to build: its file, key expression and FOR condition (empty: none).
struct IndexRequest {
    std::string path;
    std::string keyExpression;
    std::string forExpression;
};

// Writes the NTX files of `requests` over every record of `file` (deleted ones included).
// One scan of the table serves all requests; requests that share a key expression share its
// evaluation and its sort. A character key is as long as the longest value over the table.
// Throws ExpressionError for a bad key or condition, Error for a key longer than an NTX allows
// or a file that cannot be written.
void buildIndexFiles(const DbfFile& file, const std::vector<IndexRequest>& requests);

// Optional work of the build's pass: the highest value of a numeric field of the table (its
// fraction dropped, 0 for an empty table; Error when it is no integer), handed to `check` once
// every record was read and before any file is written; `check` throws to stop the build with
// nothing written.
struct HighestCheck {
    const FieldDef* field = nullptr;
    std::function<void(int64_t highest)> check;
};
void buildIndexFiles(const DbfFile& file, const std::vector<IndexRequest>& requests, const HighestCheck& highest);

}  // namespace xbase
