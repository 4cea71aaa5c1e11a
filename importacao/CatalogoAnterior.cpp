/*
 * Loads the catalogue from three tables in the folder: the edition and month from the first record
 * of C.ARQ, the ingredient codes from PRATV.DBF, and the product table ZOVPRECO.DBF, which stays
 * open for later reads. While scanning the products it builds two lookups, by GGREM code and by
 * registration with EAN. procurar walks these lookups against a caller-owned usado vector, so rows
 * that repeat a code claim different records. Of the product fields, only NR_PRODUTO is required.
 */
#include "importacao/CatalogoAnterior.h"

#include <cstring>
#include <stdexcept>

#include "data/Crypt.h"
#include "data/EdicaoAtual.h"
#include "xbase/file_path.h"

namespace {

// Null when the table lacks the field; exigirCampo turns that into an error naming the table.
const xbase::FieldDef* procurarCampo(const xbase::DbfFile& t, std::string_view nome) {
    int i = t.fieldIndex(nome);
    return i < 0 ? nullptr : &t.fields()[size_t(i)];
}

const xbase::FieldDef& exigirCampo(const xbase::DbfFile& t, std::string_view nome) {
    const xbase::FieldDef* f = procurarCampo(t, nome);
    if (!f) throw std::runtime_error(t.path() + ": falta o campo " + std::string(nome));
    return *f;
}

}  // namespace

CatalogoAnterior::CatalogoAnterior(const std::string& pasta) {
    {
        xbase::DbfFile c(xbase::resolvePath(pasta, "C.ARQ"));
        if (c.recordCount() == 0) throw std::runtime_error(c.path() + ": sem o registro de edição");
        // Record numbers start at 1. EDN is decrypted with mode "D" before numeroEdicao reads it,
        // and a result of 0 counts as unreadable.
        edicao_ = numeroEdicao(Crypt("D", xbase::trimmedText(c.record(1), exigirCampo(c, "EDN"))));
        if (edicao_ == 0) throw std::runtime_error(c.path() + ": EDN não é um número de edição");
        mes_ = Crypt("D", xbase::trimmedText(c.record(1), exigirCampo(c, "EDM")));
    }
    {
        xbase::DbfFile p(xbase::resolvePath(pasta, "PRATV.DBF"));
        const xbase::FieldDef &codigo = exigirCampo(p, "CODPRINATV"), &nome = exigirCampo(p, "NOMPRINATV");
        for (uint32_t r = 1; r <= p.recordCount(); ++r) {
            int n = int(xbase::integerValue(p.record(r), codigo, r, p.path()));
            // std::map::emplace leaves an existing key alone, so a repeated name keeps its first
            // code, while maiorPrincipio_ still weighs every record.
            principios_.emplace(std::string(xbase::trimmedText(p.record(r), nome)), n);
            maiorPrincipio_ = std::max(maiorPrincipio_, n);
        }
    }
    // produtos_ must be set before any call to campo below, since campo reads through it.
    produtos_ = std::make_unique<xbase::DbfFile>(xbase::resolvePath(pasta, "ZOVPRECO.DBF"));
    const xbase::FieldDef& numero = exigirCampo(*produtos_, "NR_PRODUTO");
    const xbase::FieldDef* ggrem = campo("GGREM");
    const xbase::FieldDef* registroMs = campo("REGMS");
    const xbase::FieldDef* codBar[5] = {campo("CODBAR"), campo("CODBAR2"), campo("CODBAR3"), campo("CODBAR4"),
                                        campo("CODBAR5")};
    for (uint32_t r = 1; r <= produtos_->recordCount(); ++r) {
        const uint8_t* reg = produtos_->record(r);
        maiorNumero_ = std::max(maiorNumero_, int(xbase::integerValue(reg, numero, r, produtos_->path())));
        if (ggrem && !xbase::trimmedText(reg, *ggrem).empty())
            porGgrem_.emplace(std::string(xbase::trimmedText(reg, *ggrem)), r);
        // Only records with a registration enter the registration-EAN index; missing barcode
        // fields and EAN 0 are skipped.
        if (!registroMs || xbase::trimmedText(reg, *registroMs).empty()) continue;
        for (const xbase::FieldDef* f : codBar) {
            uint64_t ean = f ? uint64_t(xbase::integerValue(reg, *f, r, produtos_->path())) : 0;
            if (ean != 0) porRegistroEan_.emplace(std::make_pair(std::string(xbase::trimmedText(reg, *registroMs)), ean), r);
        }
    }
}

const xbase::FieldDef* CatalogoAnterior::campo(std::string_view nome) const { return procurarCampo(*produtos_, nome); }

namespace {

// Equal keys keep their insertion order, which here is ascending record number, so the lowest
// unused record wins. Record numbers start at 1, which leaves 0 free to mean none. usado needs an
// entry for every record number it may be asked about.
template <class Mapa, class Chave>
uint32_t livre(const Mapa& mapa, const Chave& chave, const std::vector<bool>& usado) {
    for (auto [it, fim] = mapa.equal_range(chave); it != fim; ++it)
        if (!usado[it->second]) return it->second;
    return 0;
}

}  // namespace

uint32_t CatalogoAnterior::procurar(std::string_view ggrem, std::string_view registro,
                                    const std::array<uint64_t, 3>& eans, const std::vector<bool>& usado) const {
    // GGREM is tried first; only when it finds nothing are the EANs tried, in their given order.
    uint32_t r = ggrem.empty() ? 0 : livre(porGgrem_, ggrem, usado);
    for (size_t i = 0; r == 0 && !registro.empty() && i < eans.size(); ++i)
        if (eans[i] != 0) r = livre(porRegistroEan_, std::make_pair(std::string(registro), eans[i]), usado);
    return r;
}

int64_t CatalogoAnterior::inteiro(uint32_t recno, const xbase::FieldDef* f) const {
    return f ? xbase::integerValue(registro(recno), *f, recno, produtos_->path()) : 0;
}

std::string_view CatalogoAnterior::texto(uint32_t recno, const xbase::FieldDef* f) const {
    return f ? xbase::trimmedText(registro(recno), *f) : std::string_view();
}

void CatalogoAnterior::copiarRegistro(uint32_t recno, const std::vector<xbase::FieldDef>& campos,
                                      uint8_t* destino) const {
    const uint8_t* origem = registro(recno);
    for (const xbase::FieldDef& d : campos) {
        const xbase::FieldDef* o = campo(d.name);
        // A field missing from the product table, or of another type, keeps whatever destino
        // already held.
        if (!o || o->type != d.type) continue;
        // Same width and decimals: raw bytes. Otherwise numbers are re-read and re-written at the
        // destination's width, and anything else is re-written as trimmed text.
        if (o->width == d.width && o->decimals == d.decimals)
            std::memcpy(destino + d.offset, origem + o->offset, d.width);
        else if (d.type == 'N' || d.type == 'F')
            xbase::setNumber(destino, d, xbase::numberValue(origem, *o));
        else
            xbase::setText(destino, d, xbase::trimmedText(origem, *o));
    }
}

int CatalogoAnterior::codigoPrincipioAtivo(const std::string& nome) const {
    auto it = principios_.find(nome);
    return it == principios_.end() ? 0 : it->second;
}
