#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A pull reader of one XML document as a workbook's parts are written (UTF-8, no document type
// declaration), fed from a source block by block. Tokens come out as views into the reader's own
// buffer, valid until the next call: nothing is copied unless a reference (&amp;, &#233;) or an
// end of line has to be replaced. What is not well-formed is refused: tags that do not match,
// anything but blanks, comments and instructions outside the root element, unknown entities,
// characters XML does not allow, bytes that are not UTF-8, a document cut short. Namespaces are
// not resolved: names are compared as written, elements by their local name.
class LeitorXml {
public:
    enum class Token { Abertura, Fechamento, Texto, FimDocumento };

    struct Atributo {
        std::string_view nome;   // as written, prefix included
        std::string_view valor;  // references replaced, blanks and ends of line made spaces
    };

    // Fills `destino` with up to `maximo` bytes; 0 once the document has no more.
    using Fonte = std::function<size_t(char* destino, size_t maximo)>;

    // The document is not well-formed XML; linha() tells where the reader stopped.
    class Invalido : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // A tag with its attributes, a comment or a CDATA section passes the bound given.
    class Longo : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // `maiorToken` bounds the bytes of one token, and so the reader's memory; texts, which come
    // in pieces, are the caller's to bound.
    LeitorXml(Fonte fonte, size_t maiorToken);

    // The next token: an element's start or end (an empty element gives both), a run of text
    // (blanks between elements included; a CDATA section is a run of its own, and a text longer
    // than a block of the source comes in several), or the end of the document. Throws Invalido,
    // Longo, and whatever the source throws.
    Token proximo();

    // Abertura, Fechamento: the element's local name (after any prefix).
    std::string_view nome() const { return nome_; }
    // Abertura: its attributes, in the order written.
    const std::vector<Atributo>& atributos() const { return atributos_; }
    // Abertura: the value of the attribute named `nome` as written; empty when it has none.
    std::string_view atributo(std::string_view nome) const;
    // Texto: the text.
    std::string_view texto() const { return texto_; }
    // The line, from 1, where the reader stands.
    size_t linha() const;

    // "r:id" → "id".
    static std::string_view nomeLocal(std::string_view nome) {
        for (size_t i = 0; i < nome.size(); ++i)
            if (nome[i] == ':') return nome.substr(i + 1);
        return nome;
    }

private:
    // What a markup at the reader's position gave: a token, nothing (a comment, an instruction),
    // or not enough bytes yet.
    enum class Marcacao { Abertura, Fechamento, Texto, Pulada, Incompleta };

    // More bytes behind the unread ones; false once the source is dry.
    bool encher();
    [[noreturn]] void invalido(size_t onde, const char* porque);
    Marcacao lerMarcacao();
    Marcacao lerAbertura();
    Marcacao lerFechamento();
    void fecharElemento();
    // Where the text at inicio_ may be cut, before fim_, without splitting a reference, a
    // character or a "]]>"; inicio_ when nowhere.
    size_t corteSeguro() const;
    // Where the name that begins at `inicio` in dados_ ends (fim_ when it may go on), refused
    // unless XML allows it.
    size_t fimDoNome(size_t inicio);
    // The line ends in dados_ before `fim`.
    size_t linhasAte(size_t fim) const;
    // How a text is read: with references (an element's text), with references and blanks made
    // spaces (an attribute's value), or as written (a CDATA section).
    enum class Modo { Texto, Atributo, Literal };
    // The text in [inicio, fim) of dados_ checked, and copied into `destino` only when something
    // in it has to be replaced. Returns where the result lies.
    std::string_view decodificar(size_t inicio, size_t fim, Modo modo, std::string& destino);

    Fonte fonte_;
    size_t maiorToken_;
    std::vector<char> dados_;
    size_t inicio_ = 0, fim_ = 0;  // the unread bytes of dados_
    size_t linhasAnteriores_ = 0;  // line ends in the bytes dropped from dados_
    size_t posicao_ = 0;           // where the reader stands, for linha()
    bool fonteSeca_ = false;
    bool noComeco_ = true;  // nothing read yet: the XML declaration may come
    bool marcaOlhada_ = false;  // whether the document opens with a byte order mark was seen to
    bool raizVista_ = false;
    bool fimPendente_ = false;  // an empty element's end is the next token
    // The qualified names of the open elements, end to end, and where each begins.
    std::string abertos_;
    std::vector<size_t> iniciosAbertos_;
    std::string_view nome_, texto_;
    std::vector<Atributo> atributos_;
    std::string textoDecodificado_;
    // Room for the values that had references; a deque, whose strings stay where they are as it grows.
    std::deque<std::string> valoresDecodificados_;
};
