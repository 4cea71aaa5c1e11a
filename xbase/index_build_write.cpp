#include "xbase/index_build_write.h"

#include <algorithm>
#include <atomic>

#include "xbase/ntx_builder.h"
#include "xbase/ntx_key_sorter.h"

namespace xbase {

namespace {

// A column's memory, once its indexes are written, goes to the columns still to write.
void release(KeyColumn& column) {
    column.keys.reset();
    std::vector<uint32_t>().swap(column.sorted);
}

// One index file, written from its column's keys in `order` (key positions) without copying a key;
// with `tail`, each key is the column's text followed by the tail's key.
void writeIndex(const IndexRequest& request, const KeyColumn& column, const KeyColumn* tail, const uint32_t* recnos,
                const std::vector<uint32_t>& order, NtxScratch& scratch) {
    NtxBuildInput input;
    input.keyExpression = request.keyExpression;
    input.forExpression = request.forExpression;
    input.keySize = column.keySize;
    input.keyDecimals = column.keyDecimals;
    if (tail != nullptr) {
        input.prefixes = column.keys.get();
        input.prefixWidth = column.stride;
    }
    input.keys = tail != nullptr ? tail->keys.get() : column.keys.get();
    input.keyStride = tail != nullptr ? tail->stride : column.stride;
    input.recnos = recnos;
    input.order = order.data();
    input.count = order.size();
    buildNtx(request.path, input, scratch);
}

}  // namespace

void sortAndWriteIndexes(const std::vector<IndexRequest>& requests, const BuildPlan& plan, ScannedKeys& scanned,
                         ThreadTeam& team) {
    std::vector<KeyColumn>& columns = scanned.columns();
    const uint32_t count = scanned.count();
    // A key with a tail is sorted by the thread that sorted the tail, right after it.
    const std::vector<long>& sortedAfter = plan.tailOf;

    // A thread that ends a column goes straight on to the next, whatever the other is doing. Most
    // work first (the widest keys, the most indexes), so that neither thread is left with a long
    // column at the end.
    std::vector<uint32_t> recnos(count);  // by key position
    for (uint32_t r = 0; r < count; ++r) recnos[r] = r + 1;
    std::vector<std::vector<size_t>> requestsOf(columns.size());
    for (size_t i = 0; i < requests.size(); ++i) requestsOf[plan.targets[i].key].push_back(i);
    std::vector<size_t> work(columns.size(), 0), tasks;
    for (size_t k = 0; k < columns.size(); ++k) {
        const long a = sortedAfter[k];
        if (a < 0) tasks.push_back(k);
        work[a < 0 ? k : size_t(a)] += columns[k].keySize * (requestsOf[k].size() + (a < 0 ? 1 : 0));
    }
    std::stable_sort(tasks.begin(), tasks.end(), [&](size_t a, size_t b) { return work[a] > work[b]; });
    std::atomic<size_t> next{0};
    team.run([&](int) {
        std::vector<uint32_t> admitted;
        NtxScratch scratch;
        admitted.reserve(count);
        auto writeAll = [&](const KeyColumn& c, const KeyColumn* tail, size_t k) {
            for (size_t r : requestsOf[k]) {
                const long condition = plan.targets[r].condition;
                if (condition < 0) {
                    writeIndex(requests[r], c, tail, recnos.data(), c.sorted, scratch);
                    continue;
                }
                const std::vector<uint8_t>& pass = scanned.admitted(size_t(condition));
                admitted.clear();
                for (uint32_t position : c.sorted)
                    if (pass[position + 1]) admitted.push_back(position);
                writeIndex(requests[r], c, tail, recnos.data(), admitted, scratch);
            }
        };
        for (size_t i = next++; i < tasks.size(); i = next++) {
            const size_t k = tasks[i];
            KeyColumn& c = columns[k];
            c.sorted = sortKeys(c.keys.get(), c.stride, recnos.data(), count, c.keySize);
            writeAll(c, nullptr, k);
            for (size_t b = 0; b < columns.size(); ++b) {
                if (sortedAfter[b] != static_cast<long>(k)) continue;
                KeyColumn& d = columns[b];
                d.sorted = sortByPrefix(c.sorted, d.keys.get(), d.stride, d.stride);
                writeAll(d, &c, b);
                release(d);
            }
            release(c);
        }
    });
}

}  // namespace xbase
