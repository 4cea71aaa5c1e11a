/*
 * Tests for building and reading NTX index files. Each test fills a KeySet with space-padded keys
 * stored back to back, runs buildNtx, then checks the result in one or more ways: byte for byte
 * against a worked example, in key order through NtxReader, and for tree shape with ShapeChecker,
 * which parses the raw bytes without NtxReader. Failure tests check that a failed build leaves the
 * folder unchanged and that the reader rejects damaged files with an error naming the path. The
 * little-endian helpers read and patch header and page fields at fixed offsets: root at 4, free
 * list at 8, item size at 12, key size at 14, M at 18, M/2 at 20.
 */
#include "xbase/ntx_builder.h"
#include "xbase/ntx_reader.h"

#include "tests/support/TempDir.h"
#include "xbase/error.h"
#include "xbase/ntx_format.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using xbase::NtxBuildInput;
using xbase::NtxReader;
namespace fs = std::filesystem;

namespace {

// The buffer is sized from the file size before reading, so the result holds the whole file.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::vector<unsigned char> bytes(fs::file_size(path));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Truncating matters when a damaged copy is shorter than the file already at the path, such as the
// cut-off cases in DamagedFilesThrow.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Low byte first; for example, the bytes 0x42 0x00 at offset 18 read as 66.
uint32_t u16(const std::vector<unsigned char>& b, size_t at) { return b[at] | b[at + 1] << 8; }
// The top byte is cast to uint32_t before the shift by 24, so a byte of 0x80 or above cannot
// overflow a signed int.
uint32_t u32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
void set16(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
// Writes the value low byte first, matching u32.
void set32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// Keys stored back to back, as buildNtx takes them.
struct KeySet {
    // Must be set before any add, because add pads or cuts every key to this size.
    uint16_t keySize = 0;
    std::string bytes;
    std::vector<uint32_t> recnos;

    // A short key is padded with spaces and a long one is truncated, so "AAA" with keySize 5 is
    // stored as "AAA  ".
    void add(const std::string& key, uint32_t recno) {
        std::string k = key;
        k.resize(keySize, ' ');
        bytes += k;
        recnos.push_back(recno);
    }
    size_t size() const { return recnos.size(); }
    std::string key(size_t i) const { return bytes.substr(i * keySize, keySize); }

    // The input points into bytes and recnos, so the KeySet must stay alive and unchanged until
    // buildNtx returns. keyDecimals keeps its default.
    NtxBuildInput input(const std::string& expr = "CAMPO", const std::string& forExpr = "") const {
        NtxBuildInput in;
        in.keyExpression = expr;
        in.forExpression = forExpr;
        in.keySize = keySize;
        in.keys = bytes.data();
        in.recnos = recnos.data();
        in.count = size();
        return in;
    }

    // (key, recno) in the order the index must give them.
    std::vector<std::pair<std::string, uint32_t>> expectedOrder() const {
        // Sorting the pairs orders by key, then by record number, so equal keys come out in record
        // order.
        std::vector<std::pair<std::string, uint32_t>> v;
        for (size_t i = 0; i < size(); ++i) v.emplace_back(key(i), recnos[i]);
        std::sort(v.begin(), v.end());  // std::string compares bytes as unsigned
        return v;
    }
};

// Random keys drawn from `distinct` values (so with many duplicates): a third fully random,
// a third sharing a 9-byte start, a third equal but for the last two bytes; bytes above 0x7F
// included. Record numbers are shuffled so equal keys do not arrive in record order.
KeySet randomKeys(uint16_t keySize, size_t count, uint32_t seed, size_t distinct = 0) {
    std::mt19937 rng(seed);
    // With no pool size given, about a quarter of count is used, at least one, so each key repeats
    // about four times.
    if (distinct == 0) distinct = std::max<size_t>(1, count / 4);
    const char alphabet[] = "AB\xC7\xE3 z09";
    std::vector<std::string> pool;
    for (size_t i = 0; i < distinct; ++i) {
        // Kind 2 keeps the 'Q' fill except in the last two bytes. Kind 1 writes the fixed 9-byte
        // start and then random bytes. Kind 0 is random throughout. With keySize 1, kind 2 is also
        // fully random.
        std::string k(keySize, 'Q');
        const unsigned kind = rng() % 3;
        for (size_t j = 0; j < keySize; ++j) {
            if (kind == 1 && j < 9) k[j] = "REMEDIO X"[j];
            else if (kind != 2 || j + 2 >= keySize) k[j] = alphabet[rng() % 8];
        }
        pool.push_back(k);
    }
    KeySet ks;
    ks.keySize = keySize;
    std::vector<uint32_t> recnos(count);
    // Record numbers run from 1 to count before the shuffle, so each appears exactly once.
    std::iota(recnos.begin(), recnos.end(), 1u);
    std::shuffle(recnos.begin(), recnos.end(), rng);
    for (size_t i = 0; i < count; ++i) ks.add(pool[rng() % pool.size()], recnos[i]);
    return ks;
}

// The same entries ordered by key, ties left in input order or put in record order.
KeySet presorted(const KeySet& ks, bool tiesByRecno) {
    std::vector<std::pair<std::string, uint32_t>> rows;
    for (size_t i = 0; i < ks.size(); ++i) rows.emplace_back(ks.key(i), ks.recnos[i]);
    // Plain sort orders ties by record number. The stable sort compares keys only, so ties keep
    // their shuffled input order.
    if (tiesByRecno) std::sort(rows.begin(), rows.end());
    else std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    KeySet out;
    out.keySize = ks.keySize;
    for (const auto& [k, r] : rows) out.add(k, r);
    return out;
}

// Copies each key out of the reader's memory, using the header's key size as its length.
std::vector<std::pair<std::string, uint32_t>> readBack(const std::string& path) {
    NtxReader reader(path);
    std::vector<uint32_t> recnos;
    std::vector<const char*> keys;
    // UINT32_MAX is the record bound passed to the reader, so no record number counts as past the
    // table here.
    reader.readAll(recnos, keys, UINT32_MAX);
    EXPECT_EQ(recnos.size(), keys.size());
    std::vector<std::pair<std::string, uint32_t>> v;
    for (size_t i = 0; i < recnos.size(); ++i)
        v.emplace_back(std::string(keys[i], reader.header().keySize), recnos[i]);
    return v;
}

// Walks a file written by buildNtx independently of NtxReader and checks the shape the builder
// promises: fresh page layout, zeroed unused bytes, fill between M/2 and M below the root,
// leaves at one depth, every page reachable exactly once.
class ShapeChecker {
public:
    // Loads the whole file once; walk then reads pages by byte offset in b_.
    explicit ShapeChecker(const std::string& path) : b_(readBytes(path)) {}

    // Header checks come first. The walk then visits pages from the root; page 0, the header, is
    // never visited, so exactly size/1024 - 1 pages must be reached.
    void check(size_t count) {
        ASSERT_EQ(b_.size() % 1024, 0u);
        keySize_ = u16(b_, 14);
        // Each slot holds a 4-byte child offset, a 4-byte record number and the key.
        item_ = keySize_ + 8;
        m_ = u16(b_, 18);
        ASSERT_EQ(m_, xbase::ntx::maxItemsFor(static_cast<uint16_t>(keySize_)));
        ASSERT_EQ(u16(b_, 20), m_ / 2);
        ASSERT_EQ(u32(b_, 8), 0u) << "no free pages in a fresh file";
        visited_.assign(b_.size() / 1024, false);
        walk(u32(b_, 4), 0, true);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(entries_, count);
        EXPECT_EQ(std::count(visited_.begin(), visited_.end(), true), static_cast<long>(visited_.size() - 1))
            << "pages not reachable from the root";
        // With count 0 or any count up to M, the file is the header plus one root leaf.
        if (count <= m_) {
            EXPECT_EQ(b_.size(), 2048u) << "a small index is one root leaf";
        }
    }

private:
    // Walks depth first. visited_ catches a loop or shared page on the second arrival, and
    // entries_ counts keys in order.
    void walk(uint32_t off, int depth, bool isRoot) {
        ASSERT_TRUE(off > 0 && off % 1024 == 0 && off < b_.size());
        ASSERT_FALSE(visited_[off / 1024]);
        visited_[off / 1024] = true;
        const uint32_t n = u16(b_, off);
        ASSERT_LE(n, m_);
        if (!isRoot) {
            // Only the root may hold fewer than M/2 keys.
            ASSERT_GE(n, m_ / 2) << "page " << off;
        }
        bool freshTable = true;
        // A fresh page's offset table has M+1 entries, entry i at 2*(M+2) + i*item. With M 66 and
        // item 13, these are 0x88, 0x95, and so on.
        for (uint32_t i = 0; i <= m_; ++i) freshTable &= u16(b_, off + 2 + 2 * i) == 2 * (m_ + 2) + i * item_;
        ASSERT_TRUE(freshTable) << "page " << off;
        const size_t slots = off + 2 * (m_ + 2);
        // Rightmost slot: only its child pointer is meaningful; the rest of the page is zero.
        ASSERT_TRUE(std::all_of(b_.begin() + slots + n * item_ + 4, b_.begin() + off + 1024, [](unsigned char c) {
            return c == 0;
        })) << "page " << off;
        // A page counts as a leaf when its first child pointer is zero. Every one of its n+1
        // pointers must then be zero, and every inner page's must be non-zero.
        const bool leaf = u32(b_, slots) == 0;
        if (leaf) {
            if (leafDepth_ < 0) leafDepth_ = depth;
            ASSERT_EQ(depth, leafDepth_) << "leaves at different depths";
        }
        for (uint32_t i = 0; i <= n; ++i) {
            const uint32_t child = u32(b_, slots + i * item_);
            ASSERT_EQ(child == 0, leaf) << "page " << off;
            if (!leaf) walk(child, depth + 1, false);
            if (::testing::Test::HasFatalFailure()) return;
            // The last pointer, i == n, leads to a subtree but has no key of its own.
            if (i < n) ++entries_;
        }
    }

    std::vector<unsigned char> b_;
    uint32_t keySize_ = 0, item_ = 0, m_ = 0;
    std::vector<bool> visited_;
    // Stays -1 until the first leaf sets the depth every other leaf must match.
    int leafDepth_ = -1;
    size_t entries_ = 0;
};

// The names are sorted so two listings of the same folder compare equal regardless of directory
// order.
std::vector<std::string> folderEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Three keys of size 5 give items of 13 bytes and M 66 (0x42), with half 33 (0x21). The header
// holds signature 6, root at 0x400, free list 0, item size 13, key size 5 and the expression at
// offset 22.
TEST(NtxBuild, WorkedExampleByteForByte) {
    TempDir dir;
    const std::string path = dir.file("code.ntx");
    KeySet ks;
    ks.keySize = 5;
    ks.add("BBB", 1);
    ks.add("AAA", 2);
    ks.add("CCC", 3);
    xbase::buildNtx(path, ks.input("CODE"));

    const auto b = readBytes(path);
    ASSERT_EQ(b.size(), 2048u);

    std::vector<unsigned char> header(1024, 0);
    const unsigned char head[] = {0x06, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0d, 0x00,
                                  0x05, 0x00, 0x00, 0x00, 0x42, 0x00, 0x21, 0x00, 'C',  'O',  'D',  'E'};
    std::copy(std::begin(head), std::end(head), header.begin());
    std::vector<unsigned char> gotHeader(b.begin(), b.begin() + 1024);
    // Bytes 2 and 3 are forced to the expected value before comparing, so they never fail the
    // test.
    gotHeader[2] = 0x01;  // the update counter may hold anything
    gotHeader[3] = 0x00;
    EXPECT_EQ(gotHeader, header);

    std::vector<unsigned char> page(1024, 0);
    page[0] = 3;
    // The table starts at 0x88 = 2*(66+2), one entry per slot, 13 bytes apart.
    for (int i = 0; i <= 66; ++i) set16(page, 2 + 2 * i, 0x88 + 13 * i);
    const unsigned char slots[] = {0, 0, 0, 0, 2, 0, 0, 0, 'A', 'A', 'A', ' ', ' ',   // recno 2 "AAA  "
                                   0, 0, 0, 0, 1, 0, 0, 0, 'B', 'B', 'B', ' ', ' ',   // recno 1 "BBB  "
                                   0, 0, 0, 0, 3, 0, 0, 0, 'C', 'C', 'C', ' ', ' '};  // recno 3 "CCC  "
    std::copy(std::begin(slots), std::end(slots), page.begin() + 0x88);
    EXPECT_EQ(std::vector<unsigned char>(b.begin() + 1024, b.end()), page);
    // Spot checks against the dump lines of the example.
    EXPECT_EQ(u16(b, 0x400 + 2 + 2 * 63), 0x3bbu);
    EXPECT_EQ(u16(b, 0x400 + 2 + 2 * 66), 0x3e2u);
}

TEST(NtxBuild, RoundTripOrderAndShape) {
    struct Case {
        uint16_t keySize;
        size_t count;
        size_t distinct = 0;  // 0: about count / 4
        enum { Shuffled, ByKey, ByKeyAndRecno, AllButLastTwo } input = Shuffled;
    };
    // M as a size_t, so the cases can name counts like M+1 and 2M+2.
    const auto m = [](uint16_t k) { return static_cast<size_t>(xbase::ntx::maxItemsFor(k)); };
    const Case cases[] = {
        // Tree shapes around one page, two pages and the right-edge repair.
        {10, 0}, {10, 1}, {10, m(10)}, {10, m(10) + 1}, {10, 2 * m(10) + 1}, {10, 2 * m(10) + 2},
        {120, m(120)}, {120, m(120) + 1}, {256, 1}, {256, 2}, {256, 3}, {256, 7}, {256, 2500},
        // Key sizes around the 8-byte sort prefix, big groups of equal keys, sorted input.
        {1, 500}, {3, 4000}, {8, 20000}, {9, 5000}, {10, 3000, 3}, {17, 8000, 40}, {40, 99999},
        {120, 100000}, {120, 100000, 300}, {64, 5000, 0, Case::ByKeyAndRecno}, {64, 5000, 5, Case::ByKeyAndRecno},
        {64, 5000, 5, Case::ByKey}, {64, 5000, 0, Case::AllButLastTwo},
    };
    TempDir dir;
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("keySize " + std::to_string(c.keySize) + ", " + std::to_string(c.count) + " keys, " +
                     std::to_string(c.distinct) + " distinct, input order " + std::to_string(c.input));
        KeySet ks = randomKeys(c.keySize, c.count, seed++, c.distinct);
        if (c.input != Case::Shuffled) ks = presorted(ks, c.input != Case::ByKey);
        // The keys arrive sorted except that the last two entries are swapped. This needs at least
        // two entries, which 5000 gives.
        if (c.input == Case::AllButLastTwo) {
            const size_t n = ks.size();
            std::swap_ranges(ks.bytes.begin() + (n - 2) * c.keySize, ks.bytes.begin() + (n - 1) * c.keySize,
                             ks.bytes.begin() + (n - 1) * c.keySize);
            std::swap(ks.recnos[n - 2], ks.recnos[n - 1]);
        }
        // seed was already incremented, so each case writes a different file.
        const std::string path = dir.file("i" + std::to_string(seed) + ".ntx");
        xbase::buildNtx(path, ks.input());
        ShapeChecker(path).check(c.count);
        EXPECT_TRUE(readBack(path) == ks.expectedOrder());
    }
}

// Pages go out through a window of NtxScratch::kWindowPages pages while the tree is written; the
// right-edge repair at the end changes pages that may have gone out already. Every size from
// just under one window to past it, with keys so wide that a page holds three: the end of the
// tree falls on each page of the window's edge in turn.
TEST(NtxBuild, FilesAroundTheWriteWindowsEdgeKeepTheirShape) {
    TempDir dir;
    const std::string path = dir.file("janela.ntx");
    const size_t window = xbase::NtxScratch::kWindowPages;
    // Keys of 256 bytes leave room for only a few per page, so each extra key moves the end of the
    // tree a little further across the window.
    const size_t keysPerPage = xbase::ntx::maxItemsFor(256);  // about: the inner pages are few
    // One scratch is reused by every build in the loop.
    xbase::NtxScratch scratch;
    size_t smallest = SIZE_MAX, largest = 0;
    for (size_t count = (window - 8) * keysPerPage; count < (window + 4) * keysPerPage; ++count) {
        SCOPED_TRACE(std::to_string(count) + " keys");
        // The count doubles as the seed, so each size gets different keys.
        KeySet ks = randomKeys(256, count, static_cast<uint32_t>(count), 0);
        xbase::buildNtx(path, ks.input(), scratch);
        ShapeChecker(path).check(count);
        ASSERT_TRUE(readBack(path) == ks.expectedOrder());
        const size_t pages = std::filesystem::file_size(path) / xbase::ntx::kPageSize;
        smallest = std::min(smallest, pages);
        largest = std::max(largest, pages);
    }
    // Together, these prove the loop's sizes ran from below one window to past it.
    EXPECT_LT(smallest, window);  // the window's edge was crossed
    EXPECT_GT(largest, window + 1);
}

// The 12-byte keys share their first 8 bytes, so order depends on the bytes after that prefix.
TEST(NtxBuild, DuplicateKeysComeInRecordOrderAndKeysCompareUnsigned) {
    TempDir dir;
    const std::string path = dir.file("dup.ntx");
    KeySet ks;
    ks.keySize = 12;
    // Equal first 8 bytes, difference past the prefix; 0xE9 must sort after 'z'.
    const std::pair<const char*, uint32_t> rows[] = {
        {"DIPIRONA 500", 9}, {"\xE9", 1},         {"DIPIRONA 100", 7}, {"DIPIRONA 500", 2},
        {"z", 5},            {"DIPIRONA 500", 4}, {"", 8},             {"DIPIRONA 100", 3},
    };
    for (const auto& [k, r] : rows) ks.add(k, r);
    xbase::buildNtx(path, ks.input());
    std::vector<uint32_t> order;
    for (const auto& e : readBack(path)) order.push_back(e.second);
    // The empty key pads to 12 spaces and sorts first. "DIPIRONA 100" (3, 7) comes before
    // "DIPIRONA 500" (2, 4, 9), then 'z' (5), then the byte above 0x7F (1).
    EXPECT_EQ(order, (std::vector<uint32_t>{8, 3, 7, 2, 4, 9, 5, 1}));
}

TEST(NtxBuild, ExpressionsStoredAndLimited) {
    struct Case {
        std::string key;
        std::string forExpr;
        bool ok;
        uint16_t signature;
    };
    // A key or FOR expression of up to 255 bytes is accepted and one of 256 is refused. The stored
    // signature is 6 without a FOR expression and 7 with one.
    const Case cases[] = {
        {"UPPER(NOME)", "", true, 0x0006},
        {"CODIGO", "PRECO > 0 .AND. !DELETED()", true, 0x0007},
        {std::string(255, 'K'), std::string(255, 'F'), true, 0x0007},
        {std::string(256, 'K'), "", false, 0},
        {"CODIGO", std::string(256, 'F'), false, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key.size()) + "/" + std::to_string(c.forExpr.size()));
        const std::string path = dir.file("e.ntx");
        // Removing the file first lets a refused case prove the failed build left nothing behind.
        fs::remove(path);
        KeySet ks = randomKeys(6, 10, 3);
        if (!c.ok) {
            EXPECT_THROW(xbase::buildNtx(path, ks.input(c.key, c.forExpr)), xbase::Error);
            // The folder is expected empty, so no temporary file may remain after a refused build.
            EXPECT_TRUE(folderEntries(dir.path()).empty());
            continue;
        }
        xbase::buildNtx(path, ks.input(c.key, c.forExpr));
        NtxReader reader(path);
        EXPECT_EQ(reader.header().signature, c.signature);
        EXPECT_EQ(reader.header().keyExpression, c.key);
        EXPECT_EQ(reader.header().forExpression, c.forExpr);
        EXPECT_EQ(reader.header().keySize, 6);
        EXPECT_EQ(reader.header().maxItems, xbase::ntx::maxItemsFor(6));
    }
}

TEST(NtxBuild, FailureLeavesNoFileBehind) {
    TempDir dir;
    const KeySet ks = randomKeys(20, 3000, 7);
    struct Case {
        const char* what;
        std::string path;
        NtxBuildInput input;
    };
    // The folder is created before `before` is listed, so it belongs to the expected contents.
    fs::create_directory(dir.path() / "pasta.ntx");  // rename onto a folder fails after the write
    std::vector<Case> cases = {
        {"missing folder", dir.file("nao-existe/i.ntx"), ks.input()},
        {"target is a folder", dir.file("pasta.ntx"), ks.input()},
        {"key expression too long", dir.file("longa.ntx"), ks.input(std::string(300, 'X'))},
        {"FOR too long", dir.file("longa.ntx"), ks.input("CODIGO", std::string(300, 'X'))},
    };
#ifndef _WIN32  // a folder's read-only mark does not keep files out of it on Windows
    // The read-only case runs only for a non-root user, since root can still write into a folder
    // with mode 0555.
    if (::geteuid() != 0) {  // root writes anywhere
        fs::create_directory(dir.path() / "ro");
        ::chmod((dir.path() / "ro").c_str(), 0555);
        cases.push_back({"read-only folder", dir.file("ro/i.ntx"), ks.input()});
    }
#endif
    const auto before = folderEntries(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            xbase::buildNtx(c.path, c.input);
            ADD_FAILURE() << "no error";
        } catch (const xbase::Error& e) {
            // Every failure message must contain the target path.
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
        // Neither the target nor any temporary file may appear, and the folder used as a target
        // must stay empty.
        EXPECT_EQ(folderEntries(dir.path()), before);
        EXPECT_TRUE(fs::is_empty(dir.path() / "pasta.ntx"));
        if (fs::exists(dir.path() / "ro")) {
            EXPECT_TRUE(fs::is_empty(dir.path() / "ro"));
        }
    }
}

TEST(NtxBuild, RebuildReplacesFileWithoutDisturbingOpenReader) {
    TempDir dir;
    const std::string path = dir.file("r.ntx");
    const KeySet first = randomKeys(10, 2000, 11);
    const KeySet second = randomKeys(10, 50, 12);
    xbase::buildNtx(path, first.input());
    // The reader opens the first file before the rebuild replaces it.
    NtxReader old(path);
    xbase::buildNtx(path, second.input());
    std::vector<std::string> entries = folderEntries(dir.path());
#ifdef _WIN32
    // The old file, mapped by the reader, waits under a temporary name (see platform/files.h).
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].rfind("r.ntx.tmp", 0), 0u) << entries[1];
    entries.pop_back();
#endif
    // Only the new file remains, and it reads back with the second key set.
    EXPECT_EQ(entries, std::vector<std::string>{"r.ntx"});
    EXPECT_TRUE(readBack(path) == second.expectedOrder());
    std::vector<uint32_t> recnos;
    std::vector<const char*> keys;
    old.readAll(recnos, keys, UINT32_MAX);
    // The old reader still sees all 2000 entries of the file it opened, not the 50 of the
    // replacement.
    EXPECT_EQ(recnos.size(), first.size());
}

TEST(NtxReader, MissingFileOrFifoNamesItWithoutBlocking) {
    TempDir dir;
#ifdef _WIN32
    const std::string fifo = "NUL";  // no FIFOs: a device stands for one
#else
    // Opening a FIFO with no writer could block forever, so the reader must refuse it instead.
    const std::string fifo = dir.file("fila.ntx");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
    for (const std::string& path : {dir.file("nada.ntx"), fifo}) {
        try {
            NtxReader r(path);
            ADD_FAILURE() << "no error";
        } catch (const xbase::Error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
        }
    }
}

TEST(NtxReader, DamagedFilesThrow) {
    TempDir dir;
    const std::string good = dir.file("bom.ntx");
    // keySize 60 gives M = 12: 3000 keys make a tree four levels deep.
    xbase::buildNtx(good, randomKeys(60, 3000, 5).input());
    using Bytes = std::vector<unsigned char>;
    const Bytes base = readBytes(good);
    const uint32_t m = u16(base, 18);
    // Gives the offset of slot i in a page: past the count and the M+1-entry table.
    const auto at = [m](uint32_t page, uint32_t i) { return page + 2 * (m + 2) + i * 68; };
    const uint32_t root = u32(base, 4);
    const uint32_t inner = u32(base, at(root, 0));  // first child of the root, itself inner
    uint32_t leaf = inner;
    while (u32(base, at(leaf, 0)) != 0) leaf = u32(base, at(leaf, 0));
    // Ensures the root's first child is itself an inner page, as the inner-page cases need.
    ASSERT_NE(u32(base, at(inner, 0)), 0u);

    const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header only", [](Bytes& b) { b.resize(1024); }},
        {"not a page multiple", [](Bytes& b) { b.resize(b.size() - 100); }},
        {"truncated by a page", [](Bytes& b) { b.resize(b.size() - 1024); }},
        {"half the file", [](Bytes& b) { b.resize(b.size() / 2048 * 1024); }},
        {"bad signature", [](Bytes& b) { set16(b, 0, 0x0106); }},
        {"root past the end", [](Bytes& b) { set32(b, 4, static_cast<uint32_t>(b.size())); }},
        {"root zero", [](Bytes& b) { set32(b, 4, 0); }},
        {"root unaligned", [&](Bytes& b) { set32(b, 4, root + 2); }},
        {"key size zero", [](Bytes& b) { set16(b, 14, 0); }},
        {"key size too big", [](Bytes& b) { set16(b, 14, 300), set16(b, 12, 308); }},
        {"item size", [](Bytes& b) { set16(b, 12, 60); }},
        {"max items zero", [](Bytes& b) { set16(b, 18, 0); }},
        {"max items overflow page", [](Bytes& b) { set16(b, 18, 14); }},
        {"expression unterminated", [](Bytes& b) { std::fill(b.begin() + 22, b.begin() + 278, 'A'); }},
        {"count above M", [&](Bytes& b) { set16(b, inner, m + 1); }},
        {"slot offset out of page", [&](Bytes& b) { set16(b, leaf + 4, 1000); }},
        {"slot offset on the table", [&](Bytes& b) { set16(b, leaf + 2, 0); }},
        {"child into the header", [&](Bytes& b) { set32(b, at(root, 1), 512); }},
        {"child zero in inner page", [&](Bytes& b) { set32(b, at(root, 1), 0); }},
        {"child past the end", [&](Bytes& b) { set32(b, at(inner, 2), static_cast<uint32_t>(b.size()) + 1024); }},
        {"loop to the root", [&](Bytes& b) { set32(b, at(inner, 1), root); }},
        {"page to itself", [&](Bytes& b) { set32(b, at(inner, 0), inner); }},
        {"shared subtree", [&](Bytes& b) { set32(b, at(root, 1), inner); }},
        {"leaf too high", [&](Bytes& b) { set32(b, at(root, 1), leaf); }},
        {"leaf with a child", [&](Bytes& b) { set32(b, at(leaf, 2), inner); }},
        // An index of a longer table: its record numbers run past this one's 3000 records.
        {"record past the table", [&](Bytes& b) { set32(b, at(leaf, 1) + 4, 3001); }},
        {"record zero", [&](Bytes& b) { set32(b, at(leaf, 1) + 4, 0); }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        Bytes b = base;
        damage(b);
        const std::string path = dir.file("ruim.ntx");
        writeBytes(path, b);
        std::vector<uint32_t> recnos;
        std::vector<const char*> keys;
        // If the reader opened but readAll then threw, the output vectors must hold nothing from
        // the part read before the error.
        bool opened = false;
        try {
            NtxReader reader(path);
            opened = true;
            reader.readAll(recnos, keys, 3000);
            ADD_FAILURE() << "no error";
        } catch (const xbase::Error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        if (opened) {
            EXPECT_TRUE(recnos.empty() && keys.empty()) << "partial result kept";
        }
    }
}

TEST(NtxReader, RandomCorruptionNeverCrashes) {
    TempDir dir;
    const std::string good = dir.file("bom.ntx");
    xbase::buildNtx(good, randomKeys(24, 800, 9).input());
    const auto base = readBytes(good);
    const std::string path = dir.file("ruim.ntx");
    std::mt19937 rng(42);
    int rejected = 0;
    for (int round = 0; round < 400; ++round) {
        auto b = base;
        // Each round changes one to eight bytes of a fresh copy of the good file.
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int f = 0; f < flips; ++f) {
            // Mostly the small structural fields: counts, offsets, child pointers.
            const size_t page = rng() % (b.size() / 1024);
            // Two thirds of the changes land in a page's first 80 bytes: its count, table and
            // first slots.
            const size_t at = page * 1024 + (rng() % 3 == 0 ? rng() % 1024 : rng() % 80);
            b[at] = static_cast<unsigned char>(rng());
        }
        writeBytes(path, b);
        try {
            NtxReader reader(path);
            std::vector<uint32_t> recnos;
            std::vector<const char*> keys;
            reader.readAll(recnos, keys, UINT32_MAX);
            // Touching every byte of every key makes a pointer outside the mapping fault here
            // rather than go unnoticed.
            unsigned sum = 0;  // every key pointer must point into the mapping
            for (const char* k : keys)
                for (int i = 0; i < reader.header().keySize; ++i) sum += static_cast<unsigned char>(k[i]);
            (void)sum;
        } catch (const xbase::Error&) {
            ++rejected;
        }
    }
    // At least one round must be rejected, so the reader's checks are really exercised.
    EXPECT_GT(rejected, 0);
}

TEST(NtxKey, NumericEncoding) {
    // Encoding keeps the length. Leading blanks become '0' for non-negative values, and negative
    // values map to characters below '0'. A string of asterisks and the empty string pass through
    // unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {" 12.50", "012.50"}, {"  0.00", "000.00"}, {" -3.25", ",,).*'"}, {"-10.00", ",+,.,,"},
        {"   -7", ",,,,%"},   {"  123", "00123"},   {"999999", "999999"}, {"******", "******"},
        {"", ""},             {"-9", ",#"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(xbase::encodeNumericKey(in), out) << '"' << in << '"';
}

TEST(NtxKey, NumericKeysSortInNumericOrder) {
    std::vector<std::string> encoded;
    // The values go up by 1.75 at a time, and each is formatted to 7 characters with 2 decimals.
    for (int q = -3999; q <= 3999; q += 7) {  // quarters from -999.75 to 999.75, (7,2)
        char text[16];
        std::snprintf(text, sizeof text, "%7.2f", q / 4.0);
        encoded.push_back(xbase::encodeNumericKey(text));
        ASSERT_EQ(encoded.back().size(), 7u);
    }
    // Sorted and free of duplicates together mean the encoded order is strictly increasing.
    EXPECT_TRUE(std::is_sorted(encoded.begin(), encoded.end()));
    EXPECT_EQ(std::set<std::string>(encoded.begin(), encoded.end()).size(), encoded.size());
}

TEST(NtxInterop, PerlXBaseReadsOurFiles) {
    // The test is skipped unless the perl module loads.
    if (std::system("perl -MXBase::Index -e1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "perl XBase::Index missing";
    struct Case {
        uint16_t keySize;
        size_t count;
    };
    // One shallow tree with many keys per page and one deep tree with M = 2.
    const Case cases[] = {{10, 700}, {200, 60}, {10, 3}};
    TempDir dir;
    const std::string script = dir.file("ler.pl");
    {
        std::ofstream out(script);
        out << "use XBase::Index;\n"
               "my $i = XBase::Index->new($ARGV[0], type => 'C') or die XBase::Index->errstr;\n"
               "$i->prepare_select;\n"
               "while (my ($k, $v) = $i->fetch) { print \"$k|$v\\n\"; }\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keySize) + "/" + std::to_string(c.count));
        KeySet ks;
        ks.keySize = c.keySize;
        std::mt19937 rng(c.count);
        // Keys repeat about three times; records are numbered 1 to count in input order.
        for (size_t i = 0; i < c.count; ++i) ks.add("K" + std::to_string(rng() % (c.count / 3 + 1)), i + 1);
        const std::string path = dir.file("perl.ntx");
        xbase::buildNtx(path, ks.input("NOME"));

        std::string expected;
        // The expected keys keep their padding spaces, and the script prints each key and record
        // number joined by '|'.
        for (const auto& [k, r] : ks.expectedOrder()) expected += k + "|" + std::to_string(r) + "\n";
        std::string got;
        // The paths are quoted for the shell because popen runs the command through it.
        FILE* p = ::popen(("perl '" + script + "' '" + path + "' 2>&1").c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) got.append(buf, n);
        // perl must exit 0; the captured output, errors included, is shown on failure.
        EXPECT_EQ(::pclose(p), 0) << got;
        EXPECT_TRUE(got == expected) << got.substr(0, 2000);
    }
}
