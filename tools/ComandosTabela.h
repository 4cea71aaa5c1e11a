#pragma once
#include <ostream>

class Argumentos;

// "consultar TABELA.DBF [--ordem CHAVE [--condicao FOR]] [--filtro EXPR] [--campos F1,F2]
//  [--decifrar F1,F2] [--buscar TEXTO] [--exato]": prints the view, or where a seek lands.
int comandoConsultar(const Argumentos& args, std::ostream& saida);

// "indexar TABELA.DBF --chave CHAVE [--condicao FOR] --arquivo ARQ.NTX": builds an index file.
int comandoIndexar(const Argumentos& args, std::ostream& saida);
