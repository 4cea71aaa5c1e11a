#include "report/PrepararDBFImpressao.h"

#include <QFile>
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
    return false;
}

const QString kErro = QStringLiteral("Erro na preparação dos dados para a impressão do relatório de preços ");

}  // namespace

bool PrepararDBFImpressao(TDataModuleZovBalanco& dm, const QTime& agora, QString& arquivo) {
    MostrarAguarde(QStringLiteral("Preparando a impressão do relatório de preços... Aguarde!!!"));
    FechamentoAguarde fechamento;
    try {
        dm.ApolloTableZovBalRelatorio.reset();
        const QString nome = nomeInstantaneo(dm.prefixoMaquina(), agora.hour(), agora.minute(), agora.second());
        const QString caminho = dm.caminho(nome);
        if (QFileInfo::exists(caminho) && !QFile::remove(caminho))
            return falhar(dm, kErro + QStringLiteral("(PrepararDBFImpressao-DeleteFile)"));
        if (!dm.ApolloTableZovBal) throw std::runtime_error("A tabela de produtos está fechada.");
        try {
            dm.ApolloTableZovBal->copyFile(caminho.toStdString());
        } catch (const std::exception&) {
            return falhar(dm, kErro + QStringLiteral("(PrepararDBFImpressao-CopyFile)"));
        }
        arquivo = QFileInfo(caminho).fileName();
        return true;
    } catch (const std::exception& e) {
        return falhar(dm, kErro + QStringLiteral("(PrepararDBFImpressao): ") + QString::fromUtf8(e.what()));
    }
}
