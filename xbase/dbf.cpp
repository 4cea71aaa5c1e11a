#include "xbase/dbf.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "xbase/byte_order.h"
#include "xbase/dbf_format.h"
#include "xbase/error.h"
#include "xbase/file_io.h"
#include "xbase/file_mapping.h"
#include "xbase/platform/files.h"
#include "xbase/record_copies.h"

namespace xbase {

namespace {

// Clipper's header/append lock byte; a lock may lie past the end of the file.
constexpr uint64_t kLockOffset = 1000000000;
// A writer never holds the lock for more than a few writes, so this only expires when another
// program keeps the table locked (a Clipper FLOCK, say).
constexpr auto kLockPatience = std::chrono::seconds(20);
constexpr size_t kStreamBytes = size_t(512) << 10;

std::string hexByte(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

[[noreturn]] void damaged(const std::string& path, const std::string& what) {
    throw Error("Tabela danificada: " + path + " (" + what + ")");
}

// What the header and descriptors say, checked against the file's size.
struct Layout {
    uint8_t version = 0;
    uint16_t headerLen = 0;
    uint16_t recordLen = 0;
    uint32_t count = 0;
    std::vector<FieldDef> fields;
};

bool sameStructure(const Layout& a, const Layout& b) {
    if (a.headerLen != b.headerLen || a.recordLen != b.recordLen || a.fields.size() != b.fields.size()) return false;
    for (size_t i = 0; i < a.fields.size(); ++i) {
        const FieldDef &x = a.fields[i], &y = b.fields[i];
        if (x.name != y.name || x.type != y.type || x.width != y.width || x.decimals != y.decimals) return false;
    }
    return true;
}

// The records a file of `size` bytes holds, which must be what its header declares: then at most
// the end-of-file byte. Whole records beyond those are appends whose header update has not landed
// yet (or was killed before it did): one for a reader, any number for a writer of the table,
// which waits for them under the lock. They are not counted.
uint32_t checkedCount(const std::string& path, uint32_t headerCount, uint64_t size, uint16_t headerLen,
                      uint16_t recordLen, bool writer) {
    const uint64_t declared = uint64_t(headerLen) + uint64_t(headerCount) * recordLen;
    const uint64_t whole = size <= headerLen ? 0 : (size - headerLen) / recordLen;
    const std::string says = "o cabeçalho declara " + std::to_string(headerCount) + " registros, o arquivo tem ";
    if (size < declared) damaged(path, "truncada: " + says + std::to_string(whole));
    const uint64_t extra = size - declared;
    const bool appending = writer ? extra % recordLen <= 1 : (extra == recordLen || extra == recordLen + 1u);
    if (extra > 1 && !appending) damaged(path, says + std::to_string(whole));
    return headerCount;
}

// `headerCount` is the header's record count as read before `size` was taken: writers grow the
// file before they count a new record, so the size then never falls short of the count.
Layout parseLayout(const std::string& path, const uint8_t* data, uint64_t size, uint32_t headerCount, bool writer) {
    if (size < dbf::kHeaderSize) damaged(path, "arquivo menor que o cabeçalho");
    Layout l;
    l.version = data[0];
    if (l.version != dbf::kVersion && l.version != dbf::kVersionWithMemo)
        throw Error("Formato de tabela não suportado: " + path + " (versão " + hexByte(l.version) + ")");
    l.headerLen = get16(data + dbf::kOffsetHeaderLength);
    l.recordLen = get16(data + dbf::kOffsetRecordLength);
    if (l.headerLen < dbf::kHeaderSize + dbf::kDescriptorSize + 1) damaged(path, "cabeçalho curto demais");
    if (l.headerLen > size) damaged(path, "cabeçalho além do fim do arquivo");

    // Descriptors run until a 0x0D; the terminator must lie inside the declared header.
    const size_t candidates = (l.headerLen - dbf::kHeaderSize) / dbf::kDescriptorSize;
    size_t terminator = 0;
    for (size_t i = 0; i <= candidates; ++i) {
        size_t at = dbf::kHeaderSize + dbf::kDescriptorSize * i;
        if (at >= l.headerLen) break;
        if (data[at] == dbf::kFieldsEnd) {
            terminator = at;
            break;
        }
        if (i == candidates) break;
        const uint8_t* d = data + at;
        FieldDef f;
        for (size_t k = 0; k < dbf::kFieldNameSize && d[k] != 0; ++k) {
            char c = char(d[k]);
            f.name += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        }
        if (f.name.empty()) damaged(path, "campo " + std::to_string(i + 1) + " sem nome");
        f.type = char(d[dbf::kOffsetFieldType]);
        if (f.type >= 'a' && f.type <= 'z') f.type = char(f.type - 32);
        switch (f.type) {
        case 'C':
            f.width = uint16_t(d[dbf::kOffsetFieldWidth] | d[dbf::kOffsetFieldDecimals] << 8);
            break;
        case 'N':
        case 'F':
            f.width = d[dbf::kOffsetFieldWidth];
            f.decimals = d[dbf::kOffsetFieldDecimals];
            break;
        case 'L':
        case 'D':
        case 'M':
            f.width = d[dbf::kOffsetFieldWidth];
            break;
        default:
            damaged(path, "campo " + f.name + " de tipo desconhecido " + hexByte(d[dbf::kOffsetFieldType]));
        }
        if (f.width == 0) damaged(path, "campo " + f.name + " de largura zero");
        l.fields.push_back(std::move(f));
    }
    if (terminator == 0) damaged(path, "fim da lista de campos não encontrado");
    if (l.fields.empty()) damaged(path, "nenhum campo");

    uint32_t offset = 1;
    for (FieldDef& f : l.fields) {
        f.offset = offset;
        offset += f.width;
    }
    if (offset != l.recordLen)
        damaged(path, "tamanho de registro " + std::to_string(l.recordLen) + " não confere com os campos (" +
                          std::to_string(offset) + ")");
    l.count = checkedCount(path, headerCount, size, l.headerLen, l.recordLen, writer);
    return l;
}

// The exclusive lock every writer of a table takes around its writes (see platform::tryLockByte):
// two objects in one process exclude each other too, and it conflicts with the locks other
// programs take on the same byte.
class WriteLock {
public:
    WriteLock(int fd, const std::string& path) : fd_(fd) {
        const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
        auto pause = std::chrono::microseconds(500);
        for (;;) {
            if (platform::tryLockByte(fd_, kLockOffset)) return;
            int err = errno;
            if (err == EINTR) continue;
            if (err != EAGAIN) systemFailure("Não foi possível bloquear a tabela", path, err);
            if (std::chrono::steady_clock::now() >= deadline)
                throw Error("Tabela bloqueada por outro processo: " + path);
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20000));
        }
    }
    ~WriteLock() { platform::unlockByte(fd_, kLockOffset); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int fd_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct DbfFile::Impl {
    std::string path;
    Mode mode = Mode::ReadOnly;
    int fd = -1;
    ReadOnlyMapping mapping;
    RecordCopies browsed{DbfFile::kBrowseBudget};
    bool browsedCutShort = false;  // a record browsed lay past the end of the file
    Records* records = nullptr;  // the owner's copy, kept in step by load()
    // The file as last loaded, to tell when another program replaced or rewrote it.
    platform::FileStatus seen;
    Layout layout;

    ~Impl() {
        mapping = ReadOnlyMapping();
        if (fd >= 0) platform::closeFile(fd);
    }

    // Maps the file as it is now and reads its header. With `expected`, the table must still
    // have that structure (another program may have recreated it under us).
    void load(const Layout* expected) {
        uint8_t header[dbf::kHeaderSize];
        if (!readAllAt(fd, header, sizeof header, 0)) damaged(path, "arquivo menor que o cabeçalho");
        platform::FileStatus st;
        if (!platform::fileStatus(fd, st)) systemFailure("Não foi possível ler", path, errno);
        const uint64_t size = st.size;
        if (size < dbf::kHeaderSize) damaged(path, "arquivo menor que o cabeçalho");

        // The mapping as loaded serves while the size holds; a new one replaces it only once the
        // header it shows is checked.
        ReadOnlyMapping fresh;
        if (mapping.data() == nullptr || mapping.size() != size) {
            if (!fresh.map(fd, size)) systemFailure("Não foi possível mapear", path, errno);
        }
        const uint8_t* m = fresh.data() != nullptr ? fresh.data() : mapping.data();
        Layout l = parseLayout(path, m, size, get32(header + dbf::kOffsetRecordCount), mode == Mode::ReadWrite);
        if (expected != nullptr && !sameStructure(l, *expected)) damaged(path, "estrutura alterada por outro programa");
        if (fresh.data() != nullptr) mapping = std::move(fresh);
        layout = std::move(l);
        browsed.reset(layout.recordLen);
        seen = st;
        *records = Records{mapping.data() + layout.headerLen, layout.count, layout.recordLen};
    }

    // load(), for a table open for writing under the write lock: another process's append half
    // written would otherwise read as damage.
    void loadSettled(const Layout* expected) {
        if (mode != Mode::ReadWrite) return load(expected);
        WriteLock lock(fd, path);
        load(expected);
    }

    void requireWritable() const {
        if (mode != Mode::ReadWrite) throw Error("Tabela aberta somente para leitura: " + path);
    }

    // Under the write lock: the header as on disk and the records really present.
    uint32_t diskCount(uint8_t* header) {
        if (!readAllAt(fd, header, dbf::kHeaderSize, 0)) damaged(path, "cabeçalho ilegível");
        platform::FileStatus st;
        if (!platform::fileStatus(fd, st)) systemFailure("Não foi possível ler", path, errno);
        if (get16(header + dbf::kOffsetHeaderLength) != layout.headerLen ||
            get16(header + dbf::kOffsetRecordLength) != layout.recordLen)
            damaged(path, "estrutura alterada por outro programa");
        return checkedCount(path, get32(header + dbf::kOffsetRecordCount), st.size, layout.headerLen,
                            layout.recordLen, true);
    }

    void writeHeader(uint8_t* header, uint32_t count) {
        dbf::stampToday(header);
        put32(header + dbf::kOffsetRecordCount, count);
        if (!writeAllAt(fd, header + dbf::kOffsetDate, dbf::kUpdateSize, dbf::kOffsetDate))
            systemFailure("Não foi possível gravar", path, errno);
    }
};

DbfFile::DbfFile(const std::string& path, Mode mode) : impl_(new Impl) {
    impl_->records = &records_;
    impl_->path = path;
    impl_->mode = mode;
    try {
        // A FIFO or a device of the table's name is opened without waiting, and refused below.
        impl_->fd = platform::openFile(path, mode == Mode::ReadWrite ? platform::OpenMode::ReadWrite
                                                                     : platform::OpenMode::Read);
        if (impl_->fd < 0) {
            if (errno == ENOENT) throw Error("Arquivo não encontrado: " + path);
            systemFailure("Não foi possível abrir", path, errno);
        }
        platform::FileStatus st;
        if (!platform::fileStatus(impl_->fd, st)) systemFailure("Não foi possível ler", path, errno);
        if (!st.regular) throw Error("Não é um arquivo de tabela: " + path);
        impl_->loadSettled(nullptr);
    } catch (...) {
        delete impl_;
        throw;
    }
}

DbfFile::~DbfFile() { delete impl_; }

const std::string& DbfFile::path() const { return impl_->path; }
DbfFile::Mode DbfFile::mode() const { return impl_->mode; }
uint8_t DbfFile::version() const { return impl_->layout.version; }
const std::vector<FieldDef>& DbfFile::fields() const { return impl_->layout.fields; }
int DbfFile::fieldIndex(std::string_view name) const { return findField(impl_->layout.fields, name); }
uint32_t DbfFile::recordCount() const { return impl_->layout.count; }
uint16_t DbfFile::recordLength() const { return impl_->layout.recordLen; }

void DbfFile::outOfRange(uint32_t recno) const {
    throw Error("Registro " + std::to_string(recno) + " fora da tabela " + impl_->path + " (" +
                std::to_string(records_.count) + " registros)");
}

const uint8_t* DbfFile::browseRecord(uint32_t recno) const {
    if (recno - 1 >= records_.count) [[unlikely]]
        outOfRange(recno);
    Impl& d = *impl_;
    if (const uint8_t* copy = d.browsed.find(recno)) return copy;
    uint8_t* copy = d.browsed.make(recno);
    // Cut short under us, the file shows what a vanished page of the mapping shows: zeros.
    if (!readAllAt(d.fd, copy, records_.length, uint64_t(d.layout.headerLen) + uint64_t(recno - 1) * records_.length)) {
        std::memset(copy, 0, records_.length);
        d.browsedCutShort = true;
    }
    return copy;
}

bool DbfFile::isDeleted(uint32_t recno) const { return record(recno)[0] == dbf::kDeletedFlag; }

std::vector<uint8_t> DbfFile::blankRecord() const { return std::vector<uint8_t>(impl_->layout.recordLen, ' '); }

void DbfFile::streamRecords(uint32_t first, uint32_t last, const RecordBlockVisitor& visit) const {
    const Impl& d = *impl_;
    if (first > last) return;
    if (first == 0) outOfRange(first);
    if (last > records_.count) outOfRange(last);
    const uint16_t length = d.layout.recordLen;
    // Large enough to cost few system calls, small enough to stay in the processor's cache while
    // the records are used.
    const uint32_t perRead = std::max<uint32_t>(1, kStreamBytes / length);
    std::vector<uint8_t> buffer(size_t(std::min(perRead, last - first + 1)) * length);
    for (uint32_t recno = first; recno <= last;) {
        const uint32_t count = std::min(perRead, last - recno + 1);
        const uint64_t at = uint64_t(d.layout.headerLen) + uint64_t(recno - 1) * length;
        if (!readAllAt(d.fd, buffer.data(), size_t(count) * length, at))
            damaged(d.path, "registros " + std::to_string(recno) + " a " + std::to_string(recno + count - 1) +
                                " ilegíveis: " + std::strerror(errno));
        visit(buffer.data(), recno, count);
        if (last - recno < count) break;
        recno += count;
    }
}

void DbfFile::rewriteRecord(uint32_t recno, const uint8_t* bytes) {
    Impl& d = *impl_;
    d.requireWritable();
    {
        WriteLock lock(d.fd, d.path);
        uint8_t header[dbf::kHeaderSize];
        uint32_t count = d.diskCount(header);
        if (recno == 0 || recno > count)
            throw Error("Registro " + std::to_string(recno) + " fora da tabela " + d.path);
        uint64_t at = uint64_t(d.layout.headerLen) + uint64_t(recno - 1) * d.layout.recordLen;
        if (!writeAllAt(d.fd, bytes, d.layout.recordLen, at)) systemFailure("Não foi possível gravar", d.path, errno);
        d.writeHeader(header, count);
        d.load(&d.layout);
    }
}

uint32_t DbfFile::appendRecord(const uint8_t* bytes) {
    Impl& d = *impl_;
    d.requireWritable();
    uint32_t recno;
    {
        WriteLock lock(d.fd, d.path);
        uint8_t header[dbf::kHeaderSize];
        // Another process may have appended since we last looked: the disk decides where.
        uint32_t count = d.diskCount(header);
        if (count == UINT32_MAX) throw Error("Tabela cheia: " + d.path);
        const uint16_t len = d.layout.recordLen;
        const uint64_t at = uint64_t(d.layout.headerLen) + uint64_t(count) * len;
        std::vector<uint8_t> out(bytes, bytes + len);
        out.push_back(dbf::kFileEnd);
        if (!writeAllAt(d.fd, out.data(), out.size(), at)) systemFailure("Não foi possível gravar", d.path, errno);
        if (!platform::resizeFile(d.fd, at + out.size())) systemFailure("Não foi possível gravar", d.path, errno);
        recno = count + 1;
        d.writeHeader(header, recno);
        d.load(&d.layout);
    }
    return recno;
}

void DbfFile::writeFirstRecord(const std::function<void(uint8_t*)>& change) {
    Impl& d = *impl_;
    d.requireWritable();
    {
        WriteLock lock(d.fd, d.path);
        uint8_t header[dbf::kHeaderSize];
        const uint32_t count = d.diskCount(header);
        const uint64_t at = uint64_t(d.layout.headerLen);
        std::vector<uint8_t> rec(d.layout.recordLen, ' ');
        if (count > 0 && !readAllAt(d.fd, rec.data(), rec.size(), at)) damaged(d.path, "registro 1 ilegível");
        change(rec.data());
        if (count == 0) rec.push_back(dbf::kFileEnd);
        if (!writeAllAt(d.fd, rec.data(), rec.size(), at)) systemFailure("Não foi possível gravar", d.path, errno);
        if (count == 0) {
            if (!platform::resizeFile(d.fd, at + rec.size()))
                systemFailure("Não foi possível gravar", d.path, errno);
            d.writeHeader(header, 1);
        } else {
            d.writeHeader(header, count);
        }
        d.load(&d.layout);
    }
}

void DbfFile::refresh() { impl_->loadSettled(&impl_->layout); }

bool DbfFile::changedOnDisk() const {
    const Impl& d = *impl_;
    if (d.mapping.lost() || d.browsedCutShort) return true;
    platform::FileStatus now;
    return !platform::pathStatus(d.path, now) || !now.sameFileUnchanged(d.seen);
}

}  // namespace xbase
