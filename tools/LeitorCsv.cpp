/*
 * Each call resumes from the cursor and line counter kept from the previous call, so records come
 * out in order and line numbers stay right even when quoted fields span several lines.
 */
#include "tools/LeitorCsv.h"

bool LeitorCsv::proximo(RegistroCsv& r) {
    // Empty lines between records.
    while (pos_ < texto_.size() && (texto_[pos_] == '\n' || texto_[pos_] == '\r')) {
        if (texto_[pos_] == '\n') ++linha_;
        ++pos_;
    }
    if (pos_ >= texto_.size()) return false;

    r.linha = linha_;
    r.aspasAbertas = false;
    r.campos.clear();
    std::string campo;
    bool entreAspas = false;
    while (pos_ < texto_.size()) {
        char c = texto_[pos_++];
        if (entreAspas) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one quote character: "a""b" gives a"b.
                if (pos_ < texto_.size() && texto_[pos_] == '"') {
                    campo.push_back('"');
                    ++pos_;
                } else {
                    entreAspas = false;
                }
            } else {
                if (c == '\n') ++linha_;
                campo.push_back(c);
            }
        } else if (c == '"' && campo.empty()) {
            entreAspas = true;
        } else if (c == separador_) {
            r.campos.push_back(std::move(campo));
            campo.clear();
        } else if (c == '\n') {
            ++linha_;
            break;
        } else if (c == '\r' && pos_ < texto_.size() && texto_[pos_] == '\n') {
            // CR LF: the LF ends the record on the next turn.
        } else {
            campo.push_back(c);
        }
    }
    // A record is still returned when the text ends inside quotes; the caller decides from
    // aspasAbertas whether to use it.
    r.aspasAbertas = entreAspas;
    // The last field is always added, so "a;" gives two fields, the second empty.
    r.campos.push_back(std::move(campo));
    return true;
}
