/*
 * Turns the command line into options, then decides which catalogue folder the program opens. The
 * import window or the first-start window runs when the options or the folder call for one. Either
 * step yields nothing when the program should stop.
 */
#include "app/InicioPrograma.h"

#include <QCommandLineParser>

#include "app/JanelaImportacao.h"
#include "app/JanelaPrimeiroInicio.h"
#include "app/PastaCatalogo.h"
#include "data/ServicoMensagens.h"
#include "ui/DialogoModal.h"

QString usoPrograma() {
    return QStringLiteral("Uso: ezovprecos [--pasta PASTA] [--importar]\n"
                          "--pasta PASTA: abre o catálogo de preços dessa pasta\n"
                          "--importar: importa a lista oficial de preços do mês\n"
                          "--help: mostra este texto");
}

std::optional<OpcoesPrograma> lerOpcoesPrograma(const QStringList& argumentos) {
    QCommandLineParser leitor;
    const QCommandLineOption pasta(QStringLiteral("pasta"), QString(), QStringLiteral("PASTA"));
    const QCommandLineOption importar(QStringLiteral("importar"));
    leitor.addOptions({pasta, importar});
    // Accepted only when parsing succeeds, no stray words remain, and a given --pasta has a value.
    // --help is not declared, so it also ends in the message with the usage.
    if (leitor.parse(argumentos) && leitor.positionalArguments().isEmpty() &&
        !(leitor.isSet(pasta) && leitor.value(pasta).isEmpty()))
        return OpcoesPrograma{leitor.value(pasta), leitor.isSet(importar)};
    mensagens().mensagem(QStringLiteral("O programa não entendeu o que lhe foi pedido: %1\n\n%2")
                             .arg(argumentos.mid(1).join(QLatin1Char(' ')), usoPrograma()));
    return std::nullopt;
}

QString catalogoParaAbrir(const OpcoesPrograma& opcoes, const QString& pastaPrograma) {
    const QString pasta = escolherPastaCatalogo(opcoes.pasta, pastaPrograma);
    if (!pastaCatalogoGravavel(pasta)) return {};
    if (opcoes.importar) {
        JanelaImportacao importacao(pasta);
        executarDialogo(importacao);
        // With --importar, the folder opens only once the window is accepted. Closing it instead
        // ends the program.
        return importacao.result() == QDialog::Accepted ? pasta : QString();
    }
    // A complete catalogue opens at once. Otherwise the first-start window may hand back a
    // different folder.
    if (contemCatalogo(pasta) && tabelasFaltantes(pasta).isEmpty()) return pasta;
    JanelaPrimeiroInicio primeiroInicio(pasta);
    executarDialogo(primeiroInicio);
    return primeiroInicio.result() == QDialog::Accepted ? primeiroInicio.pastaEscolhida() : QString();
}
