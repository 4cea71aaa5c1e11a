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

// The slot each value of the expression would fill: a key never exceeds what an NTX allows,
// so a value longer than that is only measured, for the message that refuses it.
size_t slotWidth(Expression& expression, const uint8_t* blank, uint32_t recno) {
    std::string scratch;
    switch (expression.type()) {
        case ValueType::Numeric:
        case ValueType::Logical: return keyValue(expression, blank, recno, scratch).size();
        default: return std::clamp<size_t>(expression.longestText(), 1, ntx::kMaxKeySize);
    }
}

// One key expression's values over one part of the table, each written straight into its slot;
// a text built from parts is built there.
struct KeySlots {
    char* next = nullptr;
    size_t stride = 0;
    bool builtInSlot = false;  // a text whose longest fits the slot
    size_t longest = 0;        // over the part's values
    std::string scratch;

    void add(Expression& expression, const uint8_t* record, uint32_t recno) {
        const std::string_view v =
            builtInSlot ? expression.evalTextInto(record, recno, next) : keyValue(expression, record, recno, scratch);
        longest = std::max(longest, v.size());
        if (v.size() <= stride) {
            if (v.data() != next) std::copy(v.begin(), v.end(), next);
            std::memset(next + v.size(), ' ', stride - v.size());
        }
        next += stride;
    }
};

}  // namespace

// One part of the table, records first..last, scanned by one thread with expressions of its own.
struct ScannedKeys::Part {
    uint32_t first = 1;
    uint32_t last = 0;
    BuildPlan::ThreadExpressions* expressions = nullptr;
    const std::vector<std::vector<size_t>>* conditionConjuncts = nullptr;  // per condition
    std::vector<uint8_t> verdicts;                                         // per conjunct
    std::vector<KeySlots> slots;                                           // per key
    const FieldDef* highestField = nullptr;
    HighestNumber highest;

    // Every condition's verdict into `admitted` (by record number) and every key's value.
    void scan(const DbfFile& file, std::vector<KeyColumn>& columns, std::vector<std::vector<uint8_t>>& admitted) {
        std::vector<Expression>& conjuncts = expressions->conjuncts;
        std::vector<Expression>& keys = expressions->keys;
        slots.assign(keys.size(), KeySlots());
        verdicts.assign(conjuncts.size(), 0);
        for (size_t k = 0; k < keys.size(); ++k) {
            slots[k].stride = columns[k].stride;
            const ValueType type = keys[k].type();
            slots[k].builtInSlot = (type == ValueType::Character || type == ValueType::Date) &&
                                   keys[k].longestText() <= columns[k].stride;
            slots[k].next = columns[k].keys.get() + size_t(first - 1) * columns[k].stride;
        }
        if (first > last) return;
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
                for (size_t k = 0; k < keys.size(); ++k) slots[k].add(keys[k], rec, r);
                if (highestField != nullptr) highest.see(numberValue(rec, *highestField), r);
            }
        });
    }
};

ScannedKeys::ScannedKeys(const DbfFile& file, BuildPlan& plan, ThreadTeam& team, const HighestCheck& check)
    : count_(file.recordCount()), parts_(plan.threads.size()) {
    const std::vector<uint8_t> blank = file.blankRecord();
    columns_.resize(plan.keyTexts.size());
    for (size_t k = 0; k < columns_.size(); ++k) {
        KeyColumn& c = columns_[k];
        c.text = plan.keyTexts[k];
        c.stride = slotWidth(plan.threads[0].keys[k], blank.data(), count_ + 1);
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

    // A key as long as the longest over the table, and at least the blank record's; a key with a
    // tail as long as its text and the tail's.
    std::vector<size_t> longest(columns_.size());
    for (size_t k = 0; k < columns_.size(); ++k) {
        std::string scratch;
        longest[k] = keyValue(plan.threads[0].keys[k], blank.data(), count_ + 1, scratch).size();
        for (const Part& p : parts_) longest[k] = std::max(longest[k], p.slots[k].longest);
    }
    for (size_t k = 0; k < columns_.size(); ++k) {
        KeyColumn& column = columns_[k];
        const Expression& expression = plan.threads[0].keys[k];
        const long tail = plan.tailOf[k];
        const size_t size = std::max<size_t>(1, longest[k] + (tail < 0 ? 0 : longest[size_t(tail)]));
        if (size > ntx::kMaxKeySize)
            throw Error("Chave de índice longa demais (" + std::to_string(size) + " bytes): " + excerpt(column.text));
        column.keySize = static_cast<uint16_t>(size);
        column.keyDecimals = expression.type() == ValueType::Numeric ? static_cast<uint16_t>(expression.decimals()) : 0;
    }
}

ScannedKeys::~ScannedKeys() = default;

}  // namespace xbase
