/*
 * Reads the price list into a ListaPrecos. The file's bytes are first brought to Windows-1252,
 * then split into ';' records by LeitorCsv. The first record is the header, from which LeitorLista
 * finds the position of each needed column by a name compared without accents, case or blanks.
 * Every later row is checked field by field and either appended to itens or reported in ignoradas
 * with its line number. The helpers that reformat prices, read EANs and CNPJs, map regime, list
 * and type words to codes, and shorten laboratory names are called once per row.
 */
#include "tools/ListaPrecos.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string_view>

#include "data/Texto1252.h"
#include "tools/LeitorCsv.h"
#include "tools/TabelasCatalogo.h"

namespace {

// Columns the catalogue needs, by position in kNomes.
enum Coluna : size_t {
    // cPf and cPmc each start a run of 12 rate columns, one per entry of kAliquotasIcms. Counting
    // gives cPf = 15, cPmc = 27 and kColunas = 39, so kNomes names the first 15 columns.
    cSubstancia, cCnpj, cLaboratorio, cGgrem, cRegistro, cEan1, cEan2, cEan3, cProduto, cApresentacao, cTipo,
    cRegime, cLista, cPf0, cPmc0, cPf, cPmc = cPf + 12, kColunas = cPmc + 12
};

// Header names as the list writes them (UTF-8); the rate columns follow.
const char* const kNomes[cPf] = {
    "SUBSTÂNCIA", "CNPJ", "LABORATÓRIO", "CÓDIGO GGREM", "REGISTRO", "EAN 1", "EAN 2", "EAN 3", "PRODUTO",
    "APRESENTAÇÃO", "TIPO DE PRODUTO (STATUS DO PRODUTO)", "REGIME DE PREÇO",
    "LISTA DE CONCESSÃO DE CRÉDITO TRIBUTÁRIO (PIS/COFINS)", "PF 0%", "PMC 0 %"};

// Only EAN 2 and EAN 3 may be missing from the header. Their campo then reads empty, which ean()
// accepts as 0.
bool opcional(size_t c) { return c == cEan2 || c == cEan3; }

// The list's own name of a rate column: "PF 17,5 %".
QString nomeAliquota(const char* preco, double aliquota) {
    // QString::number(17.5) gives "17.5", so the result is "PF 17,5 %".
    return QString::fromUtf8(preco) + ' ' + QString::number(aliquota).replace('.', ',') + " %";
}

// A rate column is named from its offset in the run: c = 16 gives the PF column of
// kAliquotasIcms[1].
QString nomeColuna(size_t c) {
    if (c < cPf) return QString::fromUtf8(kNomes[c]);
    if (c < cPmc) return nomeAliquota("PF", kAliquotasIcms[c - cPf]);
    return nomeAliquota("PMC", kAliquotasIcms[c - cPmc]);
}

// Header names compared without accents, case or blanks: publications differ in all three
// ("PF 0%" beside "PMC 0 %").
std::string chaveNome(const QString& nome) {
    // Decomposition form D splits "Â" into "A" plus a non-spacing mark. Dropping marks and spaces,
    // then uppercasing, turns "SUBSTÂNCIA" into "SUBSTANCIA" and "PMC 0 %" into "PMC0%".
    QString chave;
    for (QChar c : nome.normalized(QString::NormalizationForm_D))
        if (!c.isSpace() && c.category() != QChar::Mark_NonSpacing) chave += c;
    return chave.toUpper().toStdString();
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

// "1.234,56" or "1234,56" as the catalogue writes it, "1234,56"; empty when not a number or
// longer than an enciphered price field holds.
std::string precoCatalogo(std::string_view t) {
    // For "1.234,56", inteira is "1.234" and decimais is "56". The dot check passes, the dots are
    // dropped and ",56" is appended, giving "1234,56".
    t = semBrancos(t);
    std::string_view inteira = t.substr(0, t.find(','));
    std::string_view decimais = inteira.size() < t.size() ? t.substr(inteira.size() + 1) : std::string_view();
    // A comma must be followed by digits only: "12," and "1,2,3" both give empty.
    if (inteira.size() < t.size() && !digitos(decimais)) return {};
    std::string texto;
    if (inteira.find('.') != std::string_view::npos) {
        // Thousands: groups of three digits after the first.
        size_t ponto = inteira.find('.');
        if (ponto == 0 || ponto > 3) return {};
        // Each dot must sit every fourth character and be followed by exactly three digits.
        // "12.34" fails on length and "1.2345" fails because its second group does not start with
        // a dot.
        for (size_t i = ponto; i < inteira.size(); i += 4)
            if (inteira[i] != '.' || inteira.size() - i < 4 || !digitos(inteira.substr(i + 1, 3))) return {};
    }
    for (char c : inteira)
        if (c != '.') texto.push_back(c);
    // An empty text, or one with other characters, ends here with an empty result.
    if (!digitos(texto)) return {};
    if (inteira.size() < t.size()) texto.append(1, ',').append(decimais);
    constexpr size_t kMaiorPreco = 19;  // a C(40) field holds the cipher of 19 characters
    return texto.size() <= kMaiorPreco ? texto : std::string();
}

// An EAN of up to 14 digits; 0 for an empty slot, which the list writes "    -     ".
bool ean(std::string_view t, uint64_t& codigo) {
    t = semBrancos(t);
    codigo = 0;
    // After trimming, the empty slot "    -     " is only dashes, so it reads as 0 without error.
    if (t.find_first_not_of('-') == std::string_view::npos) return true;
    // The 14-digit limit keeps the value well inside uint64_t.
    if (!digitos(t) || t.size() > 14) return false;
    for (char c : t) codigo = codigo * 10 + uint64_t(c - '0');
    return true;
}

// The company's code from its CNPJ "12.345.678/0001-90": the 8 digits before the branch.
int codigoEmpresa(std::string_view cnpj) {
    // "12.345.678/0001-90" gives the digits "12345678000190" and the code 12345678. Any other
    // character, or a digit count other than 14, gives 0, which the row reader rejects.
    std::string d;
    for (char c : cnpj)
        if (c >= '0' && c <= '9') d.push_back(c);
        else if (c != '.' && c != '/' && c != '-' && c != ' ') return 0;
    return d.size() == 14 ? std::stoi(d.substr(0, 8)) : 0;
}

// Regime, list and type words are compared by the same key as header names, so "REFERÊNCIA"
// matches "REFERENCIA".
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
    // Any word not recognised gives 0, not an error.
    return k == "NOVO" || k == "REFERENCIA" ? 1 : 0;
}

// Takes the text up to the next space and advances t past it. The result is empty once only blanks
// remain, which ends the callers' loops.
std::string_view proximaPalavra(std::string_view& t) {
    t = semBrancos(t);
    std::string_view palavra = t.substr(0, t.find(' '));
    t.remove_prefix(palavra.size());
    return palavra;
}

// For "LABORATÓRIO FARMACÊUTICO ELOFAR LTDA", every word but "ELOFAR" is in kGenericas, so the
// result is "ELOFAR" and cortado stays false.
std::string nomeCurto(std::string_view nome, bool& cortado) {
    static const std::set<std::string> kGenericas = {
        "LABORATORIO", "LABORATORIOS", "LAB", "INDUSTRIA", "INDUSTRIAS", "COMERCIO", "FARMACEUTICA",
        "FARMACEUTICO", "FARMACEUTICOS", "QUIMICA", "QUIMICO", "QUIMICOS", "PRODUTOS", "LTDA", "S/A", "S.A",
        "SA", "EIRELI", "ME", "E", "DE", "DO", "DA", "DOS", "DAS", "&", "CIA"};
    constexpr size_t kLargura = 10;  // NOMELAB and Labor.DBF's NOME
    std::vector<std::string_view> palavras;
    for (std::string_view resto = nome, p; !(p = proximaPalavra(resto)).empty();) {
        // A trailing dot is ignored only for the comparison, so "LTDA." and "S.A." are recognised
        // while the word itself is kept whole.
        std::string_view semPonto = p.back() == '.' ? p.substr(0, p.size() - 1) : p;
        if (!kGenericas.count(chave1252(semPonto))) palavras.push_back(p);
    }
    // When every word is generic, all of them are kept rather than returning an empty name.
    if (palavras.empty())
        for (std::string_view resto = nome, p; !(p = proximaPalavra(resto)).empty();) palavras.push_back(p);
    std::string curto;
    cortado = false;
    for (std::string_view p : palavras) {
        // Words are added while they fit with their separating blank. For "ALFA BETA GAMA", "ALFA
        // BETA" is 9 characters and adding " GAMA" would make 14, so it stops there with cortado
        // true.
        if (curto.size() + (curto.empty() ? 0 : 1) + p.size() > kLargura) {
            cortado = true;
            // A first word longer than 10 characters is cut to its first 10.
            if (curto.empty()) curto = p.substr(0, kLargura);
            break;
        }
        curto.append(curto.empty() ? 0 : 1, ' ').append(p);
    }
    return curto;
}

// cabecalho must run before linha, because linha reads columns through the positions it records.
// registro_ points at the caller's record only during one call to linha.
class LeitorLista {
public:
    explicit LeitorLista(ListaPrecos& lista) : lista_(lista) {}

    void cabecalho(const RegistroCsv& r) {
        // Every later row must have exactly this many fields.
        colunasArquivo_ = r.campos.size();
        std::vector<std::string> chaves;
        for (const std::string& nome : r.campos) chaves.push_back(chave1252(nome));
        QStringList faltam;
        // Each needed column takes the first header with the same key. posicao_ stays SIZE_MAX
        // when none matches.
        for (size_t c = 0; c < kColunas; ++c) {
            posicao_[c] = SIZE_MAX;
            std::string procurada = chaveNome(nomeColuna(c));
            for (size_t i = 0; i < chaves.size(); ++i)
                if (chaves[i] == procurada) {
                    posicao_[c] = i;
                    break;
                }
            // All missing required columns are collected, so one exception names them all.
            if (posicao_[c] == SIZE_MAX && !opcional(c)) faltam << nomeColuna(c);
        }
        if (!faltam.isEmpty())
            throw ColunasAusentes("faltam colunas na lista de preços: " + faltam.join(", ").toStdString());
    }

    void linha(const RegistroCsv& r) {
        // Every row is counted, including those skipped below.
        ++lista_.linhasLidas;
        // Set before any check, because ignorar and campo read through it.
        registro_ = &r;
        ItemLista item;
        item.linha = r.linha;
        if (r.aspasAbertas) return ignorar("aspas sem fechamento até o fim do arquivo");
        if (r.campos.size() != colunasArquivo_)
            return ignorar(std::to_string(r.campos.size()) + " colunas, o cabeçalho tem " +
                           std::to_string(colunasArquivo_));
        item.substancia = std::string(semBrancos(campo(cSubstancia)));
        item.laboratorio = laboratorio(campo(cLaboratorio), item.laboratorioCortado);
        item.produto = std::string(semBrancos(campo(cProduto)));
        item.apresentacao = std::string(semBrancos(campo(cApresentacao)));
        item.ggrem = std::string(semBrancos(campo(cGgrem)));
        item.registro = std::string(semBrancos(campo(cRegistro)));
        if (item.produto.empty()) return ignorar("PRODUTO vazio");
        item.codigoLaboratorio = codigoEmpresa(campo(cCnpj));
        if (item.codigoLaboratorio == 0) return ignorar(invalido(cCnpj, "não é um CNPJ"));
        for (size_t i = 0; i < 3; ++i)
            if (!ean(campo(cEan1 + i), item.eans[i])) return ignorar(invalido(cEan1 + i, "não é um EAN"));
        item.tabela = tabelaDoRegime(campo(cRegime));
        item.tipoLista = tipoDaLista(campo(cLista));
        item.classe = classeDoTipo(campo(cTipo));
        // preco has already recorded the reason, so these returns add no second message.
        if (!preco(cPf0, false, item.pf0) || !preco(cPmc0, true, item.pmc0)) return;
        for (size_t i = 0; i < 12; ++i)
            if (!preco(cPf + i, false, item.pf[i]) || !preco(cPmc + i, true, item.pmc[i])) return;
        lista_.itens.push_back(std::move(item));
    }

private:
    // Each name is shortened once: the list repeats it on every row of the maker.
    const std::string& laboratorio(std::string_view nome, bool& cortado) {
        // The transparent comparator std::less<> lets a string_view be looked up without building
        // a string.
        auto it = nomesCurtos_.find(nome);
        if (it == nomesCurtos_.end()) {
            bool c = false;
            std::string curto = nomeCurto(nome, c);
            // Map nodes do not move, so the returned reference stays valid for the reader's
            // lifetime. The caller copies it into the item.
            it = nomesCurtos_.emplace(std::string(nome), std::make_pair(std::move(curto), c)).first;
        }
        cortado = it->second.second;
        return it->second.first;
    }

    std::string_view campo(size_t c) const {
        // A column absent from the header reads as an empty field. The view points into the
        // current record's fields.
        return posicao_[c] == SIZE_MAX ? std::string_view() : std::string_view(registro_->campos[posicao_[c]]);
    }

    std::string invalido(size_t c, const char* porque) const {
        // The raw value is converted from Windows-1252 so the message is UTF-8 throughout.
        return nomeColuna(c).toStdString() + " " + porque + ": \"" +
               deWindows1252(campo(c)).toStdString() + "\"";
    }

    // False, with the row listed, when the price is not a number; an empty consumer price
    // (hospital use) reads as zero.
    bool preco(size_t c, bool podeFaltar, std::string& saida) {
        saida = precoCatalogo(campo(c));
        // Only a blank consumer price becomes "0,00". A blank factory price, or any text that is
        // not a price, is rejected.
        if (saida.empty() && podeFaltar && semBrancos(campo(c)).empty()) saida = "0,00";
        if (saida.empty()) ignorar(invalido(c, "não é um preço"));
        return !saida.empty();
    }

    void ignorar(const std::string& porque) {
        lista_.ignoradas.push_back("linha " + std::to_string(registro_->linha) + ": " + porque);
    }

    ListaPrecos& lista_;
    size_t posicao_[kColunas] = {};
    size_t colunasArquivo_ = 0;
    const RegistroCsv* registro_ = nullptr;
    // Maps each laboratory name as read to its short form and whether it was cut.
    std::map<std::string, std::pair<std::string, bool>, std::less<>> nomesCurtos_;
};

// The file's text in Windows-1252: converted when it is valid UTF-8 (a byte-order mark
// dropped), taken as it is otherwise, as the older lists are.
std::string texto1252(std::string bytes, bool& utf8) {
    std::string_view corpo(bytes);
    // The byte-order mark is dropped only from the view that is decoded. When decoding fails, the
    // untouched bytes are returned.
    if (corpo.substr(0, 3) == "\xEF\xBB\xBF") corpo.remove_prefix(3);
    QStringDecoder decodificador(QStringDecoder::Utf8);
    QString texto = decodificador.decode(QByteArrayView(corpo.data(), qsizetype(corpo.size())));
    // A file that is pure ASCII decodes without error and is therefore reported as UTF-8.
    utf8 = !decodificador.hasError();
    return utf8 ? paraWindows1252(texto) : bytes;
}

}  // namespace

ListaPrecos lerListaPrecos(const std::string& arquivo) {
    // Opened in binary mode so CR bytes reach LeitorCsv, which handles CR LF itself.
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) throw std::runtime_error("não foi possível ler a lista de preços " + arquivo);
    ListaPrecos lista;
    const std::string texto = texto1252(std::string(std::istreambuf_iterator<char>(entrada), {}), lista.utf8);

    LeitorCsv csv(texto, ';');
    RegistroCsv registro;
    // The first record must be the header; a text with no records at all is rejected here.
    if (!csv.proximo(registro)) throw std::runtime_error("lista de preços vazia: " + arquivo);
    LeitorLista leitor(lista);
    leitor.cabecalho(registro);
    while (csv.proximo(registro)) leitor.linha(registro);
    return lista;
}
