#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include "app/MensagensJanelas.h"
#include "app/Programa.h"
#include "app/UnitSplash.h"
#include "data/Aguarde.h"

int main(int argc, char* argv[]) {
    QApplication aplicacao(argc, argv);
    // No title of our own: where the window system wants one, Qt shows the executable's name.
    QGuiApplication::setApplicationDisplayName(QString());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator traducao;
    carregarTraducaoQt(traducao);

    MensagensJanelas servico;
    instalarServicoMensagens(&servico);
    AguardeJanela aguarde;
    instalarIndicadorAguarde(&aguarde);

    int codigo = 0;
    {
        Programa programa;
        if (IniciarPrograma(programa, QCoreApplication::applicationDirPath())) codigo = servico.executarLacoPrincipal();
    }
    instalarIndicadorAguarde(nullptr);
    instalarServicoMensagens(nullptr);
    return codigo;
}
