/*
 * Opens the folder's lock file and tries the lock once; arquivo_ holds it while the object lives,
 * and a failure to open is rethrown naming the folder.
 */
#include "importacao/TravaImportacao.h"

#include "xbase/file_lock.h"

namespace {

const char* const kArquivoTrava = ".importacao.trava";

}  // namespace

TravaImportacao::TravaImportacao(const std::string& pasta) {
    try {
        arquivo_ = std::make_unique<xbase::FileLock>(pasta + "/" + kArquivoTrava, 0);
        obtida_ = arquivo_->tryLock();
    } catch (const std::exception& e) {
        throw std::runtime_error("não foi possível gravar na pasta " + pasta + ": " + e.what());
    }
}

TravaImportacao::~TravaImportacao() = default;
