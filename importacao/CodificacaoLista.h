#pragma once
#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "importacao/AcompanhamentoImportacao.h"

// How a list's text file is encoded, decided once for the whole file:
// - UTF-8 when its well-formed multi-byte UTF-8 sequences outnumber its bytes that are not
//   UTF-8, so that one stray byte can neither make a UTF-8 list read as Windows-1252 nor the
//   reverse; a stray byte of a UTF-8 list is read as the Windows-1252 character it is;
// - otherwise Windows-1252, when no byte is one that Windows-1252 leaves undefined (81, 8D, 8F,
//   90, 9D) or a control character other than tab and line ends;
// - otherwise neither: the file is refused naming the first line that holds such a byte.
enum class Codificacao { Utf8, Windows1252 };

class CodificacaoIlegivel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads `entrada` to its end (in blocks, whatever its size), or to the first block that holds a
// control character, which alone decides, and rewinds it. Throws CodificacaoIlegivel when the
// text is neither encoding, ImportacaoCancelada when `acompanhamento` says so between blocks.
Codificacao decidirCodificacao(std::istream& entrada, const AcompanhamentoImportacao& acompanhamento = {});

// A piece of the file's text in Windows-1252, as the catalogue holds text.
std::string textoEm1252(std::string_view bytes, Codificacao codificacao);
