/*
 * Exercises the xbase table engine end to end: DbfWriter creates tables, DbfFile opens them
 * read-only or read-write, and the free helpers (setText, setNumber, setLogical, trimmedText,
 * numberValue, rawField) fill and read record buffers through a FieldDef. Each test writes a table
 * through the engine or as raw bytes, then checks both what the engine parses and the bytes on
 * disk, which readFile, le16 and le32 inspect without going through the engine. Damaged, foreign,
 * replaced and concurrently appended tables must end in an Error naming the file, never a crash or
 * a read past the file. The outside readers run only when installed, and the /proc residency
 * checks run only off Windows.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"
#include "xbase/error.h"
#include "xbase/file_path.h"
#include "xbase/mapping_guard.h"
#include "xbase/platform/files.h"
#include "xbase/platform/folders.h"
#include "xbase/record_copies.h"

using namespace xbase;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Paths are UTF-8, as the engine takes them.
Bytes readFile(const std::string& path) {
    // A file that cannot be opened leaves the stream failed, so the iterator range is empty and an
    // empty vector comes back.
    std::ifstream in(xbase::platform::pathFromUtf8(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const Bytes& bytes) {
    // The truncating open lets a shorter vector replace a longer file, and an empty vector leaves
    // an empty file, as the name lookup test needs.
    std::ofstream out(xbase::platform::pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Little-endian readers. The top byte of le32 is widened to uint32_t before the shift by 24, so a
// byte of 0x80 or more cannot land in the sign bit of an int; bytes 04 00 00 00 read as 4.
uint16_t le16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t le32(const Bytes& b, size_t at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); }

const FieldDef& field(const DbfFile& t, const char* name) {
    int i = t.fieldIndex(name);
    // This throws std::runtime_error rather than xbase::Error, so a misspelt name in a test is
    // never taken for the Error that expectError is waiting for.
    if (i < 0) throw std::runtime_error(std::string("no field ") + name);
    return t.fields()[size_t(i)];
}
std::string text(const DbfFile& t, uint32_t recno, const char* name) {
    // Record numbers are 1-based, as everywhere in DbfFile.
    return std::string(trimmedText(t.record(recno), field(t, name)));
}
double number(const DbfFile& t, uint32_t recno, const char* name) { return numberValue(t.record(recno), field(t, name)); }

// The catalogue-like layout most tests share: a long C field, N with decimals, L and D.
const std::vector<FieldSpec> kLayout = {
    {"codigo", 'C', 6, 0}, {"DESCRICAO", 'C', 300, 0}, {"PRECO", 'N', 10, 2},
    {"SALDO", 'N', 5, 0},  {"ATIVO", 'L', 1, 0},       {"VALIDADE", 'D', 8, 0},
};

// One sample record in plain values. validade holds the raw eight characters of the D field, so
// eight blanks stand for an empty date.
struct Row {
    std::string codigo, descricao;
    double preco;
    double saldo;
    bool ativo;
    std::string validade;
};

// Edge rows: row 2 fills DESCRICAO to all 300 bytes, ending in Z so any cut shows, and holds
// negative numbers; row 3 has empty text, zeros and a blank date; row 4 has UTF-8 text, a leap day
// and SALDO filling all five digits of its field.
const std::vector<Row> kRows = {
    {"000001", "DIPIRONA 500MG CX 10 COMP", 12.5, 140, true, "20240315"},
    {"000002", std::string(299, 'X') + "Z", -3.75, -12, false, "19991231"},
    {"000003", "", 0, 0, true, "        "},
    {"000004", "ÁGUA BORICADA", 99999.99, 99999, false, "20000229"},
};

// The indexes follow the order of kLayout. The date goes in through setText because a D field is
// stored as its YYYYMMDD text.
void fillRow(uint8_t* rec, const std::vector<FieldDef>& f, const Row& r) {
    setText(rec, f[0], r.codigo);
    setText(rec, f[1], r.descricao);
    setNumber(rec, f[2], r.preco);
    setNumber(rec, f[3], r.saldo);
    setLogical(rec, f[4], r.ativo);
    setText(rec, f[5], r.validade);
}

// A fresh blank record per row keeps values from one row out of the next. An empty rows vector
// leaves a table holding only its header and end byte.
void writeSample(const std::string& path, const std::vector<Row>& rows = kRows) {
    DbfWriter w(path, kLayout);
    for (const Row& r : rows) {
        Bytes rec = w.blankRecord();
        fillRow(rec.data(), w.fields(), r);
        w.addRecord(rec.data());
    }
    w.finish();
}

// Expects `f` to throw xbase::Error whose message contains every piece in `parts`.
void expectError(const std::function<void()>& f, const std::vector<std::string>& parts) {
    // parts must not be empty, since the failure message reads its front. An exception other than
    // Error is not caught here and fails the test on its own.
    try {
        f();
        ADD_FAILURE() << "no Error thrown (expected " << parts.front() << ")";
    } catch (const Error& e) {
        for (const std::string& p : parts) EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(DbfRoundTrip, WrittenTableReadsBackFieldByField) {
    TempDir dir;
    const std::string path = dir.file("PRODUTOS.DBF");
    writeSample(path);

    DbfFile t(path);
    // 0x03 is the version of a table without memo fields; compare 0x83 for the table with an M
    // field below.
    EXPECT_EQ(t.version(), 0x03);
    ASSERT_EQ(t.fields().size(), kLayout.size());
    struct Expected {
        const char* name;
        char type;
        uint16_t width;
        uint8_t decimals;
        uint32_t offset;
    };
    // Offsets add up the widths from 1, because byte 0 of each record is the deletion flag: 1,
    // 1+6=7, 7+300=307, 317, 322, 323, so the record length is 323+8 = 331. CODIGO was given in
    // lower case and is stored upper-cased.
    const Expected defs[] = {{"CODIGO", 'C', 6, 0, 1},  {"DESCRICAO", 'C', 300, 0, 7}, {"PRECO", 'N', 10, 2, 307},
                             {"SALDO", 'N', 5, 0, 317}, {"ATIVO", 'L', 1, 0, 322},     {"VALIDADE", 'D', 8, 0, 323}};
    for (size_t i = 0; i < std::size(defs); ++i) {
        SCOPED_TRACE(defs[i].name);
        const FieldDef& f = t.fields()[i];
        EXPECT_EQ(f.name, defs[i].name);
        EXPECT_EQ(f.type, defs[i].type);
        EXPECT_EQ(f.width, defs[i].width);
        EXPECT_EQ(f.decimals, defs[i].decimals);
        EXPECT_EQ(f.offset, defs[i].offset);
    }
    EXPECT_EQ(t.recordLength(), 331);
    EXPECT_EQ(t.fieldIndex("preco"), 2);
    // A name must match in full; a prefix finds nothing.
    EXPECT_EQ(t.fieldIndex("PREC"), -1);

    ASSERT_EQ(t.recordCount(), kRows.size());
    for (uint32_t r = 1; r <= t.recordCount(); ++r) {
        const Row& row = kRows[r - 1];
        SCOPED_TRACE(row.codigo);
        EXPECT_FALSE(t.isDeleted(r));
        EXPECT_EQ(text(t, r, "CODIGO"), row.codigo);
        EXPECT_EQ(text(t, r, "DESCRICAO"), row.descricao);
        EXPECT_DOUBLE_EQ(number(t, r, "PRECO"), row.preco);
        EXPECT_DOUBLE_EQ(number(t, r, "SALDO"), row.saldo);
        EXPECT_EQ(text(t, r, "ATIVO"), row.ativo ? "T" : "F");
        // rawField is used for the date because trimming would turn the blank date of row 3 into
        // an empty string.
        EXPECT_EQ(rawField(t.record(r), field(t, "VALIDADE")), row.validade);
    }
    // N values are right-aligned with exactly their decimals, padded to the width of 10.
    EXPECT_EQ(rawField(t.record(2), field(t, "PRECO")), "     -3.75");
    // A blank record is all spaces, the deletion flag included, so it reads as not deleted.
    EXPECT_EQ(Bytes(t.blankRecord()), Bytes(331, ' '));
}

TEST(DbfRoundTrip, BytesOnDiskFollowTheClipperLayout) {
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    writeSample(path);
    const Bytes b = readFile(path);
    const size_t n = kLayout.size();
    const uint16_t headerLen = le16(b, 8);

    EXPECT_EQ(b[0], 0x03);
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    EXPECT_EQ(b[1], today.tm_year);  // counted from 1900
    EXPECT_EQ(b[2], today.tm_mon + 1);
    EXPECT_EQ(b[3], today.tm_mday);
    EXPECT_EQ(le32(b, 4), kRows.size());
    // A 32-byte file header, one 32-byte descriptor per field, then 0x0D and 0x00: 32 + 192 + 2 =
    // 226.
    EXPECT_EQ(headerLen, 32 + 32 * n + 2);
    EXPECT_EQ(b[32 + 32 * n], 0x0D);
    EXPECT_EQ(b[32 + 32 * n + 1], 0x00);
    EXPECT_EQ(le16(b, 10), 331);
    // DESCRICAO: 300 = 44 + 256 * 1, the high byte where N fields keep their decimals.
    EXPECT_EQ(std::string(b.begin() + 64, b.begin() + 75), std::string("DESCRICAO\0\0", 11));
    EXPECT_EQ(b[64 + 16], 44);
    EXPECT_EQ(b[64 + 17], 1);
    // The PRECO descriptor, third at 32 + 64, keeps its width of 10 in byte 16 and its decimals of
    // 2 in byte 17.
    EXPECT_EQ(b[96 + 16], 10);
    EXPECT_EQ(b[96 + 17], 2);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* d = &b[32 + 32 * i];
        // Bytes 12-15 and 18-31 of every descriptor are written as zeros.
        EXPECT_EQ(Bytes(d + 12, d + 16), Bytes(4, 0)) << i;
        EXPECT_EQ(Bytes(d + 18, d + 32), Bytes(14, 0)) << i;
    }
    // Header, four records and a single end byte: 226 + 4 * 331 + 1 = 1551.
    EXPECT_EQ(b.size(), headerLen + kRows.size() * 331 + 1);
    EXPECT_EQ(b.back(), 0x1A);
}

TEST(DbfRoundTrip, EmptyTableAndMemoFieldVersion) {
    TempDir dir;
    {
        // No record and no finish(), so the file must hold only the header and the end byte.
        DbfWriter w(dir.file("VAZIA.DBF"), {{"A", 'C', 3, 0}});
    }  // the destructor finishes
    DbfFile empty(dir.file("VAZIA.DBF"));
    EXPECT_EQ(empty.recordCount(), 0u);
    // One descriptor and the terminator pair: 32 + 32 + 2 + 1 = 67 bytes.
    EXPECT_EQ(readFile(dir.file("VAZIA.DBF")).size(), 32u + 32 + 2 + 1);

    {
        DbfWriter w(dir.file("MEMO.DBF"), {{"A", 'C', 3, 0}, {"OBS", 'M', 10, 0}});
        w.finish();
        w.finish();  // idempotent
        // Once finished, the writer refuses further records with an Error naming the file.
        expectError([&] { w.addRecord(w.blankRecord().data()); }, {"MEMO.DBF"});
    }
    // A table with memo fields announces its .DBT.
    EXPECT_EQ(DbfFile(dir.file("MEMO.DBF")).version(), 0x83);
}

TEST(DbfWriterFields, InvalidFieldsAreRefusedBeforeTheFileIsCreated) {
    struct Case {
        const char* what;
        std::vector<FieldSpec> fields;
    };
    // Each case breaks one rule: names of one to ten ASCII characters without blanks, known types,
    // C without decimals, N and F up to 20 wide with at least one digit before the point, fixed
    // widths for L, D and M, names unique regardless of case, and a total record length within 16
    // bits.
    const Case cases[] = {
        {"no fields", {}},
        {"empty name", {{"", 'C', 5, 0}}},
        {"name of 11", {{"ABCDEFGHIJK", 'C', 5, 0}}},
        {"blank in name", {{"A B", 'C', 5, 0}}},
        {"accent in name", {{"PREÇO", 'N', 5, 0}}},
        {"unknown type", {{"A", 'X', 5, 0}}},
        {"C width 0", {{"A", 'C', 0, 0}}},
        {"C decimals", {{"A", 'C', 5, 1}}},
        {"N width 0", {{"A", 'N', 0, 0}}},
        {"N width 21", {{"A", 'N', 21, 0}}},
        {"N decimals leave no digit", {{"A", 'N', 5, 4}}},
        {"N decimals overflow", {{"A", 'N', 5, 5}}},
        {"F width 21", {{"A", 'F', 21, 2}}},
        {"L width 2", {{"A", 'L', 2, 0}}},
        {"D width 6", {{"A", 'D', 6, 0}}},
        {"M width 4", {{"A", 'M', 4, 0}}},
        {"duplicate names", {{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}},
        {"record over 65535", {{"A", 'C', 65535, 0}, {"B", 'C', 10, 0}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("X.DBF");
        // The file must not exist after the refusal, so every check runs before anything is
        // written to disk.
        expectError([&] { DbfWriter w(path, c.fields); }, {"X.DBF"});
        EXPECT_FALSE(fs::exists(path));
    }
    // The limits themselves are fine.
    DbfWriter ok(dir.file("OK.DBF"), {{"ABCDEFGHI_", 'C', 65000, 0},
                                      {"N1", 'N', 20, 18},
                                      {"N2", 'N', 1, 0},
                                      {"F1", 'F', 20, 5},
                                      {"x9", 'L', 1, 0}});
    // N1 of width 20 with 18 decimals keeps 20 - 18 - 1 = 1 digit before the point, while N of 5
    // with 4 decimals leaves 0 and was refused; the record length is 65043, below 65535.
    EXPECT_EQ(ok.recordLength(), 1 + 65000 + 20 + 1 + 20 + 1);
    // The name given as x9 is stored upper-cased, and ABCDEFGHI_ shows that ten characters and an
    // underscore are accepted.
    EXPECT_EQ(ok.fields()[4].name, "X9");
}

// ---------------------------------------------------------------------------------------------

TEST(DbfResolvePath, FindsTheFileWhateverTheCaseOfItsLetters) {
    TempDir dir;
    // Empty files are enough: only the names on disk matter to resolvePath.
    for (const char* name : {"Labor.DBF", "c.arq", "EXATO.DBF", "ação.dbf"}) writeFile(dir.file(name), {});
    const std::string d = xbase::platform::utf8FromPath(dir.path());
    struct Case {
        std::string folder, name, expected;
    };
    // A name with no match, in an existing folder or in a missing one, comes back joined to the
    // folder as asked, and a trailing slash on the folder is not doubled. LABOR.DB does not match
    // Labor.DBF by prefix.
    const Case cases[] = {
        {d, "LABOR.DBF", d + "/Labor.DBF"},
        {d + "/", "labor.dbf", d + "/Labor.DBF"},
        {d, "C.ARQ", d + "/c.arq"},
        {d, "EXATO.DBF", d + "/EXATO.DBF"},
        {d, "c.arq", d + "/c.arq"},
        // Only ASCII letters fold: "Ç" and "ç" are different bytes.
        {d, "AÇÃO.DBF", d + "/AÇÃO.DBF"},
        {d, "AçãO.DBF", d + "/ação.dbf"},
        {d, "FALTA.DBF", d + "/FALTA.DBF"},
        {d, "LABOR.DB", d + "/LABOR.DB"},
        {d + "/nada", "LABOR.DBF", d + "/nada/LABOR.DBF"},
    };
    for (const Case& c : cases) {
        const std::string got = resolvePath(c.folder, c.name);
#ifdef _WIN32
        // The file systems ignore case, letters with accents too: the name as asked opens the file.
        xbase::platform::FileStatus found, expected;
        // Here identity is compared through the inode, since either spelling opens the same file.
        // When the expected file does not exist, as for FALTA.DBF, the plain string comparison
        // below still applies.
        if (xbase::platform::pathStatus(c.expected, expected)) {
            EXPECT_TRUE(xbase::platform::pathStatus(got, found) && found.inode == expected.inode) << got;
            continue;
        }
#endif
        EXPECT_EQ(got, c.expected) << c.folder << " | " << c.name;
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// A table as another program writes it: version 0x83, 0x0D alone after the descriptors,
// the year stored modulo 100, lower-case and NUL-garbage names, junk in the reserved bytes,
// offsets in bytes 12-15 that do not match ours, no 0x1A at the end.
Bytes foreignTable() {
    // File header bytes: version, then year, month and day of the last update.
    Bytes b(32, 0);
    b[0] = 0x83;
    b[1] = 24;
    b[2] = 7;
    b[3] = 9;
    // Reserved header bytes 12-31 filled with nonzero junk that a reader must ignore.
    for (int i = 12; i < 32; ++i) b[i] = uint8_t(0xA0 + i);
    struct Desc {
        const char* name;  // 11 bytes, garbage after the NUL
        char type;
        uint8_t lo, hi;
    };
    // lo and hi are descriptor bytes 16 and 17: width for C, so NOME is 44 + 256 = 300, and width
    // then decimals for N, so Valor is 8 wide with 3 decimals.
    const Desc descs[] = {
        {"cod\0XYZ\xff\xff\xff\xff", 'C', 4, 0},
        {"NOME\0\x01\x02\x03\x04\x05\x06", 'C', 0x2C, 1},  // 300 wide
        {"Valor\0\0\0\0\0\0", 'N', 8, 3},
        {"OK\0\0\0\0\0\0\0\0\0", 'L', 1, 0},
        {"DT\0\0\0\0\0\0\0\0\0", 'D', 8, 0},
        {"OBS\0\0\0\0\0\0\0\0", 'M', 10, 0},
    };
    for (const Desc& d : descs) {
        uint8_t desc[32];
        std::memcpy(desc, d.name, 11);
        desc[11] = uint8_t(d.type);
        desc[12] = 0x77;  // someone's idea of an offset
        desc[13] = 0x01;
        desc[14] = 0xEE;
        desc[15] = 0xEE;
        desc[16] = d.lo;
        desc[17] = d.hi;
        // Junk in descriptor bytes 18-31 as well.
        for (int i = 18; i < 32; ++i) desc[i] = uint8_t(0x5A ^ i);
        b.insert(b.end(), desc, desc + 32);
    }
    // Only 0x0D follows the descriptors, so the header is 32 + 6 * 32 + 1 = 225 bytes, one shorter
    // than the engine's own.
    b.push_back(0x0D);
    const uint16_t headerLen = uint16_t(b.size());
    // Deletion flag plus the six widths: 1 + 4 + 300 + 8 + 1 + 8 + 10 = 332.
    const uint16_t recLen = 1 + 4 + 300 + 8 + 1 + 8 + 10;
    b[8] = uint8_t(headerLen);
    b[9] = uint8_t(headerLen >> 8);
    b[10] = uint8_t(recLen);
    b[11] = uint8_t(recLen >> 8);
    // cod and nome are padded here, while valor, dt and obs must already be exactly as wide as
    // their fields; the size check below catches any mistake.
    auto add = [&](char flag, const std::string& cod, const std::string& nome, const char* valor, char ok,
                   const char* dt, const char* obs) {
        std::string r(1, flag);
        r += cod + std::string(4 - cod.size(), ' ');
        r += nome + std::string(300 - nome.size(), ' ');
        r += valor;
        r += ok;
        r += dt;
        r += obs;
        EXPECT_EQ(r.size(), recLen);
        b.insert(b.end(), r.begin(), r.end());
    };
    add(' ', "A1", "PRIMEIRO", "   1.500", 'T', "20240709", "         1");
    // The '*' flag marks record 2 as deleted.
    add('*', "A2", "APAGADO", "  -0.250", 'F', "19990101", "          ");
    // Blank N, '?' in the logical field and a blank date: values a reader has to take without
    // failing.
    add(' ', "A3", std::string(300, 'N'), "        ", '?', "        ", "        17");
    b[4] = 3;
    return b;
}

}  // namespace

TEST(DbfForeignFile, HandMadeTableWithLooseHeaderReadsCorrectly) {
    TempDir dir;
    const std::string path = dir.file("FORA.DBF");
    writeFile(path, foreignTable());

    DbfFile t(path);
    EXPECT_EQ(t.version(), 0x83);
    ASSERT_EQ(t.fields().size(), 6u);
    const char* names[] = {"COD", "NOME", "VALOR", "OK", "DT", "OBS"};
    const uint16_t widths[] = {4, 300, 8, 1, 8, 10};
    // Offsets follow from the widths alone, ignoring the values stored in bytes 12-15: 1, 1+4=5,
    // 5+300=305, 313, 314, 322.
    const uint32_t offsets[] = {1, 5, 305, 313, 314, 322};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(t.fields()[i].name, names[i]);
        EXPECT_EQ(t.fields()[i].width, widths[i]);
        EXPECT_EQ(t.fields()[i].offset, offsets[i]);
    }
    EXPECT_EQ(t.fields()[2].decimals, 3);
    EXPECT_EQ(t.fields()[1].decimals, 0);  // byte 17 of a C field is width, not decimals
    ASSERT_EQ(t.recordCount(), 3u);

    EXPECT_FALSE(t.isDeleted(1));
    EXPECT_TRUE(t.isDeleted(2));
    EXPECT_FALSE(t.isDeleted(3));
    EXPECT_EQ(text(t, 1, "NOME"), "PRIMEIRO");
    EXPECT_EQ(text(t, 3, "NOME"), std::string(300, 'N'));
    EXPECT_DOUBLE_EQ(number(t, 1, "VALOR"), 1.5);
    EXPECT_DOUBLE_EQ(number(t, 2, "VALOR"), -0.25);
    // A blank N field reads as 0.
    EXPECT_DOUBLE_EQ(number(t, 3, "VALOR"), 0);
    EXPECT_EQ(text(t, 2, "DT"), "19990101");
    // Only trailing blanks are trimmed; the leading blanks of OBS remain.
    EXPECT_EQ(text(t, 3, "OBS"), "        17");
}

TEST(DbfForeignFile, AppendToATableWithoutEndByte) {
    TempDir dir;
    const std::string path = dir.file("FORA.DBF");
    const Bytes original = foreignTable();
    writeFile(path, original);

    DbfFile t(path, DbfFile::Mode::ReadWrite);
    Bytes rec = t.blankRecord();
    setText(rec.data(), field(t, "COD"), "A4");
    // appendRecord returns the new record's 1-based number, one past the three already there.
    EXPECT_EQ(t.appendRecord(rec.data()), 4u);
    EXPECT_EQ(t.recordCount(), 4u);
    EXPECT_EQ(text(t, 4, "COD"), "A4");
    EXPECT_EQ(text(t, 1, "NOME"), "PRIMEIRO");

    const Bytes b = readFile(path);
    // The file grows by one record plus the 0x1A end byte the original lacked: 1221 + 332 + 1 =
    // 1554.
    ASSERT_EQ(b.size(), original.size() + t.recordLength() + 1);
    EXPECT_EQ(b.back(), 0x1A);
    EXPECT_EQ(le32(b, 4), 4u);
    EXPECT_EQ(b[0], 0x83);
    // The descriptors, garbage and all, are left alone.
    EXPECT_TRUE(std::equal(original.begin() + 12, original.begin() + le16(original, 8), b.begin() + 12));
}

// ---------------------------------------------------------------------------------------------

TEST(DbfDamaged, BrokenHeadersAreReportedWithTheFileName) {
    TempDir dir;
    const std::string good = dir.file("BOA.DBF");
    writeSample(good);
    const Bytes base = readFile(good);
    const size_t n = kLayout.size();
    // Offset of the 0x0D terminator in the sample: 32 + 6 * 32 = 224.
    const size_t term = 32 + 32 * n;

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    // In these cases a record length one short (330) or 256 long (587) no longer matches the field
    // widths, 0x0D placed at byte 32 ends the descriptors before any field, a header length of 224
    // leaves the terminator outside the header, and byte 64 is the first byte of the second
    // field's name. For an unknown version the message shows the version byte in hex.
    const Case cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }, "Tabela danificada"},
        {"shorter than a header", [](Bytes& b) { b.resize(31); }, "Tabela danificada"},
        {"header only, no descriptors", [](Bytes& b) { b.resize(32); }, "Tabela danificada"},
        {"cut inside the descriptors", [](Bytes& b) { b.resize(100); }, "Tabela danificada"},
        {"Visual FoxPro version", [](Bytes& b) { b[0] = 0x30; }, "0x30"},
        {"FoxPro memo version", [](Bytes& b) { b[0] = 0xF5; }, "0xF5"},
        {"text file", [](Bytes& b) { b.assign(200, 'a'); }, "0x61"},
        {"header length past the end", [](Bytes& b) { b[8] = 0xFF, b[9] = 0xFF; }, "Tabela danificada"},
        {"header length tiny", [](Bytes& b) { b[8] = 40, b[9] = 0; }, "Tabela danificada"},
        {"record length too small", [](Bytes& b) { b[10] -= 1; }, "Tabela danificada"},
        {"record length too large", [](Bytes& b) { b[11] += 1; }, "Tabela danificada"},
        {"terminator missing", [=](Bytes& b) { b[term] = 'X'; }, "Tabela danificada"},
        {"terminator first", [](Bytes& b) { b[32] = 0x0D; }, "Tabela danificada"},
        {"no room for the terminator", [=](Bytes& b) { b[8] = uint8_t(term), b[9] = uint8_t(term >> 8); },
         "Tabela danificada"},
        {"zero-width field", [](Bytes& b) { b[32 + 16] = 0; }, "Tabela danificada"},
        {"unknown field type", [](Bytes& b) { b[32 + 11] = 'Q'; }, "Tabela danificada"},
        {"nameless field", [](Bytes& b) { b[64] = 0; }, "Tabela danificada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = base;
        c.damage(b);
        const std::string path = dir.file("RUIM.DBF");
        writeFile(path, b);
        // A table opened for writing must reject damage just as a table opened for reading does.
        for (DbfFile::Mode mode : {DbfFile::Mode::ReadOnly, DbfFile::Mode::ReadWrite})
            expectError([&] { DbfFile t(path, mode); }, {"RUIM.DBF", c.message});
    }

    // A missing file and a folder given as a table are also Errors that name the path.
    expectError([&] { DbfFile t(dir.file("NAO_HA.DBF")); }, {"Arquivo não encontrado", "NAO_HA.DBF"});
    expectError([&] { DbfFile t(dir.path().string()); }, {dir.path().string()});
}

TEST(DbfDamaged, SizeMustAgreeWithTheHeaderBeyondTheEndByte) {
    TempDir dir;
    const std::string path = dir.file("CORTADA.DBF");
    writeSample(path);
    const Bytes full = readFile(path);
    // 226 and 331 for the sample.
    const size_t headerLen = le16(full, 8), recLen = le16(full, 10);

    // A writer also accepts several records beyond the count: appends of other writers whose
    // header updates it will wait for under the lock.
    struct Case {
        const char* what;
        size_t size;
        uint32_t headerCount;
        bool opensForReading, opensForWriting;
    };
    // As the table shows, a reader accepts the file with or without its end byte and one whole
    // record beyond the count, while a writer accepts several whole records beyond it. Any cut
    // record, or any record missing below the count, is refused in both modes.
    const Case cases[] = {
        {"with the 0x1A", full.size(), 4, true, true},
        {"without it", full.size() - 1, 4, true, true},
        {"one record appended, header not yet counting it", full.size(), 3, true, true},
        {"cut inside record 4", headerLen + 3 * recLen + 100, 4, false, false},
        {"cut after record 3", headerLen + 3 * recLen, 4, false, false},
        {"header only", headerLen, 4, false, false},
        {"a stray byte after the header", headerLen + 1, 4, false, false},
        {"header claims far fewer", full.size(), 1, false, true},
        {"header claims none", full.size(), 0, false, true},
        {"half a record beyond the count", full.size() - recLen / 2, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is cut to the case's size before the count is patched.
        Bytes b(full.begin(), full.begin() + long(c.size));
        // Only the low byte of the count is set; the counts used are below 256 and the other three
        // bytes are already zero.
        b[4] = uint8_t(c.headerCount);
        writeFile(path, b);
        for (DbfFile::Mode mode : {DbfFile::Mode::ReadOnly, DbfFile::Mode::ReadWrite}) {
            if (!(mode == DbfFile::Mode::ReadOnly ? c.opensForReading : c.opensForWriting)) {
                expectError([&] { DbfFile t(path, mode); }, {"Tabela danificada", "CORTADA.DBF", "registros"});
                continue;
            }
            DbfFile t(path, mode);
            // The count comes from the header, not from the records present, so any extra record
            // stays invisible.
            ASSERT_EQ(t.recordCount(), c.headerCount);
            for (uint32_t r = 1; r <= t.recordCount(); ++r) EXPECT_EQ(text(t, r, "CODIGO"), kRows[r - 1].codigo);
        }
    }
}

TEST(DbfDamaged, RecordNumbersOutsideTheTableAreErrorsNamingTheFile) {
    TempDir dir;
    const std::string path = dir.file("QUATRO.DBF");
    writeSample(path);
    DbfFile t(path);
    // 0, one past the last record, and values far out of range all throw with the record number in
    // the message.
    for (uint32_t recno : {0u, 5u, 1000000u, UINT32_MAX}) {
        SCOPED_TRACE(recno);
        expectError([&] { t.record(recno); }, {"QUATRO.DBF", "Registro " + std::to_string(recno)});
        expectError([&] { t.isDeleted(recno); }, {"QUATRO.DBF"});
    }
}

TEST(DbfDamaged, OnlyARegularFileOpensAndNothingBlocks) {
    TempDir dir;
#ifdef _WIN32
    // No FIFOs; a device's name opens anywhere.
    const std::vector<std::string> paths = {"NUL"};
#else
    const std::string fifo = dir.file("FILA.DBF");
    // Opening a FIFO with a blocking read and no writer would hang, so a prompt Error here shows
    // it is refused before that.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = dir.file("DISPOSITIVO.DBF");
    // A symlink to a device is refused as well, even though the name ends in .DBF.
    fs::create_symlink("/dev/zero", device);
    const std::vector<std::string> paths = {fifo, device};
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        for (DbfFile::Mode mode : {DbfFile::Mode::ReadOnly, DbfFile::Mode::ReadWrite})
            expectError([&] { DbfFile t(path, mode); }, {"Não é um arquivo de tabela", path});
    }
}

// Another program copies a new file over the open one: the old pages vanish under our mapping.
// With every guard taken, a table is not mapped unguarded: opening it is an error naming it,
// and works again once a guard is free.
TEST(DbfReplaced, NoFileIsMappedWithoutAGuard) {
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    {
        xbase::DbfWriter w(path, {{"NOME", 'C', 10, 0}});
        w.addRecord(w.blankRecord().data());
    }
    // Guards are taken over this buffer until protects() turns false, so none is left for the
    // table's mapping.
    static char range[4096];
    std::vector<xbase::MappingGuard> taken;
    for (;;) {
        xbase::MappingGuard g(range, sizeof range);
        if (!g.protects()) break;
        taken.push_back(std::move(g));
    }
    // At least one guard must have been taken, or freeing one below would prove nothing.
    ASSERT_FALSE(taken.empty());
    try {
        xbase::DbfFile f(path);
        ADD_FAILURE() << "opened unguarded";
    } catch (const xbase::Error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // Giving back a single guard is enough for the next open to succeed.
    taken.pop_back();
    EXPECT_EQ(xbase::DbfFile(path).recordCount(), 1u);
}

TEST(DbfReplaced, AReplacedTableIsNoticedAndAVanishedPageReadsAsZerosInsteadOfCrashing) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses to cut short, rewrite or rename over a mapped file; the replace "
                    "and the read fault are tested in test_plataforma";
#endif
    TempDir dir;
    const std::string path = dir.file("TROCADA.DBF");
    std::vector<Row> many;
    // 400 records make a file of 226 + 400 * 331 + 1 = 132627 bytes, against 558 for the
    // one-record replacement, so record 400 lies many pages beyond the new end.
    for (int i = 0; i < 400; ++i) many.push_back(kRows[size_t(i) % kRows.size()]);
    writeSample(path, many);
    const Bytes original = readFile(path);
    const std::string other = dir.file("OUTRA.DBF");
    writeSample(other, {kRows[0]});

    struct Case {
        const char* what;
        std::function<void()> replace;
        bool pagesVanish;
    };
    // Only the in-place rewrite shrinks the mapped file itself; a rename leaves the old file's
    // pages in place, and the same-size rewrite changes no length. changedOnDisk must still notice
    // all three, even when the size stays the same and the time is moved back.
    const Case cases[] = {
        {"truncated and rewritten in place, as cp does", [&] { writeFile(path, readFile(other)); }, true},
        {"renamed over", [&] { fs::rename(other, path); }, false},
        {"rewritten with the same size, keeping its source's older time", [&] {
             Bytes b = original;
             // Flips one bit in the last byte of record 400, the byte just before the 0x1A.
             b[b.size() - 2] ^= 1;
             writeFile(path, b);
             fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the full table, and the rename case uses up OUTRA.DBF, so it is
        // written again.
        writeFile(path, original);
        if (!fs::exists(other)) writeSample(other, {kRows[0]});
        DbfFile t(path);
        ASSERT_EQ(t.recordCount(), 400u);
        EXPECT_FALSE(t.changedOnDisk());
        c.replace();
        // A later page than any the new file has: a read there would raise SIGBUS, and a browsing
        // read finds nothing to copy.
        for (const uint8_t* last : {t.record(400), t.browseRecord(400)}) {
            uint8_t sum = 0;
            // The OR of all bytes is 0 only when every byte is 0.
            for (size_t i = 0; i < t.recordLength(); ++i) sum |= last[i];
            if (c.pagesVanish) {
                EXPECT_EQ(sum, 0);
            }
        }
        EXPECT_TRUE(t.changedOnDisk());
    }
}

TEST(DbfDamaged, MutatedHeadersNeverReadPastTheFile) {
    TempDir dir;
    const std::string path = dir.file("MUTANTE.DBF");
    writeSample(path, {kRows[0], kRows[1]});
    const Bytes base = readFile(path);
    const size_t headerEnd = le16(base, 8);

    // Every header byte set to a handful of awkward values: each variant either opens with all
    // its records inside the file or fails with an Error.
    int opened = 0, refused = 0;
    // Each header byte, 226 of them, takes up to seven values, and values equal to the current
    // byte are skipped.
    for (size_t at = 0; at < headerEnd; ++at) {
        for (uint8_t v : {0x00, 0x01, 0x0D, 0x20, 0x7F, 0x80, 0xFF}) {
            Bytes b = base;
            if (b[at] == v) continue;
            b[at] = v;
            writeFile(path, b);
            try {
                DbfFile t(path);
                ++opened;
                // The end is computed from the mutated header length and the count and record
                // length the engine accepted; it must fit inside the file.
                const uint64_t end = uint64_t(le16(b, 8)) + uint64_t(t.recordCount()) * t.recordLength();
                ASSERT_LE(end, b.size()) << "byte " << at << " = " << int(v);
                uint32_t sum = 0;
                for (uint32_t r = 1; r <= t.recordCount(); ++r)
                    for (uint16_t i = 0; i < t.recordLength(); ++i) sum += t.record(r)[i];
                // The volatile store keeps the summing loop from being optimised away.
                volatile uint32_t sink = sum;
                (void)sink;
            } catch (const Error& e) {
                ++refused;
                EXPECT_NE(std::string(e.what()).find("MUTANTE.DBF"), std::string::npos) << e.what();
            }
        }
    }
    // Both outcomes must occur, so the mutations hit bytes the engine tolerates as well as bytes
    // it checks.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

// ---------------------------------------------------------------------------------------------

TEST(DbfWrites, RewriteMarksDeletedAndRefreshesTheHeader) {
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    writeSample(path);
    // An old date and a header count that is not this process's business to trust blindly.
    Bytes b = readFile(path);
    // Update date set to 2 January of year 90, so the stamp written by the rewrite can be seen.
    b[1] = 90, b[2] = 1, b[3] = 2;
    writeFile(path, b);

    DbfFile reader(path);
    DbfFile writer(path, DbfFile::Mode::ReadWrite);
    // The copy is taken from the writer's view before any change, flag byte included.
    Bytes rec(writer.record(3), writer.record(3) + writer.recordLength());
    rec[0] = '*';
    setText(rec.data(), field(writer, "DESCRICAO"), "REMOVIDO");
    writer.rewriteRecord(3, rec.data());

    EXPECT_TRUE(writer.isDeleted(3));
    EXPECT_EQ(text(writer, 3, "DESCRICAO"), "REMOVIDO");
    // The reader sees the rewrite only after refresh().
    reader.refresh();
    EXPECT_TRUE(reader.isDeleted(3));
    EXPECT_EQ(text(reader, 3, "DESCRICAO"), "REMOVIDO");
    EXPECT_FALSE(reader.isDeleted(2));
    EXPECT_EQ(text(reader, 2, "DESCRICAO"), kRows[1].descricao);
    EXPECT_EQ(reader.recordCount(), 4u);

    b = readFile(path);
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    // A rewrite stamps today's date into the header, as the writer does.
    EXPECT_EQ(b[1], today.tm_year);
    EXPECT_EQ(b[2], today.tm_mon + 1);
    EXPECT_EQ(b[3], today.tm_mday);
    // The count is rewritten but stays 4: rewriting never changes the number of records.
    EXPECT_EQ(le32(b, 4), 4u);

    // Undeleting goes through the same path.
    rec[0] = ' ';
    writer.rewriteRecord(3, rec.data());
    reader.refresh();
    EXPECT_FALSE(reader.isDeleted(3));

    // Record numbers 0 and count+1 are refused, and a table opened read-only refuses both rewrite
    // and append.
    expectError([&] { writer.rewriteRecord(0, rec.data()); }, {"T.DBF"});
    expectError([&] { writer.rewriteRecord(5, rec.data()); }, {"T.DBF"});
    expectError([&] { reader.rewriteRecord(1, rec.data()); }, {"T.DBF"});
    expectError([&] { reader.appendRecord(rec.data()); }, {"T.DBF"});
}

TEST(DbfWrites, AppendIsSeenByTheWriterAtOnceAndByReadersAfterRefresh) {
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    writeSample(path, {});

    DbfFile reader(path);
    DbfFile writer(path, DbfFile::Mode::ReadWrite);
    DbfFile other(path, DbfFile::Mode::ReadWrite);
    EXPECT_EQ(writer.recordCount(), 0u);

    Bytes rec = writer.blankRecord();
    for (const Row& r : kRows) {
        fillRow(rec.data(), writer.fields(), r);
        // Alternating writers: each must find the end the other left.
        DbfFile& w = (&r - kRows.data()) % 2 ? other : writer;
        // The number returned is always the previous total plus one, whichever handle appended
        // last, so each append takes the end from the file anew.
        EXPECT_EQ(w.appendRecord(rec.data()), uint32_t(&r - kRows.data()) + 1);
        EXPECT_EQ(text(w, w.recordCount(), "CODIGO"), r.codigo);
    }
    // A reader that has not refreshed still sees 0 records.
    EXPECT_EQ(reader.recordCount(), 0u);
    reader.refresh();
    ASSERT_EQ(reader.recordCount(), kRows.size());
    for (uint32_t i = 1; i <= kRows.size(); ++i) EXPECT_EQ(text(reader, i, "DESCRICAO"), kRows[i - 1].descricao);

    const Bytes b = readFile(path);
    EXPECT_EQ(b.size(), le16(b, 8) + kRows.size() * reader.recordLength() + 1);
    EXPECT_EQ(b.back(), 0x1A);
    EXPECT_EQ(le32(b, 4), kRows.size());
}

TEST(DbfWrites, RefreshRefusesATableRecreatedWithAnotherLayout) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses to recreate a mapped file in place";
#endif
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    writeSample(path);
    DbfFile reader(path);
    // Recreated in place (same inode, as O_TRUNC does) with other fields.
    {
        // The new layout has one C field of 10 in place of six fields, so the reader's field list
        // no longer fits the file.
        DbfWriter w(path, {{"OUTRO", 'C', 10, 0}});
    }
    expectError([&] { reader.refresh(); }, {"T.DBF"});
}

TEST(DbfWrites, ConcurrentAppendsFromManyProcessesLoseNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "fork() is POSIX; test_plataforma locks against another process on Windows";
#else
    TempDir dir;
    const std::string path = dir.file("CONC.DBF");
    {
        // A 500-wide text field makes each record 1 + 3 + 6 + 500 = 510 bytes, so appends are
        // large enough to overlap if they were not serialised.
        DbfWriter w(path, {{"FILHO", 'N', 3, 0}, {"SEQ", 'N', 6, 0}, {"TEXTO", 'C', 500, 0}});
    }
    DbfFile reader(path);
    constexpr int kChildren = 4, kEach = 150;

    std::vector<pid_t> pids;
    for (int c = 0; c < kChildren; ++c) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child appends its 150 records and leaves through _exit, skipping the parent's test
        // teardown and atexit handlers; any exception turns into exit status 1.
        if (pid == 0) {
            int status = 0;
            try {
                DbfFile t(path, DbfFile::Mode::ReadWrite);
                Bytes rec = t.blankRecord();
                for (int k = 0; k < kEach; ++k) {
                    setNumber(rec.data(), t.fields()[0], c);
                    setNumber(rec.data(), t.fields()[1], k);
                    // The letter depends on both child and sequence number, so a record torn
                    // between two writers shows up when the text is checked.
                    setText(rec.data(), t.fields()[2], std::string(500, char('a' + (c * 7 + k) % 26)));
                    t.appendRecord(rec.data());
                }
            } catch (...) {
                status = 1;
            }
            _exit(status);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    reader.refresh();
    // 4 children of 150 each: 600 records, none lost.
    ASSERT_EQ(reader.recordCount(), uint32_t(kChildren * kEach));
    std::vector<int> next(kChildren, 0);
    for (uint32_t r = 1; r <= reader.recordCount(); ++r) {
        const int c = int(number(reader, r, "FILHO"));
        const int k = int(number(reader, r, "SEQ"));
        ASSERT_TRUE(c >= 0 && c < kChildren) << r;
        EXPECT_EQ(k, next[c]++) << "record " << r;  // each child's records in its own order
        EXPECT_EQ(text(reader, r, "TEXTO"), std::string(500, char('a' + (c * 7 + k) % 26))) << r;
        EXPECT_FALSE(reader.isDeleted(r));
    }
    for (int c = 0; c < kChildren; ++c) EXPECT_EQ(next[c], kEach);

    const Bytes b = readFile(path);
    // The file must end exactly after 600 records and one end byte.
    EXPECT_EQ(b.size(), le16(b, 8) + size_t(kChildren * kEach) * reader.recordLength() + 1);
    EXPECT_EQ(b.back(), 0x1A);
    EXPECT_EQ(le32(b, 4), uint32_t(kChildren * kEach));
#endif
}

// Another program appending as the format's writers do: the lock byte held, the record written
// in two pieces. A table opened for writing meanwhile waits for the append to end instead of
// reading the half-written record as damage.
TEST(DbfWrites, OpeningForWritingWaitsForAnAppendHalfWritten) {
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    writeSample(path, {});
    const Bytes vazio = readFile(path);
    // inicio is the header length, where the first record goes, and tamanho is the record length.
    const uint16_t inicio = le16(vazio, 8), tamanho = le16(vazio, 10);

    const int fd = xbase::platform::openFile(path, xbase::platform::OpenMode::ReadWrite);
    ASSERT_GE(fd, 0);
    constexpr uint64_t kTrava = 1000000000;  // the byte every writer of a table locks
    // Holding the lock byte is what makes the open below wait.
    ASSERT_TRUE(xbase::platform::tryLockByte(fd, kTrava));
    Bytes registro(tamanho, ' ');
    registro.push_back(0x1A);
    // Only half the record is written, so the file holds half a record beyond a count of 0, a
    // state the open would refuse as damage if it did not wait.
    ASSERT_EQ(xbase::platform::writeAt(fd, registro.data(), tamanho / 2, inicio), tamanho / 2);

    std::string erro;
    uint32_t registros = 0;
    std::thread abertura([&] {
        try {
            registros = DbfFile(path, DbfFile::Mode::ReadWrite).recordCount();
        } catch (const std::exception& e) {
            erro = e.what();
        }
    });
    // The pause gives the thread time to reach the lock before the append completes; without it
    // the open could simply run after the unlock and prove nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(xbase::platform::writeAt(fd, registro.data() + tamanho / 2, registro.size() - tamanho / 2,
                                       inicio + tamanho / 2),
              (long long)(registro.size() - tamanho / 2));
    const uint8_t um[4] = {1, 0, 0, 0};
    // The count is set to 1 while the lock is still held, just before the unlock lets the waiting
    // open proceed.
    ASSERT_EQ(xbase::platform::writeAt(fd, um, 4, 4), 4);
    xbase::platform::unlockByte(fd, kTrava);
    abertura.join();
    xbase::platform::closeFile(fd);
    EXPECT_EQ(erro, "");
    // The waiting open saw the completed append: no error and one record.
    EXPECT_EQ(registros, 1u);
}

// ---------------------------------------------------------------------------------------------
// Other readers must see what we wrote.

namespace {

// status stays -1 when the command did not run or did not exit normally.
struct Output {
    int status = -1;
    std::string text;
};

// The other readers are Linux programs: on Windows none runs, and their tests skip.
Output run(const std::string& command) {
    Output out;
#ifdef _WIN32
    (void)command;
#else
    // The command runs through the shell, its standard output read to the end before pclose
    // reports the exit status.
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.text.append(buf, n);
    int st = pclose(p);
    out.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
#endif
    return out;
}

// The sample with record 2 deleted, in the one-line-per-record form both scripts print.
std::string interopSample(const TempDir& dir) {
    // The DbfFile below goes out of scope on return, so the table is closed before an outside
    // reader opens it.
    const std::string path = dir.file("INTEROP.DBF");
    writeSample(path);
    DbfFile t(path, DbfFile::Mode::ReadWrite);
    Bytes rec(t.record(2), t.record(2) + t.recordLength());
    rec[0] = '*';
    t.rewriteRecord(2, rec.data());
    return path;
}

// Record 2 is missing because it is deleted; logical values print as 1 or 0, and the blank date of
// row 3 prints as empty.
const char* const kExpected =
    "000001|DIPIRONA 500MG CX 10 COMP|12.50|140|1|20240315\n"
    "000003||0.00|0|1|\n"
    "000004|ÁGUA BORICADA|99999.99|99999|0|20000229\n";

}  // namespace

TEST(DbfInterop, PythonDbfreadReadsOurTable) {
    // The system interpreter, where the Debian package lives.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // The test is skipped when the module does not import.
    if (run(python + " -c 'import dbfread' 2>/dev/null").status != 0) GTEST_SKIP() << "dbfread not installed";
    TempDir dir;
    const std::string path = interopSample(dir);
    const std::string script = dir.file("ler.py");
    // Besides printing the records, the script asserts the field names, the 300 width stored
    // across two descriptor bytes, and that only record 000002 is deleted.
    std::ofstream(script) << R"(import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='utf-8', char_decode_errors='strict')
assert [f.name for f in t.fields] == ['CODIGO', 'DESCRICAO', 'PRECO', 'SALDO', 'ATIVO', 'VALIDADE'], t.fields
assert t.fields[1].length == 300, t.fields[1]
assert [r['CODIGO'] for r in t.deleted] == ['000002']
for r in t:
    d = r['VALIDADE']
    print('%s|%s|%.2f|%d|%d|%s' % (r['CODIGO'], r['DESCRICAO'], r['PRECO'], r['SALDO'], r['ATIVO'],
                                  d.strftime('%Y%m%d') if d else ''))
)";
    // UTF-8 output is forced so that ÁGUA BORICADA prints as the same bytes as in kExpected.
    Output out = run("PYTHONIOENCODING=utf-8 " + python + " " + script + " " + path + " 2>&1");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_EQ(out.text, kExpected);
}

TEST(DbfInterop, PerlXBaseReadsOurTable) {
    // The test is skipped when the module does not load.
    if (run("perl -MXBase -e 1 2>/dev/null").status != 0) GTEST_SKIP() << "Perl XBase not installed";
    TempDir dir;
    const std::string path = interopSample(dir);
    const std::string script = dir.file("ler.pl");
    // last_record is a 0-based index, so four records give 3. get_record returns the deletion flag
    // first, and undefined values print as empty.
    std::ofstream(script) << R"(use strict; use XBase;
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
die 'fields' unless join(',', $t->field_names) eq 'CODIGO,DESCRICAO,PRECO,SALDO,ATIVO,VALIDADE';
die 'width' unless (($t->field_lengths)[1]) == 300;
die 'count' unless $t->last_record == 3;
for my $i (0 .. $t->last_record) {
    my ($del, @v) = $t->get_record($i) or die $t->errstr;
    next if $del;
    printf "%s|%s|%.2f|%d|%d|%s\n", map { defined $_ ? $_ : '' } @v;
}
)";
    Output out = run("perl " + script + " " + path + " 2>&1");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_EQ(out.text, kExpected);
}

namespace {

// How much of a process is in memory is read from Linux's /proc; elsewhere it is not checked.
#ifdef _WIN32
constexpr bool kResidencyKnown = false;
#else
constexpr bool kResidencyKnown = true;
#endif

// The resident kilobytes of the mapping that holds `address`, as the kernel counts them.
long residentKbOfMapping(const void* address) {
    // Mapping lines start with a hex range and hold their first colon (in the device field) after
    // the first space; field lines such as "Rss:   12 kB" hold the colon first. The first Rss line
    // after the matching range gives its size in kilobytes, and -1 means no mapping or no Rss line
    // was found.
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            return std::stol(line.substr(4));
        }
    }
    return -1;
}

// The process's resident kilobytes.
long residentKbOfProcess() {
    std::ifstream status("/proc/self/status");
    // VmRSS is given in kilobytes; -1 means the line was not found.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

// Browsing every record of a 40 MB table, scattered as a list in another order shows them, reads
// each right, maps none of the table's pages and keeps the process within the copies' budget; a
// scan maps the table. A browsed record keeps its bytes while fewer than the copies' capacity of
// other records have been browsed since.
TEST(DbfBrowsing, RecordsShownAreCopiedWithinABudgetAndReadRight) {
    TempDir dir;
    const std::string path = dir.file("GRANDE.DBF");
    constexpr uint32_t kRecords = 10000;
    {
        // Records of 1 + 8 + 4000 = 4009 bytes, 10000 of them: about 40 MB.
        DbfWriter w(path, {{"N", 'N', 8, 0}, {"TEXTO", 'C', 4000, 0}});
        Bytes record = w.blankRecord();
        for (uint32_t r = 1; r <= kRecords; ++r) {
            // Writes the record number right-aligned into N, whose 8 bytes start at offset 1.
            std::snprintf(reinterpret_cast<char*>(record.data()) + 1, 9, "%8u", r);
            w.addRecord(record.data());
        }
        w.finish();
    }
    // Maps i to a record in 1..kRecords away from i's neighbours: 0 gives 1, 1 gives 7920, 2 gives
    // 15838 % 10000 + 1 = 5839.
    auto scattered = [](uint32_t i) { return uint32_t((uint64_t(i) * 7919) % kRecords) + 1; };
    const long processBefore = residentKbOfProcess();
    {
        DbfFile file(path);
        const FieldDef& n = file.fields()[0];
        for (uint32_t i = 0; i < kRecords; ++i)
            ASSERT_EQ(numberValue(file.browseRecord(scattered(i)), n), scattered(i));
        // Opening the table maps its first pages to read the header; the copies' own bookkeeping
        // (and the address sanitizer's) comes on top of the budget.
        if (kResidencyKnown) {
            // Only the pages touched while reading the header may be resident in the table's
            // mapping, whatever the number of records browsed.
            EXPECT_LE(residentKbOfMapping(file.record(1)), 2 * 1024);
            // The growth of the whole process may be at most twice the browsing budget, to allow
            // for the bookkeeping the comment above mentions.
            EXPECT_LE(residentKbOfProcess() - processBefore, 2 * long(DbfFile::kBrowseBudget / 1024));
        }

        const uint8_t* first = file.browseRecord(1);
        // kMinimumCapacity - 1 other records are browsed, fewer than the capacity, so record 1
        // must keep both its copy and its address.
        for (uint32_t r = 2; r <= RecordCopies::kMinimumCapacity; ++r) file.browseRecord(r);
        EXPECT_EQ(file.browseRecord(1), first);
        EXPECT_EQ(numberValue(first, n), 1);
    }
    DbfFile scanned(path);
    const FieldDef& n = scanned.fields()[0];
    // record() reads through the mapping, so a full scan brings the pages of the table into
    // memory.
    for (uint32_t i = 0; i < kRecords; ++i) ASSERT_EQ(numberValue(scanned.record(scattered(i)), n), scattered(i));
    if (kResidencyKnown) {
        // At least 30 MB of the roughly 40 MB table is resident after the scan, the opposite of
        // browsing.
        EXPECT_GE(residentKbOfMapping(scanned.record(1)), 30 * 1024);
    }
}
