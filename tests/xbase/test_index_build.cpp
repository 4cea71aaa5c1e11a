#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"
#include "xbase/error.h"
#include "xbase/expression.h"
#include "xbase/ntx_builder.h"
#include "xbase/ntx_reader.h"
#include "xbase/table.h"

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A product-like table whose keys vary in length from record to record: words of a few lengths,
// blanks, lower case, bytes above 0x7F, deleted records, and a field that can make a key too long.
std::string makeTable(const TempDir& dir, size_t records, size_t wideFrom = 0) {
    const std::string path = dir.file("PROD.DBF");
    xbase::DbfWriter w(path, {{"DESCRICAO", 'C', 30, 0},
                              {"NOMELAB", 'C', 12, 0},
                              {"APRESENT", 'C', 20, 0},
                              {"PRINCATIVO", 'N', 5, 0},
                              {"NR_PRODUTO", 'N', 6, 0},
                              {"TIPO", 'N', 1, 0},
                              {"STATUS", 'N', 1, 0},
                              {"LARGO", 'C', 200, 0}});
    const auto& f = w.fields();
    const char* words[] = {"DIPIRONA", "AMOXICILINA", "AMPICILINA", "\xC9TER", "benzetacil", "A", "", "  RECUADO"};
    uint32_t seed = 12345;
    auto draw = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (size_t r = 1; r <= records; ++r) {
        std::vector<uint8_t> rec = w.blankRecord();
        if (draw(13) == 0) rec[0] = '*';
        xbase::setText(rec.data(), f[0], std::string(words[draw(8)]) + " " + words[draw(8)]);
        xbase::setText(rec.data(), f[1], words[draw(8)]);
        xbase::setText(rec.data(), f[2], std::string(draw(3), ' ') + std::string(draw(18), 'X'));
        xbase::setNumber(rec.data(), f[3], draw(4) == 0 ? 0 : draw(100000));
        xbase::setNumber(rec.data(), f[4], static_cast<double>(draw(1000000)));
        xbase::setNumber(rec.data(), f[5], draw(4));
        xbase::setNumber(rec.data(), f[6], draw(5) == 0 ? 9 : 0);
        if (wideFrom != 0 && r >= wideFrom) xbase::setText(rec.data(), f[7], std::string(140, 'L'));
        w.addRecord(rec.data());
    }
    w.finish();
    return path;
}

// What the index holds for one record, built the slow way: the expression evaluated alone.
std::string keyOf(xbase::Expression& key, const uint8_t* record, uint32_t recno) {
    switch (key.type()) {
        case xbase::ValueType::Numeric: {
            std::string s(key.evalStr(record, recno));
            xbase::encodeNumericKeyInPlace(s.data(), s.size());
            return s;
        }
        case xbase::ValueType::Logical: return key.evalLogical(record, recno) ? "T" : "F";
        default: return std::string(key.evalText(record, recno));
    }
}

// The index of one request written alone by the file builder from keys evaluated record by
// record, padded to the longest over the table (its condition aside) and at least to the blank
// record's key.
std::string builtAlone(const std::string& table, const xbase::IndexRequest& request, const std::string& path) {
    xbase::DbfFile file(table);
    xbase::Expression key(request.keyExpression, file.fields());
    std::vector<std::string> keys;
    std::vector<uint32_t> recnos;
    size_t longest = std::max<size_t>(1, keyOf(key, file.blankRecord().data(), file.recordCount() + 1).size());
    for (uint32_t r = 1; r <= file.recordCount(); ++r) {
        const std::string k = keyOf(key, file.record(r), r);
        longest = std::max(longest, k.size());
        if (request.forExpression.empty() || xbase::Expression(request.forExpression, file.fields()).evalLogical(file.record(r), r)) {
            keys.push_back(k);
            recnos.push_back(r);
        }
    }
    std::string bytes;
    for (std::string& k : keys) bytes += k.append(longest - k.size(), ' ');
    xbase::NtxBuildInput input;
    input.keyExpression = request.keyExpression;
    input.forExpression = request.forExpression;
    input.keySize = static_cast<uint16_t>(longest);
    input.keyDecimals = key.type() == xbase::ValueType::Numeric ? static_cast<uint16_t>(key.decimals()) : 0;
    input.keys = bytes.data();
    input.recnos = recnos.data();
    input.count = keys.size();
    xbase::buildNtx(path, input);
    return fileBytes(path);
}

// Keys of one length or many, longer than the blank record's or not; keys that are a text followed
// by another key (of one length or not, empty on every record, or after a '-'); keys shared by
// several conditions; one always empty. Built together in one scan, each file is the one its key
// and condition give alone, byte for byte.
TEST(IndexBuild, EveryIndexOfASetBuiltInOneScanIsTheOneBuiltAlone) {
    TempDir dir;
    const std::string visible = " (STATUS <> 9) ";
    const std::string family =
        "ALLTRIM(STR(PRINCATIVO, 5, 0)) + ALLTRIM(APRESENT) + NOMELAB + DESCRICAO + ALLTRIM(STR(NR_PRODUTO, 6, 0))";
    const std::vector<std::pair<std::string, std::string>> keysAndConditions = {
        {"DESCRICAO + NOMELAB + APRESENT", ""},
        {"DESCRICAO + NOMELAB + APRESENT", visible},
        {"DESCRICAO + NOMELAB + APRESENT", " (TIPO = 1) .and. " + visible},
        {"STR(TIPO, 1, 0) + DESCRICAO + NOMELAB + APRESENT", visible},
        {family, visible},
        {family, visible + " .and. ( (TIPO = 0) .or. (TIPO = 3) ) "},
        {"NR_PRODUTO", visible},
        {"RECNO()", ""},
        {"ALLTRIM(DESCRICAO)", ""},
        {"TRIM(APRESENT) - NOMELAB", ""},
        {"UPPER(SUBSTR(DESCRICAO, 3, 4))", visible},
        {"SUBSTR(DESCRICAO, 40)", ""},
        {"'ab' + ALLTRIM(DESCRICAO)", visible},
        {"APRESENT + SUBSTR(DESCRICAO, 40)", ""},
        {"TRIM(NOMELAB) + DESCRICAO + NOMELAB + APRESENT", ""},
        {"STR(TIPO, 1, 0) + TRIM(APRESENT) - NOMELAB", ""},
    };
    for (size_t records : {0u, 1u, 700u}) {
        SCOPED_TRACE(records);
        const std::string table = makeTable(dir, records);
        std::vector<xbase::IndexRequest> requests;
        for (size_t i = 0; i < keysAndConditions.size(); ++i)
            requests.push_back({dir.file(std::string("j").append(std::to_string(i)).append(".ntx")),
                                keysAndConditions[i].first, keysAndConditions[i].second});
        xbase::Table(table).writeIndexes(requests);
        for (const xbase::IndexRequest& r : requests) {
            SCOPED_TRACE(r.keyExpression + " FOR" + r.forExpression);
            EXPECT_TRUE(fileBytes(r.path) == builtAlone(table, r, dir.file("alone.ntx")));
        }
    }
}

// A key longer than an index allows on some records only (not on the blank one) stops the whole
// set before any file is written, naming the longest key's length.
TEST(IndexBuild, AKeyTooLongOnSomeRecordsStopsTheSetBeforeAnyFile) {
    TempDir dir;
    const std::string table = makeTable(dir, 300, 250);
    const std::vector<xbase::IndexRequest> requests = {
        {dir.file("a.ntx"), "NR_PRODUTO", ""},
        {dir.file("b.ntx"), "ALLTRIM(LARGO) + ALLTRIM(LARGO)", ""},
        {dir.file("c.ntx"), "DESCRICAO", ""},
    };
    try {
        xbase::Table(table).writeIndexes(requests);
        ADD_FAILURE() << "no error";
    } catch (const xbase::Error& e) {
        EXPECT_NE(std::string(e.what()).find("(280 bytes)"), std::string::npos) << e.what();
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".ntx") << entry.path();
}

// The slots a build gives each key are sized by the longest text an expression can give.
TEST(IndexBuild, TheLongestTextOfAnExpressionBoundsEveryValue) {
    TempDir dir;
    const std::string table = makeTable(dir, 200, 150);
    xbase::DbfFile file(table);
    const struct {
        const char* expression;
        size_t longest;
    } cases[] = {
        {"DESCRICAO + NOMELAB + APRESENT", 62},
        {"ALLTRIM(APRESENT) + 'ab'", 22},
        {"TRIM(APRESENT) - NOMELAB + DESCRICAO", 62},
        {"UPPER(SUBSTR(LARGO, 2, 3))", 200},
        {"STR(NR_PRODUTO, 3)", 3},
        {"STR(PRINCATIVO)", 5},
        {"STR(NR_PRODUTO, TIPO + 2)", 1024},
        {"LARGO + LARGO", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        xbase::Expression e(c.expression, file.fields());
        EXPECT_EQ(e.longestText(), c.longest);
        for (uint32_t r = 1; r <= file.recordCount(); ++r) ASSERT_LE(e.evalText(file.record(r), r).size(), c.longest);
    }
}

}  // namespace
