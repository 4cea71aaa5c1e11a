#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/field.h"

namespace xbase {

// A dBase III / Clipper table file (version bytes 0x03 and 0x83).
// ReadOnly maps the file and never locks, so any number of processes may read it at once.
// ReadWrite writes under an exclusive lock on byte 1,000,000,000 (Clipper's header lock),
// so our writers exclude each other and Clipper-style programs appending to the same table.
// A file whose size disagrees with the record count of its header is refused: a truncated
// table is damaged, not shorter.
class DbfFile {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // The memory the copies of browsed records (browseRecord) may take.
    static constexpr size_t kBrowseBudget = size_t(8) << 20;

    // Throws Error naming the file when it is missing, truncated, not a regular file or not a
    // DBF table.
    explicit DbfFile(const std::string& path, Mode mode = Mode::ReadOnly);
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    const std::string& path() const;
    Mode mode() const;
    uint8_t version() const;
    const std::vector<FieldDef>& fields() const;
    int fieldIndex(std::string_view name) const;  // without regard to case; -1 when absent
    uint32_t recordCount() const;
    uint16_t recordLength() const;

    // Valid until the next write or refresh(). Throws Error naming the file when recno is not
    // within 1..recordCount(). Inline: scans call it for every record.
    const uint8_t* record(uint32_t recno) const {
        if (recno - 1 >= records_.count) [[unlikely]]
            outOfRange(recno);
        return records_.first + size_t(recno - 1) * records_.length;
    }
    // The same record for reads scattered over the file one at a time (a list shown, a record
    // displayed), copied out of the file instead of mapped (see RecordCopies): browsing a large
    // table costs the process at most kBrowseBudget and no page fault per record, while the pages
    // a scan warmed through record() stay. The copy keeps its bytes until the next write or
    // refresh(), or until RecordCopies::kMinimumCapacity other records have been browsed. Not for
    // several threads at once.
    const uint8_t* browseRecord(uint32_t recno) const;
    bool isDeleted(uint32_t recno) const;
    // A blank record of this layout: all bytes blank, deletion flag included.
    std::vector<uint8_t> blankRecord() const;

    // Visits records first..last in order, read with large sequential reads into a buffer of its
    // own rather than through the mapping: one pass costs about one read of the file, with no
    // page fault per record and no page of the table left resident in the process. `visit` gets
    // `count` whole records back to back, the first numbered `recno`. Throws Error naming the file
    // when the range is not within 1..recordCount() or the file no longer holds it.
    using RecordBlockVisitor = std::function<void(const uint8_t* records, uint32_t recno, uint32_t count)>;
    void streamRecords(uint32_t first, uint32_t last, const RecordBlockVisitor& visit) const;

    // REQUIRES: Mode::ReadWrite. Each call takes the write lock (waiting for another writer),
    // writes, updates the header's record count and date, and releases the lock.
    void rewriteRecord(uint32_t recno, const uint8_t* bytes);
    uint32_t appendRecord(const uint8_t* bytes);  // returns the new record number
    // REQUIRES: Mode::ReadWrite. Rewrites record 1, or appends it when the table has none, the
    // choice made under the write lock so that writers racing on an empty table leave one
    // record. `change` edits the record as it is on disk at that moment (blank when appended).
    void writeFirstRecord(const std::function<void(uint8_t* record)>& change);

    // Re-reads the header and the mapping, to see records other processes appended.
    void refresh();
    // True when the file on disk is no longer the one loaded (another inode, size or time), or
    // a read found part of it gone (see MappingGuard): its records can no longer be trusted.
    bool changedOnDisk() const;

    // Where the records lie in the mapping as last loaded.
    struct Records {
        const uint8_t* first = nullptr;
        uint32_t count = 0;
        uint16_t length = 0;
    };

private:
    [[noreturn]] void outOfRange(uint32_t recno) const;

    struct Impl;
    Impl* impl_;
    Records records_;
};

}  // namespace xbase
