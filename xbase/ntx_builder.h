#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

// What an index file holds: its expressions, its key size and the keys to store.
struct NtxBuildInput {
    std::string keyExpression;
    std::string forExpression;  // empty: no FOR condition
    uint16_t keySize = 0;       // 1..256
    uint16_t keyDecimals = 0;
    const char* keys = nullptr;       // count keys of keySize bytes each, back to back, any order
    const uint32_t* recnos = nullptr;  // the record number of each key
    size_t count = 0;
};

// Sorts the keys (bytes unsigned, then ascending record number) and writes the tree bottom-up
// (never key by key), with the right edge rebalanced. The file is written under a temporary name
// in the same folder and renamed onto `path`, so no reader ever sees it half-written.
// Throws Error naming the file on any I/O failure (the temporary file is removed), and before
// touching the disk when an expression is longer than 255 characters or the key size is not 1..256.
void buildNtx(const std::string& path, const NtxBuildInput& input);

// The positions of `count` keys of keySize bytes in index order: bytes unsigned, then record
// number. The same sort buildNtx uses, for callers that share one sort among several indexes.
std::vector<uint32_t> sortKeys(const char* keys, const uint32_t* recnos, size_t count, uint16_t keySize);

}  // namespace xbase
