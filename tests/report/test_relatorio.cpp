// The printed product list in the running program: the print page, the snapshot, the report's
// pages read back from its PDF, the preview and its failures.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <filesystem>

#include "data/Crypt.h"
#include "data/OrdensIndice.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "report/PaginaImpressao.h"
#include "report/UnitRelInventario.h"
#include "report/VisualizacaoRelatorio.h"
#include "tests/support/NomesAcessiveis.h"
#include "tests/support/ProgramaIniciado.h"
#include "tests/support/RoteirosDialogo.h"
#include "xbase/file_path.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

// Message prefix for a failed snapshot; the test of an unwritable snapshot appends the step in
// parentheses, such as "(PrepararDBFImpressao-DeleteFile)", right after its trailing blank.
const QString kFalhaSnapshot = QStringLiteral("Erro na preparação dos dados para a impressão do relatório de preços ");

// The pages of a PDF as pdftotext lays them out.
QStringList paginasPdf(const fs::path& pdf) {
    QProcess p;
    // "-layout" keeps each printed line's cells on one text line, and "-" sends the text to
    // standard output rather than to a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(pdf.string()), "-"});
    // Failures are recorded with EXPECT, not ASSERT, so the function still returns whatever output
    // there is, possibly no pages, and the caller's own checks then fail.
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // pdftotext ends every page with a form feed, so splitting leaves one blank piece after the
    // last page: "A\fB\f" gives ["A", "B", ""].
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
    // Drops that blank tail so the list's size is the page count; an empty PDF text gives an empty
    // list.
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
    return paginas;
}

// Blanks of any length as one, so that cells compare whatever the columns' spacing.
QString simplificado(const QString& texto) { return texto.simplified(); }

// A product written over a record of the generated catalogue.
struct Produto {
    // Written as given, leading blanks and lower case included, after conversion to Windows-1252;
    // the printed cell trims and upper-cases it.
    const char* descricao;
    // The cases set these fields by position in this order, then the four prices; the defaults 300
    // and 330 are what most cases expect as "ED.300 ED.330".
    int tabela = 0, tipo = 0, qtdFrac = 0, edInclu = 300, edicao = 330, stregesi = 0;
    // Prices under the rate code of the GENÉRICO line's option and of the FARMA line's.
    const char* custoGenerico = "20,00";
    // Prices are decimal-comma text, enciphered with Crypt before they are stored; in kCasos only
    // the GENÉRICO-described case expects the GENÉRICO pair, the others the FARMA pair.
    const char* vendaGenerico = "30,00";
    const char* custoFarma = "10,00";
    const char* vendaFarma = "13,50";
};

// What the product's band shows, cell texts in order on each printed line; nullptr: no
// fraction line.
struct Esperado {
    const char* linhaFlags;   // laboratory, GENÉRICO, MON/LIB, LISTA (laboratory left out)
    const char* linhaStatus;  // reference, editions, status
    const char* precos;       // factory, consumer
    const char* fracao = nullptr;
};

// One record's written product paired with the band it must print.
struct Caso {
    Produto produto;
    Esperado esperado;
};

// Edition 338 is the generated catalogue's.
const Caso kCasos[] = {
    {{"**CASO A GENERICO"}, {"SIM MON POSIT.", "ED.300 ED.330 NÃO ALTER.", "20,00 30,00"}},
    {{"*CASO B ASTERISCO"}, {"NÃO MON POSIT.", "ED.300 ED.330 NÃO ALTER.", "10,00 13,50"}},
    {{" **CASO C BRANCO"}, {"NÃO MON POSIT.", "ED.300 ED.330 NÃO ALTER.", "10,00 13,50"}},
    {{"CASO D LIBERADO ZERO", 1, 1, 0, 300, 330, 0, "20,00", "30,00", "10,00", "0,00"},
     {"NÃO LIB NEGAT.", "ED.300 ED.330 NÃO ALTER.", "10,00 -"}},
    {{"CASO E LIBERADO DEZ", 1, 2, 0, 300, 330, 0, "20,00", "30,00", "10,00", "10"},
     {"NÃO LIB NEUTRA", "ED.300 ED.330 NÃO ALTER.", "10,00 10,00"}},
    {{"CASO F MONITORADO TIPO 3", 0, 3, 3}, {"NÃO MON -", "ED.300 ED.330 NÃO ALTER.", "10,00 -", "...fração 1 / 3 3,33 -"}},
    {{"CASO G LIBERADO TIPO 3", 1, 3}, {"NÃO LIB", "ED.300 ED.330 NÃO ALTER.", "10,00 13,50"}},
    {{"CASO H SEM FRACAO NEGATIVA", 0, 0, -2}, {"NÃO MON POSIT.", "ED.300 ED.330 NÃO ALTER.", "10,00 13,50"}},
    {{"CASO I TRES FRACOES", 0, 0, 3}, {"NÃO MON POSIT.", "ED.300 ED.330 NÃO ALTER.", "10,00 13,50", "...fração 1 / 3 3,33 4,50"}},
    {{"CASO J NOVO", 0, 0, 0, 338, 338}, {"NÃO MON POSIT.", "ED.338 ED.338 * NOVO *", "10,00 13,50"}},
    {{"CASO K ALTERADO", 0, 0, 0, 300, 338, 1}, {"NÃO MON POSIT.", "MED.REF.ANVISA ED.300 ED.338 > ALTER. <", "10,00 13,50"}},
    {{"CASO L NOVO DE OUTRA ALTERACAO", 0, 0, 0, 338, 337}, {"NÃO MON POSIT.", "ED.338 ED.337 NÃO ALTER.", "10,00 13,50"}},
    // Longer than its cell (37 characters of 12-point Courier in 94.5 mm): cut, never spilt.
    {{"CASO N DESCRICAO LONGA DEMAIS PARA A CELULA DE 37"}, {"NÃO MON POSIT.", "ED.300 ED.330 NÃO ALTER.", "10,00 13,50"}},
    // Amounts wider than their cells (14 characters of 14-point Courier in 41 mm), up to the 15
    // significant digits a price keeps: a smaller font, every digit printed.
    {{"CASO O PRECOS DE MILHOES", 0, 0, 3, 300, 330, 0, "20,00", "30,00", "123456789,12", "9999999999999,99"},
     {"NÃO MON POSIT.", "ED.300 ED.330 NÃO ALTER.", "123.456.789,12 9.999.999.999.999,99",
      "...fração 1 / 3 41.152.263,04 3.333.333.333.333,33"}},
    {{"caso m minúsculas", 0, 1, 0, 100, 100, 0, "20,00", "30,00", "1234,5", "0"},
     {"NÃO MON NEGAT.", "ED.100 ED.100 NÃO ALTER.", "1.234,50 0,00"}},
};
// The fixture generates this many records; the 15 cases overwrite records 1 to 15 in kCasos order
// and the rest keep their generated content.
constexpr int kProdutos = 30;
// The cases take the first records; the product code of record r is what the generator gave it.
constexpr int kOpcaoGenerico = 1, kOpcaoFarma = 0;

// Writes each case over the catalogue's records, starting at record 1. It is the fixture's
// catalogue hook.
void escreverCasos(const fs::path& pasta) {
    // Done before the edition is read below, so that the rate list looked up by option index
    // belongs to the same folder state.
    gravarIcms(pasta, kOpcaoGenerico, kOpcaoFarma);
    ValoresEdicao edicao;
    {
        // Kept in its own block so the data module is destroyed before ZOVPRECO.DBF is opened
        // read-write below.
        TDataModuleZovBalanco leitor(QString::fromStdString(pasta.string()));
        leitor.TabelaConfigOpenEdicaoAtual();
        edicao = leitor.edicao();
    }
    // The rate code of each line's option selects which manufacturer and consumer price fields
    // receive that line's prices.
    const CamposPreco generico = camposPreco(edicao.ListaDeIcms[kOpcaoGenerico].toStdString());
    const CamposPreco farma = camposPreco(edicao.ListaDeIcms[kOpcaoFarma].toStdString());
    xbase::Table t(xbase::resolvePath(pasta.string(), "ZOVPRECO.DBF"), xbase::DbfFile::Mode::ReadWrite);
    uint32_t registro = 1;
    for (const Caso& c : kCasos) {
        const Produto& p = c.produto;
        // Records are numbered from 1; a failed move returns from this void helper and leaves
        // later cases unwritten.
        ASSERT_TRUE(t.goTo(registro++));
        t.edit();
        t.setFieldText("DESCRICAO", paraWindows1252(QString::fromUtf8(p.descricao)));
        // Every case gets STATUS 0, whatever the generated record held.
        t.setFieldNumber("STATUS", 0);
        const std::pair<const char*, int> numeros[] = {{"TABELA", p.tabela},     {"TIPO", p.tipo},
                                                       {"QTD_FRAC", p.qtdFrac},  {"ED_INCLU", p.edInclu},
                                                       {"EDICAO", p.edicao},     {"STREGESI", p.stregesi}};
        for (const auto& [campo, valor] : numeros) t.setFieldNumber(campo, valor);
        t.setFieldText(generico.fabricante, Crypt("C", p.custoGenerico));
        t.setFieldText(generico.consumidor, Crypt("C", p.vendaGenerico));
        t.setFieldText(farma.fabricante, Crypt("C", p.custoFarma));
        t.setFieldText(farma.consumidor, Crypt("C", p.vendaFarma));
        // Commits the record before the next goTo moves away from it.
        t.post();
    }
}

// The enciphered texts of the configuration's identification fields.
void gravarConfiguracao(const fs::path& pasta, std::initializer_list<std::pair<const char*, const char*>> campos) {
    // Only the first record of CONFIG.DBF is edited; the tests write the fields "R", "CN" and "CP"
    // into it.
    xbase::Table config(xbase::resolvePath(pasta.string(), "CONFIG.DBF"), xbase::DbfFile::Mode::ReadWrite);
    config.first();
    config.edit();
    // Like descriptions, values go to Windows-1252 first and are then enciphered.
    for (const auto& [campo, valor] : campos) config.setFieldText(campo, Crypt("C", paraWindows1252(valor)));
    config.post();
}

// Starts the program over a catalogue of kProdutos records that ajustarCatalogo rewrites with the
// cases.
class RelatorioTeste : public ProgramaIniciado<kProdutos, 13> {
protected:
    void ajustarCatalogo(const fs::path& pasta) override { escreverCasos(pasta); }

    // Dereferences the main window's print page; each helper below works through it.
    PaginaImpressao& pagina() { return *principal().PaginaImpressaoLista; }

    // Presses "&Imprimir"; the preview that opens saves its PDF into `pdf` and closes. False when
    // no preview opened.
    bool imprimir(const fs::path& pdf) {
        // Counts the dialogs the scripts handled: 2 means the preview opened and then its save
        // dialog.
        int aberturas = 0;
        {
            // Scripts run in opening order: the first dialog must be the preview and the second
            // the file dialog; a different dialog makes the reference dynamic_cast throw
            // std::bad_cast.
            Roteiros roteiros({[&](QDialog& d) {
                                   auto& v = dynamic_cast<TFormVisualizacaoRelatorio&>(d);
                                   EXPECT_TRUE(v.isMaximized());
                                   EXPECT_TRUE(v.ajustadaAPagina());
                                   // Opens the save dialog that the second script handles.
                                   v.BotaoSalvar->click();
                               },
                               [&](QDialog& d) {
                                   auto& arquivo = dynamic_cast<QFileDialog&>(d);
                                   EXPECT_EQ(arquivo.nameFilters().value(0), "Documento PDF (*.pdf)");
                                   auto* nome = arquivo.findChild<QLineEdit*>("fileNameEdit");
                                   ASSERT_NE(nome, nullptr);
                                   // Full path typed into the dialog's name field, so the dialog's
                                   // current folder does not matter.
                                   nome->setText(QString::fromStdString(pdf.string()));
                                   // As the person who confirms replacing an earlier file.
                                   arquivo.setOption(QFileDialog::DontConfirmOverwrite);
                                   // QFileDialog's accept override is protected, so the call goes
                                   // through QDialog, and virtual dispatch still reaches the file
                                   // dialog's accept.
                                   static_cast<QDialog&>(arquivo).accept();
                               }});
            pagina().BitBtnImprimir->click();
            // Read while the scripts still exist; they are destroyed at the end of the block.
            aberturas = roteiros.aberturas;
        }
        // A missing PDF after two openings counts as a failure too.
        return aberturas == 2 && fs::exists(pdf);
    }

    // The F4 page with the list of the records `condicao` selects, in code order.
    void listar(const char* condicao) {
        // Order is set before the query so that the page lists the selected records by code.
        produtos().setOrder(ordem(ordem::Codigo));
        produtos().query(condicao);
        // F4 switches to the print page, tab index 2 of the main page control.
        tecla(Qt::Key_F4);
        ASSERT_EQ(principal().PageControlPrincipal->currentIndex(), 2);
    }

    // Every file a test writes sits in the fixture's folder dir.
    fs::path arquivo(const char* nome) { return dir.path() / nome; }
};

// The label starts in its short "Qtde." form and shows the long form once a list is counted.
TEST_F(RelatorioTeste, PaginaDeImpressaoContaOsProdutosDaListaAoSerAberta) {
    EXPECT_EQ(pagina().LabelQtdeRegistros->text(), "Qtde. de Registros a serem impressos: 0");
    EXPECT_EQ(pagina().BitBtnImprimir->text(), "&Imprimir");
    listar("NR_PRODUTO > 0");
    EXPECT_EQ(pagina().LabelQtdeRegistros->text(),
              "Quantidade de Registros a serem impressos: " + QString::number(produtos().queryRecCount()));
    // Counting logs a wait message that both opens and closes.
    EXPECT_TRUE(registro().contains("aguarde: Preparando informações para gerar relatório! Aguarde...\nfim aguarde"))
        << registro().toStdString();
    // The menu item refreshes the page too.
    produtos().query("NR_PRODUTO < 0");
    // The second query selects nothing, so the refresh from the menu must show 0.
    principal().MenuImpressao->trigger();
    EXPECT_EQ(pagina().LabelQtdeRegistros->text(), "Quantidade de Registros a serem impressos: 0");
}

TEST_F(RelatorioTeste, ListaVaziaImprimeUmaPaginaComCabecalhoTitulosERodape) {
    // No product matches a negative code, so the report has only its fixed parts.
    listar("NR_PRODUTO < 0");
    ASSERT_TRUE(imprimir(arquivo("vazia.pdf"))) << registro().toStdString();
    const QStringList paginas = paginasPdf(arquivo("vazia.pdf"));
    ASSERT_EQ(paginas.size(), 1);
    // Blanks are collapsed so texts like "Página: 1 de 1" match however pdftotext spaces the
    // columns.
    const QString p = simplificado(paginas[0]);
    for (const char* texto : {"GUIA DE PREÇOS DE MEDICAMENTOS", "Edição: 338 - ", "PRODUTO (DESCRIÇÃO/APRESENTAÇÃO)",
                              "PRÇ.MÁX.CONS.(R$)", "END.: ", "Página: 1 de 1"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(texto))) << texto << "\n" << p.toStdString();
    // No case description may appear in an empty report.
    EXPECT_FALSE(p.contains("CASO"));
}

TEST_F(RelatorioTeste, CadaProdutoImprimeAsCelulasDasSuasRegras) {
    listar("NR_PRODUTO > 0");
    // Grid position and index order are saved before printing so they can be compared afterwards.
    const uint32_t registroAntes = produtos().recNo();
    const int ordemAntes = produtos().indexOrd();
    ASSERT_TRUE(imprimir(arquivo("casos.pdf"))) << registro().toStdString();
    // The grid keeps its list and its place.
    EXPECT_EQ(produtos().recNo(), registroAntes);
    EXPECT_EQ(produtos().indexOrd(), ordemAntes);
    EXPECT_EQ(produtos().queryText(), "NR_PRODUTO > 0");

    QStringList linhas;
    // All pages' lines form one list, so a band is found by its description line and read by
    // offset.
    for (const QString& p : paginasPdf(arquivo("casos.pdf"))) linhas += p.split('\n');
    for (const Caso& c : kCasos) {
        // Only a to z are upper-cased; the printed description is trimmed.
        QString impressa = QString::fromUtf8(c.produto.descricao).trimmed();
        for (QChar& ch : impressa)
            if (ch >= 'a' && ch <= 'z') ch = ch.toUpper();
        // Example: "CASO N DESCRICAO LONGA DEMAIS PARA A CELULA DE 37" has 49 characters; left(37)
        // ends in "PARA A ", trimmed to "...PARA A", and "CELULA DE 37" must not be printed.
        constexpr int kCelulaDescricao = 37;
        const QString naCelula = impressa.left(kCelulaDescricao).trimmed();
        const auto it = std::find_if(linhas.begin(), linhas.end(),
                                     [&](const QString& l) { return simplificado(l).startsWith(naCelula + " "); });
        ASSERT_NE(it, linhas.end()) << impressa.toStdString();
        // linha(0) is the description line; 2 holds the flags, 3 the status, 4 the prices, and 5
        // the fraction line or whatever follows the band.
        const auto linha = [&](int n) { return simplificado(*(it + n)); };
        SCOPED_TRACE(impressa.toStdString());
        if (impressa.size() > kCelulaDescricao) {
            EXPECT_FALSE(linha(0).contains(impressa.mid(kCelulaDescricao))) << linha(0).toStdString();
        }
        // endsWith because the laboratory cell comes before the flags on that line.
        EXPECT_TRUE(linha(2).endsWith(QString::fromUtf8(c.esperado.linhaFlags))) << linha(2).toStdString();
        EXPECT_EQ(linha(3), QString::fromUtf8(c.esperado.linhaStatus));
        EXPECT_TRUE(linha(4).endsWith(QString::fromUtf8(c.esperado.precos))) << linha(4).toStdString();
        // Fractions divide each price: case I's 10,00 and 13,50 over 3 give 3,33 and 4,50; case F
        // prints "-" for the consumer price, as on its price line.
        if (c.esperado.fracao)
            EXPECT_EQ(linha(5), QString::fromUtf8(c.esperado.fracao));
        else
            EXPECT_FALSE(linha(5).startsWith("...fração")) << linha(5).toStdString();
    }
}

TEST_F(RelatorioTeste, TodasAsPaginasTrazemOTotalCertoJaNoPrimeiroRelatorio) {
    listar("NR_PRODUTO > 0");
    const int produtosListados = produtos().queryRecCount();
    ASSERT_TRUE(imprimir(arquivo("todas.pdf")));
    const QStringList paginas = paginasPdf(arquivo("todas.pdf"));
    // Thirty products need at least four pages.
    ASSERT_GE(paginas.size(), 4);
    int detalhes = 0;
    for (int i = 0; i < paginas.size(); ++i) {
        const QString p = simplificado(paginas[i]);
        // The "de N" total is checked against the real page count on the very first print.
        EXPECT_TRUE(p.contains(QString("Página: %1 de %2").arg(i + 1).arg(paginas.size()))) << p.toStdString();
        EXPECT_TRUE(p.contains("PRODUTO (DESCRIÇÃO/APRESENTAÇÃO)")) << i;
        EXPECT_TRUE(p.contains("CORVAN GRÁFICA EDITORA E TECNOLOGIA LTDA - FONE: (55) 5555-0100")) << i;
        // One status line per product matches "ED.n ED.n"; case K's "MED.REF.ANVISA ED.300 ED.338"
        // still matches once, so a product lost or repeated across a page break changes the total.
        detalhes += static_cast<int>(p.count(QRegularExpression("ED\\.\\d+ ED\\.\\d+")));
    }
    EXPECT_EQ(detalhes, produtosListados);
}

TEST_F(RelatorioTeste, IdentificacaoDaEmpresaPrefereOCnpjEDispensaOZero) {
    listar("NR_PRODUTO < 0");
    // The first case takes the CNPJ over a CPF; the second falls back to the CPF because the CNPJ
    // is "0"; the third pads the 12-digit "345678000190" to 14 digits, giving
    // "00.345.678/0001-90".
    struct {
        const char *cnpj, *cpf, *esperado;
    } casos[] = {
        {"12345678000190", "12345678909", "FARMACIA MODELO - CNPJ: 12.345.678/0001-90"},
        {"0", "12345678909", "FARMACIA MODELO - CPF: 123.456.789-09"},
        {"345678000190", "0", "FARMACIA MODELO - CNPJ: 00.345.678/0001-90"},
    };
    int n = 0;
    for (const auto& c : casos) {
        // Rewritten before every print, so each case's report reads its own identification.
        gravarConfiguracao(dir.path(), {{"R", "FARMACIA MODELO"}, {"CN", c.cnpj}, {"CP", c.cpf}});
        // A new file per case, so each check reads that print's report.
        const fs::path pdf = arquivo(("empresa" + std::to_string(n++) + ".pdf").c_str());
        ASSERT_TRUE(imprimir(pdf));
        EXPECT_TRUE(simplificado(paginasPdf(pdf).value(0)).contains(c.esperado)) << c.esperado;
    }
    // The ICMS header label shows on the first case's report.
    EXPECT_TRUE(simplificado(paginasPdf(arquivo("empresa0.pdf")).value(0)).contains("ICMS-GENÉRICOS: "));
}

TEST_F(RelatorioTeste, DuasImpressoesNoMesmoSegundoReusamONomeDoInstantaneo) {
    // A fixed clock of 14:05:09 fixes the snapshot's name to the machine prefix plus
    // "PRECOS140509.DBF".
    pagina().relogio = [] { return QTime(14, 5, 9); };
    const QString prefixo = programa.dados->prefixoMaquina();
    const fs::path instantaneo = dir.path() / (prefixo + "PRECOS140509.DBF").toStdString();
    listar("NR_PRODUTO > 0");
    ASSERT_TRUE(imprimir(arquivo("primeira.pdf")));
    ASSERT_TRUE(fs::exists(instantaneo));
    // The snapshot holds one record per listed product.
    EXPECT_EQ(xbase::Table(instantaneo.string()).recCount(), static_cast<uint32_t>(produtos().queryRecCount()));

    listar("NR_PRODUTO < 0");
    // Same clock, same name: the second print must replace the first snapshot, leaving 0 records.
    ASSERT_TRUE(imprimir(arquivo("segunda.pdf")));
    EXPECT_EQ(xbase::Table(instantaneo.string()).recCount(), 0u);
    EXPECT_EQ(paginasPdf(arquivo("segunda.pdf")).size(), 1);
    // The report table is closed once the preview is.
    EXPECT_EQ(programa.dados->ApolloTableZovBalRelatorio, nullptr);
}

namespace {

// A limit on the size of the files this process writes, as a full disk imposes one; a write past
// it fails instead of ending the process.
class LimiteArquivos {
public:
    // SIGXFSZ is ignored first, so a write over the limit fails with an error rather than ending
    // the process; only the soft limit changes, and the hard limit stays.
    explicit LimiteArquivos(rlim_t bytes) {
        sinalAntes_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &antes_);
        rlimit novo = antes_;
        novo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &novo);
    }
    // The limit is restored before the handler, so the default SIGXFSZ action never returns while
    // the low limit is still in force.
    ~LimiteArquivos() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, sinalAntes_);
    }

private:
    // The limits saved by the constructor and restored by the destructor.
    rlimit antes_{};
    // Handler that was in place before SIG_IGN, restored by the destructor.
    void (*sinalAntes_)(int);
};

// Whole file as bytes; a file that cannot be opened gives an empty string.
std::string conteudo(const fs::path& arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

}  // namespace

TEST_F(RelatorioTeste, SalvarNumDiscoCheioAvisaEMantemOPdfAnterior) {
    // One product keeps the snapshot below the 16 KiB limit.
    listar("RECNO() = 1");
    const fs::path pdf = arquivo("lista.pdf");
    ASSERT_TRUE(imprimir(pdf)) << registro().toStdString();
    const std::string bom = conteudo(pdf);
    // The good PDF must be larger than the limit, or the limited print would succeed.
    ASSERT_GT(bom.size(), 16u * 1024);
    // Cleared so that only the limited print's messages are counted below.
    capturadas.registro.clear();
    {
        // The one-product snapshot fits; the PDF does not.
        LimiteArquivos limite(16 * 1024);
        // The result is not checked: only the kept file and the one message matter.
        imprimir(pdf);
    }
    // The earlier PDF must be unchanged byte for byte.
    EXPECT_EQ(conteudo(pdf), bom);
    const QStringList textos = capturadas.textos();
    ASSERT_EQ(textos.size(), 1) << registro().toStdString();
    EXPECT_TRUE(textos[0].startsWith("Não foi possível gerar o relatório! ")) << textos[0].toStdString();
    EXPECT_TRUE(textos[0].contains("Não foi possível gravar o arquivo " + QString::fromStdString(pdf.string())))
        << textos[0].toStdString();
    // rfind(x, 0) == 0 tests for a prefix: no other file beginning "lista.pdf" may remain beside
    // the PDF.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind("lista.pdf", 0) == 0, e.path() == pdf) << e.path();
}

TEST_F(RelatorioTeste, SalvarContaAsPaginasGravadasPodeParareConfirmaOArquivo) {
    listar("NR_PRODUTO > 0");
    const fs::path anterior = arquivo("anterior.pdf"), parado = arquivo("parado.pdf"), inteiro = arquivo("inteiro.pdf");
    ASSERT_TRUE(imprimir(anterior));
    const std::string conteudoAnterior = conteudo(anterior);
    // A copy of the good PDF, so that a stopped save can be compared against the file it would
    // have replaced.
    fs::copy_file(anterior, parado);
    capturadas.registro.clear();
    int paginas = 0;
    // Runs when the preview opens and calls gerarPdf directly instead of using its buttons.
    RoteiroDialogo roteiro([&](QDialog&) {
        TFormRelInventario& relatorio = *pagina().FormRelInventario;
        paginas = relatorio.paginas();
        ASSERT_GE(paginas, 3);
        // Told after every page; stopped after the second, the earlier file stays as it was.
        std::vector<std::pair<int, int>> avisos;
        // Receives pages done and the total after each page; returning false stops, and feitas < 2
        // continues after page 1 and stops after page 2.
        auto contar = [&](int feitas, int total) {
            avisos.emplace_back(feitas, total);
            return feitas < 2;
        };
        // Stopping makes gerarPdf return false and leaves the copy untouched.
        EXPECT_FALSE(relatorio.gerarPdf(QString::fromStdString(parado.string()), contar));
        EXPECT_EQ(avisos, (std::vector<std::pair<int, int>>{{1, paginas}, {2, paginas}}));
        EXPECT_EQ(conteudo(parado), conteudoAnterior);
        avisos.clear();
        // A callback that always continues is told once per page, the last time with (paginas,
        // paginas).
        EXPECT_TRUE(relatorio.gerarPdf(QString::fromStdString(inteiro.string()), [&](int feitas, int total) {
            avisos.emplace_back(feitas, total);
            return true;
        }));
        ASSERT_EQ(avisos.size(), static_cast<size_t>(paginas));
        EXPECT_EQ(avisos.back(), std::make_pair(paginas, paginas));
    });
    pagina().BitBtnImprimir->click();
    EXPECT_EQ(roteiro.aberturas, 1);
    // The direct save and the preview's "Salvar..." must produce the same page texts.
    EXPECT_EQ(paginasPdf(inteiro), paginasPdf(anterior));
    // No file left half written beside them.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string nome = e.path().filename().string();
        // Only the two target files may carry these prefixes.
        EXPECT_EQ(nome.rfind("parado.pdf", 0) == 0 || nome.rfind("inteiro.pdf", 0) == 0,
                  e.path() == parado || e.path() == inteiro)
            << e.path();
    }

    // The preview's "Salvar..." says how many pages went where.
    capturadas.registro.clear();
    // Saves over inteiro again; overwriting is accepted without a prompt.
    ASSERT_TRUE(imprimir(inteiro));
    EXPECT_EQ(capturadas.textos(),
              QStringList({"Relatório salvo em PDF: " + QString::number(paginas) + " páginas em " +
                           QString::fromStdString(inteiro.string())}));
}

TEST_F(RelatorioTeste, InstantaneoQueNaoPodeSerGravadoNaoImprimeNada) {
    // Clock 09:08:07 gives the snapshot the name prefix plus "PRECOS090807.DBF".
    pagina().relogio = [] { return QTime(9, 8, 7); };
    const fs::path instantaneo = dir.path() / (programa.dados->prefixoMaquina() + "PRECOS090807.DBF").toStdString();
    struct {
        const char* nome;
        std::function<void()> preparar;
        const char* etapa;
    } casos[] = {
        // A folder of that name cannot be deleted.
        {"exclusão", [&] { fs::create_directories(instantaneo / "dentro"); }, "(PrepararDBFImpressao-DeleteFile)"},
        // A link into a folder that does not exist: nothing to delete, nowhere to write.
        {"cópia", [&] { fs::create_symlink(dir.path() / "nao-existe" / "x.dbf", instantaneo); },
         "(PrepararDBFImpressao-CopyFile)"},
    };
    listar("NR_PRODUTO > 0");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes what the previous case left at that path, whether a folder or a link.
        fs::remove_all(instantaneo);
        c.preparar();
        capturadas.registro.clear();
        // Counts openings only: zero means the preview never opened.
        RoteiroDialogo nenhum([](QDialog&) {});
        pagina().BitBtnImprimir->click();
        EXPECT_EQ(nenhum.aberturas, 0);
        // The full log: wait opened and closed, a beep, then the failure text naming the step.
        EXPECT_EQ(registro(), "aguarde: Preparando a impressão do relatório de preços... Aguarde!!!\nfim aguarde\nbeep\n"
                              "mensagem: " + kFalhaSnapshot + c.etapa);
        // A failure leaves the program on the print page.
        EXPECT_EQ(principal().PageControlPrincipal->currentIndex(), 2);
    }
    // Removes the last case's folder or link from the fixture's folder.
    fs::remove_all(instantaneo);
}

TEST_F(RelatorioTeste, RelatorioQueNaoPodeSerGeradoAvisaENaoAbreAVisualizacao) {
    listar("NR_PRODUTO > 0");
    // A line without a rate: its prices cannot be read.
    principal().OpcoesIcmsLinhas.farma = -1;
    // Cleared so that only this print's messages are counted.
    capturadas.registro.clear();
    RoteiroDialogo nenhum([](QDialog&) {});
    pagina().BitBtnImprimir->click();
    EXPECT_EQ(nenhum.aberturas, 0);
    const QStringList textos = capturadas.textos();
    ASSERT_EQ(textos.size(), 1) << registro().toStdString();
    // The failure names the rate as what could not be read.
    EXPECT_TRUE(textos[0].startsWith(mensagemFalhaRelatorio("Alíquota de ICMS"))) << textos[0].toStdString();
    // The message is shown only after the wait has closed.
    EXPECT_TRUE(registro().endsWith("fim aguarde\nmensagem: " + textos[0])) << registro().toStdString();
    // A failed report leaves no report table open.
    EXPECT_EQ(programa.dados->ApolloTableZovBalRelatorio, nullptr);
    // A failure keeps the print page showing.
    EXPECT_EQ(principal().PageControlPrincipal->currentIndex(), 2);
}

TEST_F(RelatorioTeste, VisualizacaoNavegaAmpliaESemImpressoraAvisa) {
    listar("NR_PRODUTO > 0");
    RoteiroDialogo roteiro([&](QDialog& d) {
        auto& v = dynamic_cast<TFormVisualizacaoRelatorio&>(d);
        // A screen reader names every control of the preview.
        EXPECT_EQ(entradasSemNome(&v), QStringList());
        // A whole page fills the room's height or width.
        const QSize sala = v.findChild<QScrollArea*>()->viewport()->size();
        // A4 is 210 by 297 mm; for a viewport of 800 by 600 pixels the fit is min(3.81, 2.02) =
        // 2.02, so the scale must exceed 1.82.
        EXPECT_GT(v.pixelsPorMm(), 0.9 * std::min(sala.width() / 210.0, sala.height() / 297.0));
        // Page index is zero-based, while EditPagina shows it one-based.
        EXPECT_EQ(v.paginaAtual(), 0);
        EXPECT_FALSE(v.BotaoAnterior->isEnabled());
        v.BotaoProxima->click();
        EXPECT_EQ(v.paginaAtual(), 1);
        EXPECT_EQ(v.EditPagina->value(), 2);
        v.BotaoUltima->click();
        // On the last page the total label equals the last index plus one.
        EXPECT_EQ(v.LabelTotalPaginas->text(), "de " + QString::number(v.paginaAtual() + 1));
        EXPECT_FALSE(v.BotaoProxima->isEnabled());
        const double inteira = v.pixelsPorMm();
        v.BotaoAmpliar->click();
        EXPECT_FALSE(v.ajustadaAPagina());
        EXPECT_GT(v.pixelsPorMm(), inteira);
        v.BotaoPaginaInteira->click();
        // Fit-page restores exactly the earlier scale, not an approximation.
        EXPECT_DOUBLE_EQ(v.pixelsPorMm(), inteira);
        // What a print of pages 2 to 3 sends to a printer (one that writes PDF here).
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(QString::fromStdString(arquivo("impressora.pdf").string()));
        impressora.setFullPage(true);
        // Arguments 1 and 2 draw the second and third pages, which the two page checks below
        // confirm.
        pagina().FormRelInventario->desenharPaginas(impressora, 1, 2);
        const QStringList impressas = paginasPdf(arquivo("impressora.pdf"));
        ASSERT_EQ(impressas.size(), 2);
        EXPECT_TRUE(simplificado(impressas[0]).contains(QString("Página: 2 de %1").arg(v.paginaAtual() + 1)));
        EXPECT_TRUE(simplificado(impressas[1]).contains(QString("Página: 3 de %1").arg(v.paginaAtual() + 1)));
        // The no-printer warning is tested only on a machine without printers.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            v.BotaoImprimir->click();
            EXPECT_TRUE(capturadas.textos().contains(
                mensagemFalhaRelatorio("Nenhuma impressora instalada neste computador. Para guardar o relatório, use "
                                       "\"Salvar...\" e grave-o em PDF.")))
                << registro().toStdString();
        }
    });
    pagina().BitBtnImprimir->click();
    EXPECT_EQ(roteiro.aberturas, 1);
    // The wait message closes before the preview is shown.
    EXPECT_TRUE(registro().endsWith("fim aguarde")) << registro().toStdString();
}

}  // namespace
