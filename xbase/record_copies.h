#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace xbase {

// Copies of records read one at a time, kept within a budget of memory. A copy stays where it was
// made, with the same bytes, until `capacity()` other records have been copied after it; then its
// place goes to the next record copied. Not for several threads at once.
class RecordCopies {
public:
    // At least kMinimumCapacity records, more when they fit in `budgetBytes`, and never more than
    // kMaximumCapacity, so that the bookkeeping of short records stays small beside them.
    static constexpr size_t kMinimumCapacity = 1024;
    static constexpr size_t kMaximumCapacity = 65536;

    explicit RecordCopies(size_t budgetBytes);

    // Forgets every copy; records of `recordLength` bytes from now on.
    void reset(uint16_t recordLength);
    size_t capacity() const { return capacity_; }

    // The copy of `recno`, or null when there is none.
    const uint8_t* find(uint32_t recno) const;
    // Room for a copy of `recno` (recordLength bytes), taken from the oldest copy once all are in use.
    // REQUIRES: find(recno) is null.
    uint8_t* make(uint32_t recno);

private:
    size_t budgetBytes_;
    uint16_t recordLength_ = 0;
    size_t capacity_ = kMinimumCapacity;
    std::vector<std::unique_ptr<uint8_t[]>> places_;  // allocated as first used
    std::vector<uint32_t> recnoAt_;                   // by place
    std::unordered_map<uint32_t, size_t> placeOf_;    // by record number
    size_t next_ = 0;                                 // the next place to use, round and round
};

}  // namespace xbase
