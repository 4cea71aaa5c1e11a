#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/field.h"

namespace xbase {

// A field as a writer declares it; offsets are computed by the writer.
struct FieldSpec {
    std::string name;
    char type = 'C';
    uint16_t width = 0;
    uint8_t decimals = 0;
};

// Writes a new table from scratch, records streamed in order. finish() writes the final header
// and the end-of-file byte; the destructor finishes quietly if the caller did not.
// The layout is dbf_format.h's, with the memo version when a memo field is declared.
class DbfWriter {
public:
    // Throws Error when the file cannot be created or a declared field is invalid.
    DbfWriter(const std::string& path, const std::vector<FieldSpec>& fields);
    ~DbfWriter();
    DbfWriter(const DbfWriter&) = delete;
    DbfWriter& operator=(const DbfWriter&) = delete;

    const std::vector<FieldDef>& fields() const;
    uint16_t recordLength() const;
    std::vector<uint8_t> blankRecord() const;
    // REQUIRES: bytes has recordLength() bytes.
    void addRecord(const uint8_t* bytes);
    void finish();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace xbase
