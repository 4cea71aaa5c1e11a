#include "xbase/index_build.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <cstring>
#include <map>
#include <memory>

#include "xbase/expression.h"
#include "xbase/ntx_builder.h"
#include "xbase/ntx_format.h"
#include "xbase/ntx_reader.h"
#include "xbase/number_text.h"

namespace xbase {

namespace {

// The values of one key expression for every record, padded to one key size.
struct KeyColumn {
    explicit KeyColumn(Expression e) : expression(std::move(e)) {}

    Expression expression;
    uint16_t keySize = 0;
    uint16_t keyDecimals = 0;
    std::string arena;              // values back to back while scanning
    std::vector<uint32_t> offsets;  // value r starts at offsets[r - 1], ends at offsets[r]
    std::vector<char> keys;         // after padding: record r's key at (r - 1) * keySize
    std::vector<uint32_t> sorted;   // record numbers by key, then record number

    void add(const uint8_t* record, uint32_t recno) {
        switch (expression.type()) {
            case ValueType::Numeric:
                arena += encodeNumericKey(formatStr(expression.evalNumber(record, recno), expression.width(),
                                                    expression.decimals()));
                break;
            case ValueType::Logical:
                arena += expression.evalLogical(record, recno) ? 'T' : 'F';
                break;
            default:
                arena.append(expression.evalText(record, recno));
                break;
        }
        offsets.push_back(static_cast<uint32_t>(arena.size()));
    }

    // `blankLength` is the key's length on a blank record: the size of keys made of plain fields,
    // and what an empty table gets.
    void pad(uint32_t count, size_t blankLength) {
        size_t longest = std::max<size_t>(1, blankLength);
        for (uint32_t r = 0; r < count; ++r) longest = std::max<size_t>(longest, offsets[r + 1] - offsets[r]);
        if (longest > ntx::kMaxKeySize)
            throw Error("Chave de índice longa demais (" + std::to_string(longest) + " bytes): " + excerpt(expression.text()));
        keySize = static_cast<uint16_t>(longest);
        keyDecimals = expression.type() == ValueType::Numeric ? static_cast<uint16_t>(expression.decimals()) : 0;
        keys.assign(size_t(count) * keySize, ' ');
        for (uint32_t r = 0; r < count; ++r)
            std::memcpy(&keys[size_t(r) * keySize], arena.data() + offsets[r], offsets[r + 1] - offsets[r]);
        std::string().swap(arena);
        std::vector<uint32_t>().swap(offsets);
    }

    const char* key(uint32_t recno) const { return &keys[size_t(recno - 1) * keySize]; }

    void sort(uint32_t count) {
        std::vector<uint32_t> recnos(count);
        for (uint32_t r = 0; r < count; ++r) recnos[r] = r + 1;
        sorted = sortKeys(keys.data(), recnos.data(), count, keySize);
        for (uint32_t& position : sorted) ++position;  // positions become record numbers
    }
};

// Runs both tasks at once, here and on one more thread; rethrows the first failure after both end.
void runBoth(const std::function<void()>& first, const std::function<void()>& second) {
    std::exception_ptr failure;
    std::thread other([&] {
        try {
            second();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    try {
        first();
    } catch (...) {
        other.join();
        throw;
    }
    other.join();
    if (failure) std::rethrow_exception(failure);
}

// One pass over the table: the conditions' verdicts and the values of `keys`, then each key
// column padded and sorted.
void scanTable(const DbfFile& file, const std::vector<std::unique_ptr<Expression>>& conditions,
               std::vector<std::vector<uint8_t>>& admitted, const std::vector<KeyColumn*>& keys) {
    const uint32_t count = file.recordCount();
    for (KeyColumn* k : keys) k->offsets.assign(1, 0);
    constexpr uint32_t kReadAhead = 16;  // each record of a wide table lies on another page
    for (uint32_t r = 1; r <= count; ++r) {
        if (r + kReadAhead <= count) {
            const uint8_t* ahead = file.record(r + kReadAhead);
            for (const auto& c : conditions) c->prefetch(ahead);
            for (KeyColumn* k : keys) k->expression.prefetch(ahead);
        }
        const uint8_t* rec = file.record(r);
        for (size_t c = 0; c < conditions.size(); ++c) admitted[c][r] = conditions[c]->evalLogical(rec, r);
        for (KeyColumn* k : keys) k->add(rec, r);
    }
    std::vector<uint8_t> blank = file.blankRecord();
    for (KeyColumn* k : keys) {
        k->add(blank.data(), count + 1);
        size_t blankLength = k->offsets.back() - k->offsets[count];
        k->offsets.pop_back();
        k->pad(count, blankLength);
        k->sort(count);
    }
}

}  // namespace

void buildIndexFiles(const DbfFile& file, const std::vector<IndexRequest>& requests) {
    const std::vector<FieldDef>& fields = file.fields();
    std::map<std::string, size_t> keyIndex, conditionIndex;
    std::vector<std::unique_ptr<KeyColumn>> keys;
    std::vector<std::unique_ptr<Expression>> conditions;
    std::vector<std::pair<size_t, long>> plan;  // per request: key column, condition (-1: none)

    for (const IndexRequest& r : requests) {
        auto [k, newKey] = keyIndex.emplace(r.keyExpression, keys.size());
        if (newKey) keys.push_back(std::make_unique<KeyColumn>(Expression(r.keyExpression, fields)));
        long c = -1;
        if (!r.forExpression.empty()) {
            auto [it, newCondition] = conditionIndex.emplace(r.forExpression, conditions.size());
            if (newCondition) {
                auto e = std::make_unique<Expression>(r.forExpression, fields);
                if (e->type() != ValueType::Logical)
                    throw ExpressionError("Condição de índice não lógica: \"" + excerpt(r.forExpression) + "\"");
                conditions.push_back(std::move(e));
            }
            c = static_cast<long>(it->second);
        }
        plan.emplace_back(k->second, c);
    }

    const uint32_t count = file.recordCount();
    std::vector<std::vector<uint8_t>> admitted(conditions.size(), std::vector<uint8_t>(size_t(count) + 1));

    // Two passes over the table run at once: one evaluates the conditions and the cheaper keys,
    // the other the rest, balanced by the length of their expressions.
    std::vector<KeyColumn*> groups[2];
    size_t cost[2] = {0, 0};
    for (const auto& c : conditions) cost[0] += c->text().size();
    std::vector<KeyColumn*> byCost;
    for (auto& k : keys) byCost.push_back(k.get());
    std::sort(byCost.begin(), byCost.end(), [](const KeyColumn* a, const KeyColumn* b) {
        return a->expression.text().size() > b->expression.text().size();
    });
    for (KeyColumn* k : byCost) {
        int g = cost[0] <= cost[1] ? 0 : 1;
        groups[g].push_back(k);
        cost[g] += k->expression.text().size() + 8;
    }
    runBoth([&] { scanTable(file, conditions, admitted, groups[0]); },
            [&] { scanTable(file, {}, admitted, groups[1]); });

    std::atomic<size_t> next{0};
    auto writeRequests = [&] {
        std::vector<char> buffer;
        std::vector<uint32_t> recnos;
        for (size_t i = next++; i < requests.size(); i = next++) {
            const KeyColumn& k = *keys[plan[i].first];
            const std::vector<uint8_t>* pass = plan[i].second < 0 ? nullptr : &admitted[plan[i].second];
            buffer.clear();
            recnos.clear();
            for (uint32_t recno : k.sorted) {
                if (pass && !(*pass)[recno]) continue;
                buffer.insert(buffer.end(), k.key(recno), k.key(recno) + k.keySize);
                recnos.push_back(recno);
            }
            NtxBuildInput input;
            input.keyExpression = requests[i].keyExpression;
            input.forExpression = requests[i].forExpression;
            input.keySize = k.keySize;
            input.keyDecimals = k.keyDecimals;
            input.keys = buffer.data();
            input.recnos = recnos.data();
            input.count = recnos.size();
            buildNtx(requests[i].path, input);
        }
    };
    runBoth(writeRequests, writeRequests);
}

}  // namespace xbase
