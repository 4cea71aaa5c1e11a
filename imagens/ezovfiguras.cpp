// ezovfiguras PASTA: writes the pictures and the manual a fresh installation needs into PASTA,
// keeping those already there. The build runs it on the program's own folder.
#include <QString>
#include <iostream>
#include <stdexcept>

#include "imagens/ArquivosInstalacao.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: ezovfiguras PASTA\n";
        return 2;
    }
    try {
        gravarArquivosInstalacao(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::cerr << "ezovfiguras: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
