// ezovcatalogo importar: the 100-row sample of a 2026 price list, its variants, a next month
// over the imported catalogue, unreadable rows and failures that must leave the old catalogue.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <zip.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/Crypt.h"
#include "data/Texto1252.h"
#include "importacao/ApresentacaoCurta.h"
#include "importacao/LeitorCsv.h"
#include "importacao/TabelasCatalogo.h"
#include "tests/support/RetratoPasta.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ExecucaoFerramenta.h"
#include "xbase/dbf.h"
#include "xbase/file_path.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

// Path of the sample list, under the test data folder EZOV_DADOS_TESTE given at build time.
const std::string kAmostra = std::string(EZOV_DADOS_TESTE) + "/lista-precos-amostra.csv";

// The rates as the list names its columns, in the catalogue's option order.
const char* const kAliquotasLista[12] = {"12", "17", "17,5", "18", "19", "19,5", "20", "20,5", "21", "22", "22,5", "23"};

void gravarArquivo(const fs::path& p, const std::string& texto) {
    // Binary mode, so "\r\n" and non-UTF-8 bytes reach the file unchanged; an existing file is
    // truncated.
    std::ofstream(p, std::ios::binary) << texto;
}

// The sample list as rows of fields, to be changed and written back.
struct Planilha {
    std::vector<std::vector<std::string>> linhas;  // [0] is the header

    // Rereads the sample file on every call, so each test starts from an unchanged copy.
    static Planilha amostra() {
        Planilha p;
        std::ifstream texto(kAmostra, std::ios::binary);
        LeitorCsv csv(texto, ';');
        RegistroCsv r;
        while (csv.proximo(r)) p.linhas.push_back(r.campos);
        return p;
    }

    // Linear search of the header: the first matching column wins, and an unknown name throws.
    size_t coluna(const std::string& nome) const {
        for (size_t i = 0; i < linhas[0].size(); ++i)
            if (linhas[0][i] == nome) return i;
        throw std::runtime_error("sem a coluna " + nome);
    }
    // The row (an index into linhas) with this first EAN.
    size_t linhaDoEan(const std::string& ean) const {
        // Searches the data rows from index 1 by the "EAN 1" column; the first match wins, and an
        // absent EAN throws.
        for (size_t i = 1; i < linhas.size(); ++i)
            if (linhas[i][coluna("EAN 1")] == ean) return i;
        throw std::runtime_error("sem o EAN " + ean);
    }
    std::string& valor(const std::string& ean, const std::string& coluna) {
        // Returns a reference so a test can overwrite the cell; this-> is needed because the
        // parameter coluna hides the member function.
        return linhas[linhaDoEan(ean)][this->coluna(coluna)];
    }
    void removerColuna(const std::string& nome) {
        // Erases the same position from every row, header included, so the rows stay aligned with
        // the header.
        size_t c = coluna(nome);
        for (auto& l : linhas) l.erase(l.begin() + long(c));
    }

    // Every PF and PMC column of a row, each price multiplied by `fator`.
    void reajustar(const std::string& ean, double fator, bool fabrica = true, bool consumidor = true) {
        // Only columns whose header starts with "PF " or "PMC " change: fabrica false leaves PF
        // alone, consumidor false leaves PMC alone, and empty cells stay empty.
        auto& l = linhas[linhaDoEan(ean)];
        for (size_t c = 0; c < l.size(); ++c) {
            const std::string& nome = linhas[0][c];
            bool pf = nome.rfind("PF ", 0) == 0, pmc = nome.rfind("PMC ", 0) == 0;
            if ((!pf || !fabrica) && (!pmc || !consumidor)) continue;
            if (l[c].empty()) continue;
            std::string ponto = l[c];
            ponto[ponto.find(',')] = '.';
            char novo[32];
            // Rounds to cents: 37,48 × 1.10 = 41.228 becomes "41.23" and then "41,23", the price
            // MesSeguinteSobreOCatalogo expects.
            std::snprintf(novo, sizeof novo, "%.2f", std::stod(ponto) * fator);
            l[c] = novo;
            l[c][l[c].find('.')] = ',';
        }
    }

    // Rebuilds the list text. A field holding ';' or '"' is quoted with each inner quote doubled,
    // so a"b becomes "a""b". fimDeLinha ends every row, the last one included.
    std::string texto(const std::string& fimDeLinha = "\n") const {
        std::string t;
        for (const auto& l : linhas) {
            for (size_t i = 0; i < l.size(); ++i) {
                bool aspas = l[i].find_first_of(";\"") != std::string::npos;
                std::string campo = l[i];
                // After inserting a quote before a quote, p += 2 skips both, so the same quote is
                // not doubled again.
                for (size_t p = 0; aspas && (p = campo.find('"', p)) != std::string::npos; p += 2) campo.insert(p, 1, '"');
                if (i) t.push_back(';');
                if (aspas) t.push_back('"');
                t.append(campo);
                if (aspas) t.push_back('"');
            }
            t += fimDeLinha;
        }
        return t;
    }
    void gravar(const fs::path& p) const { gravarArquivo(p, texto()); }
};

using Registro = std::map<std::string, std::string>;

// A table as the program reads it: every field as text, numbers without blanks, enciphered
// fields deciphered.
std::vector<Registro> lerTabela(const fs::path& pasta, const std::string& nome,
                                const std::vector<std::string>& cifrados = {}) {
    // The path comes from xbase::resolvePath on the folder and table name, the same lookup the
    // tool's tables are opened with here.
    xbase::DbfFile t(xbase::resolvePath(pasta.string(), nome));
    std::vector<Registro> registros;
    for (uint32_t r = 1; r <= t.recordCount(); ++r) {
        Registro reg;
        for (const xbase::FieldDef& f : t.fields()) {
            std::string texto(xbase::trimmedText(t.record(r), f));
            // Numbers are printed with "%.15g", so 338.0 reads "338" and -1 reads "-1", whatever
            // the field's width or padding.
            if (f.type == 'N') {
                char n[32];
                std::snprintf(n, sizeof n, "%.15g", xbase::numberValue(t.record(r), f));
                texto = n;
            }
            // In ZOVPRECO.DBF every field whose name begins with PRC, PRCF included, is
            // deciphered; other tables decipher only the names given in cifrados.
            bool cifrado = (nome == "ZOVPRECO.DBF" && f.name.rfind("PRC", 0) == 0) ||
                           std::find(cifrados.begin(), cifrados.end(), f.name) != cifrados.end();
            reg[f.name] = cifrado ? Crypt("D", texto) : texto;
        }
        registros.push_back(reg);
    }
    return registros;
}

std::vector<Registro> produtos(const fs::path& pasta) { return lerTabela(pasta, "ZOVPRECO.DBF"); }

// Returns the first record whose field equals valor. at() throws when a record lacks the field,
// and no match at all throws runtime_error.
const Registro& porCampo(const std::vector<Registro>& rs, const std::string& campo, const std::string& valor) {
    for (const Registro& r : rs)
        if (r.at(campo) == valor) return r;
    throw std::runtime_error("nenhum registro com " + campo + " = " + valor);
}

// Products are looked up by their first barcode.
const Registro& porEan(const std::vector<Registro>& rs, const std::string& ean) { return porCampo(rs, "CODBAR", ean); }

Execucao importar(const TempDir& dir, const fs::path& lista, const fs::path& pasta, const std::string& mais = {},
                  const std::string& antes = {}) {
    // antes is passed to executar unchanged; FalhaDeixaOCatalogoIntacto gives it shell commands
    // such as a ulimit.
    return executar(dir, "importar --lista " + q(lista.string()) + " --pasta " + q(pasta.string()) + " " + mais, antes);
}

bool contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

std::string xml(const std::string& texto) {
    std::string t;
    // Only &, < and > are escaped, since these texts go only into element content and never into
    // attributes.
    for (char c : texto) t += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return t;
}

// The sample as the authority publishes it: institutional lines above the header, number cells,
// prices marked '*', '-' where a price does not apply; each row as cells of a sheet.
struct Celula {
    std::string texto;
    // numero marks a cell written as a number value instead of text.
    bool numero = false;
};
using Folha = std::vector<std::vector<Celula>>;

Folha comoPublicada() {
    const Planilha p = Planilha::amostra();
    // Six rows above the header, two of them empty, so the header is the seventh row of the sheet.
    Folha f = {{{"AGÊNCIA NACIONAL - SECRETARIA-EXECUTIVA"}}, {{"LISTA DE PREÇOS DE MEDICAMENTOS"}},
               {{"Publicada em 20/06/2026"}}, {},
               {{"(*) Preços isentos de ICMS: o número vale como está"}}, {}};
    f.emplace_back();
    for (const std::string& nome : p.linhas[0]) f.back().push_back({nome});
    for (size_t i = 1; i < p.linhas.size(); ++i) {
        f.emplace_back();
        for (size_t c = 0; c < p.linhas[i].size(); ++c) {
            std::string v = p.linhas[i][c];
            const std::string& nome = p.linhas[0][c];
            const bool preco = nome.rfind("PF ", 0) == 0 || nome.rfind("PMC ", 0) == 0;
            // A missing price becomes '-'. On every third data row prices become number cells with
            // a decimal point. On rows where i % 10 == 1 and i is not a multiple of 3, prices gain
            // '*': rows 1, 11, 31, 41, 61, 71 and 91, the 7 rows
            // PastaDeTrabalhoEComoTextoIguaisALista expects.
            if (preco && v.empty()) {
                v.push_back('-');
            } else if (preco && i % 3 == 0) {
                // A number cell, as the workbook stores a price.
                std::replace(v.begin(), v.end(), ',', '.');
                f.back().push_back({v, true});
            } else if (preco && i % 10 == 1) {
                v += "*";
            }
            // EAN 1 is a number cell on even data rows.
            if (nome == "EAN 1" && i % 2 == 0) f.back().push_back({v, true});
            // A cell is pushed here only when no branch above pushed one for column c, so each row
            // keeps exactly one cell per column.
            if (f.back().size() == c) f.back().push_back({v});
        }
    }
    return f;
}

// The sheet saved as text by a spreadsheet: the same rows, ';' between cells, decimal commas.
std::string comoTexto(const Folha& f) {
    // Number cells get their first '.' back as ',', matching the list's decimal commas; empty rows
    // become empty lines above the header.
    Planilha p;
    for (const auto& linha : f) {
        p.linhas.emplace_back();
        for (const Celula& c : linha) {
            std::string v = c.texto;
            if (c.numero && v.find('.') != std::string::npos) v[v.find('.')] = ',';
            p.linhas.back().push_back(v);
        }
    }
    return p.texto();
}

// An .xlsx workbook whose first sheet holds `f`: texts alternately shared and inline.
void gravarXlsx(const fs::path& arquivo, const Folha& f) {
    std::string compartilhados, planilha;
    size_t n = 0;
    // Empty cells are skipped. Rows with an even index hold their texts inline, and odd rows use
    // the shared-string table, numbered by n in order of appearance.
    for (size_t l = 0; l < f.size(); ++l) {
        planilha += "<row r=\"" + std::to_string(l + 1) + "\">";
        for (size_t c = 0; c < f[l].size(); ++c) {
            const Celula& cel = f[l][c];
            if (cel.texto.empty()) continue;
            std::string ref;
            // Column letters in bijective base 26: index 0 gives A, 25 gives Z, 26 gives AA, and
            // 73, the 74th column, gives BV.
            for (size_t k = c + 1; k > 0; k = (k - 1) / 26) ref.insert(ref.begin(), char('A' + (k - 1) % 26));
            ref += std::to_string(l + 1);
            if (cel.numero)
                planilha += "<c r=\"" + ref + "\"><v>" + cel.texto + "</v></c>";
            else if (l % 2 == 0)
                planilha += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + xml(cel.texto) + "</t></is></c>";
            else {
                compartilhados += "<si><t>" + xml(cel.texto) + "</t></si>";
                planilha += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(n++) + "</v></c>";
            }
        }
        planilha += "</row>";
    }
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::vector<std::pair<std::string, std::string>> partes = {
        {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns + " xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"Lista\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + ns + ">" + compartilhados + "</sst>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + planilha +
                                         "</sheetData></worksheet>"},
    };
    int erro = 0;
    zip_t* zip = zip_open(arquivo.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    // An ASSERT failing inside this void helper returns from gravarXlsx only; the calling test
    // carries on.
    ASSERT_NE(zip, nullptr);
    for (const auto& [nome, texto] : partes) {
        // With freep 0 the source only refers to the text, and libzip reads it at zip_close;
        // partes lives until then.
        zip_source_t* fonte = zip_source_buffer(zip, texto.data(), texto.size(), 0);
        ASSERT_GE(zip_file_add(zip, nome.c_str(), fonte, 0), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

}  // namespace

TEST(LeitorCsv, CamposEntreAspasELinhas) {
    struct Registro {
        size_t linha;
        std::vector<std::string> campos;
        bool aspasAbertas;
    };
    struct Caso {
        std::string texto;
        std::vector<Registro> esperado;
    } casos[] = {
        {"a;\"b;c\";d\n", {{1, {"a", "b;c", "d"}, false}}},
        {"\"x \"\"y\"\" z\";2\r\n3;4", {{1, {"x \"y\" z", "2"}, false}, {2, {"3", "4"}, false}}},
        {"\"duas\nlinhas\";1\nb;2\n", {{1, {"duas\nlinhas", "1"}, false}, {3, {"b", "2"}, false}}},
        {"a\n\r\n\nb;", {{1, {"a"}, false}, {4, {"b", ""}, false}}},
        {"a;\"sem fim\nb", {{1, {"a", "sem fim\nb"}, true}}},
    };
    for (const Caso& c : casos) {
        std::istringstream texto(c.texto);
        LeitorCsv csv(texto, ';');
        RegistroCsv r;
        std::vector<Registro> lidos;
        while (csv.proximo(r)) lidos.push_back({r.linha, r.campos, r.aspasAbertas});
        ASSERT_EQ(lidos.size(), c.esperado.size()) << c.texto;
        for (size_t i = 0; i < lidos.size(); ++i) {
            EXPECT_EQ(lidos[i].linha, c.esperado[i].linha) << c.texto;
            EXPECT_EQ(lidos[i].campos, c.esperado[i].campos) << c.texto;
            EXPECT_EQ(lidos[i].aspasAbertas, c.esperado[i].aspasAbertas) << c.texto;
        }
    }
}

TEST(ImportarLista, AmostraCampoACampo) {
    TempDir dir;
    const fs::path pasta = dir.path() / "nova" / "revista";  // created by the import
    Execucao r = importar(dir, kAmostra, pasta, "--edicao 338 --mes " + q("JULHO/2026"));
    // Status 0 is success; on failure the tool's error output is shown.
    ASSERT_EQ(r.status, 0) << r.erros;
    EXPECT_TRUE(contem(r.saida, "lista: 100 linhas lidas (UTF-8)")) << r.saida;
    EXPECT_TRUE(contem(r.saida, "edição 338 - JULHO/2026, catálogo novo")) << r.saida;
    // In a fresh catalogue every row is new.
    EXPECT_TRUE(contem(r.saida, "produtos gravados: 100 (novos 100, alterados 0, sem alteração 0, retirados 0)")) << r.saida;
    // Presentations are abbreviated, never cut; laboratory names lose words.
    EXPECT_TRUE(contem(r.saida, "textos cortados: 25 (NOMELAB 25)")) << r.saida;
    EXPECT_TRUE(contem(r.saida, "linhas ignoradas: 0")) << r.saida;

    const Planilha lista = Planilha::amostra();
    const std::vector<Registro> ps = produtos(pasta);
    ASSERT_EQ(ps.size(), 100u);

    // A two-substance product whose substance field holds a quoted ';'.
    const Registro& baycuten = porEan(ps, "7891106000956");
    // One product checked field by field: empty CODBAR2 and CODBAR3 read "0", previous prices are
    // "0,00" in a first import, and NR_PRODUTO counts from 1 in list order.
    const Registro esperado = {
        {"NR_PRODUTO", "1"}, {"DESCRICAO", "BAYCUTEN N"}, {"APRESENT", "10+0,443MG/ 40G"}, {"NOMELAB", "BAYER"},
        {"NR_LABOR", "18459628"}, {"PRINATVNOM", "21-ACETATO DE DEXAMETASONA;CLOTRIMAZOL"}, {"CODBAR2", "0"},
        {"CODBAR3", "0"}, {"TABELA", "0"}, {"TIPO", "1"}, {"STREGESI", "1"}, {"STATUS", "0"}, {"ED_INCLU", "338"},
        {"EDICAO", "338"}, {"ED_ANT", "0"}, {"STEDATUAL", "0"}, {"QTD_FRAC", "0"}, {"GGREM", "538912020009303"},
        {"REGMS", "1705600230032"}, {"PRCF18", "37,48"}, {"PRC18", "50,28"}, {"PRCF18ANT", "0,00"},
        {"PRC18ANT", "0,00"}, {"PRCFZFM", "30,73"}, {"PRCZFM", "41,22"}};
    for (const auto& [campo, valor] : esperado) EXPECT_EQ(baycuten.at(campo), valor) << campo;

    // Every rate's prices are the list's own columns, for every product.
    for (size_t i = 1; i < lista.linhas.size(); ++i) {
        const auto& linha = lista.linhas[i];
        const Registro& p = porEan(ps, linha[lista.coluna("EAN 1")]);
        for (size_t a = 0; a < 12; ++a) {
            const std::string pf = linha[lista.coluna(std::string("PF ") + kAliquotasLista[a] + " %")];
            const std::string pmc = linha[lista.coluna(std::string("PMC ") + kAliquotasLista[a] + " %")];
            EXPECT_EQ(p.at("PRCF" + std::string(kCodigosIcms[a])), pf);
            EXPECT_EQ(p.at("PRC" + std::string(kCodigosIcms[a])), pmc.empty() ? "0,00" : pmc);
        }
    }

    struct Caso {
        const char* ean;
        const char* campo;
        std::string valor;
    } casos[] = {
        {"7891317002688", "DESCRICAO", "**ACEBROFILINA"},  // generic: the line's mark
        {"7891317002688", "STREGESI", "2"},
        {"7891317181604", "STREGESI", "3"},                 // similar
        {"7896016806469", "STREGESI", "0"},                 // biological
        {"7896016806469", "PRC18", "0,00"},                 // hospital use: no consumer price
        {"7896016806469", "PRCF18", "2589,85"},
        {"7891317412661", "TABELA", "1"},                   // free price
        {"7891317412661", "TIPO", "1"},                     // negative list
        {"7896016806469", "TIPO", "0"},                     // hospital use: its list (positive) kept,
        {"7896016806469", "TABELA", "9"},                   // and the regime "other" shows " - "
        {"7894916503754", "CODBAR2", "7896004771793"},      // a second EAN
        {"7898109241287", "NOMELAB", "ELOFAR"},             // generic words dropped
        {"7896658047084", "NOMELAB", "ACHE"},               // folded: no other maker reads the same
        {"7896016806469", "NOMELAB", "BRISTOL-MY"},         // one word longer than the field
    };
    for (const Caso& c : casos) EXPECT_EQ(porEan(ps, c.ean).at(c.campo), c.valor) << c.ean << " " << c.campo;

    // One laboratory row per company, one ingredient row per substance, codes as the products hold them.
    const std::vector<Registro> labs = lerTabela(pasta, "Labor.DBF"), pratv = lerTabela(pasta, "PRATV.DBF");
    // 30 laboratory rows and 9 ingredient rows serve the 100 products, and each product's codes
    // resolve to a row whose name it repeats.
    EXPECT_EQ(labs.size(), 30u);
    EXPECT_EQ(pratv.size(), 9u);
    for (const Registro& p : ps) {
        EXPECT_EQ(porCampo(labs, "NR_LABOR", p.at("NR_LABOR")).at("NOME"), p.at("NOMELAB"));
        EXPECT_EQ(porCampo(pratv, "CODPRINATV", p.at("PRINCATIVO")).at("NOMPRINATV"), p.at("PRINATVNOM"));
    }
    // This laboratory carries EDICAO "S" in the new catalogue; MesSeguinteSobreOCatalogo shows "N"
    // for one without a change.
    EXPECT_EQ(porCampo(labs, "NR_LABOR", "18459628").at("EDICAO"), "S");

    // C.ARQ's edition fields are enciphered, so they are read through lerTabela's cifrados list.
    const Registro edicao = lerTabela(pasta, "C.ARQ", {"EDN", "EDM", "LI"}).at(0);
    EXPECT_EQ(edicao.at("EDN"), "338");
    EXPECT_EQ(edicao.at("EDM"), "JULHO/2026");
    EXPECT_EQ(edicao.at("LI"), "12,17,175,18,19,195,20,205,21,22,225,23");
    EXPECT_EQ(lerTabela(pasta, "CONFIG.DBF").at(0).at("ICMSGENER"), "-1");

    // The imported catalogue must pass the tool's own verificar and preparar commands.
    r = executar(dir, "verificar --pasta " + q(pasta.string()));
    EXPECT_EQ(r.status, 0) << r.saida;
    r = executar(dir, "preparar --pasta " + q(pasta.string()));
    EXPECT_EQ(r.status, 0) << r.saida << r.erros;
}

TEST(ApresentacaoCurta, ComoAFarmaciaEscreve) {
    const struct {
        const char* lista;
        const char* curta;
    } casos[] = {
        {"5 MG COM REV CT BL AL AL X 30", "5MG COM REV X30"},  // fits whole
        {"150 MG COM REV CT BL AL AL X 30", "150MG COM X30"},  // the form's qualifier goes first
        {"0,5 MG COM CT BL AL PLAS TRANS X 30", "0,5MG COM X30"},
        {"100 MG  COM  REV CT BL AL / AL X 6 ", "100MG COM X6"},
        {"500 MG COM CT 10 BL AL PLAS X 10", "500MG COM X100"},  // ten blisters of ten
        {"500 MG CAP GEL DURA CT BL AL PLAS TRANS X 21", "500MG CAP X21"},
        {"1 MG/G CREM DERM CT BG AL X 15 G", "1MG/G CREM X15G"},
        {"15 MG/G CREM DERM CT BG AL X 30 G", "15MG/G CREM 30G"},  // then the X of a mass
        {"5 MG / ML XPE  CT FR VD AMB X 100 ML + COP", "5MG/ML XPE100ML"},
        {"5 MG/ML XPE CT FR PLAS AMB X 60 ML + COP X 10 ML", "5MG/ML XPE 60ML"},  // the cup's 10 ML is no pack
        {"10 MG/ML XPE CT FR VD AMB X 120 ML + COP", "10MG/MLXPE120ML"},
        {"5 MG/ML XPE CX 50 FR PLAS PEAD OPC X 120 ML + 50 COP", "5MG/ML 50X120ML"},
        {"125 MG/ML SOL INJ SC CT 4 SER PREENC VD TRANS + DISPOSITIVO", "125MG/ML INJ X4"},
        {"250 MG PO LIOF SOL INJ CT 1 FA + SER DESCARTAVEL", "250MG PO INJ X1"},
        {"10 MG/G + 0,443 MG/G CREM DERM CT BG AL X 40 G", "10+0,443MG/ 40G"},  // the dose's end before the pack
    };
    // Every short text fits 15 characters; "500 MG COM CT 10 BL AL PLAS X 10" counts ten blisters
    // of ten as X100.
    for (const auto& c : casos) EXPECT_EQ(apresentacaoCurta(c.lista, 15), c.curta) << c.lista;
    // The third argument supplies the form word written in place of the list's, here OPC instead
    // of COM.
    EXPECT_EQ(apresentacaoCurta("150 MG COM REV CT BL AL AL X 30", 15, "OPC"), "150MG OPC X30");
}

// Within one product and laboratory, different texts never read the same; elsewhere they may.
TEST(ApresentacaoCurta, DistintasNoMesmoProdutoELaboratorio) {
    // Builds an ItemLista from its product, laboratory code and presentation only.
    auto item = [](const char* produto, int laboratorio, const char* apresentacao) {
        ItemLista i;
        i.produto = produto;
        i.codigoLaboratorio = laboratorio;
        i.apresentacao = apresentacao;
        return i;
    };
    const std::vector<ItemLista> itens = {
        item("XAROPE", 1, "5 MG/ML XPE CT FR VD AMB X 120 ML + COP"),
        item("XAROPE", 1, "5 MG/ML XPE CT FR PLAS AMB X 120 ML + COP"),
        item("XAROPE", 1, "5 MG/ML XPE  CT FR PLAS AMB X 120 ML + COP "),  // the same, blanks aside
        item("XAROPE", 2, "5 MG/ML XPE CT FR PLAS AMB X 120 ML + COP"),    // another laboratory
        item("COMPRIMIDO", 1, "100 MG COM CT BL AL PLAS X 30"),
        item("COMPRIMIDO", 1, "100 MG COM CT PLAS BL AL X 30"),  // the same words in another order
        item("COMPRIMIDO", 1, "100 MG COM CT BL AL PLAS X 60"),
    };
    // All items are abbreviated together, so texts within one product and laboratory can be
    // compared; results come back in input order.
    const ApresentacoesCurtas r = abreviarApresentacoes(itens, 15);
    // The second and third items differ only in blanks and get equal texts. Another laboratory
    // keeps the plain form. The same words in another order are told apart only by #1 and #2.
    const std::vector<std::string> esperadas = {"5MG/ML VD 120ML", "5MG/ML PLA120ML", "5MG/ML PLA120ML", "5MG/ML XPE120ML",
                                                "100MG #1 X30", "100MG #2 X30", "100MG COM X60"};
    EXPECT_EQ(r.textos, esperadas);
    EXPECT_EQ(r.gruposCortados, 2u);
    EXPECT_EQ(r.gruposAbreviados, 2u);
    EXPECT_EQ(r.gruposFinais, 0u);
    EXPECT_EQ(r.distinguidas, 5u);
}

// On the sample, two presentations of one product and laboratory read the same only when the
// list writes them alike: the packs of 30 and 60 of one product are two presentations.
TEST(ImportarLista, ApresentacoesQueOAtendenteDistingue) {
    TempDir dir;
    const fs::path pasta = dir.path() / "catalogo";
    Execucao r = importar(dir, kAmostra, pasta, "--edicao 1 --mes " + q("JULHO/2026"));
    ASSERT_EQ(r.status, 0) << r.erros;
    // Counts of groups that would read alike when cut, when abbreviated and when written out.
    EXPECT_TRUE(contem(r.saida, "se confundiriam cortadas 11, abreviadas 3, escritas 0")) << r.saida;

    const std::vector<Registro> ps = produtos(pasta);
    EXPECT_EQ(porEan(ps, "7896382708480").at("APRESENT"), "150MG COM X30");
    EXPECT_EQ(porEan(ps, "7896382708497").at("APRESENT"), "150MG COM X60");

    const Planilha lista = Planilha::amostra();
    std::map<std::string, std::map<std::string, std::string>> lidas;  // product and laboratory: reading, text
    for (size_t i = 1; i < lista.linhas.size(); ++i) {
        const auto& linha = lista.linhas[i];
        std::istringstream palavras(linha[lista.coluna("APRESENTAÇÃO")]);
        std::string texto, w;
        while (palavras >> w) texto += (texto.empty() ? "" : " ") + w;
        // New products are written in list order, so record i - 1 belongs to data row i.
        const Registro& p = ps.at(i - 1);  // new products are written in the list's order
        EXPECT_LE(p.at("APRESENT").size(), 15u);
        // The key is description plus laboratory number. try_emplace keeps the first list text for
        // each short text, so a second, different list text with the same short text fails.
        const auto [it, nova] = lidas[p.at("DESCRICAO") + "|" + p.at("NR_LABOR")].try_emplace(p.at("APRESENT"), texto);
        EXPECT_TRUE(nova || it->second == texto) << p.at("APRESENT") << ": " << it->second << " / " << texto;
    }
}

// The same list with its columns in another order, in Windows-1252 with CR LF, with thousand
// points, or with a byte-order mark, gives the same catalogue.
TEST(ImportarLista, OutrasFormasDaMesmaLista) {
    TempDir dir;
    ASSERT_EQ(importar(dir, kAmostra, dir.path() / "base", "--edicao 338").status, 0);
    const std::vector<Registro> base = produtos(dir.path() / "base");

    Planilha embaralhada = Planilha::amostra();
    // Reversing every row, header included, moves every column; the importer must therefore find
    // columns by name.
    for (auto& l : embaralhada.linhas) std::reverse(l.begin(), l.end());
    Planilha milhar = Planilha::amostra();
    for (auto& l : milhar.linhas)
        for (std::string& v : l)
            if (v.size() == 7 && v[4] == ',') v.insert(1, ".");  // 2589,85 → 2.589,85
    const std::string texto = Planilha::amostra().texto();

    struct Caso {
        const char* nome;
        std::string conteudo;
        const char* codificacao;
    } casos[] = {
        {"embaralhada", embaralhada.texto(), "UTF-8"},
        {"windows-1252", paraWindows1252(QString::fromUtf8(Planilha::amostra().texto("\r\n"))), "Windows-1252"},
        {"milhar", milhar.texto(), "UTF-8"},
        {"bom", "\xEF\xBB\xBF" + texto, "UTF-8"},
    };
    // Guards that the thousand-point variant really differs from the sample.
    ASSERT_NE(milhar.texto(), texto);
    for (const Caso& c : casos) {
        const fs::path lista = dir.path() / (std::string(c.nome) + ".csv");
        gravarArquivo(lista, c.conteudo);
        Execucao r = importar(dir, lista, dir.path() / c.nome, "--edicao 338");
        ASSERT_EQ(r.status, 0) << c.nome << r.erros;
        // Each import reports, in parentheses, the encoding it detected.
        EXPECT_TRUE(contem(r.saida, std::string("(") + c.codificacao + ")")) << c.nome << r.saida;
        std::vector<Registro> ps = produtos(dir.path() / c.nome);
        ASSERT_EQ(ps.size(), base.size()) << c.nome;
        // Records are compared whole, field by field and in order.
        for (size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(ps[i], base[i]) << c.nome << " registro " << i + 1;
    }
}

// Month two over month one: numbers kept, changed prices moved to the previous-price fields, a
// product gone, one added, one found by registration and EAN; month three over month two.
TEST(ImportarLista, MesSeguinteSobreOCatalogo) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    ASSERT_EQ(importar(dir, kAmostra, pasta, "--edicao 338 --mes JULHO/2026").status, 0);
    {  // the pharmacy chose its rates meanwhile
        // Edits ICMSGENER in the imported CONFIG.DBF; the block closes the table before its bytes
        // are recorded below.
        xbase::Table config(xbase::resolvePath(pasta.string(), "CONFIG.DBF"), xbase::DbfFile::Mode::ReadWrite);
        config.editFirst();
        config.setFieldNumber("ICMSGENER", 3);
        config.post();
    }
    // Snapshot that shows the next import leaves CONFIG.DBF byte for byte as it was.
    const std::string configuracao = conteudoArquivo(pasta / "CONFIG.DBF");
    const std::vector<Registro> julho = produtos(pasta);

    Planilha agosto = Planilha::amostra();
    agosto.reajustar("7891106000956", 1.10);                // increase
    agosto.reajustar("7896382708442", 0.90);                // reduction
    agosto.reajustar("7891317181604", 1.05, false, true);   // consumer price only
    // The GGREM code changes, but the registration and EAN still match, so this row keeps product
    // number 12.
    agosto.valor("7891045164566", "CÓDIGO GGREM") = "599999999999999";  // found by registration + EAN
    // The row is copied before the erase below shifts row indexes; with a new GGREM, registration
    // and EAN it becomes a new product.
    std::vector<std::string> nova = agosto.linhas[agosto.linhaDoEan("7891045164559")];
    agosto.linhas.erase(agosto.linhas.begin() + long(agosto.linhaDoEan("7891045164542")));  // gone
    nova[agosto.coluna("CÓDIGO GGREM")] = "500000000000001";
    nova[agosto.coluna("REGISTRO")] = "1000000000001";
    nova[agosto.coluna("EAN 1")] = "7890000000017";
    agosto.linhas.push_back(nova);
    agosto.gravar(dir.path() / "agosto.csv");

    // Without --edicao, the next edition, 339, follows from the catalogue.
    Execucao r = importar(dir, dir.path() / "agosto.csv", pasta, "--mes AGOSTO/2026");
    ASSERT_EQ(r.status, 0) << r.erros;
    EXPECT_TRUE(contem(r.saida, "edição 339 - AGOSTO/2026, sobre a edição 338")) << r.saida;
    // The 100 rows plus the withdrawn product, kept with STATUS 9, give 101 records; the three
    // reajustar calls are the three changed products.
    EXPECT_TRUE(contem(r.saida, "produtos gravados: 101 (novos 1, alterados 3, sem alteração 96, retirados 1)")) << r.saida;
    EXPECT_EQ(conteudoArquivo(pasta / "CONFIG.DBF"), configuracao);

    std::vector<Registro> ps = produtos(pasta);
    ASSERT_EQ(ps.size(), 101u);
    struct Caso {
        const char* ean;
        std::map<std::string, std::string> campos;
    } casos[] = {
        {"7891106000956", {{"NR_PRODUTO", "1"}, {"ED_INCLU", "338"}, {"EDICAO", "339"}, {"ED_ANT", "338"},
                           {"STEDATUAL", "2"}, {"PRCF18", "41,23"}, {"PRC18", "55,31"}, {"PRCF18ANT", "37,48"},
                           {"PRC18ANT", "50,28"}, {"PRCFZMANT", "30,73"}, {"TIPO_ALTER", "1"}}},
        {"7896382708442", {{"NR_PRODUTO", "4"}, {"EDICAO", "339"}, {"ED_ANT", "338"}, {"STEDATUAL", "3"},
                           {"PRCF18ANT", "3848,12"}}},
        {"7891317181604", {{"EDICAO", "339"}, {"STEDATUAL", "2"}, {"PRCF18", "24,30"}, {"PRCF18ANT", "24,30"},
                           {"PRC18ANT", "33,50"}}},
        {"7896016806469", {{"NR_PRODUTO", "2"}, {"EDICAO", "338"}, {"ED_ANT", "0"}, {"STEDATUAL", "0"},
                           {"PRCF18", "2589,85"}, {"PRCF18ANT", "0,00"}, {"TIPO_ALTER", "0"}}},
        {"7891045164566", {{"NR_PRODUTO", "12"}, {"GGREM", "599999999999999"}, {"EDICAO", "338"}}},
        {"7891045164542", {{"NR_PRODUTO", "10"}, {"STATUS", "9"}, {"EDICAO", "338"}, {"PRCF18", "3025,39"}}},
        {"7890000000017", {{"NR_PRODUTO", "101"}, {"ED_INCLU", "339"}, {"EDICAO", "339"}, {"ED_ANT", "0"},
                           {"PRCF18ANT", "0,00"}, {"STATUS", "0"}, {"TIPO_ALTER", "2"}}},
    };
    // A rise of 37,48 × 1.10 gives 41,23, with the old price moved to PRCF18ANT. The consumer-only
    // change leaves both factory prices at 24,30 yet marks STEDATUAL 2. The withdrawn product
    // keeps its edition and prices. The new product gets number 101 and ED_INCLU 339.
    for (const Caso& c : casos)
        for (const auto& [campo, valor] : c.campos) EXPECT_EQ(porEan(ps, c.ean).at(campo), valor) << c.ean << " " << campo;
    // A product's previous prices at every rate are its July prices.
    for (size_t a = 0; a < 12; ++a)
        for (const std::string p : {"PRCF", "PRC"})
            EXPECT_EQ(porEan(ps, "7891106000956").at(p + kCodigosIcms[a] + "ANT"),
                      porEan(julho, "7891106000956").at(p + kCodigosIcms[a]));
    const std::vector<Registro> labs = lerTabela(pasta, "Labor.DBF");
    EXPECT_EQ(porCampo(labs, "NR_LABOR", "18459628").at("EDICAO"), "S");  // a price changed
    // A laboratory with no changed product carries "N".
    EXPECT_EQ(porCampo(labs, "NOME", "ELOFAR").at("EDICAO"), "N");
    const Registro edicao = lerTabela(pasta, "C.ARQ", {"EDN", "EDM"}).at(0);
    EXPECT_EQ(edicao.at("EDN"), "339");
    EXPECT_EQ(edicao.at("EDM"), "AGOSTO/2026");
    r = executar(dir, "verificar --pasta " + q(pasta.string()));
    EXPECT_EQ(r.status, 0) << r.saida;

    // September: the increase is taken back; what changed in August is now unchanged.
    Planilha setembro = agosto;
    // The first product's row is restored as in the sample, undoing the 10 % rise; each
    // Planilha::amostra() call rereads the file.
    setembro.linhas[setembro.linhaDoEan("7891106000956")] =
        Planilha::amostra().linhas[Planilha::amostra().linhaDoEan("7891106000956")];
    setembro.gravar(dir.path() / "setembro.csv");
    r = importar(dir, dir.path() / "setembro.csv", pasta, "--mes SETEMBRO/2026");
    ASSERT_EQ(r.status, 0) << r.erros;
    // The product withdrawn the month before is counted as already withdrawn, not withdrawn again.
    EXPECT_TRUE(contem(r.saida, "(novos 0, alterados 1, sem alteração 99, retirados 0, já retirados antes 1)")) << r.saida;
    ps = produtos(pasta);
    const Registro& baycuten = porEan(ps, "7891106000956");
    EXPECT_EQ(baycuten.at("EDICAO"), "340");
    EXPECT_EQ(baycuten.at("ED_ANT"), "339");
    // The fall from 41,23 back to 37,48 gives STEDATUAL 3, with the previous month's price as the
    // previous price.
    EXPECT_EQ(baycuten.at("STEDATUAL"), "3");
    EXPECT_EQ(baycuten.at("PRCF18ANT"), "41,23");
    const Registro& verzenios = porEan(ps, "7896382708442");
    EXPECT_EQ(verzenios.at("EDICAO"), "339");
    EXPECT_EQ(verzenios.at("ED_ANT"), "338");
    EXPECT_EQ(verzenios.at("STEDATUAL"), "0");  // the change was last month's
    EXPECT_EQ(verzenios.at("PRCF18ANT"), "3848,12");
    // A withdrawn product stays withdrawn while its row is still absent.
    EXPECT_EQ(porEan(ps, "7891045164542").at("STATUS"), "9");
    r = executar(dir, "preparar --pasta " + q(pasta.string()));
    EXPECT_EQ(r.status, 0) << r.saida << r.erros;
}

// Two rows with one GGREM code and registration each keep their own product, month after month.
TEST(ImportarLista, CodigosRepetidosGuardamSeusProdutos) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    Planilha julho = Planilha::amostra();
    // The duplicate row shares GGREM and registration with the original and differs only in EAN 1.
    julho.linhas.push_back(julho.linhas[julho.linhaDoEan("7896016806469")]);
    julho.linhas.back()[julho.coluna("EAN 1")] = "7890000000024";
    julho.gravar(dir.path() / "julho.csv");
    ASSERT_EQ(importar(dir, dir.path() / "julho.csv", pasta, "--edicao 338").status, 0);

    Planilha agosto = julho;
    agosto.reajustar("7891106000956", 1.10);
    agosto.gravar(dir.path() / "agosto.csv");
    Execucao r = importar(dir, dir.path() / "agosto.csv", pasta);
    ASSERT_EQ(r.status, 0) << r.erros;
    // Both rows match their own products, so only the one price change counts.
    EXPECT_TRUE(contem(r.saida, "produtos gravados: 101 (novos 0, alterados 1, sem alteração 100, retirados 0)")) << r.saida;
    const std::vector<Registro> ps = produtos(pasta);
    // Each keeps its number: 2 from list order, and 101 as the appended row.
    EXPECT_EQ(porEan(ps, "7896016806469").at("NR_PRODUTO"), "2");
    EXPECT_EQ(porEan(ps, "7890000000024").at("NR_PRODUTO"), "101");
}

// Rows that cannot be read are listed with their line and skipped; the rest is imported. A list
// whose last row is cut, or whose quotes run to its end, is a partial download: refused whole.
TEST(ImportarLista, LinhasIlegiveisSaoListadas) {
    TempDir dir;
    const std::string texto = conteudoArquivo(kAmostra);
    std::vector<size_t> inicios = {0};  // where each line starts
    for (size_t i = 0; i < texto.size(); ++i)
        if (texto[i] == '\n') inicios.push_back(i + 1);

    Planilha ruins = Planilha::amostra();
    // Three unreadable rows leave 97 products, each reported with its line and cause.
    ruins.valor("7896382708442", "PF 18 %") = "12,3a";    // line 5
    ruins.valor("7896382708466", "EAN 1") = "78912X";     // line 6
    ruins.valor("7896382708480", "CNPJ") = "";            // line 7
    // The quoted row moved to the end and cut inside its quotes.
    Planilha aspas = Planilha::amostra();
    aspas.linhas.push_back(aspas.linhas[1]);
    aspas.linhas.erase(aspas.linhas.begin() + 1);
    const std::string textoAspas = aspas.texto();

    struct Caso {
        const char* nome;
        std::string conteudo;
        std::vector<std::string> linhas;  // expected in the summary, or the refusal
        int status = 0;
    } casos[] = {
        {"ruins", ruins.texto(),
         {"produtos gravados: 97 ", "linha 5: PF 18 % não é um preço: \"12,3a\"", "linha 6: EAN 1 não é um EAN: \"78912X\"",
          "linha 7: CNPJ não é um CNPJ: \"\"", "linhas ignoradas: 3"}},
        {"cortado", texto.substr(0, inicios[50] + 40),
         {"a lista termina numa linha cortada (linha 51: 3 colunas, o cabeçalho tem 74)"}, 2},
        {"aspas", textoAspas.substr(0, textoAspas.rfind("DEXAMETASONA")),
         {"a lista termina numa linha cortada (linha 101: aspas sem fechamento)"}, 2},
        // Quotes opened and never closed: the rest of the file would be one field.
        {"aspas longas", texto + "\"" + std::string(70000, 'x') + "\n" + texto.substr(inicios[1]),
         {"a linha 102 da lista passa de 64 KB: aspas sem fechamento"}, 2},
    };
    for (const Caso& c : casos) {
        const fs::path lista = dir.path() / (std::string(c.nome) + ".csv");
        gravarArquivo(lista, c.conteudo);
        Execucao r = importar(dir, lista, dir.path() / c.nome, "--edicao 5");
        ASSERT_EQ(r.status, c.status) << c.nome << r.erros;
        for (const std::string& l : c.linhas)
            EXPECT_TRUE(contem(r.saida + r.erros, l)) << c.nome << ": " << l << "\n" << r.saida << r.erros;
        if (c.status == 0)
            EXPECT_EQ(executar(dir, "verificar --pasta " + q((dir.path() / c.nome).string())).status, 0) << c.nome;
        else
            EXPECT_FALSE(fs::exists(dir.path() / c.nome / "ZOVPRECO.DBF")) << c.nome;
    }
}

// A failed import leaves the catalogue byte for byte as it was, and nothing beside it.
TEST(ImportarLista, FalhaDeixaOCatalogoIntacto) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    ASSERT_EQ(importar(dir, kAmostra, pasta, "--edicao 338").status, 0);
    // Snapshot compared after every failed case below.
    const auto antes = retratoPasta(pasta);

    Planilha agosto = Planilha::amostra();
    agosto.reajustar("7891106000956", 1.10);
    agosto.gravar(dir.path() / "agosto.csv");
    Planilha semColunas = Planilha::amostra();
    semColunas.removerColuna("REGISTRO");
    semColunas.removerColuna("PF 18 %");
    semColunas.gravar(dir.path() / "sem-colunas.csv");

    // A folder root cannot write to needs the immutable flag; elsewhere the mode will do.
    auto somenteLeitura = [&](bool ligar) {
        // Without root, owner read and execute remove write access, and owner_all restores it.
        if (geteuid() != 0) {
            fs::permissions(pasta, ligar ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
            return true;
        }
        // Root ignores permission bits, so the immutable flag is set or cleared through
        // FS_IOC_GETFLAGS and FS_IOC_SETFLAGS; the lambda returns false when the filesystem
        // refuses, and the case is then skipped.
        int fd = open(pasta.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        bool ok = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = ligar ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) close(fd);
        return ok;
    };

    struct Caso {
        const char* nome;
        std::string lista, opcoes, antes, erro;
        bool pastaSomenteLeitura = false;
    } casos[] = {
        {"pasta só de leitura", dir.file("agosto.csv"), "", "", "não foi possível gravar na pasta", true},
        // The product table outgrows the file-size limit while it is written.
        {"gravação interrompida", dir.file("agosto.csv"), "", "trap '' XFSZ; ulimit -f 64", "ZOVPRECO.DBF"},
        {"a mesma lista", kAmostra, "", "", "esta lista já foi importada (edição 338)"},
        {"nada mudou", kAmostra, "--aceitar-anterior", "", "nenhum registro teria a edição 339"},
        {"mesma edição", dir.file("agosto.csv"), "--edicao 338", "", "não é posterior à edição 338"},
        {"colunas ausentes", dir.file("sem-colunas.csv"), "",  "",
         "faltam colunas na lista de preços: REGISTRO, PF 18 %\n"},
    };
    // In "gravação interrompida", ulimit -f 64 caps written files at 64 blocks and trap '' XFSZ
    // ignores the signal, so the write fails with an error instead of ending the process. "nada
    // mudou" imports the same list with --aceitar-anterior, and still no record would change.
    for (const Caso& c : casos) {
        if (c.pastaSomenteLeitura && !somenteLeitura(true)) {
            std::printf("caso '%s' não executado: o sistema de arquivos não aceita o atributo imutável\n", c.nome);
            continue;
        }
        Execucao r = importar(dir, c.lista, pasta, c.opcoes, c.antes);
        // The folder is made writable again right after the run, before the snapshot compare.
        if (c.pastaSomenteLeitura) somenteLeitura(false);
        EXPECT_EQ(r.status, 2) << c.nome << r.saida;
        // Every refusal exits with status 2 and prints exactly one error line, beginning
        // "ezovcatalogo: ".
        EXPECT_EQ(r.erros.rfind("ezovcatalogo: ", 0), 0u) << c.nome << r.erros;
        EXPECT_EQ(std::count(r.erros.begin(), r.erros.end(), '\n'), 1) << c.nome << r.erros;
        EXPECT_TRUE(contem(r.erros, c.erro)) << c.nome << r.erros;
        EXPECT_TRUE(retratoPasta(pasta) == antes) << c.nome;
    }
}

// The workbook as published, the same sheet saved as text and the plain list give one catalogue:
// every price of every row, none skipped; the month comes from "Publicada em".
TEST(ImportarLista, PastaDeTrabalhoEComoTextoIguaisALista) {
    TempDir dir;
    // Only this import is given --mes; the workbook and the text below must take the same month
    // from the "Publicada em" line.
    ASSERT_EQ(importar(dir, kAmostra, dir.path() / "base", "--edicao 338 --mes JUNHO/2026").status, 0);
    const std::vector<Registro> base = produtos(dir.path() / "base");
    const Folha publicada = comoPublicada();
    gravarXlsx(dir.path() / "lista.xlsx", publicada);
    gravarArquivo(dir.path() / "lista.csv", comoTexto(publicada));

    for (const char* forma : {"lista.xlsx", "lista.csv"}) {
        const fs::path pasta = dir.path() / (std::string(forma) + ".cat");
        Execucao r = importar(dir, dir.path() / forma, pasta, "--edicao 338");
        ASSERT_EQ(r.status, 0) << forma << r.erros;
        EXPECT_TRUE(contem(r.saida, "lista: 100 linhas lidas")) << r.saida;
        EXPECT_TRUE(contem(r.saida, "edição 338 - JUNHO/2026")) << r.saida;
        // The 7 starred rows derived in comoPublicada.
        EXPECT_TRUE(contem(r.saida, "preços com a marca * da lista: 7 linhas")) << r.saida;
        EXPECT_TRUE(contem(r.saida, "linhas ignoradas: 0")) << r.saida;
        const std::vector<Registro> ps = produtos(pasta);
        ASSERT_EQ(ps.size(), base.size()) << forma;
        // Header lines, '-' cells, '*' marks and number cells must all give records equal to the
        // plain list's.
        for (size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(ps[i], base[i]) << forma << " registro " << i + 1;
    }
    // An import of the workbook names its format in the output; the folder x serves only this
    // check.
    EXPECT_TRUE(contem(importar(dir, dir.path() / "lista.xlsx", dir.path() / "x").saida, "(pasta de trabalho .xlsx)"));
}

// Over a catalogue: a list that would withdraw 30 % is refused and leaves it byte for byte, then
// taken when forced; a table that cannot be replaced half-way puts back those already moved.
TEST(ImportarLista, RecusasSobreOCatalogo) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    ASSERT_EQ(importar(dir, kAmostra, pasta, "--edicao 338").status, 0);
    const auto antes = retratoPasta(pasta);

    Planilha curta = Planilha::amostra();
    // resize(71) keeps the header and 70 rows, so 30 of 100 products would be withdrawn, over the
    // 2 % limit.
    curta.linhas.resize(71);
    // One price change keeps the list from matching the catalogue's current edition.
    curta.reajustar(curta.linhas[1][curta.coluna("EAN 1")], 1.10);
    curta.gravar(dir.path() / "curta.csv");
    Execucao r = importar(dir, dir.path() / "curta.csv", pasta);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contem(r.erros, "a lista retiraria 30 dos 100 produtos do catálogo (mais de 2 %)")) << r.erros;
    EXPECT_TRUE(contem(r.erros, "--aceitar-retiradas")) << r.erros;
    EXPECT_TRUE(retratoPasta(pasta) == antes);

    // CPT.DBF, fourth of the moves, is a folder that no file can replace.
    const fs::path cpt = xbase::resolvePath(pasta.string(), "CPT.DBF");
    // CPT.DBF is moved aside and a non-empty folder takes its path, so the new file cannot be
    // renamed over it. Tables already replaced must then be put back.
    fs::rename(cpt, dir.path() / "cpt");
    fs::create_directories(cpt / "ocupada");
    const auto comPastaNoLugar = retratoPasta(pasta);
    r = importar(dir, dir.path() / "curta.csv", pasta, "--aceitar-retiradas");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contem(r.erros, "não foi possível substituir")) << r.erros;
    // Compared with the snapshot that has the folder in place.
    EXPECT_TRUE(retratoPasta(pasta) == comPastaNoLugar);
    fs::remove_all(cpt);
    // The original CPT.DBF returns before the forced import.
    fs::rename(dir.path() / "cpt", cpt);

    r = importar(dir, dir.path() / "curta.csv", pasta, "--aceitar-retiradas");
    ASSERT_EQ(r.status, 0) << r.erros;
    // Forced: 70 rows, one changed, and 30 withdrawn.
    EXPECT_TRUE(contem(r.saida, "(novos 0, alterados 1, sem alteração 69, retirados 30)")) << r.saida;
}

// Texts read soundly: the encoding of the whole file by its majority, a repeated column named,
// bytes that are no text refused with their line, workbooks that cannot be read in one line.
TEST(ImportarLista, ArquivosLidosComJuizo) {
    TempDir dir;
    const std::string utf8 = conteudoArquivo(kAmostra);
    std::string umByteSolto = utf8;  // one Windows-1252 'É' in a UTF-8 list
    // One accented letter in a laboratory name becomes a single Windows-1252 byte. The rest stays
    // UTF-8, so the file is still read as UTF-8.
    umByteSolto.replace(umByteSolto.find("ACHÉ"), std::string("ACHÉ").size(), "ACH\xC9");
    Planilha repetida = Planilha::amostra();
    // Renaming the PF 20 % header gives two PF 18 % columns.
    repetida.linhas[0][repetida.coluna("PF 20 %")] = "PF 18 %";
    gravarXlsx(dir.path() / "boa.xlsx", comoPublicada());
    const std::string xlsx = conteudoArquivo(dir.path() / "boa.xlsx");

    struct Caso {
        const char* nome;
        std::string conteudo;
        int status;
        std::string esperado;  // in the output or in the one line of error
    } casos[] = {
        {"byte solto", umByteSolto, 0, "(UTF-8)"},
        {"repetida", repetida.texto(), 2, "coluna repetida na lista de preços: PF 18 %"},
        {"binario", utf8.substr(0, 3000) + std::string("\x01\x02\x81\x90", 4) + utf8.substr(3000), 2,
         "a lista não é texto UTF-8 nem Windows-1252: byte inválido na linha " +
             std::to_string(std::count(utf8.begin(), utf8.begin() + 3000, '\n') + 1)},
        {"xlsx cortado", xlsx.substr(0, xlsx.size() / 2), 2, "pasta de trabalho danificada"},
        {"xlsx com senha", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4000, '\0'), 2,
         "pasta de trabalho cifrada (com senha) ou no formato .xls antigo"},
    };
    // "binario" inserts four bytes at offset 3000, and the expected line is the count of line
    // breaks before that offset plus one. "xlsx cortado" keeps half of the archive. The last case
    // is a fixed 8-byte header followed by zeros, refused as a workbook with a password or in the
    // old format.
    for (const Caso& c : casos) {
        const fs::path lista = dir.path() / c.nome;
        gravarArquivo(lista, c.conteudo);
        Execucao r = importar(dir, lista, dir.path() / (std::string(c.nome) + ".cat"), "--edicao 5");
        EXPECT_EQ(r.status, c.status) << c.nome << r.erros;
        EXPECT_TRUE(contem(r.saida + r.erros, c.esperado)) << c.nome << "\n" << r.saida << r.erros;
        if (c.status == 2) {
            // Refusals print exactly one error line.
            EXPECT_EQ(std::count(r.erros.begin(), r.erros.end(), '\n'), 1) << c.nome << r.erros;
        }
    }
    const std::vector<Registro> ps = produtos(dir.path() / "byte solto.cat");
    // The stray byte still yields the same folded laboratory name as the plain import.
    EXPECT_EQ(porEan(ps, "7896658047084").at("NOMELAB"), "ACHE");
}

// The folder of an import whose process is gone is removed by the next one; a running one's stays.
TEST(ImportarLista, PastaDeImportacaoAbandonadaERemovida) {
    TempDir dir;
    const fs::path pasta = dir.path() / "cat";
    ASSERT_EQ(importar(dir, kAmostra, pasta, "--edicao 338").status, 0);
    char maquina[256] = {};
    gethostname(maquina, sizeof maquina - 1);
    // The child exits at once and waitpid reaps it, so its pid names a process that has ended,
    // while getpid() names this running test.
    const pid_t filho = fork();
    if (filho == 0) _exit(0);
    waitpid(filho, nullptr, 0);
    // Folder names follow ".importacao-" plus host, pid and a suffix; each gets a 1000-byte junk
    // ZOVPRECO.DBF.
    const fs::path morta = pasta / (".importacao-" + std::string(maquina) + "-" + std::to_string(filho) + "-a1b2c3");
    const fs::path viva = pasta / (".importacao-" + std::string(maquina) + "-" + std::to_string(getpid()) + "-d4e5f6");
    for (const fs::path& p : {morta, viva}) {
        fs::create_directories(p);
        gravarArquivo(p / "ZOVPRECO.DBF", std::string(1000, 'x'));
    }
    Planilha agosto = Planilha::amostra();
    agosto.reajustar("7891106000956", 1.10);
    agosto.gravar(dir.path() / "agosto.csv");
    // The next import removes the ended process's folder and leaves the running one's.
    ASSERT_EQ(importar(dir, dir.path() / "agosto.csv", pasta).status, 0);
    EXPECT_FALSE(fs::exists(morta));
    EXPECT_TRUE(fs::exists(viva));
}
