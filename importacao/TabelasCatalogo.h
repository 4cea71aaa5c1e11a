#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"
#include "xbase/field.h"

// The catalogue's tables as the publisher writes them: their layouts and writers, shared by the
// demo generator and the import of the official price list. Texts are Windows-1252 bytes.

// The ICMS rate codes in option order (also the suffixes of the price fields), and the rate in
// percent that each stands for.
extern const char* const kCodigosIcms[12];
extern const double kAliquotasIcms[12];

// Layout of ZOVPRECO.DBF: the fields the program reads, the producer's own, and the four price
// groups of every rate code.
std::vector<xbase::FieldSpec> camposProduto();

// The starting offset of the next enciphered field; a generator passes its seeded draw.
using Deslocamentos = std::function<uint8_t()>;

// Writes one table from scratch, record by record, each starting blank.
class EscritorTabela {
public:
    // Throws xbase::Error when the file cannot be created.
    EscritorTabela(const std::filesystem::path& arquivo, const std::vector<xbase::FieldSpec>& campos);
    // Throws std::runtime_error when the layout has no such field.
    const xbase::FieldDef& campo(std::string_view nome) const;
    const std::vector<xbase::FieldDef>& campos() const { return escritor_.fields(); }
    uint8_t* registro() { return registro_.data(); }
    void novo();  // blanks the record buffer
    void gravar();
    void finalizar();

private:
    xbase::DbfWriter escritor_;
    std::vector<uint8_t> registro_, branco_;
};

// Enciphers `texto` into the field.
void gravarCifrado(uint8_t* registro, const xbase::FieldDef& f, std::string_view texto, uint8_t deslocamento);

// One row of PRATV.DBF.
struct PrincipioAtivoCatalogo {
    int codigo;
    std::string nome;     // cut to 100 characters by the table
    std::string apelido;  // the short name attendants use, cut to 40
};

// One row of Labor.DBF.
struct LaboratorioCatalogo {
    int codigo;
    std::string nome;  // short name, cut to 10
    bool naEdicao;     // has products new or altered in the current edition
};

// PRATV.DBF, rows numbered from 1 in the given order.
void gravarPrincipiosAtivos(const std::filesystem::path& arquivo, const std::vector<PrincipioAtivoCatalogo>& linhas);
void gravarLaboratorios(const std::filesystem::path& arquivo, const std::vector<LaboratorioCatalogo>& linhas);
// C.ARQ: the edition number, its month text and the rate codes, enciphered.
void gravarEdicao(const std::filesystem::path& arquivo, int edicao, std::string_view mes, const Deslocamentos& d);
// CONFIG.DBF with both ICMS choices left to the user (-1) and the pharmacy's identification
// (field name, text) enciphered.
void gravarConfiguracao(const std::filesystem::path& arquivo,
                        const std::vector<std::pair<std::string, std::string>>& identificacao,
                        const Deslocamentos& d);
// The calculator's empty templates: CP.DBF (the product layout plus its own columns) and CPT.DBF.
void gravarModelosCalculadora(const std::filesystem::path& cp, const std::filesystem::path& cpt);

// "DEZEMBRO/2026", the way the edition record names a month (1 to 12), in Windows-1252.
std::string textoMesEdicao(int ano, int mes);
