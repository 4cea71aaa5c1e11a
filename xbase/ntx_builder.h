#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xbase {

// What an index file holds: its expressions, its key size and the keys to store.
struct NtxBuildInput {
    std::string keyExpression;
    std::string forExpression;  // empty: no FOR condition
    uint16_t keySize = 0;       // 1..256
    uint16_t keyDecimals = 0;
    const char* keys = nullptr;       // count keys of keySize bytes each, any order
    size_t keyStride = 0;             // bytes from one key to the next; 0: keySize (back to back)
    // Optional, with `order` only: keys in two parts, the first prefixWidth bytes of key i at
    // prefixes + i * prefixWidth and the rest at keys + i * keyStride. Spares callers a copy of
    // keys that end with another index's keys.
    const char* prefixes = nullptr;
    size_t prefixWidth = 0;
    const uint32_t* recnos = nullptr;  // the record number of each key
    size_t count = 0;
    // Optional: `count` positions of keys already in index order, the only keys written; `keys`
    // and `recnos` then hold at least every position named. Spares a sort and a copy to callers
    // that share one sort among several indexes.
    const uint32_t* order = nullptr;
};

// Sorts the keys (bytes unsigned, then ascending record number), unless given in order, and writes the tree bottom-up
// (never key by key), with the right edge rebalanced. The file is written under a temporary name
// in the same folder and renamed onto `path`, so no reader ever sees it half-written.
// Throws Error naming the file on any I/O failure (the temporary file is removed), and before
// touching the disk when an expression is longer than 255 characters or the key size is not 1..256.
void buildNtx(const std::string& path, const NtxBuildInput& input);
// What a caller writing many index files in a row keeps from one file to the next: the window the
// pages go out through. Fresh memory is dear (a page fault for every 4 KB on a virtual machine),
// so it is taken once, not once per file.
struct NtxScratch {
    // 2 MB: writes of that size let the page cache hold the file in large pieces; after writes of
    // 512 KB a seek in the mapped index took half as long again.
    static constexpr uint32_t kWindowPages = 2048;
    std::unique_ptr<char[]> window;  // never cleared: every byte of a file is written
};
// The same, building the file in `scratch`.
void buildNtx(const std::string& path, const NtxBuildInput& input, NtxScratch& scratch);

// The positions of `count` keys of keySize bytes, one every `stride` bytes, in index order: bytes
// unsigned, then record number. The same sort buildNtx uses, for callers that share one sort
// among several indexes.
std::vector<uint32_t> sortKeys(const char* keys, size_t stride, const uint32_t* recnos, size_t count, uint16_t keySize);

}  // namespace xbase
