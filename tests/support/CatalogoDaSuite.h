#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/app/AplicacaoTeste.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/TempDir.h"

// A suite of the program's windows: one generated catalogue with its index set for the whole
// suite, copied into each test's own folder before the test begins.
template <int kProdutos, uint32_t kSemente>
class CatalogoDaSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        aplicacaoTeste();
        modelo = new CatalogoModelo(kProdutos, kSemente);
    }
    static void TearDownTestSuite() {
        delete modelo;
        modelo = nullptr;
    }
    void SetUp() override { modelo->copiarPara(dir.path()); }

    static inline CatalogoModelo* modelo = nullptr;
    TempDir dir;
};
