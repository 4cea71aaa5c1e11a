// Times the import of a list through the program's import window, as a whole process: the window
// shown (offscreen), the list named, "Importar" pressed, and the process ended once the window
// shows the summary. Timed beside `ezovcatalogo importar` of the same list, it tells what the
// window costs over the tool.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "app/JanelaImportacao.h"
#include "app/Programa.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: bench_janela_importacao LISTA PASTA_DO_CATALOGO\n");
        return 2;
    }
    xbase::useHugePageHeap();  // as the program's main() does
    xbase::installMappingFaultHandler();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    AmbientePrograma ambiente;
    JanelaImportacao janela(QString::fromLocal8Bit(argv[2]));
    QObject::connect(&janela, &JanelaImportacao::importacaoConcluida, &aplicacao, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    janela.show();
    janela.EditLista->setText(QString::fromLocal8Bit(argv[1]));
    janela.BotaoImportar->click();
    QCoreApplication::exec();
    if (!janela.importou()) {
        std::fprintf(stderr, "%s\n", janela.TextoResultado->toPlainText().toUtf8().constData());
        return 1;
    }
    // As the tool's process, this one ends without tearing the window down.
    std::fflush(stdout);
    std::_Exit(0);
}
