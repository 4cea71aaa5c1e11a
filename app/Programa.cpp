/*
 * Sets up what the program runs inside and starts it. AmbientePrograma installs the Qt
 * translation, the message service and the wait indicator for its own lifetime, and removes the
 * services on destruction. IniciarPrograma first settles an interrupted import, then builds the
 * main window, data module, open-folder mark and edition switch in a fixed order.
 */
#include "app/Programa.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/Enderecos.h"
#include "data/Aguarde.h"
#include "data/ServicoMensagens.h"
#include "importacao/ImportacaoInterrompida.h"

bool carregarTraducaoQt(QTranslator& tradutor) {
    // Nothing is installed when qtbase_pt_BR is not found in Qt's translations directory.
    if (!tradutor.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&tradutor);
}

AmbientePrograma::AmbientePrograma() {
    carregarTraducaoQt(traducao_);
    instalarServicoMensagens(&servico_);
    instalarIndicadorAguarde(&aguarde_);
}

AmbientePrograma::~AmbientePrograma() {
    // Removed in reverse order of installation, before the members they point to are destroyed.
    instalarIndicadorAguarde(nullptr);
    instalarServicoMensagens(nullptr);
}

bool IniciarPrograma(Programa& programa, const QString& pastaDados) {
    // Before any table is read: an import killed halfway through its swap is finished or undone.
    try {
        concluirImportacaoInterrompida(pastaDados.toStdString());
    } catch (const std::exception& e) {
        mensagens().mensagem("Não foi possível abrir o catálogo de preços: " + QString::fromUtf8(e.what()));
        return false;
    }
    for (const QString& recusa : enderecosRecusados()) mensagens().mensagem(recusa);
    // The window gets a lambda, because the module is created on the next line. The lambda reads
    // programa.dados on each call, so programa must outlive the window.
    programa.principal = std::make_unique<TFormPrincipal>([&programa] { return programa.dados.get(); });
    programa.dados = std::make_unique<TDataModuleZovBalanco>(pastaDados);
    // Set before DataModuleCreate, so the callback is in place when the start-up builds indices.
    programa.dados->AposConstruirIndices = programa.aposConstruirIndices;
    programa.dados->DataModuleCreate();
    programa.marca = std::make_unique<MarcaProgramaAberto>(pastaDados);
    programa.trocaEdicao = std::make_unique<TrocaEdicao>(*programa.principal, [&programa] { return programa.dados.get(); });
    // While trocaEdicao is null, every key and click goes through.
    programa.principal->AntesDaAcao = [&programa] {
        return !programa.trocaEdicao || programa.trocaEdicao->AntesDaAcao();
    };
    programa.principal->show();
    programa.principal->FormShow();
    return !mensagens().encerramentoSolicitado();
}
