// The welcome dialog: its text, its look, the link to the social page, and the "< Sobre >" item.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/Enderecos.h"
#include "app/Programa.h"
#include "app/UnitFormSejaBemVindo.h"
#include "data/Aguarde.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/app/ShellComFalha.h"
#include "tests/app/VariaveisAmbiente.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/AguardeNoRegistro.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/TempDir.h"

namespace {

// Builds the exact text the welcome dialog should produce from the three address settings, with
// CRLF line ends. It has 13 CRLF breaks: after the greeting, the blank line, the contact line, two
// phone lines, "ou", two mail lines, the blank line, the offer line, the two signature lines and
// the last blank line; the site line ends it with none.
QString textoEsperado(const QString& sac, const QString& suporte, const QString& site) {
    return "Seja bem vindo à REVISTA VELTRANOS DIGITAL\r\n"
           "\r\n"
           "Caso necessite entrar em contato conosco:\r\n"
           "SAC - Telefone: (55) 5555-0100\r\n"
           "SAC - Telefone: (55) 95555-0199 (Whatsapp)\r\n"
           "ou\r\n"
           "SAC - Email: " + sac + "\r\n"
           "SAC - Email: " + suporte + "\r\n"
           "\r\n"
           "Estamos à sua disposição para quaisquer dúvidas ou sugestões.\r\n"
           "- REVISTA CORVAN -\r\n"
           "- Corvan Gráfica Editora e Tecnologia Ltda -\r\n"
           "\r\n"
           "Acesse nosso site: " + site;
}

}  // namespace

// Checks the dialog's fixed look first, then opens it three times so that a text left over from an
// earlier showing would fail the check.
TEST(SejaBemVindo, EachShowingPutsTheWelcomeTextInTheBodyOneBreakPerLine) {
    aplicacaoTeste();
    TFormSejaBemVindo dialogo;
    EXPECT_EQ(dialogo.windowTitle(), "Revista Digital VELTRANOS Corvan - Preços de Medicamentos");
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialogo.minimumSize(), QSize(705, 601));
    EXPECT_EQ(dialogo.maximumSize(), QSize(705, 601));
    EXPECT_TRUE(dialogo.isModal());
    EXPECT_TRUE(dialogo.windowFlags() & Qt::WindowCloseButtonHint);
    // Only the close button is asked for; neither the maximize nor the minimize hint may be set.
    EXPECT_FALSE(dialogo.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(dialogo.LabelBoasVindas->text(), "Seja Bem Vindo");
    EXPECT_EQ(dialogo.ImageRodape->toolTip(), "Acesse VELTRANOS na Internet: Site, Blog, Facebook.");
    EXPECT_EQ(dialogo.PanelRodape->height(), 26);
    EXPECT_EQ(dialogo.ImageFacebook->width(), 6);
    EXPECT_EQ(dialogo.ImageFacebook->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(dialogo.ImageFacebook->toolTip(), "Página da Revista Veltranos no Facebook");

    // The addresses are settings; the text is taken anew at each showing.
    const QString padrao = textoEsperado(enderecoEmailSac(), enderecoEmailSuporte(), enderecoSiteEditora());
    const QString definido = textoEsperado("a@editora.example", "b@editora.example", "https://editora.example/");
    // Defaults, then set values, then defaults again: the third pass only matches if the text is
    // rebuilt from the settings at each showing rather than kept from the second.
    for (const QString& esperado : {padrao, definido, padrao}) {
        // The Ambiente lives only for one pass of the loop, so the variables it sets hold for the
        // middle pass alone.
        std::optional<Ambiente> ambiente;
        if (esperado == definido)
            ambiente.emplace(std::initializer_list<std::pair<const char*, const char*>>{
                {"EZOV_EMAIL_SAC", "a@editora.example"},
                {"EZOV_EMAIL_SUPORTE", "b@editora.example"},
                {"EZOV_ENDERECO_EDITORA", "https://editora.example/"}});
        // TextoBoasVindas is static and can be checked before the dialog is opened.
        EXPECT_EQ(TFormSejaBemVindo::TextoBoasVindas(), esperado);
        dialogo.open();
        ASSERT_TRUE(dialogo.isVisible());
        const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
        // Centred on the primary screen's available area, allowing 2 pixels of rounding in total
        // over both axes.
        EXPECT_LE((dialogo.frameGeometry().center() - tela.center()).manhattanLength(), 2);
        // The label shows each CRLF as a single "\n".
        EXPECT_EQ(dialogo.LabelBoasVindas->text(), QString(esperado).replace("\r\n", "\n"));
        // One line feed for each of the 13 CRLF breaks counted in textoEsperado.
        EXPECT_EQ(dialogo.LabelBoasVindas->text().count('\n'), 13);
        dialogo.close();
        // Puts the design-time text back, so the next pass proves that open() sets the welcome
        // text again.
        dialogo.LabelBoasVindas->setText("Seja Bem Vindo");
    }
}

// Runs once with a working shell and once with ShellComFalha, whose failure is expected in the log
// as "erro: sem navegador".
TEST(SejaBemVindo, TheLinkOpensTheSocialPageInsideItsWaitMessageEvenWhenTheShellFails) {
    aplicacaoTeste();
    const QString pagina = "abrir: " + enderecoPaginaSocial();
    for (bool falha : {false, true}) {
        SCOPED_TRACE(falha);
        // ShellComFalha is held through the MensagensCapturadas pointer, so both passes read one
        // registro.
        std::unique_ptr<MensagensCapturadas> capturadas =
            falha ? std::make_unique<ShellComFalha>() : std::make_unique<MensagensCapturadas>();
        // The wait indicator writes into the same registro, so the order of waiting, opening,
        // pausing and ending can be compared as one list.
        AguardePassoAPasso aguarde(capturadas->registro);
        TFormSejaBemVindo dialogo;
        // Esperar is replaced so the pause is logged with its length instead of slept.
        dialogo.Esperar = [&](int ms) { capturadas->registro << "espera de " + QString::number(ms) + " ms"; };
        dialogo.show();

        // The footer picture is no link.
        QTest::mouseClick(dialogo.ImageRodape, Qt::LeftButton);
        // Nothing at all is logged for the footer picture: no wait message and no open.
        EXPECT_TRUE(capturadas->registro.isEmpty());

        QTest::mouseClick(dialogo.ImageFacebook, Qt::LeftButton);
        // With a working shell the 2000 ms pause comes before the wait ends; on failure there is
        // no pause and the error is reported only after the wait message is closed.
        if (!falha)
            EXPECT_EQ(capturadas->registro,
                      QStringList({"aguarde: Abrindo o site! Aguarde...", pagina, "espera de 2000 ms", "fim do aguarde"}));
        else
            EXPECT_EQ(capturadas->registro, QStringList({"aguarde: Abrindo o site! Aguarde...", pagina,
                                                         "fim do aguarde", "erro: sem navegador"}));
    }
}

// Triggers "Sobre" twice and checks, from inside the modal loop, that one dialog is created
// lazily, kept on the main window and reused, and that it shows the welcome text.
TEST(SejaBemVindo, SobreOpensOneDialogKeptForTheRunModallyWithTheWelcomeText) {
    aplicacaoTeste();
    CatalogoModelo modelo(20, 5);
    TempDir dir;
    modelo.copiarPara(dir.path());
    gravarIcms(dir.path(), 1, 1);
    MensagensCapturadas capturadas;
    Programa programa;
    ASSERT_TRUE(IniciarPrograma(programa, QString::fromStdString(dir.path().string())));
    TFormPrincipal& principal = *programa.principal;
    // No dialog exists until the menu item is first used.
    EXPECT_EQ(principal.FormSejaBemVindo, nullptr);

    struct Visto {
        QWidget* modal = nullptr;
        QString texto;
    };
    std::vector<Visto> vistos;
    const TFormSejaBemVindo* primeiro = nullptr;
    for (int vez = 0; vez < 2; ++vez) {
        // Looked at and closed from inside the modal loop.
        QTimer::singleShot(0, &principal, [&] {
            TFormSejaBemVindo* d = principal.FormSejaBemVindo;
            // A null dialog is recorded with an empty text rather than skipped, so the size check
            // below still counts the pass.
            vistos.push_back({QApplication::activeModalWidget(), d ? d->LabelBoasVindas->text() : QString()});
            if (d) {
                // The label is reset before closing, so the second pass proves the text is set
                // again.
                d->LabelBoasVindas->setText("Seja Bem Vindo");
                d->close();
            }
        });
        principal.MenuSobre->trigger();
        // One entry per pass proves the timer fired before trigger() returned, that is, while the
        // dialog was modal.
        ASSERT_EQ(vistos.size(), size_t(vez + 1));
        ASSERT_NE(principal.FormSejaBemVindo, nullptr);
        if (vez == 0) primeiro = principal.FormSejaBemVindo;
        // The same pointer on both passes shows the dialog is kept for the run, not rebuilt.
        EXPECT_EQ(principal.FormSejaBemVindo, primeiro);
        EXPECT_EQ(vistos.back().modal, primeiro);
        EXPECT_EQ(vistos.back().texto, TFormSejaBemVindo::TextoBoasVindas().replace("\r\n", "\n"));
        EXPECT_FALSE(principal.FormSejaBemVindo->isVisible());
    }
    // Any message the program showed during start-up or either showing fails the test and is
    // printed.
    EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
}
