/*
 * Tests the wait window through its free functions (MostrarAguarde, AvancarProgresso,
 * CompletarProgresso, ZerarProgresso, FecharAguarde), which act on the AguardeJanela the fixture
 * installs in SetUp and removes in TearDown. The fixture owns a temporary folder where the window
 * looks for spl01.bmp, and a message capture. The tests follow the window's life from a call with
 * no window, through progress values, to closing and reopening, then check the picture, its timer,
 * the barcode-search case, and the click that opens the publisher's site.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "app/UnitSplash.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/TempDir.h"

namespace {

class Aguarde : public ::testing::Test {
protected:
    void SetUp() override {
        aplicacaoTeste();
        // Cleared so each test starts outside system start-up; the picture test and the close test
        // set it on purpose.
        IniciandoSistema = false;
        // From here the free functions act on this fixture's window.
        instalarIndicadorAguarde(&aguarde);
    }
    void TearDown() override {
        // The window is closed while the indicator is still installed, so the close reaches it.
        FecharAguarde();
        instalarIndicadorAguarde(nullptr);
    }
    void gravarFigura() {
        // A small 40×30 picture, so its size can be told apart from the window's 682×550.
        QImage figura(40, 30, QImage::Format_RGB32);
        figura.fill(Qt::red);
        ASSERT_TRUE(figura.save(QString::fromStdString(pasta.file("spl01.bmp")), "BMP"));
    }

    TempDir pasta;
    MensagensCapturadas capturadas;
    // Declared after pasta, so the folder already exists when the indicator is given its path.
    AguardeJanela aguarde{QString::fromStdString(pasta.path().string())};
};

}  // namespace

TEST_F(Aguarde, TheFiveOperations) {
    AvancarProgresso(11);  // no window: nothing happens
    EXPECT_EQ(aguarde.janela(), nullptr);

    MostrarAguarde("Abrindo tabelas de dados... Aguarde...");
    TFormSplash* janela = aguarde.janela();
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->size(), QSize(682, 550));
    EXPECT_EQ(janela->LabelAbrindoBD->text(), "Mensagem: Abrindo tabelas de dados... Aguarde...");
    EXPECT_EQ(janela->ProgressBar1->height(), 25);
    // An empty message keeps the same window and shows the default reading text instead.
    MostrarAguarde("");
    EXPECT_EQ(aguarde.janela(), janela);
    EXPECT_EQ(janela->LabelAbrindoBD->text(), "Mensagem: Lendo o banco de dados... Aguarde...");

    // Each step is paired with the bar's value expected after it. Values build on the ones before:
    // CompletarProgresso reaches 100, a later step stays at 100, ZerarProgresso returns to 0, and
    // a step of 0 changes nothing.
    const std::pair<std::function<void()>, int> passos[] = {
        {[] { AvancarProgresso(11); }, 9},  {[] { AvancarProgresso(11); }, 18}, {[] { CompletarProgresso(); }, 100},
        {[] { AvancarProgresso(3); }, 100}, {[] { ZerarProgresso(); }, 0},      {[] { AvancarProgresso(22); }, 4},
        {[] { AvancarProgresso(0); }, 4},
    };
    for (const auto& [passo, valor] : passos) {
        passo();
        EXPECT_EQ(janela->ProgressBar1->value(), valor);
    }

    // Closing clears IniciandoSistema even when it was set.
    IniciandoSistema = true;
    FecharAguarde();
    EXPECT_EQ(aguarde.janela(), nullptr);
    EXPECT_FALSE(IniciandoSistema);
    MostrarAguarde("de novo");
    ASSERT_NE(aguarde.janela(), nullptr);
    // A window shown after a close starts its bar at 0.
    EXPECT_EQ(aguarde.janela()->ProgressBar1->value(), 0);
}

TEST_F(Aguarde, ThePictureAndItsTimer) {
    // No picture in the folder: nothing shown, nothing reported.
    MostrarAguarde("x");
    // Without spl01.bmp the window shows no pixmap and starts no timer.
    EXPECT_TRUE(aguarde.janela()->Image1->pixmap().isNull());
    EXPECT_FALSE(aguarde.janela()->Timer1->isActive());
    FecharAguarde();

    gravarFigura();
    IniciandoSistema = true;
    MostrarAguarde("Iniciando o sistema... Aguarde...");
    TFormSplash* janela = aguarde.janela();
    EXPECT_EQ(janela->Image1->pixmap().size(), QSize(40, 30));
    // During system start-up with the picture present, the 4500 ms timer is running.
    EXPECT_TRUE(janela->Timer1->isActive());
    EXPECT_EQ(janela->Timer1->interval(), 4500);
    // A file gone later keeps the picture shown.
    std::filesystem::remove(pasta.file("spl01.bmp"));
    // Loading again after the file is deleted keeps the pixmap already shown.
    janela->CarregarImagem();
    EXPECT_FALSE(janela->Image1->pixmap().isNull());
    FecharAguarde();

    // During a barcode search the window shows its text only.
    aguarde.definirPesquisaCodBar([] { return true; });
    gravarFigura();
    IniciandoSistema = true;
    MostrarAguarde("y");
    EXPECT_EQ(aguarde.janela()->LabelAbrindoBD->text(), "Mensagem: y");
    EXPECT_FALSE(aguarde.janela()->Timer1->isActive());
    EXPECT_TRUE(aguarde.janela()->Image1->pixmap().isNull());
}

TEST_F(Aguarde, AClickOnThePictureOpensThePublishersSite) {
    MostrarAguarde("x");
    // The first click uses the default site; the second uses the address set in the environment.
    QTest::mouseClick(aguarde.janela()->Image1, Qt::LeftButton);
    qputenv("EZOV_ENDERECO_EDITORA", "https://editora.example/");
    QTest::mouseClick(aguarde.janela()->Image1, Qt::LeftButton);
    // Unset at once, so later tests see the default address.
    qunsetenv("EZOV_ENDERECO_EDITORA");
    EXPECT_EQ(capturadas.registro,
              QStringList({"abrir: https://www.veltranos.com.br", "abrir: https://editora.example/"}));
}
