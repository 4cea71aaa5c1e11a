/*
 * Finds the program's own files in two places: first the catalogue folder, then the installed data
 * folder. Where that data folder lies depends on how the executable's folders are laid out.
 */
#include "app/ArquivoDoPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "xbase/file_path.h"

namespace {
QString caminhoEm(const QString& pasta, const QString& nome) {
    return QString::fromStdString(xbase::resolvePath(pasta.toStdString(), nome.toStdString()));
}
}  // namespace

QString pastaDadosInstalados() {
    const QString programa = QCoreApplication::applicationDirPath();
    const QString aoLadoDoBin = QDir::cleanPath(programa + QStringLiteral("/../share/ezovprecos"));
    const QString naPastaDoPrograma = QDir::cleanPath(programa + QStringLiteral("/share/ezovprecos"));
    // The folder beside bin wins when it exists, and also when neither folder exists. The
    // executable's own folder is chosen only when it alone exists.
    return QFileInfo::exists(aoLadoDoBin) || !QFileInfo::exists(naPastaDoPrograma) ? aoLadoDoBin : naPastaDoPrograma;
}

QString arquivoDoPrograma(const QString& pastaCatalogo, const QString& nome, const QString& pastaInstalada) {
    const QString doCatalogo = caminhoEm(pastaCatalogo, nome);
    if (QFileInfo::exists(doCatalogo)) return doCatalogo;
    const QString instalado = caminhoEm(pastaInstalada, nome);
    return QFileInfo::exists(instalado) ? instalado : doCatalogo;
}
