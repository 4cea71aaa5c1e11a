#include "app/Enderecos.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

QString definicao(const char* variavel, const char* padrao) {
    const QByteArray definido = qgetenv(variavel).trimmed();
    return QString::fromUtf8(definido.isEmpty() ? QByteArray(padrao) : definido);
}

}  // namespace

QString enderecoSiteEditora() { return definicao("EZOV_ENDERECO_EDITORA", "https://www.veltranos.com.br"); }

QString enderecoEmailSac() { return definicao("EZOV_EMAIL_SAC", "sac@veltranos.com.br"); }

QString enderecoEmailSuporte() { return definicao("EZOV_EMAIL_SUPORTE", "suporte@veltranos.com.br"); }

QString enderecoPaginaSocial() { return definicao("EZOV_PAGINA_SOCIAL", "https://www.facebook.com/revistaveltranos"); }
