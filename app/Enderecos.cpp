/*
 * Gives the publisher's web and e-mail addresses, each from its environment variable when set and
 * otherwise from a built-in default. Web addresses must pass enderecoWebValido, and a value that
 * fails falls back to the default. E-mail addresses are taken as set, unchecked.
 * enderecosRecusados reports the refused web values so they can be shown.
 */
#include "app/Enderecos.h"

#include <QByteArray>
#include <QUrl>
#include <QtGlobal>

namespace {

struct Definicao {
    const char* variavel;
    const char* padrao;
};

constexpr Definicao kSiteEditora{"EZOV_ENDERECO_EDITORA", "https://www.veltranos.com.br"};
constexpr Definicao kPaginaSocial{"EZOV_PAGINA_SOCIAL", "https://www.facebook.com/revistaveltranos"};
constexpr Definicao kRegistroClique{"EZOV_REGISTRO_CLIQUE", "http://clique.veltranos.com.br"};
// The web definitions that enderecosRecusados walks; the e-mail definitions are built inline and
// never checked.
constexpr Definicao kEnderecosWeb[] = {kSiteEditora, kPaginaSocial, kRegistroClique};

// The variable's value, trimmed; empty when it is not set.
QString definido(const Definicao& d) { return QString::fromUtf8(qgetenv(d.variavel).trimmed()); }

QString definicao(const Definicao& d) {
    const QString valor = definido(d);
    return valor.isEmpty() ? QString::fromUtf8(d.padrao) : valor;
}

// StrictMode makes QUrl reject malformed input rather than repair it. An ftp address, or one
// ending in "?x=1" or "#a", is refused.
bool enderecoWebValido(const QString& valor) {
    const QUrl url(valor, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https")) &&
           !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

QString enderecoWeb(const Definicao& d) {
    const QString valor = definicao(d);
    return enderecoWebValido(valor) ? valor : QString::fromUtf8(d.padrao);
}

}  // namespace

QString enderecoSiteEditora() { return enderecoWeb(kSiteEditora); }

QString enderecoEmailSac() { return definicao({"EZOV_EMAIL_SAC", "sac@veltranos.com.br"}); }

QString enderecoEmailSuporte() { return definicao({"EZOV_EMAIL_SUPORTE", "suporte@veltranos.com.br"}); }

QString enderecoPaginaSocial() { return enderecoWeb(kPaginaSocial); }

QString enderecoRegistroClique() {
    QString endereco = enderecoWeb(kRegistroClique);
    while (endereco.endsWith(QLatin1Char('/'))) endereco.chop(1);
    return endereco;
}

QStringList enderecosRecusados() {
    QStringList mensagens;
    for (const Definicao& d : kEnderecosWeb) {
        const QString valor = definido(d);
        // An unset or blank variable is never reported; its default applies silently.
        if (valor.isEmpty() || enderecoWebValido(valor)) continue;
        mensagens << QStringLiteral("A variável de ambiente %1 não traz um endereço http ou https válido: \"%2\".\n\r"
                                    "O endereço padrão será usado: %3")
                         .arg(QString::fromLatin1(d.variavel), valor, QString::fromUtf8(d.padrao));
    }
    return mensagens;
}
