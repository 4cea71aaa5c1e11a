/*
 * Writes a demo catalogue into a folder: products, active ingredients, makers, the edition file,
 * the configuration and the calculator models. One seeded Mersenne Twister drives everything, so
 * the same options always give the same files. Gerador first builds the makers and ingredients
 * from the demo tables and keeps the most common ingredients, in proportion to the catalogue size.
 * It then repeatedly draws a line (ingredient, maker, class, name, price factor) and expands each
 * line into one or more presentation records. Later tables reuse codes and flags set while the
 * products are written, and the edition file and CONFIG.DBF draw their shifts from the same
 * generator, so the order of calls in executar fixes the output.
 */
#include "tools/GeradorCatalogo.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/OpcoesIcms.h"
#include "data/Texto1252.h"
#include "imagens/ArquivosInstalacao.h"
#include "importacao/TabelasCatalogo.h"
#include "tools/DadosDemo.h"
#include "xbase/dbf.h"
#include "xbase/field.h"
#include "xbase/platform/folders.h"

namespace {

// The edition whose month is DEZEMBRO/2026; other editions are counted from it, one a month.
constexpr int kEdicaoReferencia = 338;
// Months counted from year 0, so mes / 12 gives the year and mes % 12 + 1 the month: this value
// gives 2026 and 12.
constexpr int kMesReferencia = 2026 * 12 + 11;

using xbase::FieldDef;

// Our own uniform helpers: the standard distributions give different numbers on different
// library versions, and the same seed must give the same files everywhere.
class Sorteio {
public:
    explicit Sorteio(uint32_t semente) : gerador_(semente) {}
    // Maps a 32-bit output onto [0, limite) with a multiply-high instead of a modulo. For limite
    // 100, an output of 2^31 gives 50. A limite of 0 always gives 0.
    uint32_t abaixo(uint32_t limite) { return static_cast<uint32_t>((uint64_t(gerador_()) * limite) >> 32); }
    int entre(int minimo, int maximo) {
        // Both ends are included: entre(3, 5) draws abaixo(3) and returns 3, 4 or 5. An empty or
        // reversed range returns minimo without drawing.
        return maximo <= minimo ? minimo : minimo + static_cast<int>(abaixo(uint32_t(maximo - minimo + 1)));
    }
    // A 32-bit output divided by 2^32, so the result lies in [0, 1) and never reaches 1.
    double real() { return gerador_() * (1.0 / 4294967296.0); }
    double real(double minimo, double maximo) { return minimo + (maximo - minimo) * real(); }
    bool chance(double p) { return real() < p; }
    // The top eight bits of one output, giving one byte per shift.
    uint8_t deslocamento() { return static_cast<uint8_t>(gerador_() >> 24); }

private:
    std::mt19937 gerador_;
};

// Picks indexes in proportion to their weights.
class SorteioPonderado {
public:
    // A weight of 0 is counted as 1, so every entry can still be drawn. For weights 5, 0 and 3 the
    // running totals are 5, 6 and 9.
    void adicionar(uint32_t peso) {
        total_ += std::max<uint32_t>(peso, 1);
        acumulado_.push_back(total_);
    }
    size_t sortear(Sorteio& s) const {
        // alvo lies in [0, total), and upper_bound finds the first running total above it. With
        // totals 5, 6 and 9: alvo 0–4 picks index 0, 5 picks index 1, and 6–8 picks index 2.
        uint32_t alvo = s.abaixo(total_);
        return static_cast<size_t>(std::upper_bound(acumulado_.begin(), acumulado_.end(), alvo) - acumulado_.begin());
    }

private:
    std::vector<uint32_t> acumulado_;
    uint32_t total_ = 0;
};

std::string w1252(const char* utf8) { return paraWindows1252(QString::fromUtf8(utf8)); }

std::string mesDaEdicao(int edicao) {
    // Editions are counted one month apart from the reference: edition 337 is month 11 of 2026,
    // and edition 1 is 337 months before DEZEMBRO/2026.
    int mes = kMesReferencia - (kEdicaoReferencia - edicao);
    return textoMesEdicao(mes / 12, mes % 12 + 1);
}

// First day of the edition's month as a D field holds it.
std::string dataDaEdicao(int edicao) {
    int mes = kMesReferencia - (kEdicaoReferencia - edicao);
    char texto[16];
    // The text is written as YYYYMMDD with day 01, for example "20261201" for edition 338.
    std::snprintf(texto, sizeof texto, "%04d%02d01", mes / 12, mes % 12 + 1);
    return texto;
}

// "1234,56"; the catalogue writes prices with a decimal comma and no grouping.
std::string_view textoPreco(int64_t centavos, char (&buffer)[32]) {
    // 123456 cents gives "1234,56", and 5 cents gives "0,05".
    int n = std::snprintf(buffer, sizeof buffer, "%lld,%02lld", static_cast<long long>(centavos / 100),
                          static_cast<long long>(centavos % 100));
    return {buffer, static_cast<size_t>(n)};
}

int64_t precoNaAliquota(int64_t centavosSemIcms, double aliquota) {
    // Grosses the untaxed price up so that removing aliquota percent leaves the original amount.
    // 10000 cents at 18 gives 10000 / 0.82 = 12195.12, rounded to 12195. A price of 0 stays 0.
    return std::llround(double(centavosSemIcms) / (1.0 - aliquota / 100.0));
}

// Appends the EAN-13 check digit to a 12-digit number. For 789106100007 the weighted sum is 83,
// the check digit is 7, and the result is 7891061000077.
uint64_t ean13(uint64_t doze) {
    int soma = 0;
    uint64_t resto = doze;
    for (int i = 0; i < 12; ++i) {  // from the rightmost digit: weights 3, 1, 3, ...
        soma += int(resto % 10) * (i % 2 == 0 ? 3 : 1);
        resto /= 10;
    }
    // The outer % 10 makes a sum that is already a multiple of 10 give 0 instead of 10. For
    // example 789000000000 sums to 40 and becomes 7890000000000.
    return doze * 10 + uint64_t((10 - soma % 10) % 10);
}

char semAcento(unsigned char c) {
    static const char kBase[] = "AAAAAAACEEEEIIIIDNOOOOO OUUUUY  ";
    // Bytes from 0xC0 to 0xDF are replaced by the table entry at their offset from 0xC0; every
    // other byte passes through unchanged.
    if (c >= 0xC0 && c <= 0xDF) return kBase[c - 0xC0];
    return static_cast<char>(c);
}

// A brand name built on the ingredient's stem, the way similar medicines are named.
std::string inventarMarca(const std::string& apelido, Sorteio& s) {
    static const char* const kSufixos[] = {"AX",  "EX",   "IL",   "ON",   "OL",    "IN",   "AN",   "EC",  "IX",
                                           "ID",  "AL",   "ENE",  "INA",  "TEC",   "MAX",  "VIT",  "FLEX", "CARD",
                                           "GEN", "DOX",  "ZOL",  "PRIL", "SAN",   "FORT", "PLUS", "LIV",  "MED",
                                           "NIL", "RAX",  "TRIN", "VON",  "ZEN",   "LIX",  "DAL",  "TAL",  "PRESS"};
    static const char* const kPrefixos[] = {"NEO", "PRO", "BIO", "ULTRA", "VITA", "NOVO"};
    std::string radical;
    for (char c : apelido) {
        char b = semAcento(static_cast<unsigned char>(c));
        // The stem ends at the first byte that is not an upper-case A–Z after this mapping. A
        // blank entry from the table therefore ends it as well.
        if (b < 'A' || b > 'Z') break;
        radical.push_back(b);
    }
    // A stem longer than 3 letters is cut to 3, 4 or 5 letters; a shorter stem is kept whole. For
    // an 8-letter stem and a draw of 4, the first 4 letters remain. An empty stem leaves a name
    // made only of the prefix and suffix.
    if (radical.size() > 3) radical.resize(size_t(std::min<int>(int(radical.size()), s.entre(3, 5))));
    std::string marca;
    if (s.chance(0.15)) marca = kPrefixos[s.abaixo(std::size(kPrefixos))];
    marca += radical;
    marca += kSufixos[s.abaixo(std::size(kSufixos))];
    return marca;
}

// Unit of sale from the presentation's form.
const char* unidadeDe(std::string_view apresentacao) {
    auto tem = [&](const char* forma) { return apresentacao.find(forma) != std::string_view::npos; };
    // The first match wins, so the order matters. "INJ" is tested before "SOL", so an injectable
    // solution is sold as AM, not FR.
    if (tem("INJ")) return "AM";
    if (tem("CREM") || tem("POM") || tem("GEL")) return "TB";
    if (tem("XPE") || tem("SOL") || tem("SUS") || tem("COL") || tem("GTS") || tem("SPR")) return "FR";
    return "CX";
}

struct Laboratorio {
    std::string nome;
    int codigo;
    uint32_t prefixoEan;
    bool naEdicao = false;
};

struct Substancia {
    std::string nome, apelido;
    int codigo;
    int tipoLista;  // TIPO of its products: 0 positive, 1 negative, 2 neutral
};

struct Linha {  // one medicine of one maker; each presentation becomes a product
    size_t substancia, laboratorio;
    // 1 marks the ingredient's reference line, with the reference maker. 2 uses the ingredient's
    // name as the description. 0 and 3 get invented brands. The value is written to STREGESI and
    // selects the price range in novaLinha.
    int classe;
    int tabela;
    std::string descricao;
    // Edition in which the line first appeared; gerarProdutos can still move it forward for each
    // presentation.
    int edicaoInclusao;
    // Multiplier applied to the demo price of each presentation of the line.
    double fatorPreco;
};

// ---- the generator ----

class Gerador {
public:
    explicit Gerador(const OpcoesGeracao& o) : op_(o), sorteio_(o.semente) {}

    void executar() {
        prepararDados();
        namespace fs = std::filesystem;
        const fs::path pasta = xbase::platform::pathFromUtf8(op_.pasta);
        gerarProdutos(pasta / "ZOVPRECO.DBF");
        gerarPrincipiosAtivos(pasta / "PRATV.DBF");
        gerarLaboratorios(pasta / "Labor.DBF");
        // The edition file takes its shifts from the shared generator, right after the products.
        gravarEdicao(pasta / "C.ARQ", op_.edicao, mesDaEdicao(op_.edicao), deslocamentos());
        gerarConfiguracao(pasta / "CONFIG.DBF");
        gravarModelosCalculadora(pasta / "CP.DBF", pasta / "CPT.DBF");
    }

private:
    void prepararDados() {
        for (size_t i = 0; i < demo::kNumLaboratorios; ++i) {
            // Codes with gaps, as a producer's register has them, and never equal to the row number.
            int codigo = 10 * (int(i) + 1) + int(i % 7);
            // The EAN prefix always has four digits, from 1000 to 9999; for example i = 1 gives
            // 1061.
            labs_.push_back({w1252(demo::kLaboratorios[i].nome), codigo, uint32_t(1000 + (i * 61) % 9000)});
            pesoLabs_.adicionar(demo::kLaboratorios[i].peso);
        }
        for (size_t i = 0; i < demo::kNumSubstancias; ++i) {
            const demo::Substancia& d = demo::kSubstancias[i];
            // This draw happens for every ingredient, even the ones not used later, so the
            // sequence of draws does not depend on the catalogue size. TIPO is 0 for about 65% of
            // ingredients, 1 for 30% and 2 for 5%.
            uint32_t r = sorteio_.abaixo(100);
            // Spaced codes: i = 0, 1, 2 and 3 give 1, 5, 9 and 10.
            int codigo = 3 * int(i) + 1 + int(i % 3);
            substancias_.push_back({w1252(d.nome), w1252(d.apelido), codigo, r < 65 ? 0 : (r < 95 ? 1 : 2)});
        }
        // Small catalogues draw on fewer ingredients, so that families still have several members.
        std::vector<size_t> ordem(demo::kNumSubstancias);
        for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
        // A stable sort keeps table order among equal weights, which keeps the choice of
        // ingredients repeatable.
        std::stable_sort(ordem.begin(), ordem.end(), [](size_t a, size_t b) {
            return demo::kSubstancias[a].peso > demo::kSubstancias[b].peso;
        });
        // One ingredient per 20 products, at least 12 and at most all of them: 100 products use 12
        // ingredients, and 2000 use 100.
        size_t usadas = std::clamp<size_t>(size_t(op_.produtos) / 20, 12, ordem.size());
        for (size_t k = 0; k < usadas; ++k) {
            emUso_.push_back(ordem[k]);
            // The most common ingredients would otherwise fill hundreds of rows each.
            pesoSubstancias_.adicionar(std::min<uint32_t>(demo::kSubstancias[ordem[k]].peso, 150));
        }
        referenciaFeita_.assign(demo::kNumSubstancias, false);
        // One flag per ingredient, maker and kind of line, where kind 0 is class 2 and kind 1 is
        // every other class. novaLinha uses these flags to avoid repeating a combination.
        linhasUsadas_.assign(demo::kNumSubstancias * demo::kNumLaboratorios * 2, false);
    }

    size_t laboratorioPara(const demo::Substancia& d) {
        // 80% of the time the maker comes from the ingredient's own list of makers; otherwise, or
        // when the list is empty, any maker is drawn by weight.
        if (d.laboratorios > 0 && sorteio_.chance(0.8))
            return demo::kLaboratoriosPorSubstancia[d.primeiroLaboratorio + sorteio_.abaixo(d.laboratorios)];
        return pesoLabs_.sortear(sorteio_);
    }

    Linha novaLinha() {
        const int e = op_.edicao;
        Linha l{};
        l.substancia = emUso_[pesoSubstancias_.sortear(sorteio_)];
        const demo::Substancia& d = demo::kSubstancias[l.substancia];
        double r = sorteio_.real();
        // Each ingredient gets at most one reference line, with a 30% chance on each draw until it
        // has one.
        if (!referenciaFeita_[l.substancia] && r < 0.3) {
            referenciaFeita_[l.substancia] = true;
            l.classe = 1;
            l.laboratorio = d.laboratorioReferencia;
        } else {
            // Class 2 has 55% odds. Of the remaining lines, 20% are class 0 and 80% class 3, which
            // gives about 9% and 36% overall.
            l.classe = sorteio_.chance(0.55) ? 2 : (sorteio_.chance(0.2) ? 0 : 3);
            size_t tipoLinha = l.classe == 2 ? 0 : 1;
            // Up to 8 tries to find an unused combination: the first four prefer the ingredient's
            // makers, the rest use any maker. If all eight collide, the last maker drawn is kept
            // anyway.
            for (int tentativa = 0; tentativa < 8; ++tentativa) {
                l.laboratorio = tentativa < 4 ? laboratorioPara(d) : pesoLabs_.sortear(sorteio_);
                size_t chave = (l.substancia * demo::kNumLaboratorios + l.laboratorio) * 2 + tipoLinha;
                if (!linhasUsadas_[chave]) {
                    linhasUsadas_[chave] = true;
                    break;
                }
            }
        }
        const Substancia& sub = substancias_[l.substancia];
        if (l.classe == 2)
            l.descricao = (sorteio_.chance(0.85) ? "**" : "") + sub.nome;
        else
            l.descricao = inventarMarca(sub.apelido, sorteio_);
        // The line goes to table 1 with the ingredient's free-price share as probability, never
        // below 4%.
        l.tabela = sorteio_.chance(std::max(d.percentualLiberado / 100.0, 0.04)) ? 1 : 0;
        // The line is new in edition E when E is 1 or by a 4% chance. Otherwise it is drawn from
        // up to 240 earlier editions: for E = 338, from 98 to 337.
        l.edicaoInclusao = (e <= 1 || sorteio_.chance(0.04)) ? e : sorteio_.entre(std::max(1, e - 240), e - 1);
        // The rows are indexed by class: the reference line (1) is dearer, at 1.25–1.45, and class
        // 2 is cheaper, at 0.55–0.85.
        double faixa[4][2] = {{0.85, 1.15}, {1.25, 1.45}, {0.55, 0.85}, {0.85, 1.15}};
        l.fatorPreco = sorteio_.real(faixa[l.classe][0], faixa[l.classe][1]);
        return l;
    }

    void gerarProdutos(const std::filesystem::path& arquivo) {
        EscritorTabela t(arquivo, camposProduto());
        const auto c = [&](const char* nome) { return &t.campo(nome); };
        const FieldDef *nrProduto = c("NR_PRODUTO"), *descricao = c("DESCRICAO"), *apresent = c("APRESENT"),
                       *nrLabor = c("NR_LABOR"), *nomeLab = c("NOMELAB"), *tabela = c("TABELA"),
                       *edInclu = c("ED_INCLU"), *edicao = c("EDICAO"), *nrFonte = c("NR_FONTE"),
                       *edAnt = c("ED_ANT"), *tabAnt = c("TAB_ANT"), *fonteAnt = c("FONTE_ANT"),
                       *qtdFrac = c("QTD_FRAC"), *tipoAlter = c("TIPO_ALTER"), *dataVig = c("DATA_VIG"),
                       *vigAnt = c("VIG_ANT"), *codProAux = c("CODPROAUX"), *conferido = c("CONFERIDO"),
                       *codUsr = c("CODUSR"), *flag = c("FLAG"), *nomeC = c("NOMEC"), *nomeF = c("NOMEF"),
                       *status = c("STATUS"), *und = c("UND"), *classe = c("CLASSE"), *icms = c("ICMS"),
                       *lista = c("LISTA"), *tipo = c("TIPO"), *princAtivo = c("PRINCATIVO"),
                       *classeA = c("CLASSEA"), *subclasse = c("SUBCLASSE"), *stregesi = c("STREGESI"),
                       *prinAtvNom = c("PRINATVNOM"), *qtdeEst = c("QTDEEST"), *qtdEstFrac = c("QTDESTFRAC"),
                       *stedAtual = c("STEDATUAL"), *regMs = c("REGMS"), *ggrem = c("GGREM"), *ncm = c("NCM"),
                       *ncmC = c("NCMC");
        const FieldDef* codBar[5] = {c("CODBAR"), c("CODBAR2"), c("CODBAR3"), c("CODBAR4"), c("CODBAR5")};
        // Plain previous prices at 18, 17 and 12 %: consumer, then factory.
        const FieldDef* anteriorSimples[6] = {c("PC18ANT"), c("PC17ANT"), c("PC12ANT"),
                                              c("PCF18ANT"), c("PCF17ANT"), c("PCF12ANT")};
        // Positions in kAliquotasIcms used for the three plain previous-price pairs, in the same
        // order as anteriorSimples.
        const int indiceSimples[3] = {3, 1, 0};
        struct Grupo {
            const FieldDef *pf, *pmc, *pfAnt, *pmcAnt;
        };
        // Each of the 12 ICMS codes has four encrypted fields: factory and consumer prices,
        // current and previous. camposPreco gives their names.
        std::array<Grupo, 12> grupos;
        for (size_t i = 0; i < 12; ++i) {
            const CamposPreco nomes = camposPreco(kCodigosIcms[i]);
            grupos[i] = {c(nomes.fabricante.c_str()), c(nomes.consumidor.c_str()), c(nomes.fabricanteAnterior.c_str()),
                         c(nomes.consumidorAnterior.c_str())};
        }
        // The ZFM group receives the untaxed prices as they are, without any gross-up.
        const Grupo zfm = {c("PRCFZFM"), c("PRCZFM"), c("PRCFZMANT"), c("PRCZFMANT")};

        const std::string ncmTexto = w1252("MEDICAMENTOS - OUTROS");
        std::vector<std::string> datas;  // D-field text of every edition 1..E
        // datas[0] is empty, so an ED_ANT of 0 writes a blank VIG_ANT. The vector is indexed
        // directly by edition number.
        for (int ed = 0; ed <= op_.edicao; ++ed) datas.push_back(ed > 0 ? dataDaEdicao(ed) : std::string());
        // Each maker has its own running item counter for barcodes.
        std::vector<uint32_t> itensEan(labs_.size(), 0);

        const int e = op_.edicao;
        int numero = 0;
        int indice = 0;
        char buf[32];
        // Every encrypted price takes a fresh shift from the shared generator, and buf is reused
        // from one call to the next.
        auto cifrarPreco = [&](const FieldDef* f, int64_t centavos) {
            gravarCifrado(t.registro(), *f, textoPreco(centavos, buf), sorteio_.deslocamento());
        };
        while (indice < op_.produtos) {
            Linha l = novaLinha();
            const demo::Substancia& d = demo::kSubstancias[l.substancia];
            const Substancia& sub = substancias_[l.substancia];
            Laboratorio& lab = labs_[l.laboratorio];
            int n = d.apresentacoes;
            // A reference line gets all of the ingredient's presentations; any other line gets 1
            // to min(n, 4).
            int quantas = l.classe == 1 ? n : sorteio_.entre(1, std::min(n, 4));
            // The presentations are taken in a rotation that starts from a random one, wrapping
            // around modulo n.
            int inicio = int(sorteio_.abaixo(uint32_t(n)));
            // A nine-digit base from 100000000 to 999999999, shared by all presentations of the
            // line.
            uint64_t registroMs = 100000000ULL + sorteio_.abaixo(900000000U);
            // The limit is checked here too, so the last line can be cut short when the product
            // count is reached.
            for (int k = 0; k < quantas && indice < op_.produtos; ++k, ++indice) {
                const demo::Apresentacao& ap = demo::kApresentacoes[d.primeiraApresentacao + (inicio + k) % n];
                uint8_t* r = t.registro();
                t.novo();

                // The number usually advances by 1, and by 2–4 with a 2% chance, which leaves gaps
                // in the numbering.
                numero += sorteio_.chance(0.02) ? sorteio_.entre(2, 4) : 1;
                xbase::setNumber(r, *nrProduto, numero);
                // A few records with gaps the producer leaves: no description, no ingredient, withdrawn.
                bool semDescricao = indice % 367 == 40;
                bool semPrincipio = indice % 241 == 200;
                bool retirado = indice % 53 == 20;
                xbase::setText(r, *descricao, semDescricao ? std::string_view() : std::string_view(l.descricao));
                xbase::setText(r, *apresent, ap.texto);
                xbase::setNumber(r, *nrLabor, lab.codigo);
                xbase::setText(r, *nomeLab, lab.nome);
                xbase::setText(r, *nomeF, lab.nome);
                std::string_view semAsteriscos(l.descricao);
                // NOMEC holds the description without the leading "**".
                if (semAsteriscos.substr(0, 2) == "**") semAsteriscos.remove_prefix(2);
                xbase::setText(r, *nomeC, semDescricao ? std::string_view() : semAsteriscos);
                xbase::setNumber(r, *tabela, l.tabela);
                xbase::setNumber(r, *tabAnt, l.tabela);
                xbase::setNumber(r, *stregesi, l.classe);
                xbase::setNumber(r, *tipo, sub.tipoLista);
                xbase::setNumber(r, *lista, sub.tipoLista);
                xbase::setNumber(r, *status, retirado ? 9 : 0);
                xbase::setNumber(r, *princAtivo, semPrincipio ? 0 : sub.codigo);
                xbase::setText(r, *prinAtvNom, semPrincipio ? std::string_view() : std::string_view(sub.nome));
                xbase::setNumber(r, *qtdFrac, ap.unidades > 0 && sorteio_.chance(0.25) ? ap.unidades : 0);
                xbase::setText(r, *und, unidadeDe(ap.texto));
                // Class codes cycle with the ingredient index. Ingredient 45 gets CLASSE 6,
                // CLASSEA 10 and SUBCLASSE 4.
                xbase::setNumber(r, *classe, 1 + int(l.substancia % 40));
                xbase::setNumber(r, *classeA, 1 + int(l.substancia % 12));
                xbase::setNumber(r, *subclasse, 1 + int(l.substancia % 7));
                xbase::setNumber(r, *icms, 0);
                xbase::setNumber(r, *nrFonte, 1);
                xbase::setNumber(r, *fonteAnt, 1);
                xbase::setNumber(r, *conferido, 1);
                xbase::setNumber(r, *codUsr, sorteio_.entre(1, 9));
                xbase::setNumber(r, *flag, 0);
                xbase::setNumber(r, *qtdeEst, 0);
                xbase::setNumber(r, *qtdEstFrac, 0);
                char aux[32];
                // Six digits of the product number: 42 gives "000042".
                std::snprintf(aux, sizeof aux, "%06d", numero % 1000000);
                xbase::setText(r, *codProAux, aux);
                // "1", the line's nine-digit base, then the 1-based presentation number in three
                // digits: 13 characters in all.
                std::snprintf(aux, sizeof aux, "1%09llu%03d", static_cast<unsigned long long>(registroMs),
                              (inicio + k) % n + 1);
                xbase::setText(r, *regMs, aux);
                std::snprintf(aux, sizeof aux, "5%05u%09u", sorteio_.abaixo(100000), sorteio_.abaixo(1000000000));
                xbase::setText(r, *ggrem, aux);
                xbase::setText(r, *ncm, "30049099");
                xbase::setText(r, *ncmC, ncmTexto);

                // Barcodes: the maker's prefix after 789 and a running item number.
                int barras = sorteio_.chance(0.06) ? sorteio_.entre(2, 5) : 1;
                for (int b = 0; b < 5; ++b) {
                    uint64_t codigo = 0;
                    if (b < barras) {
                        // The item counter wraps at 100000. "789", the four-digit prefix and the
                        // five-digit item form 12 digits: prefix 1061 and item 7 give
                        // 789106100007.
                        uint32_t item = itensEan[l.laboratorio]++ % 100000;
                        codigo = ean13(789000000000ULL + uint64_t(lab.prefixoEan) * 100000 + item);
                    }
                    xbase::setNumber(r, *codBar[b], double(codigo));
                }

                // Editions: new in E, changed in E, or older; the first product always carries E.
                int inclusao = l.edicaoInclusao;
                // With a 30% chance, the inclusion edition is pulled forward to somewhere between
                // itself and E.
                if (inclusao < e && sorteio_.chance(0.3)) inclusao = sorteio_.entre(inclusao, e);
                int ed = inclusao;
                // The product's edition is E with a 22% chance, and always for the first record;
                // otherwise it falls between inclusion and E - 1.
                if (inclusao < e) ed = (indice == 0 || sorteio_.chance(0.22)) ? e : sorteio_.entre(inclusao, e - 1);
                if (indice == 0) ed = e;
                // A product changed since its inclusion has a previous edition 92% of the time.
                // Otherwise ED_ANT is 0, and all previous prices below stay 0.
                int anterior = (ed > inclusao && sorteio_.chance(0.92)) ? sorteio_.entre(inclusao, ed - 1) : 0;
                xbase::setNumber(r, *edInclu, inclusao);
                xbase::setNumber(r, *edicao, ed);
                xbase::setNumber(r, *edAnt, anterior);
                xbase::setText(r, *dataVig, datas[size_t(ed)]);
                xbase::setText(r, *vigAnt, datas[size_t(anterior)]);
                // TIPO_ALTER is 2 when the product is new in E, 1 when it changed in E, and 0
                // otherwise.
                xbase::setNumber(r, *tipoAlter, inclusao == e ? 2 : (ed == e ? 1 : 0));
                // These flags are later written to Labor.DBF, which is why the makers' table is
                // written after the products.
                if (inclusao == e || ed == e) lab.naEdicao = true;

                // Prices without ICMS, in cents; PMC follows the factory price by the tax list.
                static constexpr double kFatorPmc[3] = {1.3788, 1.3414, 1.3514};
                // The factory price never goes below 100 cents.
                int64_t pf = std::max<int64_t>(100, std::llround(ap.precoCentavos * l.fatorPreco));
                // 6% of free-price products have no PMC. Because precoNaAliquota(0) is 0, all of
                // their consumer columns stay 0.
                bool semPmc = l.tabela == 1 && sorteio_.chance(0.06);
                int64_t pmc = semPmc ? 0 : std::llround(double(pf) * kFatorPmc[sub.tipoLista]);
                int64_t pfAnt = 0, pmcAnt = 0;
                int variacao = 0;
                if (anterior > 0) {
                    double fator = 1.0;
                    // A change made in E keeps the price 5% of the time, raises it by 2–12% 73% of
                    // the time, and cuts it by 2–15% otherwise. An older change is always a rise
                    // of 1–10%. For example, pf 1120 with fator 1.12 gives a previous price of
                    // 1000.
                    if (ed == e) {
                        double q = sorteio_.real();
                        fator = q < 0.05 ? 1.0 : (q < 0.78 ? sorteio_.real(1.02, 1.12) : sorteio_.real(0.85, 0.98));
                    } else {
                        fator = sorteio_.real(1.01, 1.10);
                    }
                    pfAnt = std::llround(double(pf) / fator);
                    pmcAnt = semPmc ? 0 : std::llround(double(pfAnt) * kFatorPmc[sub.tipoLista]);
                    // STEDATUAL is 2 for a rise and 3 for a cut. It stays 0 for an unchanged price
                    // and for any change older than E.
                    if (ed == e) variacao = pf > pfAnt ? 2 : (pf < pfAnt ? 3 : 0);
                }
                xbase::setNumber(r, *stedAtual, variacao);
                for (size_t i = 0; i < 12; ++i) {
                    cifrarPreco(grupos[i].pf, precoNaAliquota(pf, kAliquotasIcms[i]));
                    cifrarPreco(grupos[i].pmc, precoNaAliquota(pmc, kAliquotasIcms[i]));
                    cifrarPreco(grupos[i].pfAnt, precoNaAliquota(pfAnt, kAliquotasIcms[i]));
                    cifrarPreco(grupos[i].pmcAnt, precoNaAliquota(pmcAnt, kAliquotasIcms[i]));
                }
                cifrarPreco(zfm.pf, pf);
                cifrarPreco(zfm.pmc, pmc);
                cifrarPreco(zfm.pfAnt, pfAnt);
                cifrarPreco(zfm.pmcAnt, pmcAnt);
                for (int i = 0; i < 3; ++i) {
                    double a = kAliquotasIcms[indiceSimples[i]];
                    // These plain fields hold reais, not cents: 12195 cents is written as 121.95.
                    xbase::setNumber(r, *anteriorSimples[i], double(precoNaAliquota(pmcAnt, a)) / 100.0);
                    xbase::setNumber(r, *anteriorSimples[3 + i], double(precoNaAliquota(pfAnt, a)) / 100.0);
                }
                // The record is written, and the next iteration reuses the same record buffer
                // after novo().
                t.gravar();
            }
        }
        t.finalizar();
    }

    void gerarPrincipiosAtivos(const std::filesystem::path& arquivo) {
        std::vector<PrincipioAtivoCatalogo> linhas;
        // Every ingredient is written, including those no product uses.
        for (const Substancia& s : substancias_) linhas.push_back({s.codigo, s.nome, s.apelido});
        gravarPrincipiosAtivos(arquivo, linhas);
    }

    void gerarLaboratorios(const std::filesystem::path& arquivo) {
        std::vector<LaboratorioCatalogo> linhas;
        for (const Laboratorio& l : labs_) linhas.push_back({l.codigo, l.nome, l.naEdicao});
        gravarLaboratorios(arquivo, linhas);
    }

    void gerarConfiguracao(const std::filesystem::path& arquivo) {
        // A demo pharmacy; both ICMS choices are left to the user's first run.
        const std::pair<const char*, const char*> identificacao[] = {
            {"R", "DROGARIA SÃO JOSÉ DEMONSTRAÇÃO LTDA"},
            {"F", "DROGARIA SÃO JOSÉ"},
            {"CN", "27419036000160"},
            {"CP", ""},
            {"I", "110042490114"},
            {"E", "RUA DAS FLORES, 1234 - CENTRO"},
            {"CI", "SÃO PAULO - SP"},
            {"CE", "01001000"},
            {"T", "(11) 3333-4444"},
        };
        std::vector<std::pair<std::string, std::string>> campos;
        for (const auto& [nome, valor] : identificacao) campos.emplace_back(nome, w1252(valor));
        // The configuration's shifts also come from the shared generator, so they depend on every
        // draw made before them.
        gravarConfiguracao(arquivo, campos, deslocamentos());
    }

    Deslocamentos deslocamentos() {
        // Each call draws the next shift. The lambda captures this, so it must not outlive the
        // Gerador.
        return [this] { return sorteio_.deslocamento(); };
    }

    // A reference: the options must outlive the Gerador, as they do in gerarCatalogo.
    const OpcoesGeracao& op_;
    Sorteio sorteio_;
    std::vector<Laboratorio> labs_;
    std::vector<Substancia> substancias_;
    SorteioPonderado pesoLabs_, pesoSubstancias_;
    std::vector<size_t> emUso_;
    std::vector<bool> referenciaFeita_, linhasUsadas_;
};

}  // namespace

void gerarCatalogo(const OpcoesGeracao& opcoes) {
    // All options are checked before anything is created on disk.
    if (opcoes.pasta.empty()) throw std::runtime_error("Pasta do catálogo não informada");
    // NR_PRODUTO has 6 digits and the numbering leaves gaps; an edition is a month, and 9999
    // of them keep the dates within four-digit years.
    if (opcoes.produtos < 1 || opcoes.produtos > 500000)
        throw std::runtime_error("Quantidade de produtos fora da faixa 1 a 500000: " + std::to_string(opcoes.produtos));
    if (opcoes.edicao < 1 || opcoes.edicao > 9999)
        throw std::runtime_error("Número de edição fora da faixa 1 a 9999: " + std::to_string(opcoes.edicao));
    std::error_code erro;
    const std::filesystem::path pasta = xbase::platform::pathFromUtf8(opcoes.pasta);
    // An existing folder raises no error. The is_directory check rejects a path that already names
    // a file.
    std::filesystem::create_directories(pasta, erro);
    if (erro || !std::filesystem::is_directory(pasta))
        throw std::runtime_error("Não foi possível criar a pasta " + opcoes.pasta + ": " + erro.message());
    Gerador(opcoes).executar();
    // The installation files are written after all the tables, with no help from the generator.
    gravarArquivosInstalacao(QString::fromStdString(opcoes.pasta));
}
