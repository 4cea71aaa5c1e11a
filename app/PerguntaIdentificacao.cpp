/*
 * Asks once, at start-up, for the pharmacy's identification when the catalogue folder's CONFIG.DBF
 * holds none, and writes the answer back into that table. A settings object per computer records
 * that the person dismissed the question, so it is not asked again there. A missing or unreadable
 * table ends the function silently.
 */
#include "app/PerguntaIdentificacao.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <filesystem>

#include "data/ServicoMensagens.h"
#include "data/ConfiguracaoFarmacia.h"
#include "settings/DialogoIdentificacaoFarmacia.h"
#include "ui/DialogoModal.h"
#include "xbase/file_path.h"
#include "xbase/platform/folders.h"

namespace {

// Set to true when the dialog is cancelled or accepted empty, and read before anything else on
// every start.
const QString kChaveDispensada = QStringLiteral("identificacao/naoPerguntar");

}  // namespace

QString arquivoAjustesComputador() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/ezovprecos.conf");
}

void perguntarIdentificacaoFarmacia(const QString& pastaCatalogo, QSettings& ajustes) {
    if (ajustes.value(kChaveDispensada, false).toBool()) return;
    const std::string caminho = xbase::resolvePath(QFile::encodeName(pastaCatalogo).toStdString(), "CONFIG.DBF");
    std::error_code erro;
    // The error_code overload makes an unreadable path count as "no file" instead of throwing.
    if (!std::filesystem::is_regular_file(xbase::platform::pathFromUtf8(caminho), erro)) return;
    MaioresTextosIdentificacao maiores;
    try {
        // A table that already has an identification, or that cannot be read, ends the function
        // without a dialog.
        if (!lerConfiguracaoFarmacia(caminho).identificacao().vazia()) return;
        maiores = maioresTextosIdentificacao(caminho);
    } catch (const std::exception&) {
        return;
    }
    DialogoIdentificacaoFarmacia dialogo(maiores);
    executarDialogo(dialogo);
    const IdentificacaoFarmacia identificacao = dialogo.identificacao();
    // Cancelling and accepting an empty identification are treated alike. sync writes the
    // dismissal to disk at once.
    if (dialogo.result() != QDialog::Accepted || identificacao.vazia()) {
        ajustes.setValue(kChaveDispensada, true);
        ajustes.sync();
        return;
    }
    try {
        gravarConfiguracaoFarmacia(caminho, {.icms = {}, .identificacao = identificacao});
    } catch (const std::exception& e) {
        // A write failure does not set the dismissal key, so the question comes back on the next
        // start.
        mensagens().mensagem(QStringLiteral("Os dados da farmácia não puderam ser gravados em %1:\n%2\n\n"
                                            "O programa pergunta de novo no próximo início.")
                                 .arg(QDir::toNativeSeparators(QFile::decodeName(caminho.c_str())),
                                      QString::fromUtf8(e.what())));
    }
}
