#include "importacao/PlanilhaXlsx.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "importacao/LeitorXml.h"

namespace {

constexpr size_t kBloco = 1 << 16;

// The download went wrong: the same file downloaded again will do.
PlanilhaIlegivel danificada(const std::string& porque) {
    return PlanilhaIlegivel("pasta de trabalho danificada (" + porque + "): baixe a lista de novo");
}

// A workbook, but none the authority publishes.
PlanilhaIlegivel naoELista(const std::string& porque) {
    return PlanilhaIlegivel("a pasta de trabalho não é uma lista de preços (" + porque +
                            "): escolha a lista baixada do site da agência");
}

// Why libzip refused, in the person's words; `parte` names the part being read, if any.
PlanilhaIlegivel erroZip(int codigo, const std::string& parte) {
    switch (codigo) {
    case ZIP_ER_NOENT:
        return PlanilhaIlegivel("o arquivo não é uma pasta de trabalho do Excel (falta " + parte +
                                "): escolha a lista de preços baixada, em .xlsx");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return PlanilhaIlegivel("pasta de trabalho cifrada (com senha): salve-a como .xlsx sem senha");
    case ZIP_ER_MEMORY:
        return PlanilhaIlegivel("falta memória para ler a pasta de trabalho: feche outros programas e importe de novo");
    case ZIP_ER_CRC:
        return danificada("a soma de verificação de " + parte + " não confere");
    case ZIP_ER_NOZIP:
        return danificada("o arquivo está cortado ou não é um .xlsx");
    case ZIP_ER_INCONS:
        return danificada("o índice do arquivo compactado não confere com o conteúdo");
    case ZIP_ER_COMPNOTSUPP:
        return danificada(parte + " usa uma compressão desconhecida");
    default:
        return danificada(parte.empty() ? "o arquivo compactado não pôde ser lido" : parte + " não pôde ser descompactado");
    }
}

using Token = LeitorXml::Token;

// One part of the workbook parsed as it is unpacked, within the bounds of a price list, and
// read to its end once its document ends.
class ParteXml {
public:
    ParteXml(zip_t* zip, const std::string& nome, const AcompanhamentoImportacao& acompanhamento)
        : nome_(nome),
          acompanhamento_(acompanhamento),
          // The reader holds a token's bytes until it ends: a text, a name or an attribute that
          // goes on is refused at a bound the texts' own (kMaiorTexto) leave room for.
          xml_([this](char* destino, size_t maximo) { return ler(destino, maximo); }, PlanilhaXlsx::kMaiorTexto + kBloco) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The size the container declares refuses a bomb before any of it is unpacked; the
        // bytes counted as they are unpacked, one that lies about its size.
        if (zip_stat(zip, nome.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > PlanilhaXlsx::kMaiorParte)
            throw grande();
        arquivo_ = zip_fopen(zip, nome.c_str(), 0);
        if (!arquivo_) throw erroZip(zip_error_code_zip(zip_get_error(zip)), nome);
    }
    ~ParteXml() { zip_fclose(arquivo_); }
    ParteXml(const ParteXml&) = delete;
    ParteXml& operator=(const ParteXml&) = delete;

    // The next token; FimDocumento at the end of the part. Throws PlanilhaIlegivel.
    Token proximo() {
        if (fimXml_) return Token::FimDocumento;
        Token t;
        try {
            t = xml_.proximo();
        } catch (const LeitorXml::Invalido&) {
            throw danificada("XML inválido em " + nome_ + ", linha " + std::to_string(xml_.linha()));
        } catch (const LeitorXml::Longo&) {
            throw longo();
        }
        if (t == Token::Abertura && ++profundidade_ > PlanilhaXlsx::kMaiorProfundidade)
            throw naoELista("elementos encaixados em mais de " + std::to_string(PlanilhaXlsx::kMaiorProfundidade) +
                            " níveis em " + nome_);
        if (t == Token::Fechamento) --profundidade_;
        if (t == Token::FimDocumento) {
            lerAteOFim();
            fimXml_ = true;
        }
        return t;
    }
    const LeitorXml& xml() const { return xml_; }
    const std::string& nome() const { return nome_; }

    // What is left of the part is read only for the checksum at its end.
    void lerAteOFim() {
        while (!fimArquivo_) ler(resto_.data(), resto_.size());
    }

    // A text of the part past kMaiorTexto.
    PlanilhaIlegivel longo() const {
        return naoELista("um texto de " + nome_ + " passa de " + std::to_string(PlanilhaXlsx::kMaiorTexto / 1024) + " KB");
    }

private:
    PlanilhaIlegivel grande() const {
        return naoELista(nome_ + " descompactada passa de " + std::to_string(PlanilhaXlsx::kMaiorParte >> 20) + " MB");
    }

    // Up to `maximo` bytes unpacked into `destino`; 0 at the part's end, its checksum then checked.
    size_t ler(char* destino, size_t maximo) {
        if (fimArquivo_) return 0;
        acompanhamento_.verificarCancelamento();
        const zip_int64_t n = zip_fread(arquivo_, destino, maximo);
        if (n < 0) throw erroZip(zip_error_code_zip(zip_file_get_error(arquivo_)), nome_);
        lidos_ += uint64_t(n);
        if (lidos_ > PlanilhaXlsx::kMaiorParte) throw grande();
        fimArquivo_ = n == 0;
        return size_t(n);
    }

    std::string nome_;
    const AcompanhamentoImportacao& acompanhamento_;
    zip_file_t* arquivo_;
    LeitorXml xml_;
    std::vector<char> resto_ = std::vector<char>(kBloco);
    uint64_t lidos_ = 0;
    int profundidade_ = 0;
    bool fimArquivo_ = false, fimXml_ = false;
};

// A part's name from a relationship's target, relative to "xl/" or absolute.
std::string nomeParte(std::string_view alvo) {
    return alvo.substr(0, 1) == "/" ? std::string(alvo.substr(1)) : "xl/" + std::string(alvo);
}

// The rich text of an <si> or <is> element the reader stands in: its <t> runs, phonetic
// guides (<rPh>) left out.
std::string textoRico(ParteXml& parte) {
    std::string texto;
    int profundidade = 1, guia = 0;
    bool emT = false;
    while (profundidade > 0) {
        switch (parte.proximo()) {
        case Token::Abertura:
            ++profundidade;
            if (parte.xml().nome() == "rPh") ++guia;
            emT = parte.xml().nome() == "t" && guia == 0;
            break;
        case Token::Fechamento:
            --profundidade;
            if (parte.xml().nome() == "rPh") --guia;
            emT = false;
            break;
        case Token::Texto:
            if (emT) texto += parte.xml().texto();
            if (texto.size() > PlanilhaXlsx::kMaiorTexto) throw parte.longo();
            break;
        case Token::FimDocumento:
            throw danificada("texto sem fim em " + parte.nome());
        }
    }
    return texto;
}

// The column of a cell reference ("AB12" → 27); -1 without one.
int colunaDaReferencia(std::string_view ref) {
    int coluna = 0, letras = 0;
    for (char c : ref) {
        if (c < 'A' || c > 'Z') break;
        coluna = coluna * 26 + (c - 'A' + 1);
        if (++letras > 3) return -1;
    }
    return letras == 0 ? -1 : coluna - 1;
}

// A number as the sheet writes it; a whole one below 10^15 in plain digits.
std::string textoNumero(const std::string& valor) {
    // Most cells are plain digits or a price with cents, already as they are written here: up to
    // 15 digits a double holds exactly, so reading them would give them back.
    const size_t ponto = valor.find('.');
    const size_t digitos = valor.size() - (ponto == std::string::npos ? 0 : 1);
    const bool simples = digitos > 0 && digitos <= 15 && ponto != 0 &&
                         std::all_of(valor.begin(), valor.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    if (simples && ponto == std::string::npos && (valor[0] != '0' || valor.size() == 1)) return valor;
    if (simples && ponto != std::string::npos && valor.find_first_not_of('0', ponto + 1) != std::string::npos &&
        valor.find('.', ponto + 1) == std::string::npos && (valor[0] != '0' || ponto == 1))
        return valor;
    double v = 0;
    auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), v);
    if (erro != std::errc() || fim != valor.data() + valor.size() || v != std::floor(v) || std::fabs(v) >= 1e15)
        return valor;
    return std::to_string(static_cast<long long>(v));
}

// The index a cell gives of a shared string: plain digits, nothing else ("3abc", "0x3", "1.5"
// would otherwise read as another text); SIZE_MAX when it is none.
size_t indiceCompartilhado(const std::string& valor) {
    size_t i = 0;
    auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), i);
    return valor.empty() || erro != std::errc() || fim != valor.data() + valor.size() ? SIZE_MAX : i;
}

// What a cell holds, by its type attribute: a number ("n" or none), a shared string's index
// ("s"), or a text of its own.
enum class Tipo { Numero, Compartilhado, Texto };

Tipo tipoDaCelula(std::string_view t) {
    return t.empty() || t == "n" ? Tipo::Numero : t == "s" ? Tipo::Compartilhado : Tipo::Texto;
}

// A row's number as its reference gives it; 0 when it gives none (digits, blanks around them).
size_t numeroDaLinha(std::string_view r) {
    while (!r.empty() && (r.front() == ' ' || r.front() == '\t' || r.front() == '\n' || r.front() == '\r')) r.remove_prefix(1);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\n' || r.back() == '\r')) r.remove_suffix(1);
    size_t n = 0;
    auto [fim, erro] = std::from_chars(r.data(), r.data() + r.size(), n);
    return erro == std::errc() && fim == r.data() + r.size() ? n : 0;
}

struct FecharZip {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, FecharZip>;

// The shared strings in one block of text: a list has tens of thousands of short ones.
class TextosCompartilhados {
public:
    void acrescentar(const std::string& t) {
        textos_ += t;
        fins_.push_back(textos_.size());
    }
    size_t size() const { return fins_.size(); }
    std::string operator[](size_t i) const {
        const size_t inicio = i == 0 ? 0 : fins_[i - 1];
        return textos_.substr(inicio, fins_[i] - inicio);
    }

private:
    std::string textos_;
    std::vector<size_t> fins_;
};

}  // namespace

struct PlanilhaXlsx::Estado {
    explicit Estado(const AcompanhamentoImportacao& a) : acompanhamento(a) {}
    const AcompanhamentoImportacao& acompanhamento;
    Zip zip;  // declared before the sheet's part, which closes first
    TextosCompartilhados compartilhados;
    std::unique_ptr<ParteXml> planilha;
    std::string valor;  // the cell being read, its room kept from one row to the next
};

namespace {

Zip abrir(const std::string& arquivo, const std::string* conteudo) {
    zip_error_t erro;
    zip_error_init(&erro);
    zip_t* zip = nullptr;
    if (conteudo) {
        zip_source_t* fonte = zip_source_buffer_create(conteudo->data(), conteudo->size(), 0, &erro);
        zip = fonte ? zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro) : nullptr;
        if (fonte && !zip) zip_source_free(fonte);
    } else {
        int codigo = 0;
        zip = zip_open(arquivo.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
        if (!zip) zip_error_init_with_code(&erro, codigo);
    }
    const int codigo = zip_error_code_zip(&erro);
    zip_error_fini(&erro);
    if (!zip) throw erroZip(codigo, {});
    return Zip(zip);
}

// The targets of the workbook's relationships whose type ends with `tipo`, by id.
std::vector<std::pair<std::string, std::string>> relacoes(zip_t* zip, std::string_view tipo,
                                                          const AcompanhamentoImportacao& acompanhamento) {
    std::vector<std::pair<std::string, std::string>> r;
    ParteXml rels(zip, "xl/_rels/workbook.xml.rels", acompanhamento);
    for (Token t; (t = rels.proximo()) != Token::FimDocumento;) {
        if (t != Token::Abertura || rels.xml().nome() != "Relationship") continue;
        if (rels.xml().atributo("Type").ends_with(tipo))
            r.emplace_back(rels.xml().atributo("Id"), nomeParte(rels.xml().atributo("Target")));
    }
    return r;
}

std::string primeiraPlanilha(zip_t* zip, const AcompanhamentoImportacao& acompanhamento) {
    std::string id;
    ParteXml livro(zip, "xl/workbook.xml", acompanhamento);
    for (Token t; (t = livro.proximo()) != Token::FimDocumento;)
        if (id.empty() && t == Token::Abertura && livro.xml().nome() == "sheet")
            for (const LeitorXml::Atributo& a : livro.xml().atributos())
                if (LeitorXml::nomeLocal(a.nome) == "id") id = a.valor;  // r:id, whatever its prefix
    for (const auto& [rid, parte] : relacoes(zip, "/worksheet", acompanhamento))
        if (rid == id) return parte;
    throw naoELista("nenhuma planilha");
}

}  // namespace

std::string partePrimeiraPlanilha(const std::string& arquivo) {
    const AcompanhamentoImportacao semAcompanhamento;
    return primeiraPlanilha(abrir(arquivo, nullptr).get(), semAcompanhamento);
}

PlanilhaXlsx::PlanilhaXlsx(const std::string& arquivo, const std::string* conteudo,
                           const AcompanhamentoImportacao& acompanhamento)
    : estado_(std::make_unique<Estado>(acompanhamento)) {
    estado_->zip = abrir(arquivo, conteudo);
    zip_t* zip = estado_->zip.get();
    const std::string planilha = primeiraPlanilha(zip, acompanhamento);
    for (const auto& [id, parte] : relacoes(zip, "/sharedStrings", acompanhamento)) {
        ParteXml textos(zip, parte, acompanhamento);
        for (Token t; (t = textos.proximo()) != Token::FimDocumento;)
            if (t == Token::Abertura && textos.xml().nome() == "si")
                estado_->compartilhados.acrescentar(textoRico(textos));
    }
    estado_->planilha = std::make_unique<ParteXml>(zip, planilha, acompanhamento);
}

PlanilhaXlsx::~PlanilhaXlsx() = default;

void PlanilhaXlsx::lerAteOFim() { estado_->planilha->lerAteOFim(); }

bool PlanilhaXlsx::proxima(LinhaPlanilha& l) {
    ParteXml& xml = *estado_->planilha;
    std::string& valor = estado_->valor;
    bool algum = false;
    int coluna = -1;
    Tipo tipo = Tipo::Numero;
    bool emV = false;
    for (Token t; (t = xml.proximo()) != Token::FimDocumento;) {
        if (t == Token::Abertura) {
            const std::string_view nome = xml.xml().nome();
            if (nome == "row") {
                const size_t n = numeroDaLinha(xml.xml().atributo("r"));
                l.linha = n != 0 ? n : l.linha + 1;
                l.campos.clear();
                l.numeros.clear();
                coluna = -1;
                algum = false;
            } else if (nome == "c") {
                const int c = colunaDaReferencia(xml.xml().atributo("r"));
                coluna = c >= 0 ? c : coluna + 1;
                if (size_t(coluna) >= kMaiorColuna)
                    throw danificada("a linha " + std::to_string(l.linha) + " passa de " + std::to_string(kMaiorColuna) +
                                     " colunas");
                tipo = tipoDaCelula(xml.xml().atributo("t"));
                valor.clear();
            } else if (nome == "v") {
                emV = true;
            } else if (nome == "is") {
                valor = textoRico(xml);
            }
        } else if (t == Token::Texto && emV) {
            valor += xml.xml().texto();
            if (valor.size() > kMaiorTexto) throw xml.longo();
        } else if (t == Token::Fechamento) {
            const std::string_view nome = xml.xml().nome();
            if (nome == "v") {
                emV = false;
            } else if (nome == "c" && coluna >= 0) {
                const bool numero = tipo == Tipo::Numero;
                if (tipo == Tipo::Compartilhado) {
                    const size_t i = indiceCompartilhado(valor);
                    if (i >= estado_->compartilhados.size())
                        throw danificada("a linha " + std::to_string(l.linha) + " cita um texto que não existe");
                    valor = estado_->compartilhados[i];
                }
                if (size_t(coluna) >= l.campos.size()) {
                    l.campos.resize(size_t(coluna) + 1);
                    l.numeros.resize(size_t(coluna) + 1);
                }
                l.campos[size_t(coluna)] = numero ? textoNumero(valor) : valor;
                l.numeros[size_t(coluna)] = numero && !valor.empty();
                algum = algum || !valor.empty();
            } else if (nome == "row" && algum) {
                return true;
            }
        }
    }
    return false;
}
