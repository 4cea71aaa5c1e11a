#include "xbase/index_build.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "xbase/expression.h"
#include "xbase/huge_pages.h"
#include "xbase/ntx_builder.h"
#include "xbase/ntx_key_sorter.h"
#include "xbase/ntx_format.h"
#include "xbase/ntx_reader.h"
#include "xbase/number_text.h"
#include "xbase/thread_team.h"

namespace xbase {

namespace {

// Both cores: the scan, the sorts and the writes are each split in two.
constexpr int kParts = 2;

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

// One key expression's keys over the whole table, padded to one size, and their order.
struct KeyColumn {
    std::string text;
    size_t stride = 0;  // the key's length on a blank record
    uint16_t keySize = 0;
    uint16_t keyDecimals = 0;
    std::unique_ptr<char[]> keys;  // record r's key at (r - 1) * keySize
    std::vector<uint32_t> sorted;  // key positions (record number - 1) by key, then record number
};

// One part of the table, records first..last, scanned by one thread with expressions of its own
// (an expression reuses its buffers, so threads cannot share one).
struct Part {
    uint32_t first = 1;
    uint32_t last = 0;
    // The conditions share the operands of their .AND. chains: (STATUS <> 9) is in most of them.
    std::vector<Expression> conjuncts;
    const std::vector<std::vector<size_t>>* conditionConjuncts = nullptr;  // per condition
    std::vector<uint8_t> verdicts;                                         // per conjunct
    std::vector<Expression> keys;
    std::vector<KeyValues> values;  // per key
    const FieldDef* highestField = nullptr;
    HighestNumber highest;

    // Every condition's verdict into `admitted` (by record number) and every key's value.
    void scan(const DbfFile& file, std::vector<KeyColumn>& columns, std::vector<std::vector<uint8_t>>& admitted) {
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

// The parts' values of `column` padded with blanks to the longest, and at least to the blank
// record's key (the size of keys made of plain fields, and what an empty table gets). Nothing
// moves when every part kept its values in their slots.
void pad(KeyColumn& column, size_t k, std::vector<Part>& parts, const Expression& expression) {
    size_t longest = std::max<size_t>(1, column.stride);
    bool inPlace = column.stride > 0;
    for (const Part& p : parts) {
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
    for (const Part& p : parts) count += p.values[k].count;
    auto keys = std::make_unique_for_overwrite<char[]>(size_t(count) * longest);
    adviseHugePages(keys.get(), size_t(count) * longest);
    std::memset(keys.get(), ' ', size_t(count) * longest);
    for (Part& p : parts) {
        KeyValues& v = p.values[k];
        for (size_t i = 0; i < v.count; ++i)
            std::memcpy(&keys[size_t(p.first - 1 + i) * longest], v.value(i), v.length(i));
        std::string().swap(v.arena);
        std::vector<uint32_t>().swap(v.offsets);
    }
    column.keys = std::move(keys);
}

// Whether `column`'s keys went straight into their slots in every part: padding leaves them there.
bool keptInSlots(const KeyColumn& column, size_t k, const std::vector<Part>& parts) {
    if (column.stride == 0) return false;
    for (const Part& p : parts)
        if (!p.values[k].inSlots()) return false;
    return true;
}

// Whether every key of `whole` is a prefix of one width followed by `tail`'s key of the same
// record. Both kept in their slots; the first record tells most pairs apart.
bool prefixThenKeysOf(const KeyColumn& whole, const KeyColumn& tail, uint32_t count) {
    if (count == 0 || whole.stride <= tail.stride) return false;
    const size_t width = whole.stride - tail.stride;
    for (uint32_t r = 0; r < count; ++r)
        if (std::memcmp(whole.keys.get() + size_t(r) * whole.stride + width, tail.keys.get() + size_t(r) * tail.stride,
                        tail.stride) != 0)
            return false;
    return true;
}

// Per column, the column whose order it is sorted from (-1: sorted on its own): a key that is a
// prefix of one width followed by another's key, record by record (the order by table and type:
// two digits, then the description's key), needs only a pass per prefix byte over that order.
// A column sorted from another is not itself a base.
std::vector<long> sortedFromOthers(const std::vector<KeyColumn>& columns, const std::vector<Part>& parts,
                                   uint32_t count) {
    std::vector<long> sortedAfter(columns.size(), -1);
    std::vector<bool> base(columns.size(), false);
    for (size_t b = 0; b < columns.size(); ++b) {
        if (base[b] || !keptInSlots(columns[b], b, parts)) continue;
        for (size_t a = 0; a < columns.size() && sortedAfter[b] < 0; ++a) {
            if (a == b || sortedAfter[a] >= 0 || !keptInSlots(columns[a], a, parts)) continue;
            if (prefixThenKeysOf(columns[b], columns[a], count)) {
                sortedAfter[b] = static_cast<long>(a);
                base[a] = true;
            }
        }
    }
    return sortedAfter;
}

// One index file, written from its column's keys in `order` (key positions) without copying a key.
void writeIndex(const IndexRequest& request, const KeyColumn& column, const uint32_t* recnos,
                const std::vector<uint32_t>& order, NtxScratch& scratch) {
    NtxBuildInput input;
    input.keyExpression = request.keyExpression;
    input.forExpression = request.forExpression;
    input.keySize = column.keySize;
    input.keyDecimals = column.keyDecimals;
    input.keys = column.keys.get();
    input.recnos = recnos;
    input.order = order.data();
    input.count = order.size();
    buildNtx(request.path, input, scratch);
}

void buildAll(const DbfFile& file, const std::vector<IndexRequest>& requests, const HighestCheck& check) {
    // Started first, so that the helper is ready by the time the scan begins.
    ThreadTeam team(kParts);
    const std::vector<FieldDef>& fields = file.fields();
    std::map<std::string, size_t> keyIndex, conditionIndex, conjunctIndex;
    std::vector<std::string> keyTexts;
    std::vector<std::vector<size_t>> conditionConjuncts;
    std::vector<std::pair<size_t, long>> plan;  // per request: key column, condition (-1: none)

    // Compiled once here so that a bad expression fails before any scan.
    std::vector<Part> parts(kParts);
    for (const IndexRequest& r : requests) {
        auto [k, newKey] = keyIndex.emplace(r.keyExpression, keyTexts.size());
        if (newKey) {
            keyTexts.push_back(r.keyExpression);
            for (Part& p : parts) p.keys.emplace_back(r.keyExpression, fields);
        }
        long c = -1;
        if (!r.forExpression.empty()) {
            auto [it, newCondition] = conditionIndex.emplace(r.forExpression, conditionConjuncts.size());
            if (newCondition) {
                const Expression condition(r.forExpression, fields);
                if (condition.type() != ValueType::Logical)
                    throw ExpressionError("Condição de índice não lógica: \"" + excerpt(r.forExpression) + "\"");
                std::vector<size_t>& own = conditionConjuncts.emplace_back();
                for (const std::string& text : condition.conjuncts()) {
                    auto [j, newConjunct] = conjunctIndex.emplace(text, conjunctIndex.size());
                    if (newConjunct)
                        for (Part& p : parts) p.conjuncts.emplace_back(text, fields);
                    own.push_back(j->second);
                }
            }
            c = static_cast<long>(it->second);
        }
        plan.emplace_back(k->second, c);
    }

    // Each key's length on a blank record sizes its slots.
    const uint32_t count = file.recordCount();
    const std::vector<uint8_t> blank = file.blankRecord();
    std::vector<KeyColumn> columns(keyTexts.size());
    for (size_t k = 0; k < columns.size(); ++k) {
        std::string scratch;
        columns[k].text = keyTexts[k];
        columns[k].stride = keyValue(parts[0].keys[k], blank.data(), count + 1, scratch).size();
        columns[k].keys = std::make_unique_for_overwrite<char[]>(size_t(count) * columns[k].stride);
        adviseHugePages(columns[k].keys.get(), size_t(count) * columns[k].stride);
    }

    // One pass over the table, in as many parts as there are threads, each read sequentially.
    std::vector<std::vector<uint8_t>> admitted(conditionConjuncts.size(), std::vector<uint8_t>(size_t(count) + 1));
    for (int i = 0; i < kParts; ++i) {
        parts[i].first = uint32_t(uint64_t(count) * i / kParts) + 1;
        parts[i].last = uint32_t(uint64_t(count) * (i + 1) / kParts);
        parts[i].highestField = check.field;
        parts[i].conditionConjuncts = &conditionConjuncts;
    }
    team.run([&](int i) { parts[i].scan(file, columns, admitted); });
    if (check.field != nullptr) {
        HighestNumber highest;
        for (const Part& p : parts) highest.merge(p.highest);
        check.check(highest.recno == 0 ? 0
                                       : integerValue(file.record(highest.recno), *check.field, highest.recno, file.path()));
    }

    // A key that is a prefix followed by another's key is sorted by the thread that sorted the
    // other, right after it.
    const std::vector<long> sortedAfter = sortedFromOthers(columns, parts, count);

    // Then each column padded and sorted and its indexes written, the columns shared out between
    // the threads: a thread that ends a column goes straight on to the next, whatever the other
    // is doing. Most work first (the widest keys, the most indexes), so that neither thread is
    // left with a long column at the end.
    std::vector<uint32_t> recnos(count);  // by key position
    for (uint32_t r = 0; r < count; ++r) recnos[r] = r + 1;
    std::vector<std::vector<size_t>> requestsOf(columns.size());
    for (size_t i = 0; i < requests.size(); ++i) requestsOf[plan[i].first].push_back(i);
    std::vector<size_t> work(columns.size(), 0), tasks;
    for (size_t k = 0; k < columns.size(); ++k) {
        const long a = sortedAfter[k];
        if (a < 0) tasks.push_back(k);
        work[a < 0 ? k : size_t(a)] += columns[k].stride * (requestsOf[k].size() + (a < 0 ? 1 : 0));
    }
    std::stable_sort(tasks.begin(), tasks.end(), [&](size_t a, size_t b) { return work[a] > work[b]; });
    std::atomic<size_t> next{0};
    team.run([&](int) {
        std::vector<uint32_t> order;
        NtxScratch scratch;
        order.reserve(count);
        scratch.entries.reserve(count);
        auto writeAll = [&](const KeyColumn& c, size_t k) {
            for (size_t r : requestsOf[k]) {
                const std::vector<uint8_t>* pass = plan[r].second < 0 ? nullptr : &admitted[plan[r].second];
                order.clear();
                for (uint32_t position : c.sorted)
                    if (!pass || (*pass)[position + 1]) order.push_back(position);
                writeIndex(requests[r], c, recnos.data(), order, scratch);
            }
        };
        for (size_t i = next++; i < tasks.size(); i = next++) {
            const size_t k = tasks[i];
            KeyColumn& c = columns[k];
            pad(c, k, parts, parts[0].keys[k]);
            c.sorted = sortKeys(c.keys.get(), recnos.data(), count, c.keySize);
            writeAll(c, k);
            for (size_t b = 0; b < columns.size(); ++b) {
                if (sortedAfter[b] != static_cast<long>(k)) continue;
                KeyColumn& d = columns[b];
                pad(d, b, parts, parts[0].keys[b]);
                d.sorted = sortByPrefix(c.sorted, d.keys.get(), d.keySize, d.stride - c.stride);
                writeAll(d, b);
            }
        }
    });
}

}  // namespace

void buildIndexFiles(const DbfFile& file, const std::vector<IndexRequest>& requests) {
    buildIndexFiles(file, requests, {});
}

void buildIndexFiles(const DbfFile& file, const std::vector<IndexRequest>& requests, const HighestCheck& highest) {
    buildAll(file, requests, highest);
}

}  // namespace xbase
