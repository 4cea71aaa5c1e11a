#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QSettings>
#include <cstdio>

#include "app/InicioPrograma.h"
#include "app/PastaCatalogo.h"
#include "app/PerguntaIdentificacao.h"
#include "app/Programa.h"
#include "lista/ListaProdutos.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"

namespace {

// --help or -h anywhere on the command line: the usage on the standard output. Read before Qt
// starts, which ends where there is no display. True when the usage was asked for.
bool mostrarUsoSePedido(int argc, char* argv[]) {
    QStringList argumentos;
    for (int i = 0; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser leitor;
    const QCommandLineOption ajuda(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    leitor.addOption(ajuda);
    // The other options are the program's to read, and to refuse: only the help is looked for.
    leitor.parse(argumentos);
    if (!leitor.isSet(ajuda)) return false;
    std::fputs((usoPrograma() + QLatin1Char('\n')).toUtf8().constData(), stdout);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (mostrarUsoSePedido(argc, argv)) return 0;
    // Before Qt and the data module take their memory: a start took 4 000 fresh pages without it.
    xbase::useHugePageHeap();
    // Before any table is mapped: a catalogue copied over ours while we run is then a message.
    xbase::installMappingFaultHandler();
    QApplication aplicacao(argc, argv);
    definirNomesAplicacao();
    // No title of our own: where the window system wants one, Qt shows the application's name.
    QGuiApplication::setApplicationDisplayName(QString());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    AmbientePrograma ambiente;
    const std::optional<OpcoesPrograma> opcoes = lerOpcoesPrograma(QCoreApplication::arguments());
    if (!opcoes) return 2;
    const QString pasta = catalogoParaAbrir(*opcoes, QCoreApplication::applicationDirPath());
    if (pasta.isEmpty()) return 0;
    QSettings ajustes(arquivoAjustesComputador(), QSettings::IniFormat);
    perguntarIdentificacaoFarmacia(pasta, ajustes);
    ambiente.definirPastaCatalogo(pasta);
    Programa programa;
    // What an index build freed goes back to the system before the first order is read: the program
    // runs on for hours, and the order's mapped file would come on top of it.
    programa.aposConstruirIndices = [] { xbase::returnFreeHeap(); };
    ambiente.acompanharPesquisaCodBar(
        [&programa] { return programa.principal && programa.principal->ListaProdutosAtual->isPesquisaCodBar(); });
    if (!IniciarPrograma(programa, pasta)) return 0;
    return ambiente.servico().executarLacoPrincipal();
}
