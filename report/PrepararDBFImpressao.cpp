/*
 * Copies the product table into a newly reserved snapshot file and hands back that file's name for
 * the report. Every false return goes through falhar, which closes the wait notice, beeps, shows
 * the message, drops the report table and clears the data module's snapshot, so neither is left
 * open after a failure. Errors inside the copy step get their own tags, and anything else thrown
 * reaches the outer handler with its text appended.
 */
#include "report/PrepararDBFImpressao.h"

#include <QFileInfo>

#include "data/Aguarde.h"
#include "data/Instantaneos.h"
#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "xbase/table.h"

namespace {

bool falhar(TDataModuleZovBalanco& dm, const QString& texto) {
    FecharAguarde();
    mensagens().beep();
    mensagens().mensagem(texto);
    dm.ApolloTableZovBalRelatorio.reset();
    dm.instantaneoRelatorio = {};
    return false;
}

const QString kErro = QStringLiteral("Erro na preparação dos dados para a impressão do relatório de preços ");

}  // namespace

bool PrepararDBFImpressao(TDataModuleZovBalanco& dm, const QTime& agora, QString& arquivo) {
    MostrarAguarde(QStringLiteral("Preparando a impressão do relatório de preços... Aguarde!!!"));
    FechamentoAguarde fechamento;
    try {
        dm.ApolloTableZovBalRelatorio.reset();
        // Our own earlier snapshot is free again, so that a second print in the same second
        // takes its name back.
        dm.instantaneoRelatorio = {};
        // Thrown to the outer handler, so the message ends with this text after the generic tag.
        if (!dm.ApolloTableZovBal) throw std::runtime_error("A tabela de produtos está fechada.");
        try {
            dm.instantaneoRelatorio = reservarInstantaneo(dm.pastaDados(), dm.prefixoMaquina(), agora);
            dm.ApolloTableZovBal->copyFile(dm.instantaneoRelatorio.caminho().toStdString());
        } catch (const InstantaneoNaoExcluido&) {
            // The two tags tell a failed reservation of the name apart from a failed copy; the
            // inner catch takes every std::exception from these two calls.
            return falhar(dm, kErro + QStringLiteral("(PrepararDBFImpressao-DeleteFile)"));
        } catch (const std::exception&) {
            return falhar(dm, kErro + QStringLiteral("(PrepararDBFImpressao-CopyFile)"));
        }
        // Only the bare file name leaves here; the report later reopens it through the data
        // module's folder path.
        arquivo = QFileInfo(dm.instantaneoRelatorio.caminho()).fileName();
        return true;
    } catch (const std::exception& e) {
        return falhar(dm, kErro + QStringLiteral("(PrepararDBFImpressao): ") + QString::fromUtf8(e.what()));
    }
}
