/*
 * Picks and checks the folder that holds the price catalogue. The folder is chosen in this order:
 * an explicit folder, then the program's folder when it already holds the product table, then the
 * user's writable data location. The file also lists the tables a folder lacks and builds the text
 * for a catalogue left incomplete. Before the folder is used, it must not be a dangling link and
 * must be creatable and writable, and each failure is reported through the message service.
 * definirNomesAplicacao must run before escolherPastaCatalogo, because the data location that
 * QStandardPaths returns depends on the application and organization names.
 */
#include "app/PastaCatalogo.h"


#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "data/LinkQuebrado.h"
#include "data/ServicoMensagens.h"
#include "data/TabelasCatalogo.h"
#include "xbase/file_path.h"
#include "xbase/platform/folders.h"

void definirNomesAplicacao() {
    // No organization: the data folder is then the application's name alone.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("ezovprecos"));
}

bool contemCatalogo(const QString& pasta) {
    // xbase::resolvePath builds the path, and only a regular file (or a link to one) counts, so a
    // directory with the table's name does not.
    return QFileInfo(QString::fromStdString(xbase::resolvePath(pasta.toStdString(), "ZOVPRECO.DBF"))).isFile();
}

QStringList tabelasFaltantes(const QString& pasta) {
    QStringList faltantes;
    // QFile::encodeName hands the folder to the table library in the local file-system encoding;
    // each missing name comes back and is read as UTF-8.
    for (const std::string& nome : tabelasAusentes(QFile::encodeName(pasta).toStdString()))
        faltantes << QString::fromStdString(nome);
    return faltantes;
}

QString textoCatalogoIncompleto(const QString& pasta, const QStringList& faltantes) {
    // With one name the sentence is singular. With {A, B, C}, every name but the last is joined by
    // ", " and the last follows "e", giving "A, B e C". first() and last() need a non-empty list.
    const QString quais =
        faltantes.size() == 1
            ? QStringLiteral("Falta a tabela %1.").arg(faltantes.first())
            : QStringLiteral("Faltam as tabelas %1 e %2.").arg(faltantes.mid(0, faltantes.size() - 1).join(", "),
                                                               faltantes.last());
    return QStringLiteral("O catálogo de preços desta pasta está incompleto, como fica uma cópia interrompida:\n%1\n\n%2")
        .arg(QDir::toNativeSeparators(pasta), quais);
}

QString escolherPastaCatalogo(const QString& pastaIndicada, const QString& pastaPrograma) {
    QString pasta = pastaIndicada;
    // An empty argument means no folder was given. The program's folder wins only when it holds
    // ZOVPRECO.DBF.
    if (pasta.isEmpty())
        pasta = contemCatalogo(pastaPrograma) ? pastaPrograma
                                              : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A relative path resolves against the current directory, and cleanPath drops "." and ".."
    // parts: "./precos/../x" run from /home/u gives /home/u/x.
    return QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
}

bool pastaCatalogoGravavel(const QString& pasta) {
    // The dangling link is checked first, so the user gets a message naming the missing target
    // rather than the general write failure below.
    if (const std::optional<std::string> destino = destinoLinkQuebrado(QFile::encodeName(pasta).toStdString())) {
        mensagens().mensagem(
            QStringLiteral("A pasta do catálogo de preços é um link quebrado:\n%1\n\naponta para %2, que não "
                           "existe (foi movida, removida, ou está num disco que não está ligado). Ligue o disco ou "
                           "corrija o link, ou inicie o programa indicando outra pasta, por exemplo:\n"
                           "ezovprecos --pasta ~/precos")
                .arg(QDir::toNativeSeparators(pasta), QFile::decodeName(QByteArray::fromStdString(*destino))));
        return false;
    }
    // mkpath also succeeds when the folder already exists. isDir rejects a path that exists but is
    // not a folder, and canWriteIn checks this user's write permission; any failure falls through
    // to the message.
    if (QDir().mkpath(pasta) && QFileInfo(pasta).isDir() && xbase::platform::canWriteIn(pasta.toStdString()))
        return true;
    mensagens().mensagem(
        QStringLiteral("Não é possível gravar na pasta do catálogo de preços:\n%1\n\n"
                       "O programa grava nela os índices do catálogo e a configuração do ICMS. Peça a quem "
                       "administra este computador permissão de gravação nessa pasta, ou inicie o programa "
                       "indicando uma pasta sua, por exemplo:\nezovprecos --pasta ~/precos")
            .arg(QDir::toNativeSeparators(pasta)));
    return false;
}
