/*
 * Keeps a fixed table of guarded address ranges that the fault handler searches. A guard claims a
 * free slot and publishes its range, the handler marks that slot lost when it swaps in zero pages
 * for a fault inside the range, and the guard gives the slot back when it dies. Guards claim slots
 * only once installMappingFaultHandler has succeeded.
 */
#include "xbase/mapping_guard.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "xbase/platform/mapping.h"

namespace xbase {

namespace {

// Tables, their 23 indexes and the lookup lists of a few windows fit with room to spare.
constexpr int kSlots = 256;

struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};  // 0 while the slot is being filled or emptied
    std::atomic<bool> lost{false};
};

Slot slots[kSlots];
std::atomic<bool> handlerInstalled{false};

// Runs inside the fault handler (a signal handler on Linux): only atomics and system calls.
bool replaceVanishedPages(uintptr_t address) {
    for (Slot& s : slots) {
        const uintptr_t end = s.end.load(std::memory_order_acquire);
        const uintptr_t begin = s.begin.load(std::memory_order_acquire);
        // A zero end means the slot is being filled or emptied, so it is skipped even while begin
        // still holds a value.
        if (end == 0 || address < begin || address >= end) continue;
        if (!platform::replaceWithZeroPages(begin, end, address)) return false;
        s.lost.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

}  // namespace

void installMappingFaultHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (platform::installFaultHandler(replaceVanishedPages)) handlerInstalled.store(true, std::memory_order_release);
    });
}

MappingGuard::MappingGuard(const void* begin, size_t length) {
    if (!handlerInstalled.load(std::memory_order_acquire)) return;
    for (int i = 0; i < kSlots; ++i) {
        bool free = false;
        // Claims the first slot whose taken flag flips from false to true; if none does, slot_
        // stays -1.
        if (!slots[i].taken.compare_exchange_strong(free, true)) continue;
        const auto b = reinterpret_cast<uintptr_t>(begin);
        // lost is reset and begin stored before end, because a nonzero end is what lets the
        // handler match the slot.
        slots[i].lost.store(false);
        slots[i].begin.store(b, std::memory_order_release);
        slots[i].end.store(b + length, std::memory_order_release);
        slot_ = i;
        return;
    }
}

MappingGuard::~MappingGuard() {
    if (slot_ < 0) return;
    // end goes to zero first, so the handler stops matching the slot before begin is cleared and
    // the slot is freed.
    slots[slot_].end.store(0, std::memory_order_release);
    slots[slot_].begin.store(0, std::memory_order_release);
    slots[slot_].taken.store(false, std::memory_order_release);
}

MappingGuard::MappingGuard(MappingGuard&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }

MappingGuard& MappingGuard::operator=(MappingGuard&& other) noexcept {
    if (this != &other) {
        // Frees this guard's own slot before taking over the other's.
        this->~MappingGuard();
        slot_ = other.slot_;
        other.slot_ = -1;
    }
    return *this;
}

bool MappingGuard::lost() const { return slot_ >= 0 && slots[slot_].lost.load(std::memory_order_acquire); }

}  // namespace xbase
