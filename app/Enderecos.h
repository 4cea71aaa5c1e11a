#pragma once
#include <QString>

// The publisher's web site: EZOV_ENDERECO_EDITORA when set, otherwise our default.
QString enderecoSiteEditora();
