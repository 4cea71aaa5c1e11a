#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/dbf.h"
#include "xbase/field.h"

// The catalogue a new month's list is imported over: its edition, its products found by the
// list's codes, its ingredient codes. Read-only; texts in Windows-1252.
class CatalogoAnterior {
public:
    // Opens the tables in `pasta`. Throws (naming the table or field) when the catalogue cannot be
    // read: an import over it would lose what it holds.
    explicit CatalogoAnterior(const std::string& pasta);

    int edicao() const { return edicao_; }
    const std::string& mes() const { return mes_; }  // the edition record's month text
    uint32_t registros() const { return produtos_->recordCount(); }
    const uint8_t* registro(uint32_t recno) const { return produtos_->record(recno); }
    int maiorNumeroProduto() const { return maiorNumero_; }

    // The first record not yet `usado` (indexed by record number) of a product with this GGREM
    // code, otherwise of this registration with one of these EANs; 0 when there is none. Empty
    // codes and EANs 0 match nothing. Lists repeat codes now and then: each row takes its own.
    uint32_t procurar(std::string_view ggrem, std::string_view registro, const std::array<uint64_t, 3>& eans,
                      const std::vector<bool>& usado) const;

    // A field of the product table; null when the table lacks it.
    const xbase::FieldDef* campo(std::string_view nome) const;
    // An N field of record `recno` without its fraction; 0 for a null field. Throws, naming the
    // field and record, when the stored number is past the 64-bit integers.
    int64_t inteiro(uint32_t recno, const xbase::FieldDef* campo) const;
    // A C field without trailing blanks; empty for a null field.
    std::string_view texto(uint32_t recno, const xbase::FieldDef* campo) const;
    // Copies every field that `destino`'s layout shares with the product table (same name and
    // type; texts and numbers re-laid out when the widths differ).
    void copiarRegistro(uint32_t recno, const std::vector<xbase::FieldDef>& campos, uint8_t* destino) const;

    // The code of the ingredient named `nome` (as PRATV.DBF holds it), 0 when none.
    int codigoPrincipioAtivo(const std::string& nome) const;
    int maiorCodigoPrincipioAtivo() const { return maiorPrincipio_; }

private:
    std::unique_ptr<xbase::DbfFile> produtos_;
    int edicao_ = 0;
    std::string mes_;
    int maiorNumero_ = 0;
    int maiorPrincipio_ = 0;
    std::multimap<std::string, uint32_t, std::less<>> porGgrem_;
    std::multimap<std::pair<std::string, uint64_t>, uint32_t> porRegistroEan_;
    std::map<std::string, int> principios_;
};
