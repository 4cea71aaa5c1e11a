#include "xbase/index_build_scan.h"

#include <algorithm>
#include <cstring>

#include "xbase/field.h"
#include "xbase/huge_pages.h"
#include "xbase/ntx_format.h"
#include "xbase/ntx_reader.h"

namespace xbase {

namespace {

// The value of a key expression on one record, as the index stores it before padding.
std::string_view keyValue(Expression& expression, const uint8_t* record, uint32_t recno, std::string& scratch) {
    switch (expression.type()) {
        case ValueType::Numeric:
            scratch.assign(expression.evalStr(record, recno));
            encodeNumericKeyInPlace(scratch.data(), scratch.size());
            return scratch;
        case ValueType::Logical:
            scratch.assign(1, expression.evalLogical(record, recno) ? 'T' : 'F');
            return scratch;
        default:
            return expression.evalText(record, recno);
    }
}

// The values of one key expression over one part of the table. While each has the column's
// stride (always, for keys of plain fields) it goes straight into its slot of the column's key
// array; the first that does not moves the part's values into an arena, back to back. Fresh
// memory is what a build spends most on, so values are not copied twice when they need not be.
struct KeyValues {
    char* slots = nullptr;  // the part's first slot in the column's keys; null: the arena is used
    size_t stride = 0;
    size_t expected = 0;  // how many values the part will hold
    uint32_t count = 0;
    std::string arena;
    std::vector<uint32_t> offsets{0};  // arena value i from offsets[i] to offsets[i + 1]
    std::string scratch;

    void add(Expression& expression, const uint8_t* record, uint32_t recno) {
        const std::string_view v = keyValue(expression, record, recno, scratch);
        if (slots != nullptr) {
            if (v.size() == stride) {
                std::memcpy(slots + size_t(count++) * stride, v.data(), stride);
                return;
            }
            toArena();
        }
        arena.append(v);
        offsets.push_back(static_cast<uint32_t>(arena.size()));
        ++count;
    }
    // Room for twice the stride per value, so that the arena does not move as it grows: memory
    // reserved and never written costs nothing.
    void toArena() {
        arena.reserve((2 * stride + 16) * expected);
        adviseHugePages(arena.data(), arena.capacity());
        offsets.reserve(expected + 1);
        for (uint32_t i = 0; i < count; ++i) {
            arena.append(slots + size_t(i) * stride, stride);
            offsets.push_back(static_cast<uint32_t>(arena.size()));
        }
        slots = nullptr;
    }
    bool inSlots() const { return slots != nullptr; }
    size_t length(size_t i) const { return inSlots() ? stride : offsets[i + 1] - offsets[i]; }
    const char* value(size_t i) const { return inSlots() ? slots + i * stride : arena.data() + offsets[i]; }
};

}  // namespace

// One part of the table, records first..last, scanned by one thread with expressions of its own.
struct ScannedKeys::Part {
    uint32_t first = 1;
    uint32_t last = 0;
    BuildPlan::ThreadExpressions* expressions = nullptr;
    const std::vector<std::vector<size_t>>* conditionConjuncts = nullptr;  // per condition
    std::vector<uint8_t> verdicts;                                         // per conjunct
    std::vector<KeyValues> values;                                         // per key
    const FieldDef* highestField = nullptr;
    HighestNumber highest;

    // Every condition's verdict into `admitted` (by record number) and every key's value.
    void scan(const DbfFile& file, std::vector<KeyColumn>& columns, std::vector<std::vector<uint8_t>>& admitted) {
        std::vector<Expression>& conjuncts = expressions->conjuncts;
        std::vector<Expression>& keys = expressions->keys;
        values.assign(keys.size(), KeyValues());
        verdicts.assign(conjuncts.size(), 0);
        const size_t n = first <= last ? last - first + 1 : 0;
        for (size_t k = 0; k < keys.size(); ++k) {
            KeyValues& v = values[k];
            v.stride = columns[k].stride;
            v.expected = n;
            if (v.stride > 0) v.slots = columns[k].keys.get() + size_t(first - 1) * v.stride;
            else v.toArena();
        }
        if (n == 0) return;
        const uint16_t length = file.recordLength();
        file.streamRecords(first, last, [&](const uint8_t* records, uint32_t recno, uint32_t count) {
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* rec = records + size_t(i) * length;
                const uint32_t r = recno + i;
                for (size_t j = 0; j < conjuncts.size(); ++j) verdicts[j] = conjuncts[j].evalLogical(rec, r);
                for (size_t c = 0; c < admitted.size(); ++c) {
                    bool pass = true;
                    for (size_t j : (*conditionConjuncts)[c]) pass = pass && verdicts[j];
                    admitted[c][r] = pass;
                }
                for (size_t k = 0; k < keys.size(); ++k) values[k].add(keys[k], rec, r);
                if (highestField != nullptr) highest.see(numberValue(rec, *highestField), r);
            }
        });
    }
};

ScannedKeys::ScannedKeys(const DbfFile& file, BuildPlan& plan, ThreadTeam& team, const HighestCheck& check)
    : plan_(plan), count_(file.recordCount()), parts_(plan.threads.size()) {
    // Each key's length on a blank record sizes its slots.
    const std::vector<uint8_t> blank = file.blankRecord();
    columns_.resize(plan.keyTexts.size());
    for (size_t k = 0; k < columns_.size(); ++k) {
        std::string scratch;
        KeyColumn& c = columns_[k];
        c.text = plan.keyTexts[k];
        c.stride = keyValue(plan.threads[0].keys[k], blank.data(), count_ + 1, scratch).size();
        c.keys = std::make_unique_for_overwrite<char[]>(size_t(count_) * c.stride);
        adviseHugePages(c.keys.get(), size_t(count_) * c.stride);
    }

    admitted_.assign(plan.conditionConjuncts.size(), std::vector<uint8_t>(size_t(count_) + 1));
    const size_t partCount = parts_.size();
    for (size_t i = 0; i < partCount; ++i) {
        Part& p = parts_[i];
        p.first = uint32_t(uint64_t(count_) * i / partCount) + 1;
        p.last = uint32_t(uint64_t(count_) * (i + 1) / partCount);
        p.expressions = &plan.threads[i];
        p.highestField = check.field;
        p.conditionConjuncts = &plan.conditionConjuncts;
    }
    team.run([&](int i) { parts_[i].scan(file, columns_, admitted_); });
    if (check.field != nullptr) {
        HighestNumber highest;
        for (const Part& p : parts_) highest.merge(p.highest);
        check.check(highest.recno == 0 ? 0
                                       : integerValue(file.record(highest.recno), *check.field, highest.recno, file.path()));
    }
}

ScannedKeys::~ScannedKeys() = default;

bool ScannedKeys::keptInSlots(size_t k) const {
    if (columns_[k].stride == 0) return false;
    for (const Part& p : parts_)
        if (!p.values[k].inSlots()) return false;
    return true;
}

void ScannedKeys::pad(size_t k) {
    KeyColumn& column = columns_[k];
    const Expression& expression = plan_.threads[0].keys[k];
    size_t longest = std::max<size_t>(1, column.stride);
    bool inPlace = column.stride > 0;
    for (const Part& p : parts_) {
        const KeyValues& v = p.values[k];
        inPlace = inPlace && v.inSlots();
        if (!v.inSlots())
            for (size_t i = 0; i < v.count; ++i) longest = std::max(longest, v.length(i));
    }
    if (longest > ntx::kMaxKeySize)
        throw Error("Chave de índice longa demais (" + std::to_string(longest) + " bytes): " + excerpt(column.text));
    column.keySize = static_cast<uint16_t>(longest);
    column.keyDecimals = expression.type() == ValueType::Numeric ? static_cast<uint16_t>(expression.decimals()) : 0;
    if (inPlace) return;

    uint32_t count = 0;
    for (const Part& p : parts_) count += p.values[k].count;
    auto keys = std::make_unique_for_overwrite<char[]>(size_t(count) * longest);
    adviseHugePages(keys.get(), size_t(count) * longest);
    std::memset(keys.get(), ' ', size_t(count) * longest);
    for (Part& p : parts_) {
        KeyValues& v = p.values[k];
        for (size_t i = 0; i < v.count; ++i)
            std::memcpy(&keys[size_t(p.first - 1 + i) * longest], v.value(i), v.length(i));
        std::string().swap(v.arena);
        std::vector<uint32_t>().swap(v.offsets);
    }
    column.keys = std::move(keys);
}

}  // namespace xbase
