#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/dbf.h"
#include "xbase/error.h"
#include "xbase/field.h"
#include "xbase/index_build.h"
#include "xbase/ntx_reader.h"

namespace xbase {

// What an attached order was made from, as its file states it.
struct OrderInfo {
    std::string path;
    std::string keyExpression;
    std::string forExpression;
    uint16_t keySize = 0;
};

// A DBF table seen through its controlling order (an attached NTX index, or 0 for the record
// order) and an optional query: the view is the records that the order's FOR condition admits
// and that satisfy the query, in key order. A cursor walks the view; the N-th record of the
// view is reached in constant time.
//
// Cursor flags follow a data set: First sets Bof, Last sets Eof, Next past the last record and
// Prior before the first leave the cursor where it was and set Eof or Bof; any other successful
// move clears both. An empty view has both set and record number 0.
// Deleted records are visible (SET DELETED OFF).
class Table {
public:
    // Opens the file (read-only maps it and never locks). Throws Error naming the file.
    Table(const std::string& path, DbfFile::Mode mode = DbfFile::Mode::ReadOnly);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& path() const;
    const std::vector<FieldDef>& fields() const;
    uint32_t recCount() const;  // records in the file

    // Cursor.
    void first();
    void last();
    void next();
    void prior();
    // Moves to the view's record `recno`; false (cursor unchanged) when the view lacks it.
    bool goTo(uint32_t recno);
    // REQUIRES: position < viewSize().
    void goToPosition(uint32_t position);
    uint32_t recNo() const;  // 0 when the view is empty
    bool bof() const;
    bool eof() const;
    uint32_t viewSize() const;
    uint32_t viewRecno(uint32_t position) const;  // REQUIRES: position < viewSize()
    int64_t viewPosition() const;                  // -1 when the view is empty

    // Called after every cursor move (also a move that only set Bof or Eof).
    void setAfterMove(std::function<void()> callback);

    // Fields of the current record; blank when the view is empty. Unknown names throw Error.
    const FieldDef& field(std::string_view name) const;
    std::string_view fieldText(std::string_view name) const;  // without trailing blanks
    // Throws Error naming the field and record when the value is no integer (see integerValue).
    int64_t fieldInt(std::string_view name) const;
    double fieldDouble(std::string_view name) const;
    // Both read as browsing does (DbfFile::browseRecord), and what they return lives as long.
    const uint8_t* currentRecord() const;  // nullptr when the view is empty
    // Any record of the file, without moving the cursor. Throws Error naming the file when recno
    // is not within 1..recCount().
    const uint8_t* record(uint32_t recno) const;
    // The same read through the table's mapping, as scans read (DbfFile::record): for a pass over
    // a whole table, where one read per record would cost more, and whose pages then stay.
    const uint8_t* scanRecord(uint32_t recno) const;

    // Orders. Both return the new order number (1, 2, ...). index() evaluates the key over the
    // whole table (deleted records included), sizes the key to the longest value, and writes the
    // file under a temporary name before renaming it into place.
    int index(const IndexRequest& request);
    // Builds several at once, sharing the scan of the table; returns their order numbers.
    std::vector<int> indexMany(const std::vector<IndexRequest>& requests);
    // Writes the files of several indexes in one scan without attaching them.
    void writeIndexes(const std::vector<IndexRequest>& requests) const;
    // The same, with the highest value of a numeric field (see maxOf) taken in the same pass and
    // handed to `checkHighest` before any file is written: it throws to stop the build then.
    void writeIndexes(const std::vector<IndexRequest>& requests, std::string_view fieldName,
                      const std::function<void(int64_t highest)>& checkHighest) const;
    // Attaches an existing file; throws Error when it is missing, damaged or its key or condition
    // does not compile against this table.
    int indexOpen(const std::string& path);
    // The same with the file already opened (its header read, e.g. to check it): it is not
    // opened again. REQUIRES: reader != nullptr.
    int indexOpen(std::unique_ptr<NtxReader> reader);
    int orderCount() const;
    const OrderInfo& orderInfo(int order) const;  // REQUIRES: 1 <= order <= orderCount()
    // Keeps the cursor on its record when the new view holds it, else goes to the first record.
    void setOrder(int order);
    int indexOrd() const;

    // Sets the query (empty text removes it) and goes to the first record; returns the view's
    // size. A bad expression throws ExpressionError and leaves the view as it was.
    int query(std::string_view expression);
    int queryRecCount() const;
    const std::string& queryText() const;

    // Seek on the controlling order. Exact off: the first key that begins with the text.
    // Exact on: the key equal to the text, trailing blanks aside. Numeric keys compare as numbers.
    // Not found: with soft seek on, the next greater key (Eof when none); off, Eof on the last record.
    void setExact(bool exact);
    void setSoftSeek(bool softSeek);
    bool exact() const;
    bool softSeek() const;
    bool seek(std::string_view text);

    // The first record of the view, in order, whose field matches; the cursor stays when none.
    // Character fields: partial compares the beginning, otherwise the whole text (trailing blanks
    // aside); caseInsensitive folds letters. Numeric fields: equal numbers.
    struct LocateOptions {
        bool partialKey = false;
        bool caseInsensitive = false;
    };
    bool locate(std::string_view fieldName, std::string_view value, LocateOptions options);

    // Writes a new table with this structure and the view's records in order; throws Error.
    void copyFile(const std::string& path) const;

    // Highest value of a numeric field over every record of the file, fraction dropped; 0 for an
    // empty table. Throws Error naming the field and record when that value is no integer.
    int64_t maxOf(std::string_view fieldName) const;

    // True when the table's file was replaced or rewritten since it was opened, or part of it or
    // of an attached index vanished under a read: what the table shows can no longer be trusted.
    bool changedOnDisk() const;

    // Writing (ReadWrite tables without orders). edit() starts from the current record,
    // appendBlank() from a blank one; post() writes under the table's lock.
    void edit();
    void appendBlank();
    // Like edit() on the file's first record, or appendBlank() when the file has none; post()
    // makes that choice again under the lock and applies the fields set since to the record as
    // it is on disk then, so writers racing on an empty table leave one record.
    void editFirst();
    void setFieldText(std::string_view name, std::string_view text);
    void setFieldNumber(std::string_view name, double value);
    void post();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace xbase
