// The banner column, its clicks and the other pictures of the main window, on a clock the tests
// move, and the publisher's address settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/Enderecos.h"
#include "app/FaixaSiteImpressao.h"
#include "app/MensagensJanelas.h"
#include "app/UnitPrincipal.h"
#include "app/PainelPublicidade.h"
#include "imagens/FigurasPrograma.h"
#include "tests/app/ShellComFalha.h"
#include "tests/app/TemporizadorManual.h"
#include "tests/app/VariaveisAmbiente.h"
#include "tests/support/ProgramaIniciado.h"
#include "ui/Espera.h"

namespace fs = std::filesystem;

namespace {

// The wait text the click handler posts before it opens an address; the click tests expect it as
// the first entry of each click's log.
const QString kAguardeClique = "aguarde: Abrindo o site na internet. Por favor aguarde...";

// Converts to one pixel format so that both sides of an image comparison share a format before
// their pixels are compared, whether the image was read back from the label or loaded from a BMP.
QImage rgb(const QImage& figura) { return figura.convertToFormat(QImage::Format_RGB32); }

// The program on a catalogue that brings its own one-colour banners 1.bmp and 4.bmp, with the
// banner timer on the test's clock and the pause after a click logged and spent on that clock.
class Publicidade : public ProgramaIniciado<60, 11> {
protected:
    // Runs with the catalogue folder it is given. ASSERT_TRUE inside this void override returns
    // only from the override, so a failed save leaves the later file unwritten and the test
    // continues, marked as failed.
    void ajustarCatalogo(const fs::path& pasta) override {
        // The two colours differ so that naTela can tell which file is on screen. Numbers 2 and 3
        // get no file.
        for (auto [numero, cor] : {std::pair{1, Qt::red}, std::pair{4, Qt::green}}) {
            QImage figura(10, 30, QImage::Format_RGB32);
            figura.fill(cor);
            ASSERT_TRUE(figura.save(QString::fromStdString((pasta / (std::to_string(numero) + ".bmp")).string())));
        }
    }
    // Swaps in a manual timer and makes every pause log its length and then advance that same
    // clock. A click's 3000 ms pause therefore moves agora by 3000 without real waiting, which the
    // rhythm test relies on.
    void depoisDeIniciar() override {
        auto temporizador = std::make_unique<TemporizadorManual>();
        // The raw pointer is taken before the move, because after std::move the unique_ptr is
        // empty; the panel owns the timer from then on.
        relogio = temporizador.get();
        painel().definirTemporizador(std::move(temporizador));
        painel().Esperar = [this](int ms) {
            capturadas.registro << "espera de " + QString::number(ms) + " ms";
            relogio->avancar(ms);
        };
    }

    PainelPublicidade& painel() { return *principal().PanelPublicidade; }
    // Reads back the pixmap the label currently holds.
    QImage naTela() { return rgb(painel().ImagePublicidade->pixmap().toImage()); }
    // Loads the banner file from disk each time it is called.
    QImage arquivo(int numero) { return rgb(QImage(QString::fromStdString((dir.path() / (std::to_string(numero) + ".bmp")).string()))); }
    void clicarNoAnuncio() { QTest::mouseClick(painel().ImagePublicidade, Qt::LeftButton); }
    // Builds the expected address with the values appended as they are. It matches the panel's
    // address only while encoding leaves those values unchanged.
    QString enderecoClique(const QString& anunciante, const QString& campanha) {
        return "http://clique.veltranos.com.br/v1/registraclick.php?parCnpjDrogaria=" + principal().fCNPJClickConfig +
               "&parNomeComputador=" + programa.dados->prefixoMaquina() + "&parAnunciante=" + anunciante +
               "&parCampanha=" + campanha;
    }

    // Not owning; it is set in depoisDeIniciar and stays valid while the panel keeps its timer.
    TemporizadorManual* relogio = nullptr;
};

}  // namespace

// Each table step advances the clock by its ms, and the steps add up: 0, 6999, 7000, 14000, 21000.
// The built-in banner stays until 7000, then 1, 4, 1 follow. fPublicidade already holds the number
// of the next banner, and the advertiser stays 1 throughout.
TEST_F(Publicidade, TheColumnRotatesFromTheBuiltInBannerThroughTheSequenceEverySevenSeconds) {
    PainelPublicidade& p = painel();
    EXPECT_EQ(p.width(), 116);
    EXPECT_EQ(p.LabelImportante->text(), "IMPORTANTE PARA VOCÊ");
    EXPECT_EQ(p.LabelCliqueParaAbrir->text(), "(clique para abrir)");
    EXPECT_EQ(p.LabelImportanteRodape->text(), "IMPORTANTE PARA VOCÊ");
    EXPECT_EQ(p.ImagePublicidade->cursor().shape(), Qt::PointingHandCursor);

    const QImage embutido = rgb(figuraAnuncioEmbutido());
    const QString site = "VELTRANOS - " + enderecoSiteEditora();
    const struct {
        int ms;  // moved on the clock before the check
        QImage figura;
        QString hint;
        int anunciante, campanha, proximo;
    } passos[] = {
        {0, embutido, site, 1, 1, 1},
        {6999, embutido, site, 1, 1, 1},
        {1, arquivo(1), "REVISTA VELTRANOS", 1, 1, 4},
        {7000, arquivo(4), "RASTREAMENTO nos CORREIOS", 1, 4, 1},
        {7000, arquivo(1), "REVISTA VELTRANOS", 1, 1, 4},
    };
    // SCOPED_TRACE labels each failure with the absolute clock time, so a failure shows which step
    // it came from.
    for (const auto& passo : passos) {
        relogio->avancar(passo.ms);
        SCOPED_TRACE(relogio->agora);
        EXPECT_TRUE(naTela() == passo.figura);
        EXPECT_EQ(p.fPublicidadeHint, passo.hint);
        EXPECT_EQ(p.ImagePublicidade->toolTip(), passo.hint);
        EXPECT_EQ(p.ImagePublicidade->accessibleName(), passo.hint);
        EXPECT_EQ(p.fAnunciante, passo.anunciante);
        EXPECT_EQ(p.fCampanha, passo.campanha);
        EXPECT_EQ(p.fPublicidade, passo.proximo);
        EXPECT_TRUE(p.temporizador().ativo());
    }
    // Rotation alone writes nothing to the captured log: no messages and no waits.
    EXPECT_EQ(registro(), "");
}

TEST_F(Publicidade, AClickOpensTheClickRegistrationAddressOfTheBannerOnScreenThenWaitsThreeSeconds) {
    // Guards the expected address against empty parameters, which could make both sides match
    // without testing the values.
    ASSERT_FALSE(principal().fCNPJClickConfig.isEmpty());
    ASSERT_FALSE(programa.dados->prefixoMaquina().isEmpty());
    // The built-in banner, banner 1, banner 4.
    const std::pair<const char*, const char*> campanhas[] = {{"1", "1"}, {"1", "1"}, {"1", "4"}};
    // Each click must log, in order, the wait text, the open, the 3000 ms pause and the end of the
    // wait. The built-in banner reports the same advertiser and campaign as banner 1.
    for (auto [anunciante, campanha] : campanhas) {
        SCOPED_TRACE(painel().fPublicidadeHint.toStdString());
        clicarNoAnuncio();
        const QString endereco = enderecoClique(anunciante, campanha);
        EXPECT_EQ(capturadas.registro,
                  QStringList({kAguardeClique, "abrir: " + endereco, "espera de 3000 ms", "fim aguarde"}));
        EXPECT_EQ(painel().fPublicidadeSite, endereco);
        EXPECT_EQ(painel().fClickAnunciante, QString("parAnunciante=") + anunciante);
        EXPECT_EQ(painel().fClickCampanha, QString("parCampanha=") + campanha);
        // The timer is running again once the click handler returns.
        EXPECT_TRUE(painel().temporizador().ativo());
        capturadas.registro.clear();
        // The click's pause already moved the clock 3000 ms, and the next change comes a full
        // interval after that. For the first row: the click at 0 leaves the clock at 3000, and
        // this advance reaches 10000, where banner 1 appears.
        relogio->avancar(PainelPublicidade::kIntervaloMs);
    }
}

// The value holds a space, &, =, /, #, a non-ASCII letter and +. Each must appear percent-encoded,
// the letter as its two UTF-8 bytes. Only the text up to parNomeComputador= is checked, so the
// machine name does not matter here.
TEST_F(Publicidade, TheDocumentIsSentEncodedAsAQueryRequires) {
    principal().fCNPJClickConfig = "12 3&4=5/#ÇA+";
    clicarNoAnuncio();
    EXPECT_TRUE(painel().fPublicidadeSite.contains(
        "?parCnpjDrogaria=12%203%264%3D5%2F%23%C3%87A%2B&parNomeComputador="))
        << painel().fPublicidadeSite.toStdString();
}

// Letters, digits and - _ . ~ pass through as they are. An empty value leaves just the name and
// '='. Every other character becomes %XX of its UTF-8 bytes.
TEST(ParametroClique, DigitsAndMachineNamesPassUnchangedAndTheRestIsPercentEncoded) {
    const std::pair<const char*, const char*> casos[] = {
        {"27419036000160", "parCnpjDrogaria=27419036000160"},
        {"CAIXA-01_A.B~", "parCnpjDrogaria=CAIXA-01_A.B~"},
        {"", "parCnpjDrogaria="},
        {"a b&c=d", "parCnpjDrogaria=a%20b%26c%3Dd"},
        {"JOÃO?x#y", "parCnpjDrogaria=JO%C3%83O%3Fx%23y"},
    };
    for (auto [valor, esperado] : casos)
        EXPECT_EQ(parametroClique("parCnpjDrogaria", QString::fromUtf8(valor)), esperado) << valor;
}

// Trace: the clock is at 3000, and the click's pause brings it to 6000 while the timer is stopped.
// The timer then restarts with a full 7000, so the change falls at 13000, not at 7000.
TEST_F(Publicidade, AfterAClickTheNextChangeComesAWholeIntervalAfterTheClickIsHandled) {
    relogio->avancar(3000);
    clicarNoAnuncio();  // the three-second pause runs on the clock, with the timer stopped
    ASSERT_EQ(relogio->agora, 6000);
    // The old rhythm would change the banner at 7000; it changes at 6000 + 7000.
    relogio->avancar(6999);
    EXPECT_EQ(painel().fPublicidade, 1);
    EXPECT_TRUE(naTela() == rgb(figuraAnuncioEmbutido()));
    relogio->avancar(1);
    EXPECT_EQ(painel().fPublicidade, 4);
    EXPECT_TRUE(naTela() == arquivo(1));
}

// Banner 1 shows at 7000, and the click records advertiser 1 and campaign 1, leaving the clock at
// 10000. The next advance reaches 17000, where file 4 is missing. The message gives the last
// click's texts and P, the banner it tried to load.
TEST_F(Publicidade, AMissingBannerFileStopsTheColumnTellsTheLastClickAndEndsTheProgram) {
    relogio->avancar(PainelPublicidade::kIntervaloMs);  // banner 1
    clicarNoAnuncio();
    fs::remove(dir.path() / "4.bmp");
    // Drops the click's four entries so that only the failure message is left to compare.
    capturadas.registro.clear();
    relogio->avancar(PainelPublicidade::kIntervaloMs);
    EXPECT_EQ(capturadas.registro,
              QStringList({"mensagem: Houve um problema na identificação/localização do arquivo do Anunciante.\n\r"
                           "O programa será finalizado.\n\r"
                           "Por favor informe os dados abaixo ao suporte técnico da Revista VELTRANOS:\n\r"
                           "A: parAnunciante=1 / P: 4 / C: parCampanha=1"}));
    EXPECT_TRUE(capturadas.encerramentoSolicitado());
    EXPECT_FALSE(painel().temporizador().ativo());
    // Three more intervals add nothing to the log, so the failure is reported once and the
    // rotation does not resume.
    relogio->avancar(3 * PainelPublicidade::kIntervaloMs);
    EXPECT_EQ(capturadas.registro.size(), 1);
}

// With no click yet, the A and C fields are empty, which leaves two spaces after "A:" and nothing
// after "C: ".
TEST_F(Publicidade, BeforeAnyClickTheMissingBannerMessageHasEmptyClickTexts) {
    fs::remove(dir.path() / "1.bmp");
    relogio->avancar(PainelPublicidade::kIntervaloMs);
    // Exactly one message is captured, the one for file 1.
    ASSERT_EQ(capturadas.textos().size(), 1);
    EXPECT_TRUE(capturadas.textos()[0].endsWith(":\n\rA:  / P: 1 / C: ")) << capturadas.textos()[0].toStdString();
    EXPECT_TRUE(capturadas.encerramentoSolicitado());
}

// While falha exists, opening fails with the text "sem navegador", and the panel appends that text
// after "Mensagem:".
TEST_F(Publicidade, AShellFailureIsReportedAndTheRotationGoesOn) {
    ShellComFalha falha;
    relogio->avancar(PainelPublicidade::kIntervaloMs);  // banner 1
    clicarNoAnuncio();
    EXPECT_EQ(falha.registro,
              QStringList({"abrir: " + enderecoClique("1", "1"),
                           "mensagem: Houve um problema na abertura do site solicitado.\n\r"
                           "Por favor informe os dados abaixo ao suporte técnico da Revista VELTRANOS:\n\r"
                           "A: parAnunciante=1 / C: parCampanha=1\n\rMensagem: sem navegador"}));
    // The wait message closed before the message, and no pause after a failure.
    EXPECT_EQ(capturadas.registro, QStringList({kAguardeClique, "fim aguarde"}));
    // No pause entry is logged, so the clock stays at 7000 and one more interval brings banner 4.
    EXPECT_TRUE(painel().temporizador().ativo());
    relogio->avancar(PainelPublicidade::kIntervaloMs);
    EXPECT_TRUE(naTela() == arquivo(4));
}

// Clicking the footer writes nothing to the captured log. The manual opens from the catalogue
// folder inside a wait. The print page's picture opens the publisher's site with no wait around
// it.
TEST_F(Publicidade, TheFooterTheManualAndThePrintPagePictures) {
    TFormPrincipal& j = principal();
    const QString dica = "Acesse VELTRANOS na Internet: Site, Blog, Facebook.";
    EXPECT_EQ(j.ImageRodape->toolTip(), dica);
    EXPECT_FALSE(j.ImageRodape->pixmap().isNull());
    QTest::mouseClick(j.ImageRodape, Qt::LeftButton);
    EXPECT_EQ(registro(), "");

    EXPECT_EQ(j.ImageManualCalculadora->toolTip(), "Manual do Calcula Receita VELTRANOS");
    QTest::mouseClick(j.ImageManualCalculadora, Qt::LeftButton);
    EXPECT_EQ(capturadas.registro,
              QStringList({"aguarde: Abrindo manual... Aguarde...",
                           "abrir: " + QDir(QString::fromStdString(dir.path().string()))
                                           .filePath("ManualCalculaReceitaVeltranos.pdf"),
                           "fim aguarde"}));
    capturadas.registro.clear();

    // Switching to page 2 makes the page log its own refresh, which is cleared next.
    j.MudarPagina(2);
    // The page's own refresh (the count of the list) is not this test's.
    capturadas.registro.clear();
    FaixaSiteImpressao& faixa = *j.FaixaSite;
    EXPECT_TRUE(faixa.isVisible());
    EXPECT_EQ(faixa.LabelNovaFacilidade->text(), "Nova facilidade: \"Calcula Receita VELTRANOS\"");
    EXPECT_EQ(faixa.LabelSelecioneMedicamentos->text(),
              "Selecione medicamentos, adicione à calculadora e informe ao paciente (comprador) o custo da sua "
              "receita. Simples e rápido!");
    QTest::mouseClick(faixa.ImageSiteImpressao, Qt::LeftButton);
    EXPECT_EQ(capturadas.registro, QStringList({"abrir: " + enderecoSiteEditora()}));
}

// With a failing shell, the message is the failure text alone, and the manual's wait still closes.
TEST_F(Publicidade, APictureWhoseLinkCannotBeOpenedSaysSoInOneMessage) {
    TFormPrincipal& j = principal();
    const QString manual = QDir(QString::fromStdString(dir.path().string())).filePath("ManualCalculaReceitaVeltranos.pdf");
    ShellComFalha falha;
    QTest::mouseClick(j.ImageManualCalculadora, Qt::LeftButton);
    EXPECT_EQ(falha.registro, QStringList({"abrir: " + manual, "mensagem: sem navegador"}));
    EXPECT_EQ(capturadas.registro, QStringList({"aguarde: Abrindo manual... Aguarde...", "fim aguarde"}));

    falha.registro.clear();
    j.MudarPagina(2);
    QTest::mouseClick(j.FaixaSite->ImageSiteImpressao, Qt::LeftButton);
    EXPECT_EQ(falha.registro, QStringList({"abrir: " + enderecoSiteEditora(), "mensagem: sem navegador"}));
}

// The desktop's own refusal, and a document that is not there, are errors that name what was asked.
TEST(MensagensJanelas, WhatTheSystemCannotOpenIsAnErrorNamingIt) {
    aplicacaoTeste();
    MensagensJanelas janelas;
#ifndef _WIN32
    // Neither a browser nor xdg-open to be found (Windows' shell needs no PATH to find its own).
    const QByteArray caminhoAntes = qgetenv("PATH");
    // PATH points at a folder name where no opener can be found. It is restored after the try, on
    // both the success and the failure branch.
    qputenv("PATH", "/nenhum");
    const QString endereco = "https://www.exemplo.com.br/pagina";
    try {
        janelas.abrir(endereco);
        ADD_FAILURE() << "abrir handed over an address with no program to open it";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(endereco)) << e.what();
    }
    qputenv("PATH", caminhoAntes);
#endif
    // A missing file must be refused before anything is handed to the system, with an error naming
    // its path.
    const QString ausente = "/nao/existe/ManualCalculaReceitaVeltranos.pdf";
    try {
        janelas.abrir(ausente);
        ADD_FAILURE() << "abrir handed over a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Arquivo não encontrado: " + ausente);
    }
    // Opening a missing folder in the file explorer also throws.
    EXPECT_THROW(janelas.explorar("/nao/existe/ARQ"), std::runtime_error);
}

TEST(EsperaSemCongelar, TimersRunWhileItWaits) {
    aplicacaoTeste();
    bool disparou = false;
    QTimer::singleShot(10, [&] { disparou = true; });
    // The wait must keep processing events, so the 10 ms single-shot fires inside it. A plain
    // sleep would leave disparou false.
    esperarSemCongelar(200);
    EXPECT_TRUE(disparou);
}

// Surrounding spaces are trimmed and a trailing slash is dropped, while the case of the scheme is
// kept. Schemes other than http and https, a missing scheme or host, a query, a fragment and a
// space are all refused.
TEST(EnderecosWeb, AValueThatIsNotAnHttpOrHttpsAddressIsRefusedAndTheDefaultUsed) {
    const QString padrao = "http://clique.veltranos.com.br";
    const struct {
        const char* valor;
        const char* usado;  // nullptr: refused, the default is used
    } casos[] = {
        {"https://registro.exemplo.com.br", "https://registro.exemplo.com.br"},
        {"  HTTP://registro.exemplo.com.br:8080/base/  ", "HTTP://registro.exemplo.com.br:8080/base"},
        {"ftp://registro.exemplo.com.br", nullptr},
        {"registro.exemplo.com.br", nullptr},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"http://", nullptr},
        {"https://registro.exemplo.com.br/?a=1", nullptr},
        {"https://registro.exemplo.com.br/#x", nullptr},
        {"http://registro exemplo.com.br", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        // Each iteration's Ambiente is destroyed at the end of that iteration. The count of
        // refusals is checked per case, so the list reflects only the current environment: zero
        // entries for an accepted value, one for a refused one.
        Ambiente ambiente({{"EZOV_REGISTRO_CLIQUE", c.valor}});
        EXPECT_EQ(enderecoRegistroClique(), c.usado ? QString(c.usado) : padrao);
        EXPECT_EQ(enderecosRecusados().size(), c.usado ? 0 : 1);
    }
    // The other web addresses follow the same rule; the e-mail addresses are no web addresses.
    Ambiente ambiente({{"EZOV_ENDERECO_EDITORA", "mailto:x@y.com"},
                       {"EZOV_PAGINA_SOCIAL", "https://social.exemplo.com/veltranos"},
                       {"EZOV_EMAIL_SAC", "sac@exemplo.com"}});
    EXPECT_EQ(enderecoSiteEditora(), "https://www.veltranos.com.br");
    EXPECT_EQ(enderecoPaginaSocial(), "https://social.exemplo.com/veltranos");
    EXPECT_EQ(enderecoEmailSac(), "sac@exemplo.com");
    EXPECT_EQ(enderecosRecusados(),
              QStringList({"A variável de ambiente EZOV_ENDERECO_EDITORA não traz um endereço http ou https "
                           "válido: \"mailto:x@y.com\".\n\rO endereço padrão será usado: https://www.veltranos.com.br"}));
}

TEST(EnderecosWeb, TheProgramTellsOfARefusedValueAtStartAndGoesOn) {
    aplicacaoTeste();
    CatalogoModelo modelo(20, 5);
    gravarIcms(modelo.pasta(), 0, 0);
    TempDir dir;
    modelo.copiarPara(dir.path());
    Ambiente ambiente({{"EZOV_REGISTRO_CLIQUE", "ftp://clique.exemplo.com.br"}});
    MensagensCapturadas capturadas;
    Programa programa;
    ASSERT_TRUE(IniciarPrograma(programa, QString::fromStdString(dir.path().string())));
    // At start, the program shows exactly the refusal messages and then keeps running.
    ASSERT_EQ(capturadas.textos(), enderecosRecusados());
    EXPECT_TRUE(capturadas.textos()[0].contains("EZOV_REGISTRO_CLIQUE"));
    EXPECT_TRUE(programa.principal->isVisible());
    programa.principal->PanelPublicidade->Esperar = nullptr;
    programa.principal->PanelPublicidade->ImagePublicidadeClick();
    // Because the ftp value was refused, the click address is built on the default base.
    EXPECT_TRUE(capturadas.registro.last().startsWith("abrir: http://clique.veltranos.com.br/v1/registraclick.php?"));
}
