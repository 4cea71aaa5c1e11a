#pragma once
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

}  // namespace xbase
