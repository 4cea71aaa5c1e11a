#include <QApplication>
#include <QLocale>
#include <QSettings>

#include "app/InicioPrograma.h"
#include "app/PastaCatalogo.h"
#include "app/PerguntaIdentificacao.h"
#include "app/Programa.h"
#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"

int main(int argc, char* argv[]) {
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
    if (!IniciarPrograma(programa, pasta)) return 0;
    return ambiente.servico().executarLacoPrincipal();
}
