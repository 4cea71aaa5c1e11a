/*
 * Gives back the bytes of a price list from its first byte as often as asked. A regular file is
 * simply rewound. Any other type that opens, such as a pipe or a device, including one reached
 * through a link, is read through BufferGuardado. Its get area always spans every byte kept so
 * far, so a rewind lands inside memory, and reading past the last kept byte pulls one more 64 KiB
 * block from the source.
 */
#include "importacao/EntradaLista.h"
#include "xbase/platform/folders.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

// Serves the bytes of a source that can be read once, keeping them all, so that a rewind
// serves them again from memory and reads on from the source only past what was read.
class EntradaLista::BufferGuardado : public std::streambuf {
public:
    explicit BufferGuardado(std::istream& fonte) : fonte_(fonte) {}

    const std::string& todos() {
        while (lerBloco()) {
        }
        return guardados_;
    }

protected:
    int_type underflow() override {
        // The get area always ends at the last kept byte, so a new block is read only once the
        // reader has reached it.
        if (posicao() == guardados_.size() && !lerBloco()) return traits_type::eof();
        return traits_type::to_int_type(*gptr());
    }
    pos_type seekpos(pos_type p, std::ios_base::openmode) override {
        // Only positions already read can be reached. After 70000 bytes are kept, seekpos(80000)
        // fails rather than reading ahead.
        if (p < 0 || size_t(p) > guardados_.size()) return pos_type(off_type(-1));
        expor(size_t(p));
        return p;
    }
    pos_type seekoff(off_type desvio, std::ios_base::seekdir de, std::ios_base::openmode modo) override {
        if (de == std::ios_base::beg) return seekpos(pos_type(desvio), modo);
        if (de == std::ios_base::cur) return seekpos(pos_type(off_type(posicao()) + desvio), modo);
        return pos_type(off_type(-1));  // the end is not known before it is read
    }

private:
    static constexpr size_t kBloco = 1 << 16;

    // Before the first block there is no get area yet, so the position is 0.
    size_t posicao() const { return eback() ? size_t(gptr() - eback()) : 0; }
    void expor(size_t pos) {
        char* d = guardados_.data();
        setg(d, d + pos, d + guardados_.size());
    }

    // Appends the source's next block; false at its end.
    bool lerBloco() {
        if (fim_) return false;
        // The offset is saved before the resize because growing the string can move its storage;
        // expor then points the get area at the new storage with the same offset.
        const size_t pos = posicao(), antes = guardados_.size();
        guardados_.resize(antes + kBloco);
        fonte_.read(guardados_.data() + antes, std::streamsize(kBloco));
        guardados_.resize(antes + size_t(fonte_.gcount()));
        // Only a read that brings no bytes marks the end. A short block still returns true, and
        // the next call confirms the end.
        fim_ = guardados_.size() == antes;
        expor(pos);
        if (guardados_.size() > kMaiorLidaUmaVez)
            throw std::runtime_error("a lista passa de " + std::to_string(kMaiorLidaUmaVez >> 20) +
                                     " MB sem chegar ao fim: não é uma lista de preços");
        return !fim_;
    }

    std::istream& fonte_;
    std::string guardados_;
    bool fim_ = false;
};

EntradaLista::EntradaLista(const std::string& arquivo) {
    std::error_code erro;
    const fs::path caminho = xbase::platform::pathFromUtf8(arquivo);
    // With an error code, a missing path gives not_found instead of throwing.
    const fs::file_type tipo = fs::status(caminho, erro).type();
    if (tipo == fs::file_type::not_found) throw std::runtime_error("a lista de preços " + arquivo + " não existe");
    if (tipo == fs::file_type::directory)
        throw std::runtime_error("a lista de preços " + arquivo +
                                 " é uma pasta, não um arquivo: escolha o arquivo da lista (.xlsx ou .csv)");
    arquivo_.open(caminho, std::ios::binary);
    if (!arquivo_) throw std::runtime_error("não foi possível ler a lista de preços " + arquivo);
    // Only a regular file is rewound directly; every other type is kept in memory as it is read.
    if (tipo != fs::file_type::regular) {
        memoria_ = std::make_unique<BufferGuardado>(arquivo_);
        guardada_ = std::make_unique<std::istream>(memoria_.get());
        guardada_->exceptions(std::ios::badbit);  // the buffer's refusal, not a silent end
    }
}

EntradaLista::~EntradaLista() = default;

std::istream& EntradaLista::doInicio() {
    std::istream& entrada = guardada_ ? *guardada_ : arquivo_;
    // Clearing first matters because a previous pass that read to the end left eof and fail set,
    // and a stream with failbit set ignores seekg.
    entrada.clear();
    entrada.seekg(0);
    return entrada;
}

// For a regular file memoria_ is null, hence the precondition on relegivel().
const std::string& EntradaLista::conteudo() { return memoria_->todos(); }
