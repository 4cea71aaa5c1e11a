#pragma once
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/JanelaImportacao.h"

// The 100-row sample of the official list.
inline const std::filesystem::path kAmostraLista = std::filesystem::path(EZOV_DADOS_TESTE) / "lista-precos-amostra.csv";

// Types the list in the window and presses Enter: the import starts, the bar runs, neither the
// list, the import nor "Fechar" can be pressed, and "Cancelar" has the focus.
inline void comecarImportacao(JanelaImportacao& janela, const std::filesystem::path& lista) {
    janela.EditLista->setFocus();
    janela.EditLista->setText(QString::fromStdString(lista.string()));
    QTest::keyClick(janela.EditLista, Qt::Key_Return);
    ASSERT_TRUE(janela.importando());
    EXPECT_TRUE(janela.BarraProgresso->isVisible());
    for (QWidget* w : {static_cast<QWidget*>(janela.EditLista), static_cast<QWidget*>(janela.BotaoImportar),
                       static_cast<QWidget*>(janela.BotaoFechar)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(janela.BotaoCancelar->isVisible());
    EXPECT_EQ(janela.focusWidget(), janela.BotaoCancelar);
}

inline void esperarFimImportacao(JanelaImportacao& janela) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !janela.importando(); }, 120000));
    EXPECT_FALSE(janela.BarraProgresso->isVisible());
    EXPECT_FALSE(janela.BotaoCancelar->isVisible());
}

// Imports the list typed in the window by Enter and waits for its end.
inline void importarNaJanela(JanelaImportacao& janela, const std::filesystem::path& lista) {
    comecarImportacao(janela, lista);
    esperarFimImportacao(janela);
}
