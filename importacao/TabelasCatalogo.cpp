/*
 * Builds and writes the catalogue's DBF tables. camposProduto assembles the product layout, and
 * EscritorTabela wraps an xbase::DbfWriter with one reusable record buffer. Each gravar* function
 * opens a writer, looks up its fields by name, repeats novo, fill and gravar for every row, then
 * calls finalizar once. Enciphered fields go through gravarCifrado, and each one draws its own
 * starting offset from the Deslocamentos callable, in the order the fields are written.
 */
#include "importacao/TabelasCatalogo.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "data/Crypt.h"
#include "data/OpcoesIcms.h"
#include "data/Texto1252.h"
#include "xbase/platform/folders.h"

using xbase::FieldDef;
using xbase::FieldSpec;

// The two arrays are parallel: index i of the codes pairs with index i of the rates, so "175" at
// index 2 stands for 17.5 percent. Reordering one without the other mismatches them.
const char* const kCodigosIcms[12] = {"12", "17", "175", "18", "19", "195", "20", "205", "21", "22", "225", "23"};
const double kAliquotasIcms[12] = {12, 17, 17.5, 18, 19, 19.5, 20, 20.5, 21, 22, 22.5, 23};

std::vector<FieldSpec> camposProduto() {
    std::vector<FieldSpec> c = {
        {"NR_PRODUTO", 'N', 6, 0}, {"DESCRICAO", 'C', 50, 0},  {"APRESENT", 'C', 15, 0},   {"NR_LABOR", 'N', 10, 0},
        {"NOMELAB", 'C', 10, 0},   {"TABELA", 'N', 1, 0},      {"ED_INCLU", 'N', 5, 0},    {"EDICAO", 'N', 5, 0},
        {"NR_FONTE", 'N', 3, 0},   {"ED_ANT", 'N', 5, 0},      {"TAB_ANT", 'N', 1, 0},     {"FONTE_ANT", 'N', 3, 0},
        {"QTD_FRAC", 'N', 5, 0},   {"TIPO_ALTER", 'N', 1, 0},  {"DATA_VIG", 'D', 8, 0},    {"VIG_ANT", 'D', 8, 0},
        {"PORTARIA", 'C', 3, 0},   {"CODPROAUX", 'C', 6, 0},   {"CONFERIDO", 'N', 1, 0},   {"CODUSR", 'N', 4, 0},
        {"FLAG", 'N', 1, 0},       {"NOMEC", 'C', 24, 0},      {"NOMEF", 'C', 24, 0},      {"CODBAR", 'N', 14, 0},
        {"STATUS", 'N', 1, 0},     {"UND", 'C', 2, 0},         {"CLASSE", 'N', 2, 0},      {"ICMS", 'N', 2, 0},
        {"LISTA", 'N', 1, 0},      {"TIPO", 'N', 1, 0},        {"CODBAR2", 'N', 14, 0},    {"CODBAR3", 'N', 14, 0},
        {"CODBAR4", 'N', 14, 0},   {"CODBAR5", 'N', 14, 0},    {"PRINCATIVO", 'N', 5, 0},  {"CLASSEA", 'N', 2, 0},
        {"SUBCLASSE", 'N', 2, 0},  {"PC18ANT", 'N', 12, 2},    {"PC17ANT", 'N', 12, 2},    {"PC12ANT", 'N', 12, 2},
        {"PCF18ANT", 'N', 12, 2},  {"PCF17ANT", 'N', 12, 2},   {"PCF12ANT", 'N', 12, 2},   {"STREGESI", 'N', 1, 0},
        {"PRCCUSTO12", 'C', 40, 0}, {"PRCCUSTO17", 'C', 40, 0}, {"PRCCUSTO18", 'C', 40, 0}, {"PRINATVNOM", 'C', 50, 0},
        {"QTDEEST", 'N', 10, 2},   {"QTDESTFRAC", 'N', 10, 2}, {"PRC12", 'C', 40, 0},      {"PRC17", 'C', 40, 0},
        {"PRC18", 'C', 40, 0},     {"PRC12ANT", 'C', 40, 0},   {"PRC17ANT", 'C', 40, 0},   {"PRC18ANT", 'C', 40, 0},
        {"PRCF12ANT", 'C', 40, 0}, {"PRCF17ANT", 'C', 40, 0},  {"PRCF18ANT", 'C', 40, 0},  {"STEDATUAL", 'N', 1, 0},
        {"PRC19", 'C', 40, 0},     {"PRCF19", 'C', 40, 0},     {"PRCZFM", 'C', 40, 0},     {"PRCFZFM", 'C', 40, 0},
        {"PRC19ANT", 'C', 40, 0},  {"PRCF19ANT", 'C', 40, 0},  {"PRCZFMANT", 'C', 40, 0},  {"PRCFZMANT", 'C', 40, 0},
        {"REGMS", 'C', 15, 0},     {"REGMSC", 'C', 50, 0},     {"GGREM", 'C', 15, 0},      {"GGREMC", 'C', 50, 0},
        {"NCM", 'C', 8, 0},        {"NCMC", 'C', 50, 0},
    };
    // The price groups of every rate code, after the fields above that already hold some of them.
    for (const char* s : kCodigosIcms) {
        // A name from camposPreco is added only when the layout lacks it, so one that matches a
        // field listed above is not duplicated. The new ones go at the end, in code order, each as
        // a 40-character text field.
        const CamposPreco nomes = camposPreco(s);
        for (const std::string& nome :
             {nomes.fabricante, nomes.consumidor, nomes.fabricanteAnterior, nomes.consumidorAnterior}) {
            bool existe = std::any_of(c.begin(), c.end(), [&](const FieldSpec& f) { return f.name == nome; });
            if (!existe) c.push_back({nome, 'C', 40, 0});
        }
    }
    return c;
}

// Member order matters here. registro_ is initialised from escritor_.blankRecord(), and branco_
// copies registro_, so escritor_ must be declared before both and registro_ before branco_.
// branco_ keeps the untouched blank record that novo restores.
EscritorTabela::EscritorTabela(const std::filesystem::path& arquivo, const std::vector<FieldSpec>& campos)
    : escritor_(xbase::platform::utf8FromPath(arquivo), campos), registro_(escritor_.blankRecord()), branco_(registro_) {}

// A negative index from findField means the name is absent; it becomes a runtime_error naming the
// field instead of an out-of-range index.
const FieldDef& EscritorTabela::campo(std::string_view nome) const {
    int i = xbase::findField(escritor_.fields(), nome);
    if (i < 0) throw std::runtime_error("Campo " + std::string(nome) + " ausente na estrutura gerada");
    return escritor_.fields()[size_t(i)];
}

// Copies the blank record over the buffer, so a field left unset in this row is written blank
// rather than keeping the previous row's value. Call it before filling each record.
void EscritorTabela::novo() { std::memcpy(registro_.data(), branco_.data(), branco_.size()); }
// addRecord takes the buffer as it stands and the buffer is not cleared afterwards, hence novo
// before the next row.
void EscritorTabela::gravar() { escritor_.addRecord(registro_.data()); }
// Every gravar* here calls this once, after its last gravar.
void EscritorTabela::finalizar() { escritor_.finish(); }

// The offset is handed to cifrarComDeslocamento together with the text, and only the enciphered
// result reaches the record.
void gravarCifrado(uint8_t* registro, const FieldDef& f, std::string_view texto, uint8_t deslocamento) {
    xbase::setText(registro, f, cifrarComDeslocamento(texto, deslocamento));
}

void gravarPrincipiosAtivos(const std::filesystem::path& arquivo, const std::vector<PrincipioAtivoCatalogo>& linhas) {
    EscritorTabela t(arquivo, {{"LINHA", 'N', 5, 0},
                               {"CODPRINATV", 'N', 5, 0},
                               {"NOMPRINATV", 'C', 100, 0},
                               {"NOMEIMPRES", 'C', 40, 0}});
    const FieldDef &linha = t.campo("LINHA"), &codigo = t.campo("CODPRINATV"), &nome = t.campo("NOMPRINATV"),
                   &apelido = t.campo("NOMEIMPRES");
    // LINHA numbers the rows 1, 2, 3… in vector order, independent of each row's codigo.
    int n = 0;
    for (const PrincipioAtivoCatalogo& p : linhas) {
        t.novo();
        xbase::setNumber(t.registro(), linha, ++n);
        xbase::setNumber(t.registro(), codigo, p.codigo);
        xbase::setText(t.registro(), nome, p.nome);
        xbase::setText(t.registro(), apelido, p.apelido);
        t.gravar();
    }
    t.finalizar();
}

void gravarLaboratorios(const std::filesystem::path& arquivo, const std::vector<LaboratorioCatalogo>& linhas) {
    EscritorTabela t(arquivo, {{"NR_LABOR", 'N', 10, 0}, {"NOME", 'C', 10, 0}, {"EDICAO", 'C', 1, 0}});
    const FieldDef &codigo = t.campo("NR_LABOR"), &nome = t.campo("NOME"), &edicao = t.campo("EDICAO");
    for (const LaboratorioCatalogo& l : linhas) {
        t.novo();
        xbase::setNumber(t.registro(), codigo, l.codigo);
        xbase::setText(t.registro(), nome, l.nome);
        // The flag is stored as the one-character text "S" or "N".
        xbase::setText(t.registro(), edicao, l.naEdicao ? "S" : "N");
        t.gravar();
    }
    t.finalizar();
}

void gravarEdicao(const std::filesystem::path& arquivo, int edicao, std::string_view mes, const Deslocamentos& d) {
    EscritorTabela t(arquivo, {{"EDN", 'C', 20, 0}, {"EDM", 'C', 60, 0}, {"LI", 'C', 120, 0}});
    std::string codigos;
    // Joins the codes with commas and no trailing one, keeping the array's order:
    // "12,17,175,…,23".
    for (const char* s : kCodigosIcms) codigos += std::string(codigos.empty() ? "" : ",") + s;
    t.novo();
    // Each d() call draws one offset, so the three fields take three draws in the order EDN, EDM,
    // LI. A seeded generator reproduces the record only while this order stays.
    gravarCifrado(t.registro(), t.campo("EDN"), std::to_string(edicao), d());
    gravarCifrado(t.registro(), t.campo("EDM"), mes, d());
    gravarCifrado(t.registro(), t.campo("LI"), codigos, d());
    t.gravar();
    t.finalizar();
}

void gravarConfiguracao(const std::filesystem::path& arquivo,
                        const std::vector<std::pair<std::string, std::string>>& identificacao,
                        const Deslocamentos& d) {
    EscritorTabela t(arquivo, {{"ICMSGENER", 'N', 2, 0},
                               {"ICMSFARMA", 'N', 2, 0},
                               {"R", 'C', 120, 0},
                               {"F", 'C', 120, 0},
                               {"CN", 'C', 40, 0},
                               {"CP", 'C', 40, 0},
                               {"I", 'C', 40, 0},
                               {"E", 'C', 160, 0},
                               {"CI", 'C', 80, 0},
                               {"CE", 'C', 40, 0},
                               {"T", 'C', 40, 0}});
    t.novo();
    xbase::setNumber(t.registro(), t.campo("ICMSGENER"), -1);
    xbase::setNumber(t.registro(), t.campo("ICMSFARMA"), -1);
    // The first element of each pair must name one of the fields above, such as "CN". An unknown
    // name throws from campo before gravar, so no record is written. Offsets are drawn in the
    // vector's order.
    for (const auto& [nome, valor] : identificacao) gravarCifrado(t.registro(), t.campo(nome), valor, d());
    t.gravar();
    t.finalizar();
}

void gravarModelosCalculadora(const std::filesystem::path& cp, const std::filesystem::path& cpt) {
    std::vector<FieldSpec> campos = camposProduto();
    const FieldSpec proprios[] = {
        {"TIPO_MED", 'C', 15, 0},  {"PRECOFAB", 'N', 14, 2},  {"PRECOPMC", 'N', 14, 2},
        {"PRECOUNIT", 'N', 14, 2}, {"QTDE", 'N', 10, 2},      {"SUBTOTAL", 'N', 14, 2},
        {"DESCONTO", 'N', 8, 2},   {"DESCVALOR", 'N', 14, 2}, {"ACRESCIMO", 'N', 14, 2},
        {"TOTAL", 'N', 14, 2},     {"MON_LIB", 'C', 15, 0},   {"LISTA_PNI", 'C', 15, 0},
    };
    // The calculator's own columns follow the full product layout, price groups included.
    campos.insert(campos.end(), std::begin(proprios), std::end(proprios));
    // Each temporary writer is created and finalised with no records, which leaves an empty table
    // with the layout.
    EscritorTabela(cp, campos).finalizar();
    EscritorTabela(cpt, {{"SUBTOTAL", 'N', 14, 2}, {"DESCONTO", 'N', 14, 2}, {"TOTAL", 'N', 14, 2}}).finalizar();
}

std::string textoMesEdicao(int ano, int mes) {
    static const char* const kMeses[12] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                           "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    // The check runs before indexing kMeses, which is zero-based: mes 3 reads kMeses[2], "MARÇO".
    if (mes < 1 || mes > 12) throw std::invalid_argument("mês fora de 1 a 12: " + std::to_string(mes));
    // The month name is UTF-8 in the source and is converted to Windows-1252 through QString. The
    // year follows a slash in decimal, so (2026, 12) gives "DEZEMBRO/2026".
    return paraWindows1252(QString::fromUtf8(kMeses[mes - 1])) + "/" + std::to_string(ano);
}
