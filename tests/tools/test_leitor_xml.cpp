// The workbook's XML reader: what it hands out of well-formed documents, fed whole or a few bytes
// at a time, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "importacao/LeitorXml.h"

namespace {

// The tokens of a document, one a line: "<nome a=v>", "</nome>", "texto" (runs joined), or
// "inválido" where the reader refused it. `pedaco`: the most bytes the source gives at a time.
std::string tokens(const std::string& documento, size_t pedaco = 1 << 16) {
    size_t lidos = 0;
    LeitorXml xml(
        [&](char* destino, size_t maximo) {
            const size_t n = std::min({maximo, pedaco, documento.size() - lidos});
            std::memcpy(destino, documento.data() + lidos, n);
            lidos += n;
            return n;
        },
        1024);
    std::string saida, texto;
    auto fecharTexto = [&] {
        if (!texto.empty()) saida += texto + "\n";
        texto.clear();
    };
    try {
        for (LeitorXml::Token t; (t = xml.proximo()) != LeitorXml::Token::FimDocumento;) {
            if (t == LeitorXml::Token::Texto) {
                texto += xml.texto();
                continue;
            }
            fecharTexto();
            if (t == LeitorXml::Token::Fechamento) {
                saida.append("</").append(xml.nome()).append(">\n");
                continue;
            }
            saida.append("<").append(xml.nome());
            for (const LeitorXml::Atributo& a : xml.atributos())
                saida.append(" ").append(a.nome).append("=").append(a.valor);
            saida += ">\n";
        }
    } catch (const LeitorXml::Invalido&) {
        fecharTexto();
        return "inválido na linha " + std::to_string(xml.linha());
    }
    fecharTexto();
    return saida;
}

struct Caso {
    const char* nome;
    std::string documento;
    std::string esperado;
};

}  // namespace

TEST(LeitorXml, DocumentosBemFormados) {
    // Many values with references, each kept apart while the tag is read.
    std::string muitos = "<a", lidos = "<a";
    for (int i = 0; i < 40; ++i) {
        muitos += " v" + std::to_string(i) + "=\"&lt;" + std::to_string(i) + "\"";
        lidos += " v" + std::to_string(i) + "=<" + std::to_string(i);
    }
    const Caso casos[] = {
        {"muitos atributos", muitos + "/>", lidos + ">\n</a>\n"},
        {"declaração, vazio e atributos", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<c r=\"A1\" t='s'/>",
         "<c r=A1 t=s>\n</c>\n"},
        {"referências", "<t>a&amp;b&lt;&gt;&quot;&apos;&#65;&#xE9;</t>", "<t>\na&b<>\"'Aé\n</t>\n"},
        {"CDATA como escrito", "<t>x<![CDATA[<y>&amp;]]>z</t>", "<t>\nx<y>&amp;z\n</t>\n"},
        {"fins de linha", "<t>a\r\nb\rc\nd</t>", "<t>\na\nb\nc\nd\n</t>\n"},
        {"brancos num atributo", "<a b=\"x\r\ny\tz&#10;w\"/>", "<a b=x y z\nw>\n</a>\n"},
        {"prefixos", "<x:a xmlns:x=\"u\" r:id=\"7\"><x:b/></x:a>", "<a xmlns:x=u r:id=7>\n<b>\n</b>\n</a>\n"},
        {"comentários, instruções, marca de ordem",
         "\xEF\xBB\xBF<!-- a --><a><?pi x?><!--b--></a>\n<!-- fim -->", "<a>\n</a>\n"},
        {"UTF-8", "<t>SUBSTÂNCIA \xF0\x9F\x98\x80</t>", "<t>\nSUBSTÂNCIA \xF0\x9F\x98\x80\n</t>\n"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(tokens(c.documento), c.esperado) << c.nome;
        // Fed a byte at a time, every token is cut across the source's blocks.
        EXPECT_EQ(tokens(c.documento, 1), c.esperado) << c.nome << ", um byte por vez";
    }
}

TEST(LeitorXml, DocumentosRecusados) {
    const Caso casos[] = {
        {"fim que não fecha o aberto", "<a><b></a>", "inválido na linha 1"},
        {"documento cortado", "<a><b>", "inválido na linha 1"},
        {"vazio", "", "inválido na linha 1"},
        {"duas raízes", "<a/><b/>", "inválido na linha 1"},
        {"texto fora da raiz", "<a/>\nx", "inválido na linha 2"},
        {"entidade desconhecida", "<a>\n\n&nbsp;</a>", "inválido na linha 3"},
        {"referência a caractere nulo", "<a>&#0;</a>", "inválido na linha 1"},
        {"caractere de controle", "<a>x\x01</a>", "inválido na linha 1"},
        {"byte que não é UTF-8", "<a>x\xFFy</a>", "inválido na linha 1"},
        {"forma longa de UTF-8", "<a>\xC0\xAF</a>", "inválido na linha 1"},
        {"]]> num texto", "<a>]]></a>", "inválido na linha 1"},
        {"< num atributo", "<a b=\"<\"/>", "inválido na linha 1"},
        {"atributo repetido", "<a b=\"1\" b=\"2\"/>", "inválido na linha 1"},
        {"atributo sem aspas", "<a b=1/>", "inválido na linha 1"},
        {"atributos colados", "<a b=\"1\"c=\"2\"/>", "inválido na linha 1"},
        {"nome que começa por dígito", "<1a/>", "inválido na linha 1"},
        {"-- num comentário", "<a><!--x--y--></a>", "inválido na linha 1"},
        {"declaração de tipo", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "inválido na linha 1"},
        {"declaração fora do começo", " <?xml version=\"1.0\"?><a/>", "inválido na linha 1"},
        {"outra codificação", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "inválido na linha 1"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(tokens(c.documento), c.esperado) << c.nome;
        EXPECT_EQ(tokens(c.documento, 1), c.esperado) << c.nome << ", um byte por vez";
    }
}

// A tag is held whole until it ends: one past the bound is refused, not gathered without end. A
// long text comes in pieces, never cut inside a reference, a character or an end of line.
TEST(LeitorXml, TokenAlemDoLimite) {
    EXPECT_THROW(tokens("<a b=\"" + std::string(4096, 'x') + "\"/>"), LeitorXml::Longo);
    EXPECT_THROW(tokens("<a><!--" + std::string(4096, 'x') + "--></a>"), LeitorXml::Longo);
    std::string longo;
    for (int i = 0; i < 700; ++i) longo += "é&amp;\r\nx]]";
    std::string lido;
    for (int i = 0; i < 700; ++i) lido += "é&\nx]]";
    for (size_t pedaco : {size_t(7), size_t(1) << 16})
        EXPECT_EQ(tokens("<a>" + longo + "</a>", pedaco), "<a>\n" + lido + "\n</a>\n") << pedaco;
}
