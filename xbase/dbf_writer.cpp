/*
 * Creates a new table file in one pass. The constructor checks every declared field, lays out the
 * offsets, builds the whole header in the write buffer and only then creates the file, so an
 * invalid declaration leaves any existing file untouched. addRecord appends record bytes after the
 * header in that buffer and writes once it reaches kWriterBuffer. finish() adds the end byte,
 * writes what is left, then patches the date and the record count in place, because the count is
 * known only at the end. A failed write closes the file and marks it finished, so a later finish()
 * or the destructor does nothing more.
 */
#include "xbase/dbf_writer.h"

#include <cerrno>
#include <cstring>

#include "xbase/byte_order.h"
#include "xbase/dbf_format.h"
#include "xbase/error.h"
#include "xbase/file_io.h"
#include "xbase/platform/files.h"

namespace xbase {

namespace {

// Buffered bytes that trigger a write. The buffer reserves this plus one record, so filling it by
// whole records up to the threshold need not reallocate.
constexpr size_t kWriterBuffer = size_t(1) << 20;

}  // namespace

// State of one table being written: the buffer first holds the header, then records not yet
// written; count is the number of records added, written to the header only by finish().
struct DbfWriter::Impl {
    std::string path;
    int fd = -1;
    uint8_t version = dbf::kVersion;
    std::vector<FieldDef> fields;
    uint16_t headerLen = 0;
    uint16_t recordLen = 0;
    uint32_t count = 0;
    std::vector<uint8_t> buffer;
    bool finished = false;

    // Writes everything buffered and empties the buffer; errno is read right after the failed
    // writeAll, before anything else can change it.
    void flush() {
        if (buffer.empty()) return;
        if (!writeAll(fd, buffer.data(), buffer.size())) fail(errno);
        buffer.clear();
    }

    // Gives up the file after a failed write: finish() then has nothing left to do.
    [[noreturn]] void fail(int err) {
        // Closing before throwing keeps the descriptor from staying open once the writer is
        // abandoned; fd becomes -1 so nothing uses it again.
        platform::closeFile(fd);
        fd = -1;
        finished = true;
        systemFailure("Não foi possível gravar", path, err);
    }
};

namespace {

[[noreturn]] void badField(const std::string& path, const FieldSpec& s, const std::string& what) {
    throw Error("Campo " + (s.name.empty() ? std::string("sem nome") : s.name) + " inválido em " + path + ": " + what);
}

// Checks one declared field and returns its definition, with the name upper-cased; the offset is
// left for the constructor to set.
FieldDef checkField(const std::string& path, const FieldSpec& s) {
    if (s.name.empty() || s.name.size() > 10) badField(path, s, "o nome deve ter de 1 a 10 caracteres");
    FieldDef f;
    for (char c : s.name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) badField(path, s, "o nome só pode ter letras, dígitos e _");
        // Lower-case ASCII letters are shifted to upper case, so "code" and "CODE" become the same
        // name and the constructor refuses the second as a repeat.
        f.name += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    f.type = s.type;
    f.width = s.width;
    f.decimals = s.decimals;
    const std::string w = std::to_string(s.width);
    switch (s.type) {
    // Any width from 1 up is accepted because the width is 16 bits; the descriptor stores its high
    // byte in the decimals byte.
    case 'C':
        if (s.width < 1) badField(path, s, "largura 0");
        break;
    case 'N':
    case 'F':
        if (s.width < 1 || s.width > 20) badField(path, s, "largura " + w + " fora de 1 a 20");
        // Decimals must leave room for the point and at least one digit: with width 5, 3 decimals
        // pass (as in 9.999) and 4 fail.
        if (s.decimals > 0 && s.decimals >= s.width - 1)
            badField(path, s, std::to_string(s.decimals) + " decimais não cabem em largura " + w);
        break;
    case 'L':
        if (s.width != 1) badField(path, s, "campo lógico tem largura 1");
        break;
    case 'D':
        if (s.width != 8) badField(path, s, "campo data tem largura 8");
        break;
    case 'M':
        if (s.width != 10) badField(path, s, "campo memo tem largura 10");
        break;
    default:
        badField(path, s, std::string("tipo '") + s.type + "' desconhecido");
    }
    // Only N and F fields may declare decimals; for C the decimals byte is filled from the width
    // instead.
    if (s.type != 'N' && s.type != 'F' && s.decimals != 0) badField(path, s, "só campos numéricos têm decimais");
    return f;
}

}  // namespace

DbfWriter::DbfWriter(const std::string& path, const std::vector<FieldSpec>& declared) : impl_(new Impl) {
    Impl& d = *impl_;
    try {
        d.path = path;
        if (declared.empty()) throw Error("Tabela sem campos: " + path);
        // Offsets start at 1 because byte 0 of each record is the deletion flag.
        uint32_t offset = 1;
        for (const FieldSpec& s : declared) {
            FieldDef f = checkField(path, s);
            // Compared against the fields already accepted, so the second of two equal names is
            // the one reported.
            if (findField(d.fields, f.name) >= 0) badField(path, s, "nome repetido");
            if (f.type == 'M') d.version = dbf::kVersionWithMemo;
            f.offset = offset;
            offset += f.width;
            d.fields.push_back(std::move(f));
        }
        // Descriptors end with 0x0D 0x00, as Clipper writes them.
        const uint32_t headerLen = dbf::kHeaderSize + dbf::kDescriptorSize * uint32_t(declared.size()) + 2;
        // Both lengths are stored in 16-bit header fields, so a sum above 65535 cannot be written
        // and is refused.
        if (offset > 0xFFFF) throw Error("Registro longo demais em " + path + " (" + std::to_string(offset) + " bytes)");
        if (headerLen > 0xFFFF) throw Error("Campos demais em " + path);
        d.headerLen = uint16_t(headerLen);
        d.recordLen = uint16_t(offset);

        // The header is built directly in the write buffer, so the first flush writes it ahead of
        // the first records.
        std::vector<uint8_t>& h = d.buffer;
        h.reserve(kWriterBuffer + d.recordLen);
        // Zero-filled: the record count stays 0 until finish() patches it, and reserved and
        // padding bytes stay zero.
        h.assign(headerLen, 0);
        h[0] = d.version;
        dbf::stampToday(h.data());
        put16(&h[dbf::kOffsetHeaderLength], d.headerLen);
        put16(&h[dbf::kOffsetRecordLength], d.recordLen);
        for (size_t i = 0; i < d.fields.size(); ++i) {
            const FieldDef& f = d.fields[i];
            uint8_t* p = &h[dbf::kHeaderSize + dbf::kDescriptorSize * i];
            std::memcpy(p, f.name.data(), f.name.size());
            p[dbf::kOffsetFieldType] = uint8_t(f.type);
            p[dbf::kOffsetFieldWidth] = uint8_t(f.width);
            // A character field of width 300 gets 300 & 0xFF = 44 in the width byte and 1 in the
            // decimals byte.
            p[dbf::kOffsetFieldDecimals] = f.type == 'C' ? uint8_t(f.width >> 8) : f.decimals;
        }
        // The terminator sits at headerLen - 2; the last header byte stays zero.
        h[headerLen - 2] = dbf::kFieldsEnd;

        // The file is created or truncated only after every field check has passed.
        d.fd = platform::openFile(path, platform::OpenMode::CreateOrTruncate);
        if (d.fd < 0) systemFailure("Não foi possível criar", path, errno);
    } catch (...) {
        delete impl_;
        throw;
    }
}

DbfWriter::~DbfWriter() {
    try {
        finish();
    } catch (...) {
        // A destructor cannot report; callers who care call finish() themselves.
    }
    delete impl_;
}

const std::vector<FieldDef>& DbfWriter::fields() const { return impl_->fields; }
uint16_t DbfWriter::recordLength() const { return impl_->recordLen; }
// Every byte is a space, the deletion flag included, which marks the record as not deleted.
std::vector<uint8_t> DbfWriter::blankRecord() const { return std::vector<uint8_t>(impl_->recordLen, ' '); }

void DbfWriter::addRecord(const uint8_t* bytes) {
    Impl& d = *impl_;
    if (d.finished) throw Error("Tabela já encerrada: " + d.path);
    // The record count is a 32-bit header field, so no record past UINT32_MAX can be counted.
    if (d.count == UINT32_MAX) throw Error("Tabela cheia: " + d.path);
    d.buffer.insert(d.buffer.end(), bytes, bytes + d.recordLen);
    ++d.count;
    // Checked after each insert, so a flush writes the header and whole records only.
    if (d.buffer.size() >= kWriterBuffer) d.flush();
}

void DbfWriter::finish() {
    Impl& d = *impl_;
    if (d.finished) return;
    // The end byte follows the records, and the flush puts both on disk before the header is
    // patched.
    d.buffer.push_back(dbf::kFileEnd);
    d.flush();
    // Sized so that the header offsets apply unchanged; only bytes 1 to 7 (date and count) are
    // written, at their place in the file.
    uint8_t header[dbf::kOffsetDate + dbf::kUpdateSize] = {};
    dbf::stampToday(header);
    put32(header + dbf::kOffsetRecordCount, d.count);
    if (!writeAllAt(d.fd, header + dbf::kOffsetDate, dbf::kUpdateSize, dbf::kOffsetDate)) d.fail(errno);
    // Marked finished before closing, so a failed close is reported once and a later finish()
    // returns at once.
    d.finished = true;
    int fd = d.fd;
    // fd is cleared before closing so that nothing can close the same descriptor twice.
    d.fd = -1;
    if (!platform::closeFile(fd)) systemFailure("Não foi possível gravar", d.path, errno);
}

}  // namespace xbase
