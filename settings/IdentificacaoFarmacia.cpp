/*
 * Reads, measures and writes the nine identification texts of the configuration table's first
 * record. Each loop walks the camposIdentificacao list, which pairs a field name with its member.
 * Reading deciphers each field's text taken as Latin-1. Writing trims each text, converts it to
 * Windows-1252, checks it against the field's room and enciphers it, then posts once.
 */
#include "settings/IdentificacaoFarmacia.h"

#include <stdexcept>

#include "data/Crypt.h"
#include "data/IdentificacaoEmpresa.h"
#include "data/Texto1252.h"
#include "xbase/table.h"

namespace {

// A cipher is a two-digit starting offset, then two digits per character.
int maiorTexto(const xbase::FieldDef& campo) { return campo.width < 2 ? 0 : (campo.width - 2) / 2; }

}  // namespace

bool IdentificacaoFarmacia::vazia() const {
    // One text that is not blank after trimming is enough to answer false.
    for (const CampoIdentificacao& c : camposIdentificacao())
        if (!(this->*c.texto).trimmed().isEmpty()) return false;
    return true;
}

const std::array<CampoIdentificacao, 9>& camposIdentificacao() {
    static const std::array<CampoIdentificacao, 9> campos = {{
        {"R", &IdentificacaoFarmacia::razaoSocial},
        {"F", &IdentificacaoFarmacia::nomeFantasia},
        {"CN", &IdentificacaoFarmacia::cnpj},
        {"CP", &IdentificacaoFarmacia::cpf},
        {"I", &IdentificacaoFarmacia::inscricaoEstadual},
        {"E", &IdentificacaoFarmacia::endereco},
        {"CI", &IdentificacaoFarmacia::cidade},
        {"CE", &IdentificacaoFarmacia::cep},
        {"T", &IdentificacaoFarmacia::telefone},
    }};
    return campos;
}

IdentificacaoFarmacia lerIdentificacao(const std::string& caminho) {
    IdentificacaoFarmacia identificacao;
    xbase::Table config(caminho);
    // A table with no record gives nine empty texts and deciphers nothing.
    if (config.recCount() == 0) return identificacao;
    config.first();
    for (const CampoIdentificacao& c : camposIdentificacao())
        identificacao.*c.texto = decifrarConfiguracao(QString::fromLatin1(config.fieldText(c.nome)));
    return identificacao;
}

std::map<std::string, int> maioresTextosIdentificacao(const std::string& caminho) {
    xbase::Table config(caminho);
    std::map<std::string, int> maiores;
    // A field of width 42 holds (42 - 2) / 2 = 20 characters; a width under 2 gives 0.
    for (const CampoIdentificacao& c : camposIdentificacao()) maiores[c.nome] = maiorTexto(config.field(c.nome));
    return maiores;
}

void gravarIdentificacao(const std::string& caminho, const IdentificacaoFarmacia& identificacao) {
    xbase::Table config(caminho, xbase::DbfFile::Mode::ReadWrite);
    config.editFirst();
    for (const CampoIdentificacao& c : camposIdentificacao()) {
        const std::string texto = paraWindows1252((identificacao.*c.texto).trimmed());
        // The length is measured after conversion, in bytes, and the throw comes before post is
        // reached.
        if (static_cast<int>(texto.size()) > maiorTexto(config.field(c.nome)))
            throw std::runtime_error("o campo " + std::string(c.nome) + " do arquivo " + caminho + " guarda até " +
                                     std::to_string(maiorTexto(config.field(c.nome))) + " caracteres");
        config.setFieldText(c.nome, Crypt("C", texto));
    }
    config.post();
}
