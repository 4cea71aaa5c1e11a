/*
 * Settles what dead imports left in a catalogue folder, one hidden folder at a time. A folder with
 * no swap journal is removed if it has been abandoned. A folder with a journal is handed to
 * executarTroca, which finishes or undoes the swap and yields one line of text. The public entry
 * takes the import lock only after seeing at least one hidden folder. The SobTrava variant lists
 * the folders again itself, so its caller must already hold the lock.
 */
#include "importacao/ImportacaoInterrompida.h"

#include <filesystem>
#include <stdexcept>

#include "importacao/DiarioTroca.h"
#include "importacao/PastaProvisoria.h"
#include "importacao/TravaImportacao.h"
#include "xbase/platform/folders.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> pastasProvisorias(const std::string& pasta) {
    std::vector<fs::path> pastas;
    std::error_code erro;
    // An unreadable or missing folder yields no entries and thus nothing to settle; is_directory
    // drops plain files that happen to carry a matching name.
    for (const fs::directory_entry& e : fs::directory_iterator(xbase::platform::pathFromUtf8(pasta), erro))
        if (nomePastaProvisoria(xbase::platform::utf8FromPath(e.path().filename())) && e.is_directory(erro)) pastas.push_back(e.path());
    return pastas;
}

}  // namespace

ImportacaoInterrompida concluirImportacaoInterrompida(const std::string& pasta) {
    // A folder without hidden folders needs no lock, and a check writes nothing into it.
    if (pastasProvisorias(pasta).empty()) return {};
    TravaImportacao trava(pasta);
    // Another import holds the lock, so this reports it and leaves its folders alone.
    if (!trava.obtida()) return {{}, true};
    return {concluirImportacaoInterrompidaSobTrava(pasta), false};
}

std::vector<std::string> concluirImportacaoInterrompidaSobTrava(const std::string& pasta) {
    std::vector<std::string> linhas;
    for (const fs::path& provisoria : pastasProvisorias(pasta)) {
        const std::optional<DiarioTroca> diario = lerDiarioTroca(provisoria);
        if (!diario) {
            // The import died before its swap began: the catalogue is the old one. A folder of a
            // process still running (a build without the lock) is left to it.
            if (pastaProvisoriaAbandonada(xbase::platform::utf8FromPath(provisoria.filename())))
                xbase::platform::removeTree(xbase::platform::utf8FromPath(provisoria));
            continue;
        }
        const std::string edicao = "a importação interrompida da edição " + std::to_string(diario->edicao);
        try {
            const std::string guardadas = executarTroca(pasta, provisoria, *diario);
            linhas.push_back(edicao + (diario->desfazer ? " foi desfeita: o catálogo é o de antes dela"
                                                        : " foi concluída: o catálogo é o dessa edição") +
                             (guardadas.empty() ? "" : "; as tabelas que ela substituiu estão em " + guardadas));
        } catch (const std::exception& e) {
            // A journal still present means the swap could be neither finished nor undone, so the
            // catalogue may be mixed. executarTroca removes the hidden folder, and its journal
            // with it, once undoing after a failed move succeeds.
            if (lerDiarioTroca(provisoria))
                throw std::runtime_error(edicao + " não pôde ser concluída nem desfeita: " + e.what());
            linhas.push_back(edicao + " foi desfeita (" + e.what() + "): o catálogo é o de antes dela");
        }
    }
    return linhas;
}
