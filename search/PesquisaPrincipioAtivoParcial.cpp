#include "search/PesquisaPrincipioAtivoParcial.h"

#include <QLineEdit>

#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "lista/ListaProdutos.h"
#include "search/UnitPesquisarBase.h"
#include "search/UnitPrincipioAtivo.h"

void PesquisarPrincipioAtivoOuOferecerParcial(ListaProdutos& lista, QLineEdit& caixa) {
    const QString texto = caixa.text().trimmed();
    if (lista.PesquisarPrincipioAtivo(caixa.text()) || texto.isEmpty()) return;
    TDataModuleZovBalanco* dados = lista.dados();
    if (!dados) return;
    // Only an offer that finds something: a mistyped text already had its message.
    const size_t comTexto = linhasContendo(dados->ClientDataSetPrincipioAtivo, QStringLiteral("NOMPRINATV"), texto).size();
    if (comTexto == 0) return;
    if (!mensagens().pergunta(QStringLiteral("Pesquisa parcial de princípio ativo"),
                              QStringLiteral("Princípios ativos com [%1] em qualquer parte do nome: %2.\r\n"
                                             "Deseja escolher um deles na pesquisa parcial?")
                                  .arg(texto)
                                  .arg(comTexto)))
        return;
    int codigo = 0;
    QString nome;
    Exibir_FormPrincipioAtivo(dados, codigo, nome, texto);
    if (codigo == 0) return;
    // The box holds what it can of the name: the start of the name the products carry.
    caixa.setText(nome.trimmed());
    lista.PesquisarPrincipioAtivo(caixa.text());
}
