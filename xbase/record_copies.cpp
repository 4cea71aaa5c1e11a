/*
 * Keeps copies in a ring of capacity_ places: placeOf_ finds a copy by record number, recnoAt_
 * tells which record owns each place, and next_ walks the ring.
 */
#include "xbase/record_copies.h"

#include <algorithm>

namespace xbase {

RecordCopies::RecordCopies(size_t budgetBytes) : budgetBytes_(budgetBytes) {}

void RecordCopies::reset(uint16_t recordLength) {
    recordLength_ = recordLength;
    // Example: a 64 MB budget and 1000-byte records give 67108, cut to 65536; the max with 1 keeps
    // a length of zero from dividing by zero.
    capacity_ = std::clamp(budgetBytes_ / std::max<size_t>(1, recordLength), kMinimumCapacity, kMaximumCapacity);
    places_.clear();
    recnoAt_.clear();
    placeOf_.clear();
    next_ = 0;
}

const uint8_t* RecordCopies::find(uint32_t recno) const {
    auto it = placeOf_.find(recno);
    return it == placeOf_.end() ? nullptr : places_[it->second].get();
}

uint8_t* RecordCopies::make(uint32_t recno) {
    const size_t place = next_;
    next_ = (next_ + 1) % capacity_;
    // Only while the ring first fills does the place equal the count; afterwards the old owner's
    // lookup is erased.
    if (place == places_.size()) {
        places_.push_back(std::make_unique<uint8_t[]>(recordLength_));
        recnoAt_.push_back(recno);
    } else {
        placeOf_.erase(recnoAt_[place]);
        recnoAt_[place] = recno;
    }
    placeOf_[recno] = place;
    return places_[place].get();
}

}  // namespace xbase
