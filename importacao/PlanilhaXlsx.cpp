#include "importacao/PlanilhaXlsx.h"

#include <zip.h>

#include <QXmlStreamReader>
#include <charconv>
#include <cmath>

namespace {

std::string mensagemZip(zip_error_t* erro) {
    const int codigo = zip_error_code_zip(erro);
    // Only a file that begins as a zip container comes here: one that is no zip is a damaged one.
    const char* porque = codigo == ZIP_ER_NOENT ? "não é uma pasta de trabalho .xlsx"
                         : codigo == ZIP_ER_ENCRNOTSUPP || codigo == ZIP_ER_NOPASSWD || codigo == ZIP_ER_WRONGPASSWD
                             ? "pasta de trabalho cifrada"
                             : "pasta de trabalho danificada";
    return std::string(porque) + " (" + zip_error_strerror(erro) + ")";
}

// One part of the workbook parsed as it is unpacked.
class ParteXml {
public:
    ParteXml(zip_t* zip, const std::string& nome) : nome_(nome) {
        arquivo_ = zip_fopen(zip, nome.c_str(), 0);
        if (!arquivo_) throw PlanilhaIlegivel(mensagemZip(zip_get_error(zip)) + ": " + nome);
    }
    ~ParteXml() { zip_fclose(arquivo_); }
    ParteXml(const ParteXml&) = delete;
    ParteXml& operator=(const ParteXml&) = delete;

    // The next token; EndDocument at the end of the part. Throws PlanilhaIlegivel.
    QXmlStreamReader::TokenType proximo() {
        for (;;) {
            QXmlStreamReader::TokenType t = xml_.readNext();
            if (t != QXmlStreamReader::Invalid) return t;
            if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError || fim_)
                throw PlanilhaIlegivel("pasta de trabalho danificada: " + nome_ + ", linha " +
                                       std::to_string(xml_.lineNumber()) + ": " + xml_.errorString().toStdString());
            char bloco[1 << 16];
            zip_int64_t n = zip_fread(arquivo_, bloco, sizeof bloco);
            if (n < 0) throw PlanilhaIlegivel(mensagemZip(zip_file_get_error(arquivo_)) + ": " + nome_);
            fim_ = n == 0;
            xml_.addData(QByteArray(bloco, qsizetype(n)));
        }
    }
    const QXmlStreamReader& xml() const { return xml_; }

private:
    std::string nome_;
    zip_file_t* arquivo_;
    QXmlStreamReader xml_;
    bool fim_ = false;
};

// A part's name from a relationship's target, relative to "xl/" or absolute.
std::string nomeParte(const QString& alvo) {
    return alvo.startsWith('/') ? alvo.mid(1).toStdString() : "xl/" + alvo.toStdString();
}

// The rich text of an <si> or <is> element the reader stands in: its <t> runs, phonetic
// guides (<rPh>) left out.
std::string textoRico(ParteXml& parte) {
    std::string texto;
    int profundidade = 1, guia = 0;
    bool emT = false;
    while (profundidade > 0) {
        switch (parte.proximo()) {
        case QXmlStreamReader::StartElement:
            ++profundidade;
            if (parte.xml().name() == u"rPh") ++guia;
            emT = parte.xml().name() == u"t" && guia == 0;
            break;
        case QXmlStreamReader::EndElement:
            --profundidade;
            if (parte.xml().name() == u"rPh") --guia;
            emT = false;
            break;
        case QXmlStreamReader::Characters:
            if (emT) texto += parte.xml().text().toUtf8().toStdString();
            break;
        case QXmlStreamReader::EndDocument:
            throw PlanilhaIlegivel("pasta de trabalho danificada: texto sem fim");
        default:
            break;
        }
    }
    return texto;
}

// The column of a cell reference ("AB12" → 27); -1 without one.
int colunaDaReferencia(QStringView ref) {
    int coluna = 0, letras = 0;
    for (QChar c : ref) {
        if (c < u'A' || c > u'Z') break;
        coluna = coluna * 26 + (c.unicode() - 'A' + 1);
        if (++letras > 3) return -1;
    }
    return letras == 0 ? -1 : coluna - 1;
}

// A number as the sheet writes it; a whole one below 10^15 in plain digits.
std::string textoNumero(const std::string& valor) {
    double v = 0;
    auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), v);
    if (erro != std::errc() || fim != valor.data() + valor.size() || v != std::floor(v) || std::fabs(v) >= 1e15)
        return valor;
    return std::to_string(static_cast<long long>(v));
}

struct FecharZip {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, FecharZip>;

}  // namespace

struct PlanilhaXlsx::Estado {
    Zip zip;  // declared first: the sheet's part closes before its container
    std::vector<std::string> compartilhados;
    std::unique_ptr<ParteXml> planilha;
};

namespace {

Zip abrir(const std::string& arquivo) {
    int codigo = 0;
    zip_t* zip = zip_open(arquivo.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!zip) {
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        std::string mensagem = mensagemZip(&erro);
        zip_error_fini(&erro);
        throw PlanilhaIlegivel(mensagem);
    }
    return Zip(zip);
}

// The targets of the workbook's relationships whose type ends with `tipo`, by id.
std::vector<std::pair<QString, std::string>> relacoes(zip_t* zip, QStringView tipo) {
    std::vector<std::pair<QString, std::string>> r;
    ParteXml rels(zip, "xl/_rels/workbook.xml.rels");
    for (QXmlStreamReader::TokenType t; (t = rels.proximo()) != QXmlStreamReader::EndDocument;) {
        if (t != QXmlStreamReader::StartElement || rels.xml().name() != u"Relationship") continue;
        const QXmlStreamAttributes a = rels.xml().attributes();
        if (a.value("Type").endsWith(tipo)) r.emplace_back(a.value("Id").toString(), nomeParte(a.value("Target").toString()));
    }
    return r;
}

std::string primeiraPlanilha(zip_t* zip) {
    QString id;
    {
        ParteXml livro(zip, "xl/workbook.xml");
        for (QXmlStreamReader::TokenType t; id.isEmpty() && (t = livro.proximo()) != QXmlStreamReader::EndDocument;)
            if (t == QXmlStreamReader::StartElement && livro.xml().name() == u"sheet")
                for (const QXmlStreamAttribute& a : livro.xml().attributes())
                    if (a.name() == u"id") id = a.value().toString();  // r:id, whatever its prefix
    }
    for (const auto& [rid, parte] : relacoes(zip, u"/worksheet"))
        if (rid == id) return parte;
    throw PlanilhaIlegivel("pasta de trabalho sem planilha");
}

}  // namespace

std::string partePrimeiraPlanilha(const std::string& arquivo) {
    return primeiraPlanilha(abrir(arquivo).get());
}

PlanilhaXlsx::PlanilhaXlsx(const std::string& arquivo) : estado_(std::make_unique<Estado>()) {
    estado_->zip = abrir(arquivo);
    const std::string planilha = primeiraPlanilha(estado_->zip.get());
    for (const auto& [id, parte] : relacoes(estado_->zip.get(), u"/sharedStrings")) {
        ParteXml textos(estado_->zip.get(), parte);
        for (QXmlStreamReader::TokenType t; (t = textos.proximo()) != QXmlStreamReader::EndDocument;)
            if (t == QXmlStreamReader::StartElement && textos.xml().name() == u"si")
                estado_->compartilhados.push_back(textoRico(textos));
    }
    estado_->planilha = std::make_unique<ParteXml>(estado_->zip.get(), planilha);
}

PlanilhaXlsx::~PlanilhaXlsx() = default;

bool PlanilhaXlsx::proxima(LinhaPlanilha& l) {
    ParteXml& xml = *estado_->planilha;
    bool algum = false;
    int coluna = -1;
    QString tipo;
    std::string valor;
    bool emV = false;
    for (QXmlStreamReader::TokenType t; (t = xml.proximo()) != QXmlStreamReader::EndDocument;) {
        const QStringView nome = xml.xml().name();
        if (t == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = xml.xml().attributes();
            if (nome == u"row") {
                const size_t n = a.value("r").toULongLong();
                l.linha = n != 0 ? n : l.linha + 1;
                l.campos.clear();
                l.numeros.clear();
                coluna = -1;
                algum = false;
            } else if (nome == u"c") {
                const int c = colunaDaReferencia(a.value("r"));
                coluna = c >= 0 ? c : coluna + 1;
                tipo = a.value("t").toString();
                valor.clear();
            } else if (nome == u"v") {
                emV = true;
            } else if (nome == u"is") {
                valor = textoRico(xml);
            }
        } else if (t == QXmlStreamReader::Characters && emV) {
            valor += xml.xml().text().toUtf8().toStdString();
        } else if (t == QXmlStreamReader::EndElement) {
            if (nome == u"v") {
                emV = false;
            } else if (nome == u"c" && coluna >= 0) {
                const bool numero = tipo.isEmpty() || tipo == u"n";
                if (tipo == u"s") {
                    const size_t i = std::strtoull(valor.c_str(), nullptr, 10);
                    if (valor.empty() || i >= estado_->compartilhados.size())
                        throw PlanilhaIlegivel("pasta de trabalho danificada: linha " + std::to_string(l.linha) +
                                               " cita um texto que não existe");
                    valor = estado_->compartilhados[i];
                }
                if (size_t(coluna) >= l.campos.size()) {
                    l.campos.resize(size_t(coluna) + 1);
                    l.numeros.resize(size_t(coluna) + 1);
                }
                l.campos[size_t(coluna)] = numero ? textoNumero(valor) : valor;
                l.numeros[size_t(coluna)] = numero && !valor.empty();
                algum = algum || !valor.empty();
            } else if (nome == u"row" && algum) {
                return true;
            }
        }
    }
    return false;
}
