/*
 * Generates a demo catalogue in a temporary folder and opens it once through the data module so
 * that its indexes exist on disk. copiarPara then copies that folder's entries into a test's own
 * folder, so the constructor must finish before any copy is taken. gravarIcms edits CONFIG.DBF in
 * place.
 */
#include "tests/support/CatalogoDeTeste.h"

#include <stdexcept>

#include "data/UnitDMZovBalanco.h"
#include "tests/support/MensagensCapturadas.h"
#include "tools/GeradorCatalogo.h"
#include "xbase/file_path.h"
#include "xbase/table.h"

CatalogoModelo::CatalogoModelo(int produtos, uint32_t semente) {
    gerarCatalogo(OpcoesGeracao{dir_.path().string(), produtos, 338, semente});
    // Keeps every message the data module raises while opening, so a failed open can throw them
    // all as its error text.
    MensagensCapturadas silencio;
    TDataModuleZovBalanco dm(QString::fromStdString(dir_.path().string()));
    if (!dm.DataModuleCreate()) throw std::runtime_error(silencio.registro.join("\n").toStdString());
}

void CatalogoModelo::copiarPara(const std::filesystem::path& destino) const {
    // Only the folder's direct entries are copied, and copy reports an error for a name already
    // present in destino.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        std::filesystem::copy(e.path(), destino / e.path().filename());
}

void gravarIcms(const std::filesystem::path& pasta, int generico, int farma) {
    xbase::Table config(xbase::resolvePath(pasta.string(), "CONFIG.DBF"), xbase::DbfFile::Mode::ReadWrite);
    // The options live in the first record, and post writes the two numbers back to the file.
    config.first();
    config.edit();
    config.setFieldNumber("ICMSGENER", generico);
    config.setFieldNumber("ICMSFARMA", farma);
    config.post();
}
