// A folder holding the product table without its companions, as a copy cut short leaves it: the
// start names the missing tables and offers the import or another folder, and a folder picked in
// the first-start window is refused while it lacks one.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/InicioPrograma.h"
#include "app/JanelaImportacao.h"
#include "app/JanelaPrimeiroInicio.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/RoteirosDialogo.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// A folder holding the files named (only their names matter here).
fs::path pastaCom(const fs::path& pasta, std::initializer_list<const char*> arquivos) {
    fs::create_directories(pasta);
    // Each file holds a single "x"; the temporary stream closes at the end of the statement, so
    // the file is on disk before the next is made.
    for (const char* nome : arquivos) std::ofstream(pasta / nome) << "x";
    return pasta;
}

// Closing paragraph of the warning the start shows in the first-start window; the refusal of a
// picked folder ends with another text, as the second test expects.
const QString kSaida = "\n\nImporte a lista oficial de preços do mês para refazer o catálogo nesta pasta, ou abra a "
                       "pasta onde está um catálogo completo.";

}  // namespace

TEST(CatalogoIncompleto, OInicioNomeiaAsTabelasQueFaltamEOfereceAImportacao) {
    aplicacaoTeste();
    TempDir dir;
    // CONFIG.DBF is not required: "so-produtos" has it and still lacks five tables, "sem-edicao"
    // lacking one gets the singular wording, and "outra-caixa" shows the names are matched
    // whatever their letter case.
    const struct Caso {
        const char* nome;
        std::initializer_list<const char*> arquivos;
        const char* faltam;  // nullptr: the folder opens
    } casos[] = {
        {"so-produtos", {"ZOVPRECO.DBF", "CONFIG.DBF"},
         "Faltam as tabelas C.ARQ, PRATV.DBF, Labor.DBF, CP.DBF e CPT.DBF."},
        {"sem-edicao", {"ZOVPRECO.DBF", "PRATV.DBF", "Labor.DBF", "CP.DBF", "CPT.DBF"}, "Falta a tabela C.ARQ."},
        {"completo", {"ZOVPRECO.DBF", "C.ARQ", "PRATV.DBF", "Labor.DBF", "CP.DBF", "CPT.DBF"}, nullptr},
        {"outra-caixa", {"zovpreco.dbf", "c.arq", "pratv.dbf", "LABOR.DBF", "cp.dbf", "Cpt.Dbf"}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        MensagensCapturadas capturadas;
        const fs::path pasta = pastaCom(dir.path() / c.nome, c.arquivos);
        // Scripts answer the dialogs in the order they open: first the first-start window, then
        // the import window opened from it. A complete folder opens no dialog, so it gets none.
        std::deque<std::function<void(QDialog&)>> roteiros;
        bool importacaoAberta = false;
        if (c.faltam)
            roteiros = {[&](QDialog& d) {
                            auto& janela = dynamic_cast<JanelaPrimeiroInicio&>(d);
                            EXPECT_EQ(janela.LabelAviso->text(),
                                      "O catálogo de preços desta pasta está incompleto, como fica uma cópia "
                                      "interrompida:\n" + q(pasta) + "\n\n" + c.faltam + kSaida);
                            // Its import runs on that folder.
                            QTest::keyClick(&janela, Qt::Key_I, Qt::AltModifier);
                            ASSERT_TRUE(QTest::qWaitFor([&] { return importacaoAberta; }));
                            EXPECT_TRUE(janela.isVisible());
                            // Leaving by Sair makes catalogoParaAbrir return an empty folder name.
                            janela.BotaoSair->click();
                        },
                        [&](QDialog& d) {
                            auto& importacao = dynamic_cast<JanelaImportacao&>(d);
                            EXPECT_EQ(importacao.LabelPasta->text(), "Catálogo de preços em: " + q(pasta));
                            importacaoAberta = true;
                            importacao.BotaoFechar->click();
                        }};
        QString aberta;
        {
            // The block limits the scripts to this one call.
            Roteiros r(std::move(roteiros));
            aberta = catalogoParaAbrir({q(pasta), false}, q(dir.path()));
        }
        // An incomplete folder gives an empty result because the person left; a complete one comes
        // back unchanged with no window shown.
        EXPECT_EQ(aberta, c.faltam ? QString() : q(pasta));
        // The warning lives in the window's label, so no message is expected from the message
        // service.
        EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
    }
}

TEST(CatalogoIncompleto, PastaEscolhidaSemTodasAsTabelasERecusada) {
    aplicacaoTeste();
    MensagensCapturadas capturadas;
    TempDir dir;
    // Never created, so the window starts on a folder that does not exist.
    const fs::path vazia = dir.path() / "vazia";
    // Lacks only CP.DBF and CPT.DBF, the two names the refusal must list.
    const fs::path cortada = pastaCom(dir.path() / "cortada", {"ZOVPRECO.DBF", "C.ARQ", "PRATV.DBF", "Labor.DBF"});
    const fs::path inteira =
        pastaCom(dir.path() / "inteira", {"ZOVPRECO.DBF", "C.ARQ", "PRATV.DBF", "Labor.DBF", "CP.DBF", "CPT.DBF"});
    // Each call yields a script that types the folder into the Qt-drawn picker's name box and
    // accepts it; the two scripts serve the two clicks in order.
    const auto escolher = [](const fs::path& pasta) {
        return [pasta](QDialog& d) {
            auto& dialogo = dynamic_cast<QFileDialog&>(d);
            dialogo.findChild<QLineEdit*>("fileNameEdit")->setText(q(pasta));
            static_cast<QDialog&>(dialogo).accept();
        };
    };
    JanelaPrimeiroInicio janela(q(vazia));
    Roteiros roteiros({escolher(cortada), escolher(inteira)});
    janela.show();
    // The first pick is refused: the window stays open and one message names the missing tables.
    janela.BotaoAbrirPasta->click();
    EXPECT_FALSE(janela.isHidden());
    EXPECT_EQ(capturadas.textos(),
              QStringList{"O catálogo de preços desta pasta está incompleto, como fica uma cópia interrompida:\n" +
                          q(cortada) +
                          "\n\nFaltam as tabelas CP.DBF e CPT.DBF.\n\nEscolha a pasta de um catálogo completo, ou "
                          "importe nesta janela a lista oficial de preços do mês."});
    // The second pick is complete, so the window is accepted and reports that folder.
    janela.BotaoAbrirPasta->click();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(janela.pastaEscolhida(), q(inteira));
}
