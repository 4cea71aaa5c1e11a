#pragma once
#include <QString>
#include <QStringList>

// The publisher's addresses. Each is read from its environment variable when that is set,
// otherwise our default applies. A web address must be an http or https address of a host
// (no query, no fragment); any other value is refused and the default applies.

// The publisher's web site (EZOV_ENDERECO_EDITORA).
QString enderecoSiteEditora();
// The two support e-mail addresses of the welcome text (EZOV_EMAIL_SAC, EZOV_EMAIL_SUPORTE).
QString enderecoEmailSac();
QString enderecoEmailSuporte();
// The publisher's page on the social network (EZOV_PAGINA_SOCIAL).
QString enderecoPaginaSocial();
// The host of the publisher's click-registration service, without a trailing "/"
// (EZOV_REGISTRO_CLIQUE).
QString enderecoRegistroClique();

// One message for each web-address variable whose value is refused, naming the variable, the
// value and the default used instead; empty when every value is accepted.
QStringList enderecosRecusados();
