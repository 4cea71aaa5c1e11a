#include <QApplication>
#include <QLocale>

#include "app/Programa.h"

int main(int argc, char* argv[]) {
    QApplication aplicacao(argc, argv);
    // No title of our own: where the window system wants one, Qt shows the executable's name.
    QGuiApplication::setApplicationDisplayName(QString());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    AmbientePrograma ambiente;
    Programa programa;
    if (!IniciarPrograma(programa, QCoreApplication::applicationDirPath())) return 0;
    return ambiente.servico().executarLacoPrincipal();
}
