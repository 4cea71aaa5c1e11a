#include "importacao/ListaPrecos.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string_view>

#include "data/Texto1252.h"
#include "importacao/CodificacaoLista.h"
#include "importacao/EntradaLista.h"
#include "importacao/LeitorCsv.h"
#include "importacao/PlanilhaXlsx.h"
#include "importacao/TabelasCatalogo.h"

namespace {

// Columns the catalogue needs, by position in kNomes.
enum Coluna : size_t {
    cSubstancia, cCnpj, cLaboratorio, cGgrem, cRegistro, cEan1, cEan2, cEan3, cProduto, cApresentacao, cTipo,
    cRegime, cLista, cPf0, cPmc0, cPf, cPmc = cPf + 12, kColunas = cPmc + 12
};

// Header names as the list writes them (UTF-8); the rate columns follow.
const char* const kNomes[cPf] = {
    "SUBSTÂNCIA", "CNPJ", "LABORATÓRIO", "CÓDIGO GGREM", "REGISTRO", "EAN 1", "EAN 2", "EAN 3", "PRODUTO",
    "APRESENTAÇÃO", "TIPO DE PRODUTO (STATUS DO PRODUTO)", "REGIME DE PREÇO",
    "LISTA DE CONCESSÃO DE CRÉDITO TRIBUTÁRIO (PIS/COFINS)", "PF 0%", "PMC 0 %"};

bool opcional(size_t c) { return c == cEan2 || c == cEan3; }

// Where the header is sought: a list has a few dozen lines above it and some 75 columns; a file
// with none in these bounds is no list, however long it goes on.
constexpr size_t kLinhasAntesDoCabecalho = 200;
constexpr size_t kLarguraCabecalho = 256;

// Rows read between two reports of progress, each a chance to stop.
constexpr size_t kLinhasPorAviso = 256;

// The list's own name of a rate column: "PF 17,5 %".
QString nomeAliquota(const char* preco, double aliquota) {
    return QString::fromUtf8(preco) + ' ' + QString::number(aliquota).replace('.', ',') + " %";
}

QString nomeColuna(size_t c) {
    if (c < cPf) return QString::fromUtf8(kNomes[c]);
    if (c < cPmc) return nomeAliquota("PF", kAliquotasIcms[c - cPf]);
    return nomeAliquota("PMC", kAliquotasIcms[c - cPmc]);
}

QString semAcentos(const QString& texto) {
    QString simples;
    for (QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) simples += c;
    return simples;
}

// Header names compared without accents, case or blanks: publications differ in all three
// ("PF 0%" beside "PMC 0 %").
std::string chaveNome(const QString& nome) {
    QString chave = semAcentos(nome);
    chave.removeIf([](QChar c) { return c.isSpace(); });
    return chave.toUpper().toStdString();
}

// The key of each column's name, made once.
const std::array<std::string, kColunas>& chavesColunas() {
    static const std::array<std::string, kColunas> chaves = [] {
        std::array<std::string, kColunas> c;
        for (size_t i = 0; i < kColunas; ++i) c[i] = chaveNome(nomeColuna(i));
        return c;
    }();
    return chaves;
}

std::string_view semBrancos(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

bool digitos(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

constexpr size_t kMaiorPreco = 19;  // a C(40) field holds the cipher of 19 characters

// "1.234,56", "1234,5" or "1234" as the catalogue writes it, "1234,56", "1234,50", "1234,00";
// empty when not a number or longer than an enciphered price field holds.
std::string precoCatalogo(std::string_view t) {
    std::string_view inteira = t.substr(0, t.find(','));
    std::string_view decimais = inteira.size() < t.size() ? t.substr(inteira.size() + 1) : std::string_view();
    if (inteira.size() < t.size() && !digitos(decimais)) return {};
    std::string texto;
    if (inteira.find('.') != std::string_view::npos) {
        // Thousands: groups of three digits after the first.
        size_t ponto = inteira.find('.');
        if (ponto == 0 || ponto > 3) return {};
        for (size_t i = ponto; i < inteira.size(); i += 4)
            if (inteira[i] != '.' || inteira.size() - i < 4 || !digitos(inteira.substr(i + 1, 3))) return {};
    }
    for (char c : inteira)
        if (c != '.') texto.push_back(c);
    if (!digitos(texto)) return {};
    texto.append(1, ',').append(decimais);
    if (decimais.size() < 2) texto.append(2 - decimais.size(), '0');
    return texto.size() <= kMaiorPreco ? texto : std::string();
}

// A number cell's price in cents, as the catalogue writes it; empty when it is none.
std::string precoDeNumero(std::string_view t) {
    double v = 0;
    auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (erro != std::errc() || fim != t.data() + t.size() || !(v >= 0) || v >= 1e15) return {};
    const long long centavos = std::llround(v * 100);
    // Written by hand: a formatted print per price cost a tenth of reading a workbook.
    char texto[32];
    char* escrito = std::to_chars(texto, texto + sizeof texto - 3, centavos / 100).ptr;
    *escrito++ = ',';
    *escrito++ = char('0' + centavos % 100 / 10);
    *escrito++ = char('0' + centavos % 10);
    return std::string(texto, escrito);
}

// An EAN of up to 14 digits; 0 for an empty slot, which the list writes "    -     ".
bool ean(std::string_view t, uint64_t& codigo) {
    t = semBrancos(t);
    codigo = 0;
    if (t.find_first_not_of('-') == std::string_view::npos) return true;
    if (!digitos(t) || t.size() > 14) return false;
    for (char c : t) codigo = codigo * 10 + uint64_t(c - '0');
    return true;
}

// The company's code from its CNPJ "12.345.678/0001-90": the 8 digits before the branch. A
// number cell has lost its leading zeros.
int codigoEmpresa(std::string_view cnpj, bool numero) {
    std::string d;
    for (char c : cnpj)
        if (c >= '0' && c <= '9') d.push_back(c);
        else if (c != '.' && c != '/' && c != '-' && c != ' ') return 0;
    if (numero && d.size() < 14) d.insert(0, 14 - d.size(), '0');
    return d.size() == 14 ? std::stoi(d.substr(0, 8)) : 0;
}

std::string chave1252(std::string_view texto) { return chaveNome(deWindows1252(texto)); }

int tabelaDoRegime(std::string_view regime) {
    std::string k = chave1252(regime);
    return k == "REGULADO" ? 0 : (k == "LIBERADO" ? 1 : 9);
}

int tipoDaLista(std::string_view lista) {
    std::string k = chave1252(lista);
    return k == "POSITIVA" ? 0 : (k == "NEGATIVA" ? 1 : (k == "NEUTRA" ? 2 : 9));
}

int classeDoTipo(std::string_view tipo) {
    std::string k = chave1252(tipo);
    if (k == "GENERICO") return 2;
    if (k == "SIMILAR") return 3;
    return k == "NOVO" || k == "REFERENCIA" ? 1 : 0;
}

std::string_view proximaPalavra(std::string_view& t) {
    t = semBrancos(t);
    std::string_view palavra = t.substr(0, t.find(' '));
    t.remove_prefix(palavra.size());
    return palavra;
}

std::string nomeCurto(std::string_view nome, bool& cortado) {
    static const std::set<std::string> kGenericas = {
        "LABORATORIO", "LABORATORIOS", "LAB", "INDUSTRIA", "INDUSTRIAS", "COMERCIO", "FARMACEUTICA",
        "FARMACEUTICO", "FARMACEUTICOS", "QUIMICA", "QUIMICO", "QUIMICOS", "PRODUTOS", "LTDA", "S/A", "S.A",
        "SA", "EIRELI", "ME", "E", "DE", "DO", "DA", "DOS", "DAS", "&", "CIA"};
    constexpr size_t kLargura = 10;  // NOMELAB and Labor.DBF's NOME
    std::vector<std::string_view> palavras;
    for (std::string_view resto = nome, p; !(p = proximaPalavra(resto)).empty();) {
        std::string_view semPonto = p.back() == '.' ? p.substr(0, p.size() - 1) : p;
        if (!kGenericas.count(chave1252(semPonto))) palavras.push_back(p);
    }
    if (palavras.empty())
        for (std::string_view resto = nome, p; !(p = proximaPalavra(resto)).empty();) palavras.push_back(p);
    std::string curto;
    cortado = false;
    for (std::string_view p : palavras) {
        if (curto.size() + (curto.empty() ? 0 : 1) + p.size() > kLargura) {
            cortado = true;
            if (curto.empty()) curto = p.substr(0, kLargura);
            break;
        }
        curto.append(curto.empty() ? 0 : 1, ' ').append(p);
    }
    return curto;
}

// The date of "Publicada em dd/mm/aaaa" in one cell, or its words in one and the date in the
// next (as text or as the workbook's day number); the first `largura` cells are sought.
bool dataPublicacao(const std::vector<std::string>& campos, const std::vector<bool>& numeros, size_t largura,
                    Codificacao cod, int& ano, int& mes) {
    static const QRegularExpression kPublicada(QStringLiteral("PUBLICADA\\s+EM\\s*:?\\s*(.*)$"));
    static const QRegularExpression kData(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})"));
    for (size_t i = 0; i < largura; ++i) {
        const QRegularExpressionMatch publicada = kPublicada.match(semAcentos(deWindows1252(textoEm1252(campos[i], cod))).toUpper());
        if (!publicada.hasMatch()) continue;
        QString data = publicada.captured(1).trimmed();
        for (size_t j = i + 1; data.isEmpty() && j < largura; ++j) {
            if (j < numeros.size() && numeros[j]) {
                const QDate dia = QDate(1899, 12, 30).addDays(std::atol(campos[j].c_str()));
                ano = dia.year(), mes = dia.month();
                return dia.isValid();
            }
            data = deWindows1252(textoEm1252(campos[j], cod)).trimmed();
        }
        const QRegularExpressionMatch d = kData.match(data);
        if (!d.hasMatch() || d.captured(2).toInt() < 1 || d.captured(2).toInt() > 12) continue;
        ano = d.captured(3).toInt(), mes = d.captured(2).toInt();
        return true;
    }
    return false;
}

// Why no header was found in one reading of the file.
struct SemCabecalho {
    bool vazia = true;  // no row at all
    size_t achadas = 0;  // columns in the row that came nearest to a header
    std::string porque;
};

[[noreturn]] void recusar(const SemCabecalho& s) {
    if (s.vazia) throw ListaRecusada(s.porque);
    throw ColunasAusentes(s.porque);
}

class LeitorLista {
public:
    LeitorLista(ListaPrecos& lista, Codificacao codificacao, bool larguraFixa, const AcompanhamentoImportacao& acompanhamento)
        : lista_(lista), codificacao_(codificacao), larguraFixa_(larguraFixa), acompanhamento_(acompanhamento) {}

    // Rows from `proxima` until the header, then every row, the rows read reported as they go.
    // False when none of the first kLinhasAntesDoCabecalho rows is a header; semCabecalho() then
    // says why. `aspasAbertas` tells, after each row, whether the text ended inside its quotes.
    bool ler(const std::function<bool(LinhaPlanilha&)>& proxima, const bool& aspasAbertas) {
        LinhaPlanilha l;
        bool achado = false;
        while (!achado && proxima(l)) {
            acompanhamento_.verificarCancelamento();
            if (++linhasAntes_ > kLinhasAntesDoCabecalho) break;
            const size_t largura = std::min(l.campos.size(), kLarguraCabecalho);
            achado = cabecalho(l, largura);
            if (!achado && lista_.anoPublicacao == 0)
                dataPublicacao(l.campos, l.numeros, largura, codificacao_, lista_.anoPublicacao, lista_.mesPublicacao);
        }
        if (!achado) return false;
        std::string cortada;
        while (proxima(l)) {
            cortada = linha(l, aspasAbertas);
            if (lista_.linhasLidas % kLinhasPorAviso == 0) avisar();
        }
        avisar();
        if (!cortada.empty())
            throw ListaRecusada("a lista termina numa linha cortada (" + cortada +
                                "): o arquivo está incompleto; baixe-o de novo");
        return true;
    }

    SemCabecalho semCabecalho() const {
        SemCabecalho s;
        s.vazia = linhasAntes_ == 0;
        s.achadas = achadasMelhor_;
        if (s.vazia)
            s.porque = "a lista está vazia: baixe-a de novo";
        else if (linhasAntes_ > kLinhasAntesDoCabecalho)
            s.porque = "não é uma lista de preços: nenhuma das primeiras " + std::to_string(kLinhasAntesDoCabecalho) +
                       " linhas traz os nomes das colunas da lista; escolha a lista de preços baixada (.xlsx ou .csv)";
        else if (achadasMelhor_ == 0)
            s.porque = "não é uma lista de preços: nenhuma linha traz os nomes das colunas da lista (SUBSTÂNCIA, "
                       "PRODUTO, PF 0%…); escolha a lista de preços baixada (.xlsx ou .csv)";
        else
            s.porque = "faltam colunas na lista de preços: " + faltamMelhor_;
        return s;
    }

private:
    void avisar() const {
        if (acompanhamento_.linhasLidas) acompanhamento_.linhasLidas(lista_.linhasLidas);
        acompanhamento_.verificarCancelamento();
    }

    // Whether the row's first `largura` cells hold at least half of the columns the catalogue
    // needs; then the columns are taken from it, or the list refused naming what is missing or
    // repeated.
    bool cabecalho(const LinhaPlanilha& r, size_t largura) {
        std::vector<std::string> chaves;
        for (size_t i = 0; i < largura; ++i) chaves.push_back(chaveNome(deWindows1252(textoEm1252(r.campos[i], codificacao_))));
        QStringList faltam;
        size_t achadas = 0, exigidas = 0;
        for (size_t c = 0; c < kColunas; ++c) {
            posicao_[c] = SIZE_MAX;
            const std::string& procurada = chavesColunas()[c];
            for (size_t i = 0; i < chaves.size(); ++i) {
                if (chaves[i] != procurada) continue;
                if (posicao_[c] != SIZE_MAX)
                    throw ListaRecusada("coluna repetida na lista de preços: " + nomeColuna(c).toStdString());
                posicao_[c] = i;
            }
            exigidas += !opcional(c);
            if (posicao_[c] != SIZE_MAX) ++achadas;
            else if (!opcional(c)) faltam << nomeColuna(c);
        }
        if (faltamMelhor_.empty() || achadas > achadasMelhor_) {
            achadasMelhor_ = achadas;
            faltamMelhor_ = faltam.join(", ").toStdString();
        }
        if (2 * achadas < exigidas) return false;
        if (!faltam.isEmpty())
            throw ColunasAusentes("faltam colunas na lista de preços: " + faltam.join(", ").toStdString());
        colunasArquivo_ = r.campos.size();
        return true;
    }

    // Takes a row, or lists it as skipped. Returns why the row is incomplete, as the last row
    // of a cut file would be; empty for a whole row.
    std::string linha(const LinhaPlanilha& r, bool aspasAbertas) {
        ++lista_.linhasLidas;
        registro_ = &r;
        ItemLista item;
        item.linha = r.linha;
        if (aspasAbertas) {
            ignorar("aspas sem fechamento até o fim do arquivo");
            return "linha " + std::to_string(r.linha) + ": aspas sem fechamento";
        }
        if (larguraFixa_ && r.campos.size() != colunasArquivo_) {
            const std::string porque = std::to_string(r.campos.size()) + " colunas, o cabeçalho tem " +
                                       std::to_string(colunasArquivo_);
            ignorar(porque);
            return r.campos.size() < colunasArquivo_ ? "linha " + std::to_string(r.linha) + ": " + porque : "";
        }
        item.substancia = nome(cSubstancia);
        item.laboratorio = laboratorio(texto(cLaboratorio), item.laboratorioCortado);
        item.produto = nome(cProduto);
        item.apresentacao = nome(cApresentacao);
        item.ggrem = texto(cGgrem);
        item.registro = texto(cRegistro);
        if (item.produto.empty()) return ignorar("PRODUTO vazio");
        item.codigoLaboratorio = codigoEmpresa(campo(cCnpj), numero(cCnpj));
        if (item.codigoLaboratorio == 0) return ignorar(invalido(cCnpj, "não é um CNPJ"));
        for (size_t i = 0; i < 3; ++i)
            if (!ean(campo(cEan1 + i), item.eans[i])) return ignorar(invalido(cEan1 + i, "não é um EAN"));
        item.tabela = tabelaDoRegime(texto(cRegime));
        item.tipoLista = tipoDaLista(texto(cLista));
        item.classe = classeDoTipo(texto(cTipo));
        marcado_ = false;
        bool algumConsumidor = false;
        if (!preco(cPf0, false, item.pf0) || !preco(cPmc0, true, item.pmc0)) return "";
        for (size_t i = 0; i < 12; ++i) {
            if (!preco(cPf + i, false, item.pf[i]) || !preco(cPmc + i, true, item.pmc[i])) return "";
            algumConsumidor = algumConsumidor || item.pmc[i] != "0,00";
        }
        item.semConsumidor = !algumConsumidor;
        lista_.marcados += marcado_;
        lista_.itens.push_back(std::move(item));
        return "";
    }

    // Each name is shortened once: the list repeats it on every row of the maker.
    const std::string& laboratorio(const std::string& nome, bool& cortado) {
        auto it = nomesCurtos_.find(nome);
        if (it == nomesCurtos_.end()) {
            bool c = false;
            std::string curto = nomeCurto(nome, c);
            it = nomesCurtos_.emplace(nome, std::make_pair(std::move(curto), c)).first;
        }
        cortado = it->second.second;
        return it->second.first;
    }

    std::string_view campo(size_t c) const {
        return posicao_[c] < registro_->campos.size() ? std::string_view(registro_->campos[posicao_[c]])
                                                      : std::string_view();
    }
    bool numero(size_t c) const { return posicao_[c] < registro_->numeros.size() && registro_->numeros[posicao_[c]]; }

    // The cell in Windows-1252, without surrounding blanks.
    std::string texto(size_t c) const { return std::string(semBrancos(textoEm1252(campo(c), codificacao_))); }

    // A name the way the program seeks it: upper case, accents folded; counted when it changed.
    std::string nome(size_t c) {
        const std::string lido = texto(c);
        const bool simples = std::all_of(lido.begin(), lido.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x80 && !(ch >= 'a' && ch <= 'z');
        });
        if (simples) return lido;
        std::string dobrado = nomeDobrado(lido);
        if (dobrado != lido) ++lista_.dobrados[c == cSubstancia ? "PRINATVNOM" : c == cProduto ? "DESCRICAO" : "APRESENT"];
        return dobrado;
    }

    std::string invalido(size_t c, const char* porque) const {
        return nomeColuna(c).toStdString() + " " + porque + ": \"" + deWindows1252(texto(c)).toStdString() + "\"";
    }

    // False, with the row listed, when the price is not a number. A number cell is taken as
    // the number it holds; a text may carry the list's note mark '*' after the number. A consumer
    // price that does not apply (empty or "-": hospital use) reads as zero.
    bool preco(size_t c, bool podeFaltar, std::string& saida) {
        std::string_view t = semBrancos(campo(c));
        if (numero(c)) {
            saida = precoDeNumero(t);
        } else {
            const bool marca = !t.empty() && t.back() == '*';
            if (marca) t = semBrancos(t.substr(0, t.size() - 1));
            marcado_ = marcado_ || marca;
            saida = precoCatalogo(t);
            if (saida.empty() && podeFaltar && (t.empty() || t == "-")) saida = "0,00";
        }
        if (saida.empty()) ignorar(invalido(c, "não é um preço"));
        return !saida.empty();
    }

    std::string ignorar(const std::string& porque) {
        lista_.ignoradas.push_back("linha " + std::to_string(registro_->linha) + ": " + porque);
        return {};
    }

    ListaPrecos& lista_;
    Codificacao codificacao_;
    bool larguraFixa_;  // a text's rows hold every column; a sheet leaves empty cells out
    const AcompanhamentoImportacao& acompanhamento_;
    size_t linhasAntes_ = 0;  // rows read in search of the header
    size_t posicao_[kColunas] = {};
    size_t colunasArquivo_ = 0;
    size_t achadasMelhor_ = 0;
    std::string faltamMelhor_;
    bool marcado_ = false;
    const LinhaPlanilha* registro_ = nullptr;
    std::map<std::string, std::pair<std::string, bool>, std::less<>> nomesCurtos_;
};

// Reads the signature at the list's start; the stream then stands after it.
bool comeca(std::istream& entrada, std::string_view assinatura) {
    std::string inicio(assinatura.size(), '\0');
    entrada.read(inicio.data(), std::streamsize(inicio.size()));
    return inicio == assinatura;
}

ListaPrecos lerLista(const std::string& arquivo, const AcompanhamentoImportacao& acompanhamento) {
    EntradaLista entrada(arquivo);
    if (entrada.doInicio().peek() == std::char_traits<char>::eof())
        throw ListaRecusada("a lista está vazia: baixe-a de novo");
    ListaPrecos lista;
    if (comeca(entrada.doInicio(), "PK\x03\x04")) {
        PlanilhaXlsx planilha(arquivo, entrada.relegivel() ? nullptr : &entrada.conteudo(), acompanhamento);
        lista.formato = "pasta de trabalho .xlsx";
        const bool semAspas = false;
        LeitorLista leitor(lista, Codificacao::Utf8, false, acompanhamento);
        try {
            if (!leitor.ler([&](LinhaPlanilha& l) { return planilha.proxima(l); }, semAspas)) {
                SemCabecalho s = leitor.semCabecalho();
                if (s.vazia) s.porque = "a lista está vazia: a primeira planilha da pasta de trabalho não tem nenhuma linha";
                recusar(s);
            }
        } catch (const ColunasAusentes&) {
            planilha.lerAteOFim();  // a damaged header is damage
            throw;
        } catch (const ListaRecusada&) {
            planilha.lerAteOFim();
            throw;
        }
        return lista;
    }
    // Enciphered workbooks and the old binary format are compound files.
    if (comeca(entrada.doInicio(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        throw PlanilhaIlegivel("pasta de trabalho cifrada (com senha) ou no formato .xls antigo: salve-a como .xlsx "
                               "sem senha");

    const Codificacao codificacao = decidirCodificacao(entrada.doInicio(), acompanhamento);
    lista.formato = codificacao == Codificacao::Utf8 ? "UTF-8" : "Windows-1252";
    std::optional<SemCabecalho> melhor;
    // Saved by a spreadsheet, the list's separator follows the machine's settings.
    for (char separador : {';', ',', '\t'}) {
        std::istream& texto = entrada.doInicio();
        if (!comeca(texto, "\xEF\xBB\xBF")) entrada.doInicio();
        LeitorCsv csv(texto, separador);
        RegistroCsv r;
        bool aspasAbertas = false;
        auto proxima = [&](LinhaPlanilha& l) {
            if (!csv.proximo(r)) return false;
            l.linha = r.linha;
            l.campos.swap(r.campos);
            aspasAbertas = r.aspasAbertas;
            return true;
        };
        LeitorLista leitor(lista, codificacao, true, acompanhamento);
        if (leitor.ler(proxima, aspasAbertas)) return lista;
        const SemCabecalho s = leitor.semCabecalho();
        if (!melhor || s.achadas > melhor->achadas) melhor = s;
    }
    recusar(*melhor);
}

}  // namespace

std::string nomeDobrado(const std::string& nome) {
    // Trademark signs go with the accents: "ZYTIGA®" is sought as ZYTIGA.
    QString simples = semAcentos(deWindows1252(nome));
    simples.remove(QChar(0x00AE)).remove(QChar(0x2122));
    return paraWindows1252(maiusculas1252(simples.trimmed()));
}

ListaPrecos lerListaPrecos(const std::string& arquivo, const AcompanhamentoImportacao& acompanhamento) {
    try {
        return lerLista(arquivo, acompanhamento);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("falta memória para ler a lista de preços: feche outros programas e importe de novo");
    }
}
