#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

struct NtxHeader {
    uint16_t signature = 0;
    uint32_t root = 0;
    uint16_t keySize = 0;
    uint16_t keyDecimals = 0;
    uint16_t maxItems = 0;
    bool unique = false;
    bool descending = false;
    std::string keyExpression;
    std::string forExpression;  // empty when the file has none
};

// An NTX file opened read-only (mapped, no lock). The header is validated on open; only a
// regular file is opened.
class NtxReader {
public:
    // Throws Error naming the file when it is missing or its header is not a sound NTX header.
    explicit NtxReader(const std::string& path);
    ~NtxReader();
    NtxReader(const NtxReader&) = delete;
    NtxReader& operator=(const NtxReader&) = delete;

    const NtxHeader& header() const;
    const std::string& path() const;
    // All entries in index order: record numbers and pointers to their keys (keySize bytes each,
    // inside the mapping, valid while the reader lives). Throws Error on a damaged tree
    // (offsets outside the file, bad counts, loops, leaves at different depths) or a record
    // number outside 1..recordCount, and then leaves both vectors empty.
    void readAll(std::vector<uint32_t>& recnos, std::vector<const char*>& keys, uint32_t recordCount) const;
    // True once a read found part of the file gone (it was truncated under us).
    bool lost() const;

private:
    struct Impl;
    Impl* impl_;
};

// The key bytes of a number, from its STR(value, keySize, keyDecimals) text: leading blanks
// become '0'; a negative value's '-' becomes '0' and every digit d becomes 0x2C - d, so that
// negatives sort first and larger magnitudes lower.
std::string encodeNumericKey(std::string strText);
void encodeNumericKeyInPlace(char* text, size_t size);

}  // namespace xbase
