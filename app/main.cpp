#include <QApplication>
#include <QLocale>

#include "app/Programa.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"

int main(int argc, char* argv[]) {
    // Before Qt and the data module take their memory: a start took 4 000 fresh pages without it.
    xbase::useHugePageHeap();
    // Before any table is mapped: a catalogue copied over ours while we run is then a message.
    xbase::installMappingFaultHandler();
    QApplication aplicacao(argc, argv);
    // No title of our own: where the window system wants one, Qt shows the executable's name.
    QGuiApplication::setApplicationDisplayName(QString());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    AmbientePrograma ambiente;
    Programa programa;
    if (!IniciarPrograma(programa, QCoreApplication::applicationDirPath())) return 0;
    return ambiente.servico().executarLacoPrincipal();
}
