#include "app/Enderecos.h"

#include <QByteArray>
#include <QtGlobal>

QString enderecoSiteEditora() {
    const QByteArray definido = qgetenv("EZOV_ENDERECO_EDITORA");
    if (!definido.trimmed().isEmpty()) return QString::fromUtf8(definido.trimmed());
    return QStringLiteral("https://www.veltranos.com.br");
}
