#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <set>

#include "app/Programa.h"
#include "data/Aguarde.h"
#include "tests/app/AplicacaoTeste.h"
#include "tests/support/AguardeNoRegistro.h"
#include "tests/support/CatalogoDaSuite.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/TempDir.h"

// The program started on a copy of a generated catalogue with both rates on the first option: on
// page 0, its window active (focus events reach the boxes only there), the wait message logged
// with the messages, and the log empty when a test begins.
template <int kProdutos, uint32_t kSemente>
class ProgramaIniciado : public CatalogoDaSuite<kProdutos, kSemente> {
protected:
    using Base = CatalogoDaSuite<kProdutos, kSemente>;
    static void SetUpTestSuite() {
        Base::SetUpTestSuite();
        gravarIcms(Base::modelo->pasta(), 0, 0);
    }

    // Changes the copied catalogue before the program starts.
    virtual void ajustarCatalogo(const std::filesystem::path&) {}
    // Runs once the program is up, before the log is emptied.
    virtual void depoisDeIniciar() {}

    void SetUp() override {
        Base::SetUp();
        ajustarCatalogo(dir.path());
        ASSERT_TRUE(IniciarPrograma(programa, QString::fromStdString(dir.path().string())))
            << capturadas.registro.join("\n").toStdString();
        ASSERT_EQ(principal().PageControlPrincipal->currentIndex(), 0);
        principal().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal().windowHandle()));
        instalarIndicadorAguarde(&aguarde);
        depoisDeIniciar();
        capturadas.registro.clear();
    }
    void TearDown() override { instalarIndicadorAguarde(nullptr); }

    TFormPrincipal& principal() { return *programa.principal; }
    xbase::Table& produtos() { return *programa.dados->ApolloTableZovBal; }
    int ordem(const char* sufixo) { return programa.dados->ordem(sufixo); }
    QWidget* foco() { return QApplication::focusWidget(); }
    void tecla(Qt::Key k, Qt::KeyboardModifiers modificadores = {}) {
        QTest::keyClick(principal().windowHandle(), k, modificadores);
    }
    QString registro() const { return capturadas.registro.join("\n"); }
    // The records of the list now shown.
    std::set<uint32_t> visao() {
        std::set<uint32_t> r;
        for (uint32_t i = 0; i < produtos().viewSize(); ++i) r.insert(produtos().viewRecno(i));
        return r;
    }

    using Base::dir;
    using Base::modelo;
    MensagensCapturadas capturadas;
    AguardeNoRegistro aguarde{capturadas.registro};
    Programa programa;
};
