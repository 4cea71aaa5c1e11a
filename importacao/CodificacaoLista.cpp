/*
 * Decides whether a price list's bytes are UTF-8 or Windows-1252 and turns its text into
 * Windows-1252. decidirCodificacao reads the stream once, counting complete UTF-8 sequences
 * against stray bytes. It then rewinds the stream for the real read. textoEm1252 converts text
 * using the encoding that was decided. Control characters, and bytes the chosen encoding cannot
 * hold, reject the file, naming their line.
 */
#include "importacao/CodificacaoLista.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>

#include "data/Texto1252.h"

namespace {

// The five byte values Windows-1252 assigns no character to.
bool indefinidoEm1252(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }
bool controle(unsigned char b) { return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F; }

// Continuation bytes a UTF-8 lead byte announces; -1 for a byte that cannot start a sequence.
int continuacoes(unsigned char b) {
    if (b < 0x80) return 0;
    if (b >= 0xC2 && b <= 0xDF) return 1;
    if (b >= 0xE0 && b <= 0xEF) return 2;
    if (b >= 0xF0 && b <= 0xF4) return 3;
    return -1;
}

// `bytes` as UTF-8, any byte outside a well-formed sequence taken as Windows-1252.
QString deUtf8(std::string_view bytes) {
    QStringDecoder decodificador(QStringDecoder::Utf8);
    QString texto = decodificador.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!decodificador.hasError()) return texto;
    texto.clear();
    for (size_t i = 0; i < bytes.size();) {
        const int n = continuacoes(static_cast<unsigned char>(bytes[i]));
        // A sequence counts only when all its continuation bytes exist and match 10xxxxxx. A final
        // 0xC9 with nothing after it becomes one Windows-1252 byte.
        bool inteira = n > 0 && i + size_t(n) < bytes.size();
        for (int k = 1; inteira && k <= n; ++k) inteira = (static_cast<unsigned char>(bytes[i + size_t(k)]) & 0xC0) == 0x80;
        const size_t tamanho = inteira ? size_t(n) + 1 : 1;
        texto += inteira || n == 0 ? QString::fromUtf8(bytes.data() + i, qsizetype(tamanho)) : deWindows1252(bytes.substr(i, 1));
        i += tamanho;
    }
    return texto;
}

}  // namespace

Codificacao decidirCodificacao(std::istream& entrada, const AcompanhamentoImportacao& acompanhamento) {
    size_t validas = 0, invalidos = 0, linha = 1;
    // The first line with a byte undefined in Windows-1252, with one outside any UTF-8
    // sequence that is undefined in Windows-1252 too, and with a control character.
    size_t linhaIndefinido = 0, linhaSoltoIndefinido = 0, linhaControle = 0;
    int faltam = 0;
    unsigned char inicio = 0;
    auto solto = [&](unsigned char b) {
        ++invalidos;
        if (linhaSoltoIndefinido == 0 && indefinidoEm1252(b)) linhaSoltoIndefinido = linha;
    };
    char bloco[1 << 16];
    // A control character alone rejects the file, so the scan stops after its block. A short last
    // block is still read because gcount is positive.
    while (linhaControle == 0 && (entrada.read(bloco, sizeof bloco) || entrada.gcount() > 0)) {
        acompanhamento.verificarCancelamento();
        for (std::streamsize i = 0; i < entrada.gcount(); ++i) {
            const auto b = static_cast<unsigned char>(bloco[i]);
            if (b == '\n') ++linha;
            if (linhaIndefinido == 0 && indefinidoEm1252(b)) linhaIndefinido = linha;
            if (linhaControle == 0 && controle(b)) linhaControle = linha;
            if (faltam > 0) {
                if ((b & 0xC0) == 0x80) {
                    if (--faltam == 0) ++validas;
                    continue;
                }
                // Example: 0xE9 followed by a blank announces two continuations. The blank is not
                // one, so 0xE9 counts as stray, and the blank is then read as itself.
                solto(inicio);  // the sequence broke off: its lead byte was a stray
                faltam = 0;
            }
            const int n = continuacoes(b);
            if (n < 0) solto(b);
            faltam = std::max(n, 0);
            inicio = b;
        }
    }
    if (faltam > 0) solto(inicio);
    // Reading to the end set failbit, which would make seekg fail.
    entrada.clear();
    entrada.seekg(0);
    // No strays means UTF-8; otherwise the majority decides, so a few broken sequences do not flip
    // a UTF-8 file.
    const bool utf8 = invalidos == 0 || validas > invalidos;
    // In UTF-8 only strays undefined in Windows-1252 are fatal, since deUtf8 decodes strays as
    // Windows-1252.
    const size_t linhaRuim = linhaControle != 0 ? linhaControle : utf8 ? linhaSoltoIndefinido : linhaIndefinido;
    if (linhaRuim != 0)
        throw CodificacaoIlegivel("a lista não é texto UTF-8 nem Windows-1252: byte inválido na linha " +
                                  std::to_string(linhaRuim) +
                                  "; não é uma lista de preços: escolha a lista baixada (.xlsx ou .csv)");
    return utf8 ? Codificacao::Utf8 : Codificacao::Windows1252;
}

std::string textoEm1252(std::string_view bytes, Codificacao codificacao) {
    bool ascii = true;
    for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Pure ASCII reads the same in both encodings.
    if (ascii || codificacao == Codificacao::Windows1252) return std::string(bytes);
    return paraWindows1252(deUtf8(bytes));
}
