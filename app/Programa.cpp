#include "app/Programa.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "data/ServicoMensagens.h"

bool carregarTraducaoQt(QTranslator& tradutor) {
    if (!tradutor.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&tradutor);
}

bool IniciarPrograma(Programa& programa, const QString& pastaDados) {
    programa.principal = std::make_unique<TFormPrincipal>();
    programa.dados = std::make_unique<TDataModuleZovBalanco>(pastaDados);
    programa.dados->DataModuleCreate();
    programa.principal->show();
    programa.principal->FormShow();
    return !mensagens().encerramentoSolicitado();
}
