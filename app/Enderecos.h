#pragma once
#include <QString>

// The publisher's addresses. Each is read from its environment variable when that is set,
// otherwise our default applies.

// The publisher's web site (EZOV_ENDERECO_EDITORA).
QString enderecoSiteEditora();
// The two support e-mail addresses of the welcome text (EZOV_EMAIL_SAC, EZOV_EMAIL_SUPORTE).
QString enderecoEmailSac();
QString enderecoEmailSuporte();
// The publisher's page on the social network (EZOV_PAGINA_SOCIAL).
QString enderecoPaginaSocial();
