/*
 * Pulls an XML document token by token from a source read in 64 KB blocks, keeping in dados_ only
 * what has not been consumed, plus the names of the open elements. proximo hands out openings,
 * closings, texts and the end; lerMarcacao sends each '<' to lerAbertura or lerFechamento, and
 * decodificar checks characters and resolves references. A markup cut by the end of the buffer is
 * parsed again from its '<' after encher compacts and refills. maiorToken_ bounds every markup and
 * each piece of text, and invalido records where parsing stopped so that linha can report it.
 */
#include "importacao/LeitorXml.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

namespace {

constexpr size_t kBloco = 1 << 16;

// What each byte may be: part of a name, a blank, a character that needs no second look in a
// text, in an attribute's value, in a CDATA section.
enum : uint8_t { kNome = 1, kBranco = 2, kTextoSimples = 4, kValorSimples = 8, kLiteralSimples = 16 };
// Bytes from 0x80 count as name bytes so that UTF-8 names pass the quick scan and are checked
// afterwards. Each "simple" class leaves out what its mode must handle: '&' and '<' for
// references, CR (and tab and LF in values) for line-end handling, and ']' in texts for the "]]>"
// check.
constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool imprimivel = c >= 0x20 && c < 0x80;
        uint8_t k = 0;
        if (letra || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-' || c == '.' || c >= 0x80) k |= kNome;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') k |= kBranco;
        if (imprimivel && c != '&' && c != '<') k |= kValorSimples;
        if ((imprimivel && c != '&' && c != '<' && c != ']') || c == '\t' || c == '\n') k |= kTextoSimples;
        if (imprimivel || c == '\t' || c == '\n') k |= kLiteralSimples;
        classes[size_t(c)] = k;
    }
    return classes;
}();

bool branco(char c) { return kClasses[static_cast<unsigned char>(c)] & kBranco; }

// Digits, '-' and '.' may follow the first byte of a name but may not start it, unlike kNome.
bool comecoDeNome(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

// The code point XML allows.
bool caractereXml(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence at p (before fim) of a character XML allows; 0 when it is none.
size_t sequenciaUtf8(const unsigned char* p, const unsigned char* fim) {
    // The lead byte sets the length and the smallest value that length may encode, which refuses
    // overlong forms: C0 80 decodes to 0, below 0x80, and gives 0, while C3 A9 decodes to 0xE9 and
    // gives 2.
    const unsigned char c = p[0];
    size_t n;
    uint32_t valor, menor;
    if (c < 0x80) return caractereXml(c) ? 1 : 0;
    if ((c & 0xE0) == 0xC0) n = 2, valor = c & 0x1F, menor = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 3, valor = c & 0x0F, menor = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 4, valor = c & 0x07, menor = 0x10000;
    else return 0;
    if (size_t(fim - p) < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        valor = (valor << 6) | (p[i] & 0x3F);
    }
    return valor >= menor && caractereXml(valor) ? n : 0;
}

void acrescentarUtf8(std::string& s, uint32_t c) {
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
}

bool comeca(std::string_view texto, std::string_view prefixo) { return texto.substr(0, prefixo.size()) == prefixo; }

}  // namespace

LeitorXml::LeitorXml(Fonte fonte, size_t maiorToken) : fonte_(std::move(fonte)), maiorToken_(maiorToken) {}

// A linear search over the current tag's attributes; an absent name gives an empty view, the same
// as an empty value.
std::string_view LeitorXml::atributo(std::string_view nome) const {
    for (const Atributo& a : atributos_)
        if (a.nome == nome) return a.valor;
    return {};
}

size_t LeitorXml::linhasAte(size_t fim) const {
    size_t linhas = 0;
    if (fim == 0) return 0;
    for (const char *p = dados_.data(), *ate = dados_.data() + fim;
         (p = static_cast<const char*>(std::memchr(p, '\n', size_t(ate - p)))) != nullptr; ++p)
        ++linhas;
    return linhas;
}

// Lines dropped by earlier compactions plus the newlines before posicao_: with 10 dropped and 2
// before it, this gives 13.
size_t LeitorXml::linha() const { return 1 + linhasAnteriores_ + linhasAte(posicao_); }

// Moves the unconsumed bytes to the buffer's start, adding the newlines of the discarded part to
// linhasAnteriores_, then reads at most one block after them. It returns false once the source has
// returned 0, and from then on it does not call the source again.
bool LeitorXml::encher() {
    if (fonteSeca_) return false;
    // A token that does not fit in the bound is refused before more is read for it.
    if (fim_ - inicio_ > maiorToken_) throw Longo("token longo demais");
    linhasAnteriores_ += linhasAte(inicio_);
    if (inicio_ > 0) std::memmove(dados_.data(), dados_.data() + inicio_, fim_ - inicio_);
    fim_ -= inicio_;
    posicao_ -= std::min(posicao_, inicio_);
    inicio_ = 0;
    // The buffer only grows, to the unconsumed bytes plus one block, so a refill never writes over
    // unread data.
    if (dados_.size() < fim_ + kBloco) dados_.resize(fim_ + kBloco);
    const size_t n = fonte_(dados_.data() + fim_, kBloco);
    fim_ += n;
    fonteSeca_ = n == 0;
    return n > 0;
}

// Moving posicao_ to the faulty byte makes linha name that byte's line.
void LeitorXml::invalido(size_t onde, const char* porque) {
    posicao_ = std::min(onde, fim_);
    throw Invalido(porque);
}

// Checks and decodes dados_[inicio, fim). Texto resolves references and refuses "]]>"; Atributo
// also turns tab, LF and CR LF into spaces; Literal, used for CDATA, resolves nothing. The result
// views dados_ when the range needs no change, and otherwise destino, which is overwritten.
std::string_view LeitorXml::decodificar(size_t inicio, size_t fim, Modo modo, std::string& destino) {
    const unsigned char* const base = reinterpret_cast<const unsigned char*>(dados_.data());
    const unsigned char* p = base + inicio;
    const unsigned char* const final = base + fim;
    const bool referencias = modo != Modo::Literal, atributo = modo == Modo::Atributo;
    const uint8_t simples = modo == Modo::Texto ? kTextoSimples : atributo ? kValorSimples : kLiteralSimples;
    // "]]>" ends a CDATA section and may stand nowhere else in a text.
    auto fimDeCdata = [&](const unsigned char* q) {
        return modo == Modo::Texto && final - q >= 3 && q[0] == ']' && q[1] == ']' && q[2] == '>';
    };
    // Most texts need no change: they are checked and handed out where they lie.
    const unsigned char* q = p;
    while (q < final) {
        if (kClasses[*q] & simples) {
            ++q;
        } else if (*q >= 0x80) {
            const size_t n = sequenciaUtf8(q, final);
            if (n == 0) invalido(size_t(q - base), "caractere inválido");
            q += n;
        } else if (*q == ']' && modo == Modo::Texto) {
            if (fimDeCdata(q)) invalido(size_t(q - base), "]]> no texto");
            ++q;
        } else {
            break;  // a reference, an end of line, a blank of an attribute, or a character refused below
        }
    }
    if (q == final) return {reinterpret_cast<const char*>(p), size_t(final - p)};

    destino.assign(reinterpret_cast<const char*>(p), size_t(q - p));
    while (q < final) {
        const unsigned char c = *q;
        if (c == '\r') {
            // An end of line is one "\n", however it was written.
            destino += atributo ? ' ' : '\n';
            // CR LF and a lone CR each give one character: "a\r\nb" becomes "a\nb" in a text and
            // "a b" in an attribute.
            q += (final - q >= 2 && q[1] == '\n') ? 2 : 1;
        } else if (atributo && (c == '\n' || c == '\t')) {
            destino += ' ';
            ++q;
        } else if (referencias && c == '&') {
            // The reference runs to the next ';' within the range: "&lt;" gives '<', and "&#65;"
            // and "&#x41;" both give 'A'.
            const auto* ponto = static_cast<const unsigned char*>(std::memchr(q, ';', size_t(final - q)));
            if (!ponto) invalido(size_t(q - base), "referência sem fim");
            const std::string_view ref(reinterpret_cast<const char*>(q + 1), size_t(ponto - q - 1));
            if (ref == "lt") destino += '<';
            else if (ref == "gt") destino += '>';
            else if (ref == "amp") destino += '&';
            else if (ref == "quot") destino += '"';
            else if (ref == "apos") destino += '\'';
            else if (ref.size() >= 2 && ref[0] == '#') {
                // Only a lowercase 'x' marks hexadecimal, so "&#X41;" fails the decimal parse and
                // is refused, as are "&#x;", digits followed by other bytes, values beyond 32 bits
                // and code points XML does not allow.
                const bool hexa = ref[1] == 'x';
                const char* digitos = ref.data() + (hexa ? 2 : 1);
                const char* fimRef = ref.data() + ref.size();
                uint32_t codigo = 0;
                auto [fimNumero, erro] = std::from_chars(digitos, fimRef, codigo, hexa ? 16 : 10);
                if (erro != std::errc() || fimNumero != fimRef || digitos == fimRef || !caractereXml(codigo))
                    invalido(size_t(q - base), "referência a caractere inválida");
                acrescentarUtf8(destino, codigo);
            } else {
                invalido(size_t(q - base), "entidade desconhecida");
            }
            q = ponto + 1;
        } else if (c >= 0x20 && c < 0x80) {
            if (c == ']' && fimDeCdata(q)) invalido(size_t(q - base), "]]> no texto");
            destino += char(c);
            ++q;
        } else {
            // This branch takes bytes from 0x80 and control bytes; they pass only as a character
            // XML allows, such as tab or LF in a text.
            const size_t n = sequenciaUtf8(q, final);
            if (n == 0) invalido(size_t(q - base), "caractere inválido");
            destino.append(reinterpret_cast<const char*>(q), n);
            q += n;
        }
    }
    return destino;
}

// Chooses where to end a piece of a text that runs past the buffer, so that no piece splits
// something that must be decoded whole. It may return inicio_, which means no cut is possible yet.
size_t LeitorXml::corteSeguro() const {
    const char* const d = dados_.data();
    size_t corte = fim_;
    // Not inside a reference (the last one, which a ';' has not ended),
    const std::string_view texto(d + inicio_, fim_ - inicio_);
    const size_t e = texto.rfind('&');
    if (e != std::string_view::npos && texto.find(';', e) == std::string_view::npos) corte = inicio_ + e;
    // a character's UTF-8 bytes, an end of line written "\r\n", or a "]]>".
    while (corte > inicio_ && (static_cast<unsigned char>(d[corte - 1]) & 0xC0) == 0x80) --corte;
    if (corte > inicio_ && static_cast<unsigned char>(d[corte - 1]) >= 0xC0) --corte;
    while (corte > inicio_ && (d[corte - 1] == '\r' || d[corte - 1] == ']')) --corte;
    return corte;
}

// abertos_ holds the open names end to end and iniciosAbertos_ holds where each one starts, so
// closing cuts the string back: for <row><c> the text "rowc" with starts 0 and 3 becomes "row".
void LeitorXml::fecharElemento() {
    abertos_.resize(iniciosAbertos_.back());
    iniciosAbertos_.pop_back();
}

LeitorXml::Token LeitorXml::proximo() {
    // An empty element <a/> gives an Abertura, and the next call gives its Fechamento here, before
    // any byte is read.
    if (fimPendente_) {
        fimPendente_ = false;
        fecharElemento();
        return Token::Fechamento;
    }
    if (!marcaOlhada_) {
        // A byte order mark may open the document.
        marcaOlhada_ = true;
        // Reads until three bytes are buffered or the source ends, so a mark split by a short
        // first read is still found.
        while (fim_ - inicio_ < 3 && encher()) {
        }
        if (std::string_view(dados_.data() + inicio_, fim_ - inicio_).substr(0, 3) == "\xEF\xBB\xBF") inicio_ += 3;
    }
    for (;;) {
        posicao_ = inicio_;
        if (inicio_ == fim_ && !encher()) {
            // Running out counts as an end only after a root has opened and every open element has
            // closed; an empty document, or "<a>" alone, is refused.
            if (!raizVista_ || !iniciosAbertos_.empty()) invalido(fim_, "documento incompleto");
            return Token::FimDocumento;
        }
        if (dados_[inicio_] != '<') {
            const char* menor = static_cast<const char*>(std::memchr(dados_.data() + inicio_, '<', fim_ - inicio_));
            size_t fimTexto = menor ? size_t(menor - dados_.data()) : fim_;
            if (!menor && !fonteSeca_ && !iniciosAbertos_.empty()) {
                // A text that goes on past a block is handed out in pieces: its bound is the
                // caller's, and blanks between elements have none.
                fimTexto = fim_ - inicio_ < std::min(kBloco, maiorToken_) ? inicio_ : corteSeguro();
                if (fimTexto == inicio_) {
                    encher();
                    continue;
                }
            }
            // Any text, blanks outside the root included, ends the place where an XML declaration
            // may stand.
            noComeco_ = false;
            if (iniciosAbertos_.empty()) {
                // Outside the root only blanks.
                for (size_t i = inicio_; i < fimTexto; ++i)
                    if (!branco(dados_[i])) invalido(i, "texto fora do elemento raiz");
                inicio_ = fimTexto;
                continue;
            }
            // Inside an element, a text that runs to the end of the source means the element never
            // closes.
            if (!menor && fonteSeca_) invalido(fim_, "documento incompleto");
            texto_ = decodificar(inicio_, fimTexto, Modo::Texto, textoDecodificado_);
            inicio_ = fimTexto;
            return Token::Texto;
        }
        const Marcacao marcacao = lerMarcacao();
        if (marcacao != Marcacao::Incompleta) noComeco_ = false;
        switch (marcacao) {
        case Marcacao::Abertura:
            return Token::Abertura;
        case Marcacao::Fechamento:
            return Token::Fechamento;
        case Marcacao::Texto:
            return Token::Texto;
        case Marcacao::Pulada:
            break;
        case Marcacao::Incompleta:
            // lerMarcacao looks at no more than maiorToken_ + 1 bytes, so a markup whose end is
            // not within them stays Incompleta, and it is refused here once that much is buffered.
            if (fim_ - inicio_ > maiorToken_) throw Longo("marcação longa demais");
            if (!encher()) invalido(fim_, "documento incompleto");
            break;
        }
    }
}

LeitorXml::Marcacao LeitorXml::lerMarcacao() {
    // Each markup is looked at within the bound: a longer one is refused whether or not its end
    // is already in the buffer.
    const std::string_view resto(dados_.data() + inicio_, std::min(fim_ - inicio_, maiorToken_ + 1));
    if (resto.size() < 2) return Marcacao::Incompleta;
    if (resto[1] == '/') return lerFechamento();
    if (resto[1] == '?') {
        const size_t fim = resto.find("?>", 2);
        if (fim == std::string_view::npos) return Marcacao::Incompleta;
        const std::string_view instrucao = resto.substr(2, fim - 2);
        // Only the target "xml", followed by a blank or by nothing, is the declaration; a target
        // such as "xml-stylesheet" is skipped like any other instruction.
        if (comeca(instrucao, "xml") && (instrucao.size() == 3 || branco(instrucao[3]))) {
            // The declaration comes first, and names no encoding but UTF-8.
            if (!noComeco_) invalido(inicio_, "declaração XML fora do lugar");
            // Everything from "encoding" on is lower-cased and searched: encoding="UTF-8" passes,
            // encoding="ISO-8859-1" is refused, and a declaration without "encoding" gives an
            // empty text and passes.
            std::string codificacao(instrucao.substr(std::min(instrucao.size(), instrucao.find("encoding"))));
            std::transform(codificacao.begin(), codificacao.end(), codificacao.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (!codificacao.empty() && codificacao.find("utf-8") == std::string::npos &&
                codificacao.find("utf8") == std::string::npos)
                invalido(inicio_, "codificação que não é UTF-8");
        }
        inicio_ += fim + 2;
        return Marcacao::Pulada;
    }
    if (resto[1] == '!') {
        if (resto.size() < 4) return Marcacao::Incompleta;
        if (comeca(resto, "<!--")) {
            // A comment holds no "--" but its end.
            const size_t fim = resto.find("--", 4);
            // A "--" can be judged only once the byte after it is in the window; "<!-- a -- b -->"
            // is refused at its first "--".
            if (fim == std::string_view::npos || fim + 2 >= resto.size()) return Marcacao::Incompleta;
            if (resto[fim + 2] != '>') invalido(inicio_ + fim, "-- num comentário");
            inicio_ += fim + 3;
            return Marcacao::Pulada;
        }
        if (resto.size() < 9) return Marcacao::Incompleta;
        if (comeca(resto, "<![CDATA[") && !iniciosAbertos_.empty()) {
            const size_t fim = resto.find("]]>", 9);
            if (fim == std::string_view::npos) return Marcacao::Incompleta;
            // The section, markers included, must fit within maiorToken_; its contents are decoded
            // in Literal mode.
            if (fim + 3 > maiorToken_) throw Longo("texto longo demais");
            texto_ = decodificar(inicio_ + 9, inicio_ + fim, Modo::Literal, textoDecodificado_);
            inicio_ += fim + 3;
            return Marcacao::Texto;
        }
        // A document type declaration, or markup of no kind: no part of a workbook has them.
        invalido(inicio_, "declaração não aceita");
    }
    return lerAbertura();
}

// Scans name bytes from inicio; when the scan reaches fim_ it returns fim_, which callers treat as
// incomplete. Otherwise the name must be non-empty, begin with a name-start byte and be followed
// by a blank, '/', '>' or '='.
size_t LeitorXml::fimDoNome(size_t inicio) {
    const auto* const base = reinterpret_cast<const unsigned char*>(dados_.data());
    size_t p = inicio;
    bool longe = false;  // a byte past ASCII: the name's UTF-8 is checked
    while (p < fim_ && (kClasses[base[p]] & kNome)) longe |= base[p++] >= 0x80;
    if (p == fim_) return p;
    const unsigned char depois = base[p];
    if (p == inicio || !comecoDeNome(base[inicio]) ||
        !((kClasses[depois] & kBranco) || depois == '/' || depois == '>' || depois == '='))
        invalido(p, "nome inválido");
    // UTF-8 is checked only when a byte from 0x80 was seen, so an ASCII name costs a single pass.
    for (size_t i = inicio; longe && i < p;) {
        const size_t n = sequenciaUtf8(base + i, base + p);
        if (n == 0) invalido(i, "nome inválido");
        i += n;
    }
    return p;
}

LeitorXml::Marcacao LeitorXml::lerFechamento() {
    const char* const d = dados_.data();
    size_t p = fimDoNome(inicio_ + 2);
    const std::string_view nome(d + inicio_ + 2, p - inicio_ - 2);
    while (p < fim_ && branco(d[p])) ++p;
    // This is also reached when fimDoNome stopped at fim_, so a closing name cut by the end of the
    // buffer is Incompleta.
    if (p == fim_) return Marcacao::Incompleta;
    if (d[p] != '>') invalido(p, "fim de elemento malformado");
    // The closing name is compared, as written and prefix included, with the innermost open name.
    if (iniciosAbertos_.empty() || std::string_view(abertos_).substr(iniciosAbertos_.back()) != nome)
        invalido(inicio_, "fim de elemento que não foi aberto");
    fecharElemento();
    nome_ = nomeLocal(nome);
    inicio_ = p + 1;
    return Marcacao::Fechamento;
}

LeitorXml::Marcacao LeitorXml::lerAbertura() {
    const char* const d = dados_.data();
    size_t p = fimDoNome(inicio_ + 1);
    const std::string_view nome(d + inicio_ + 1, p - inicio_ - 1);
    atributos_.clear();
    bool vazio = false;
    for (;;) {
        // Where the blanks begin is recorded so that the check below can require at least one
        // blank before each attribute: <a x='1'y='2'> is refused at y.
        const size_t antesDoBranco = p;
        while (p < fim_ && branco(d[p])) ++p;
        if (p == fim_) return Marcacao::Incompleta;
        if (d[p] == '>') break;
        if (d[p] == '/') {
            if (p + 1 == fim_) return Marcacao::Incompleta;
            if (d[p + 1] != '>') invalido(p, "elemento malformado");
            vazio = true;
            ++p;
            break;
        }
        // Attributes stand apart from the name and from each other.
        if (p == antesDoBranco) invalido(p, "atributos sem espaço entre eles");
        const size_t inicioNome = p;
        p = fimDoNome(p);
        if (p == fim_) return Marcacao::Incompleta;
        const std::string_view nomeAtributo(d + inicioNome, p - inicioNome);
        while (p < fim_ && branco(d[p])) ++p;
        if (p == fim_) return Marcacao::Incompleta;
        if (d[p] != '=') invalido(p, "atributo sem valor");
        ++p;
        while (p < fim_ && branco(d[p])) ++p;
        if (p == fim_) return Marcacao::Incompleta;
        const char aspa = d[p];
        if (aspa != '"' && aspa != '\'') invalido(p, "valor de atributo sem aspas");
        const char* fecha = static_cast<const char*>(std::memchr(d + p + 1, aspa, fim_ - p - 1));
        if (!fecha) return Marcacao::Incompleta;
        const size_t fimValor = size_t(fecha - d);
        // A value ends at the next quote of its own kind, so "it's" is allowed inside double
        // quotes; a '<' in the value is refused before decoding.
        if (std::memchr(d + p + 1, '<', fimValor - p - 1)) invalido(p, "< no valor de um atributo");
        for (const Atributo& outro : atributos_)
            if (outro.nome == nomeAtributo) invalido(inicioNome, "atributo repetido");
        // The buffer does not move before the tag ends: the values may lie in it.
        if (valoresDecodificados_.size() == atributos_.size()) valoresDecodificados_.emplace_back();
        atributos_.push_back(
            {nomeAtributo, decodificar(p + 1, fimValor, Modo::Atributo, valoresDecodificados_[atributos_.size()])});
        p = fimValor + 1;
    }
    // lerAbertura scans up to fim_ rather than lerMarcacao's window, so the bound is checked here,
    // on the finished tag.
    if (p + 1 - inicio_ > maiorToken_) throw Longo("elemento longo demais");
    // Only one root, and nothing after it.
    if (iniciosAbertos_.empty() && raizVista_) invalido(inicio_, "conteúdo depois do elemento raiz");
    raizVista_ = true;
    iniciosAbertos_.push_back(abertos_.size());
    abertos_ += nome;
    nome_ = nomeLocal(nome);
    // For <a/>, the closing is held for the next call of proximo, which pops the name at that
    // point.
    fimPendente_ = vazio;
    inicio_ = p + 1;
    return Marcacao::Abertura;
}
