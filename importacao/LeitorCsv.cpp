/*
 * Reads separated-values records from a stream, a 64 KB block at a time: espiar looks at the next
 * byte without taking it, and ler takes it. proximo walks the bytes with one flag for quoted
 * fields and counts every LF, quoted ones included, so each record carries the line it starts on.
 */
#include "importacao/LeitorCsv.h"

#include <stdexcept>

int LeitorCsv::espiar() {
    if (pos_ == bloco_.size()) {
        // A refill happens only when the block is used up; gcount shrinks it to what was read, so
        // an empty block means the stream has ended.
        bloco_.resize(1 << 16);
        entrada_.read(bloco_.data(), std::streamsize(bloco_.size()));
        bloco_.resize(size_t(entrada_.gcount()));
        pos_ = 0;
        if (bloco_.empty()) return -1;
    }
    return static_cast<unsigned char>(bloco_[pos_]);
}

int LeitorCsv::ler() {
    int c = espiar();
    if (c >= 0) ++pos_;
    return c;
}

bool LeitorCsv::proximo(RegistroCsv& r) {
    // Empty lines between records.
    for (int c; (c = espiar()) == '\n' || c == '\r'; ler())
        if (c == '\n') ++linha_;
    if (espiar() < 0) return false;

    r.linha = linha_;
    r.aspasAbertas = false;
    r.campos.clear();
    std::string campo;
    size_t tamanho = 0;
    bool entreAspas = false;
    for (int c; (c = ler()) >= 0;) {
        // Every byte taken counts, quotes and separators included, so a quote never closed stops
        // here instead of reading the rest of the file.
        if (++tamanho > kMaiorRegistro)
            throw std::runtime_error("a linha " + std::to_string(r.linha) + " da lista passa de " +
                                     std::to_string(kMaiorRegistro / 1024) + " KB" +
                                     (entreAspas ? ": aspas sem fechamento" : "") +
                                     "; o arquivo está cortado ou não é uma lista de preços: baixe a lista de novo");
        if (entreAspas) {
            if (c == '"') {
                if (espiar() == '"') {
                    campo.push_back('"');
                    ler();
                } else {
                    entreAspas = false;
                }
            } else {
                if (c == '\n') ++linha_;
                campo.push_back(char(c));
            }
        } else if (c == '"' && campo.empty()) {
            // Only a quote at the start of a field opens quoting; a quote after other bytes falls
            // to the last branch and is kept as text.
            entreAspas = true;
        } else if (c == separador_) {
            r.campos.push_back(std::move(campo));
            campo.clear();
        } else if (c == '\n') {
            ++linha_;
            break;
        } else if (c == '\r' && espiar() == '\n') {
            // CR LF: the LF ends the record on the next turn.
        } else {
            campo.push_back(char(c));
        }
    }
    r.aspasAbertas = entreAspas;
    // The last field is always pushed, even when empty: with ';' as separator, "a;" gives two
    // fields, "a" and "".
    r.campos.push_back(std::move(campo));
    return true;
}
