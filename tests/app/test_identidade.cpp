// The pharmacy's identification: kept enciphered in CONFIG.DBF beside the ICMS options, asked once
// at the first start on a catalogue imported from the official list (a person who skips it is not
// asked again on that computer), shown by the main window, and printed without the labels of the
// fields left empty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <filesystem>

#include "app/PerguntaIdentificacao.h"
#include "app/Programa.h"
#include "data/ConfiguracaoFarmacia.h"
#include "data/Crypt.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "importacao/ImportadorCatalogo.h"
#include "report/UnitRelInventario.h"
#include "settings/DialogoIdentificacaoFarmacia.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/app/ImportacaoNaJanela.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/NomesAcessiveis.h"
#include "tests/support/RetratoPasta.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/TempDir.h"
#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"
#include "xbase/file_path.h"

namespace fs = std::filesystem;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// Path of the folder's CONFIG.DBF as resolvePath finds it.
std::string config(const fs::path& pasta) { return xbase::resolvePath(pasta.string(), "CONFIG.DBF"); }

// A catalogue imported from the sample list: its CONFIG.DBF has no identification and no rates.
fs::path catalogoImportado(const fs::path& pasta) {
    // Only the list and the folder are set, so the import runs with its other options at their
    // defaults.
    OpcoesImportacao opcoes;
    opcoes.lista = kAmostraLista.string();
    opcoes.pasta = pasta.string();
    importarLista(opcoes);
    return pasta;
}

IdentificacaoFarmacia completa() {
    IdentificacaoFarmacia id;
    id.razaoSocial = "DROGARIA MODELO LTDA";
    id.nomeFantasia = "DROGARIA MODELO";
    id.cnpj = "12345678000190";
    id.inscricaoEstadual = "110042490114";
    id.endereco = "RUA DAS FLORES, 1234";
    id.cidade = "SÃO PAULO - SP";
    id.cep = "01001000";
    id.telefone = "(11) 3333-4444";
    return id;
}

// Compares the nine texts through member pointers one by one, so a failure names the field that
// differs.
void esperarIgual(const IdentificacaoFarmacia& a, const IdentificacaoFarmacia& b) {
    const std::pair<const char*, TextoIdentificacao> textos[] = {
        {"razão social", &IdentificacaoFarmacia::razaoSocial},
        {"nome fantasia", &IdentificacaoFarmacia::nomeFantasia},
        {"CNPJ", &IdentificacaoFarmacia::cnpj},
        {"CPF", &IdentificacaoFarmacia::cpf},
        {"inscrição estadual", &IdentificacaoFarmacia::inscricaoEstadual},
        {"endereço", &IdentificacaoFarmacia::endereco},
        {"cidade", &IdentificacaoFarmacia::cidade},
        {"CEP", &IdentificacaoFarmacia::cep},
        {"telefone", &IdentificacaoFarmacia::telefone},
    };
    for (const auto& [nome, texto] : textos) EXPECT_EQ(a.*texto, b.*texto) << nome;
}

IdentificacaoFarmacia lerIdentificacao(const std::string& caminho) {
    return lerConfiguracaoFarmacia(caminho).identificacao();
}

void gravarIdentificacao(const std::string& caminho, const IdentificacaoFarmacia& identificacao) {
    gravarConfiguracaoFarmacia(caminho, {.icms = {}, .identificacao = identificacao});
}

// Gives -1 when maioresTextosIdentificacao has no entry for that field.
int maiorTexto(const std::string& caminho, TextoIdentificacao texto) {
    for (const auto& [deste, maior] : maioresTextosIdentificacao(caminho))
        if (deste == texto) return maior;
    return -1;
}

double numero(const std::string& caminho, const char* campo) {
    xbase::DbfFile t(caminho);
    // Reads the named field of the first record as a number.
    return xbase::numberValue(t.record(1), t.fields()[size_t(t.fieldIndex(campo))]);
}

}  // namespace

// Saved beside the rates, each in its field's cipher; a table with no record gets one, and the
// rates saved after it leave it as it is.
TEST(IdentificacaoFarmacia, GravadaCifradaAoLadoDasAliquotas) {
    TempDir dir;
    const std::string caminho = dir.file("CONFIG.DBF");
    // Two numeric rate fields and nine character fields, with no record, so the identification
    // read back is empty.
    xbase::DbfWriter w(caminho, {{"ICMSGENER", 'N', 2, 0}, {"ICMSFARMA", 'N', 2, 0}, {"R", 'C', 120, 0},
                                 {"F", 'C', 120, 0},       {"CN", 'C', 40, 0},       {"CP", 'C', 40, 0},
                                 {"I", 'C', 40, 0},        {"E", 'C', 160, 0},       {"CI", 'C', 80, 0},
                                 {"CE", 'C', 40, 0},       {"T", 'C', 40, 0}});
    w.finish();
    EXPECT_TRUE(lerIdentificacao(caminho).vazia());

    // Saving into the recordless table adds the one record the later checks find.
    gravarIdentificacao(caminho, completa());
    gravarConfiguracaoFarmacia(caminho, {.icms = OpcoesIcms{3, 5}, .identificacao = {}});
    esperarIgual(lerIdentificacao(caminho), completa());
    {
        xbase::DbfFile t(caminho);
        ASSERT_EQ(t.recordCount(), 1u);
        const std::string_view cidade = xbase::trimmedText(t.record(1), t.fields()[size_t(t.fieldIndex("CI"))]);
        // Passed through Crypt with "D", the stored CI text equals the city in Windows-1252, so
        // the field does not hold the city as typed.
        EXPECT_EQ(Crypt("D", cidade), paraWindows1252("SÃO PAULO - SP"));
    }
    IdentificacaoFarmacia outra = completa();
    outra.cnpj.clear();
    outra.cpf = "12345678909";
    outra.telefone.clear();
    // Saving a second identification replaces every text: the cleared CNPJ and telephone come back
    // empty and the CPF is there, while rates 3 and 5 stay.
    gravarIdentificacao(caminho, outra);
    esperarIgual(lerIdentificacao(caminho), outra);
    EXPECT_EQ(numero(caminho, "ICMSGENER"), 3);
    EXPECT_EQ(numero(caminho, "ICMSFARMA"), 5);

    // The widths hold 59 characters of a company name (120 bytes of cipher), and no more.
    EXPECT_EQ(maiorTexto(caminho, &IdentificacaoFarmacia::razaoSocial), 59);
    // A CI width of 120 gives 59 characters, and a CEP width of 40 gives 19.
    EXPECT_EQ(maiorTexto(caminho, &IdentificacaoFarmacia::cep), 19);
    const std::string antes = conteudoArquivo(caminho);
    IdentificacaoFarmacia longa = completa();
    longa.razaoSocial = QString(60, 'A');
    // Sixty characters are one past the limit: the save throws, and the file's bytes are the same
    // as before it.
    EXPECT_THROW(gravarIdentificacao(caminho, longa), std::runtime_error);
    EXPECT_EQ(conteudoArquivo(caminho), antes);
}

TEST(IdentificacaoFarmacia, PerguntadaDepoisDaImportacaoEMostradaPeloPrograma) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    const fs::path pasta = catalogoImportado(dir.path() / "catalogo");
    QSettings ajustes(q(dir.path() / "ajustes.conf"), QSettings::IniFormat);
    RoteiroDialogo roteiro([](QDialog& d) {
        auto& dialogo = dynamic_cast<DialogoIdentificacaoFarmacia&>(d);
        EXPECT_TRUE(entradasSemNome(&dialogo).isEmpty()) << entradasSemNome(&dialogo).join(", ").toStdString();
        EXPECT_EQ(QApplication::focusWidget(), dialogo.EditRazaoSocial);
        // The box takes no more than the 59 characters CONFIG.DBF can hold.
        EXPECT_EQ(dialogo.EditRazaoSocial->maxLength(), 59);
        // Every box is reached by its label's letter.
        const struct {
            Qt::Key letra;
            QLineEdit* campo;
            const char* texto;
        } digitados[] = {
            {Qt::Key_R, dialogo.EditRazaoSocial, "DROGARIA MODELO LTDA"},
            {Qt::Key_F, dialogo.EditNomeFantasia, "DROGARIA MODELO"},
            {Qt::Key_N, dialogo.EditDocumento, "12.345.678/0001-90"},
            {Qt::Key_I, dialogo.EditInscricaoEstadual, "110042490114"},
            {Qt::Key_E, dialogo.EditEndereco, "RUA DAS FLORES, 1234"},
            {Qt::Key_D, dialogo.EditCidade, "SAO PAULO - SP"},
            {Qt::Key_C, dialogo.EditCep, "01001000"},
            {Qt::Key_T, dialogo.EditTelefone, "(11) 3333-4444"},
        };
        for (const auto& d : digitados) {
            // The key goes to whichever widget has the focus, so each letter is proved to reach
            // its box from the box before it.
            QTest::keyClick(QApplication::focusWidget(), d.letra, Qt::AltModifier);
            ASSERT_EQ(QApplication::focusWidget(), d.campo) << d.texto;
            // keyClicks sends plain ASCII here, so the city is typed without its Ã and the
            // expected one below is changed to match.
            QTest::keyClicks(d.campo, d.texto);
        }
        // Return accepts the dialog from the last box, the telephone.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    });
    perguntarIdentificacaoFarmacia(q(pasta), ajustes);
    EXPECT_EQ(roteiro.aberturas, 1);
    // The document typed with dots, slash and dash is stored as digits only, as completa() has it.
    IdentificacaoFarmacia esperada = completa();
    esperada.cidade = "SAO PAULO - SP";
    esperarIgual(lerIdentificacao(config(pasta)), esperada);
    // Saving the identification leaves ICMSGENER at -1 in this imported catalogue.
    EXPECT_EQ(numero(config(pasta), "ICMSGENER"), -1);

    // Not asked again: the identification is there.
    perguntarIdentificacaoFarmacia(q(pasta), ajustes);
    EXPECT_EQ(roteiro.aberturas, 1);
    // Both rates are written before the program is started on the folder.
    gravarIcms(pasta, 3, 3);
    Programa programa;
    ASSERT_TRUE(IniciarPrograma(programa, q(pasta))) << capturadas.registro.join("\n").toStdString();
    // The panel prints the trade name and the CNPJ with its dots, slash and dash back in.
    EXPECT_EQ(programa.principal->PanelDrogaria->text(), "DROGARIA MODELO - CNPJ: 12.345.678/0001-90");
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}

// Skipped by its button, by Escape, or by saving nothing: the table stays as it was, and this
// computer does not ask again; another computer on the same folder does.
TEST(IdentificacaoFarmacia, QuemPulaNaoEPerguntadoDeNovoNesteComputador) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    const fs::path modelo = catalogoImportado(dir.path() / "modelo");
    // Each way of skipping runs on its own copy of the imported catalogue, with its own settings
    // file standing for this computer.
    const struct Caso {
        const char* nome;
        void (*pular)(DialogoIdentificacaoFarmacia&);
    } casos[] = {
        {"Pular", [](DialogoIdentificacaoFarmacia& d) { QTest::keyClick(&d, Qt::Key_P, Qt::AltModifier); }},
        {"Escape", [](DialogoIdentificacaoFarmacia& d) { QTest::keyClick(d.EditRazaoSocial, Qt::Key_Escape); }},
        {"Gravar em branco", [](DialogoIdentificacaoFarmacia& d) { QTest::keyClick(d.EditRazaoSocial, Qt::Key_Return); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const fs::path pasta = dir.path() / c.nome;
        fs::copy(modelo, pasta);
        const auto antes = retratoPasta(pasta);
        QSettings ajustes(q(dir.path() / (std::string(c.nome) + ".conf")), QSettings::IniFormat);
        RoteiroDialogo roteiro([&](QDialog& d) {
            c.pular(dynamic_cast<DialogoIdentificacaoFarmacia&>(d));
            // The dialog may close after the key event returns, so the test waits for it to hide.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }));
        });
        perguntarIdentificacaoFarmacia(q(pasta), ajustes);
        // A second call with the same settings opens nothing, and retratoPasta shows no file of
        // the folder changed.
        perguntarIdentificacaoFarmacia(q(pasta), ajustes);
        EXPECT_EQ(roteiro.aberturas, 1);
        EXPECT_TRUE(retratoPasta(pasta) == antes);
        QSettings outroComputador(q(dir.path() / (std::string(c.nome) + "-outro.conf")), QSettings::IniFormat);
        // A settings file with no record of the skip asks again, bringing the openings to 2.
        perguntarIdentificacaoFarmacia(q(pasta), outroComputador);
        EXPECT_EQ(roteiro.aberturas, 2);
    }
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}

TEST(IdentificacaoFarmacia, OCampoDoDocumentoAceitaCnpjCpfOuNada) {
    aplicacaoTeste();
    // A CNPJ or CPF typed with punctuation is split into the right field as digits; blanks mean
    // neither; 3 digits, 15 digits or a letter among the digits are refused.
    const struct Caso {
        const char* digitado;
        bool aceito;
        const char *cnpj, *cpf;
    } casos[] = {
        {"12.345.678/0001-90", true, "12345678000190", ""},
        {"123.456.789-09", true, "", "12345678909"},
        {"  ", true, "", ""},
        {"123", false, "", ""},
        {"1234567800019O", false, "", ""},  // a letter O for a zero
        {"123456789012345", false, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        MensagensCapturadas capturadas;
        // Starts from an empty identification.
        DialogoIdentificacaoFarmacia dialogo({});
        dialogo.EditRazaoSocial->setText("DROGARIA");
        dialogo.EditDocumento->setText(c.digitado);
        dialogo.show();
        // The dialog is shown rather than run, so clicking Gravar either accepts it or leaves it
        // open with a message.
        dialogo.BotaoGravar->click();
        EXPECT_EQ(dialogo.result() == QDialog::Accepted, c.aceito);
        if (c.aceito) {
            EXPECT_EQ(dialogo.identificacao().cnpj, c.cnpj);
            EXPECT_EQ(dialogo.identificacao().cpf, c.cpf);
            EXPECT_TRUE(capturadas.registro.isEmpty());
        } else {
            EXPECT_TRUE(dialogo.isVisible());
            // The message quotes the text as typed, and the focus goes back to the document box
            // for correcting it.
            EXPECT_EQ(capturadas.textos(), QStringList{QString("O CNPJ tem 14 algarismos e o CPF, 11: confira o número "
                                                               "\"%1\", ou deixe-o em branco.")
                                                           .arg(c.digitado)});
            EXPECT_EQ(dialogo.focusWidget(), dialogo.EditDocumento);
        }
    }
}

// The report's identification lines keep their texts when every field is given, and print
// nothing of a field left empty.
TEST(IdentificacaoFarmacia, ORelatorioNaoImprimeRotuloDeCampoVazio) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    const fs::path pasta = catalogoImportado(dir.path() / "catalogo");
    // Only city and telephone: the line drops the CEP part and everything else is empty.
    IdentificacaoFarmacia soCidadeEFone;
    soCidadeEFone.cidade = "SÃO PAULO - SP";
    soCidadeEFone.telefone = "(11) 3333-4444";
    // A CPF with no company name prints the CPF alone, and a trade name with no state registration
    // prints without its label.
    IdentificacaoFarmacia cpfSemRazao;
    cpfSemRazao.cpf = "12345678909";
    cpfSemRazao.nomeFantasia = "FARMÁCIA";
    const struct Caso {
        const char* nome;
        IdentificacaoFarmacia identificacao;
        QString razaoDocumento, fantasiaInscricao, endereco, cidadeCepFone;
    } casos[] = {
        {"completa", completa(), "DROGARIA MODELO LTDA - CNPJ: 12.345.678/0001-90",
         "DROGARIA MODELO - Insc.Est.: 110042490114", "END.: RUA DAS FLORES, 1234",
         "....: SÃO PAULO - SP - CEP: 01001000 - FONE: (11) 3333-4444"},
        {"vazia", {}, "", "", "", ""},
        {"só cidade e telefone", soCidadeEFone, "", "", "", "....: SÃO PAULO - SP - FONE: (11) 3333-4444"},
        {"CPF sem razão social", cpfSemRazao, "CPF: 123.456.789-09", "FARMÁCIA", "", ""},
    };
    TDataModuleZovBalanco dados(q(pasta));
    dados.TabelaConfigOpenEdicaoAtual();
    // The ICMS options reach the report through the function, here as zero rates.
    TFormRelInventario relatorio(dados, [] { return OpcoesIcms{0, 0}; });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case overwrites CONFIG.DBF, and RelInventarioConfigLeitura reads it again on the
        // same report, so no case keeps the texts of the one before it.
        gravarIdentificacao(config(pasta), c.identificacao);
        relatorio.RelInventarioConfigLeitura();
        EXPECT_EQ(relatorio.textos.razaoDocumento, c.razaoDocumento);
        EXPECT_EQ(relatorio.textos.fantasiaInscricao, c.fantasiaInscricao);
        EXPECT_EQ(relatorio.textos.endereco, c.endereco);
        EXPECT_EQ(relatorio.textos.cidadeCepFone, c.cidadeCepFone);
    }
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}
