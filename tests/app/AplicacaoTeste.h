#pragma once
#include <QApplication>

// The one QApplication of a test program, created on first use and kept to the end.
inline QApplication& aplicacaoTeste() {
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    static QApplication* aplicacao = new QApplication(argc, argv);
    return *aplicacao;
}
