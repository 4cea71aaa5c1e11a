#include "xbase/ntx_reader.h"

#include "xbase/byte_order.h"
#include "xbase/error.h"
#include "xbase/file_io.h"
#include "xbase/file_mapping.h"
#include "xbase/ntx_format.h"
#include "xbase/ntx_walker.h"
#include "xbase/platform/files.h"

#include <cerrno>
#include <cstring>

namespace xbase {

struct NtxReader::Impl {
    std::string path;
    ReadOnlyMapping mapping;
    const unsigned char* data = nullptr;  // the mapping's bytes
    size_t size = 0;
    NtxHeader header;

    [[noreturn]] void damaged(const std::string& what) const { damagedIndex(path, what); }

    std::string expressionAt(const unsigned char* page, uint32_t offset, const char* what) const {
        const auto* p = reinterpret_cast<const char*>(page + offset);
        const void* end = std::memchr(p, '\0', ntx::kExpressionSize);
        if (end == nullptr) damaged(std::string(what) + " sem terminador");
        return std::string(p, static_cast<const char*>(end));
    }

    // `page`: the file's first page, read when the file's size allows a header at all.
    void readHeader(const unsigned char* page) {
        if (size % ntx::kPageSize != 0) damaged("tamanho não é múltiplo de 1024");
        // Even an empty index has its root page after the header.
        if (size < 2 * ntx::kPageSize) damaged("arquivo curto demais");
        if (size > UINT32_MAX) damaged("arquivo grande demais");

        NtxHeader& h = header;
        h.signature = static_cast<uint16_t>(get16(page));
        if (h.signature != ntx::kSignature && h.signature != ntx::kSignatureFor && h.signature != 0x0003)
            damaged("assinatura " + std::to_string(h.signature));
        h.keySize = static_cast<uint16_t>(get16(page + ntx::kOffsetKeySize));
        if (h.keySize < 1 || h.keySize > ntx::kMaxKeySize) damaged("tamanho de chave " + std::to_string(h.keySize));
        if (get16(page + ntx::kOffsetItemSize) != h.keySize + 8u) damaged("tamanho de item");
        h.maxItems = static_cast<uint16_t>(get16(page + ntx::kOffsetMaxItems));
        if (h.maxItems < 1 || 2u + (h.maxItems + 1u) * (h.keySize + 10u) > ntx::kPageSize)
            damaged("chaves por página " + std::to_string(h.maxItems));
        h.root = get32(page + ntx::kOffsetRoot);
        if (h.root == 0 || h.root % ntx::kPageSize != 0 || h.root >= size) damaged("raiz fora do arquivo");
        h.keyDecimals = static_cast<uint16_t>(get16(page + ntx::kOffsetKeyDecimals));
        h.unique = page[ntx::kOffsetUnique] != 0;
        h.descending = page[ntx::kOffsetDescend] != 0;
        h.keyExpression = expressionAt(page, ntx::kOffsetKeyExpression, "expressão de chave");
        // The FOR text is meaningful only with the flag; older files leave garbage there.
        if (h.signature == ntx::kSignatureFor)
            h.forExpression = expressionAt(page, ntx::kOffsetForExpression, "condição FOR");
    }
};

NtxReader::NtxReader(const std::string& path) : impl_(new Impl) {
    impl_->path = path;
    try {
        // A FIFO of the index's name is opened without waiting, and refused below.
        const int fd = platform::openFile(path, platform::OpenMode::Read);
        if (fd < 0) throw Error("Não foi possível abrir o índice " + path + ": " + std::strerror(errno));
        platform::FileStatus st;
        if (!platform::fileStatus(fd, st)) {
            const int err = errno;
            platform::closeFile(fd);
            throw Error("Não foi possível abrir o índice " + path + ": " + std::strerror(err));
        }
        if (!st.regular) {
            platform::closeFile(fd);
            throw Error("Não é um arquivo de índice: " + path);
        }
        impl_->size = static_cast<size_t>(st.size);
        // The header is read, not taken from the mapping: a first touch of a mapped file maps a
        // whole piece of its cached pages, and attaching an index should cost neither that fault
        // nor those pages.
        unsigned char header[ntx::kPageSize];
        if (impl_->size >= 2 * ntx::kPageSize && impl_->size % ntx::kPageSize == 0) {
            const bool read = readAllAt(fd, header, sizeof header, 0);
            const bool mapped = read && impl_->mapping.map(fd, impl_->size);
            const int err = errno;
            platform::closeFile(fd);
            if (!read) impl_->damaged("cabeçalho ilegível");
            if (!mapped) throw Error("Não foi possível abrir o índice " + path + ": " + std::strerror(err));
            impl_->data = impl_->mapping.data();
        } else {
            platform::closeFile(fd);
        }
        impl_->readHeader(header);
    } catch (...) {
        delete impl_;
        throw;
    }
}

NtxReader::~NtxReader() { delete impl_; }

const NtxHeader& NtxReader::header() const { return impl_->header; }

const std::string& NtxReader::path() const { return impl_->path; }

bool NtxReader::lost() const { return impl_->mapping.lost(); }

void NtxReader::readAll(std::vector<uint32_t>& recnos, std::vector<const char*>& keys, uint32_t recordCount) const {
    const Impl& f = *impl_;
    recnos.clear();
    keys.clear();
    // Every page is read below; attaching an index maps it without reading any.
    f.mapping.prefault();
    // Upper bound from the file size; keeps push_back from reallocating.
    const size_t pageCount = f.size / ntx::kPageSize;
    recnos.reserve((pageCount - 1) * f.header.maxItems);
    keys.reserve((pageCount - 1) * f.header.maxItems);
    try {
        walkNtxEntries(f.data, f.size, f.header, f.path, [&](uint32_t recno, const char* key) {
            // An index of another table (a catalogue copied over this one) points past its end.
            if (recno - 1 >= recordCount)
                f.damaged("registro " + std::to_string(recno) + " fora da tabela de " + std::to_string(recordCount) +
                          " registros");
            recnos.push_back(recno);
            keys.push_back(key);
        });
    } catch (...) {
        recnos.clear();  // no half result from a damaged file
        keys.clear();
        throw;
    }
}

void encodeNumericKeyInPlace(char* text, size_t size) {
    size_t i = 0;
    while (i < size && text[i] == ' ') text[i++] = '0';
    if (i < size && text[i] == '-') {
        text[i] = '0';
        // Complementing the digits makes larger magnitudes sort lower, and ',' (0x2C) sorts
        // every negative below every '0'-led positive.
        for (size_t k = 0; k < size; ++k)
            if (text[k] >= '0' && text[k] <= '9') text[k] = static_cast<char>(0x2C - (text[k] - '0'));
    }
}

std::string encodeNumericKey(std::string strText) {
    encodeNumericKeyInPlace(strText.data(), strText.size());
    return strText;
}

}  // namespace xbase
