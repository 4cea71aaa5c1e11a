/*
 * Reads and writes the pharmacy configuration table, which holds two ICMS integers and nine
 * identification texts stored enciphered. kCamposIdentificacao pairs each field name with an
 * IdentificacaoFarmacia member, so reading, column building, width limits and writing all loop
 * over one list. On reading, the first record is copied into a ConjuntoDadosMemoria and the texts
 * stay enciphered in ConfiguracaoFarmacia until they are asked for. On writing, every text is
 * checked and enciphered before the record is edited.
 */
#include "data/ConfiguracaoFarmacia.h"

#include <array>
#include <stdexcept>

#include "data/Crypt.h"
#include "data/IdentificacaoEmpresa.h"
#include "data/Texto1252.h"
#include "xbase/table.h"

namespace {

using Tipo = ConjuntoDadosMemoria::Tipo;

constexpr const char* kIcmsGenerico = "ICMSGENER";
constexpr const char* kIcmsFarma = "ICMSFARMA";

// The field of the table that holds each text, enciphered.
struct CampoIdentificacao {
    const char* nome;
    TextoIdentificacao texto;
};
constexpr std::array<CampoIdentificacao, 9> kCamposIdentificacao = {{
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

// The text is converted to Windows-1252 bytes, passed through Crypt with mode "D", and converted
// back.
QString decifrar(const QString& cifrado) { return deWindows1252(Crypt("D", paraWindows1252(cifrado))); }

// A cipher is a two-digit starting offset, then two digits per character.
int maiorTexto(const xbase::FieldDef& campo) { return campo.width < 2 ? 0 : (campo.width - 2) / 2; }

}  // namespace

bool IdentificacaoFarmacia::vazia() const {
    // The identification counts as empty only when every text is blank after trimming.
    for (const CampoIdentificacao& c : kCamposIdentificacao)
        if (!(this->*c.texto).trimmed().isEmpty()) return false;
    return true;
}

ConfiguracaoFarmacia ConfiguracaoFarmacia::daCopia(const ConjuntoDadosMemoria& copia) {
    ConfiguracaoFarmacia config;
    // With no rows, the default configuration is returned, with registro_ left false.
    if (copia.linhas() == 0) return config;
    config.registro_ = true;
    // Only the first row is read.
    config.icms = {copia.valor(0, QLatin1String(kIcmsGenerico)).toInt(), copia.valor(0, QLatin1String(kIcmsFarma)).toInt()};
    for (const CampoIdentificacao& c : kCamposIdentificacao)
        config.cifrada_.*c.texto = copia.valor(0, QLatin1String(c.nome)).toString();
    return config;
}

// This checks the stored cipher text without deciphering it.
bool ConfiguracaoFarmacia::temRazaoSocial() const { return !cifrada_.razaoSocial.trimmed().isEmpty(); }

QString ConfiguracaoFarmacia::decifrado(TextoIdentificacao texto) const { return decifrar(cifrada_.*texto); }

IdentificacaoFarmacia ConfiguracaoFarmacia::identificacao() const {
    IdentificacaoFarmacia claro;
    for (const CampoIdentificacao& c : kCamposIdentificacao) claro.*c.texto = decifrado(c.texto);
    return claro;
}

std::optional<DocumentoFarmacia> ConfiguracaoFarmacia::documentoPreferindoCpf() const {
    const QString cnpj = decifrado(&IdentificacaoFarmacia::cnpj).trimmed();
    const QString cpf = decifrado(&IdentificacaoFarmacia::cpf).trimmed();
    // A CPF is preferred over a CNPJ. When neither passes documentoPresente, nullopt is returned.
    if (documentoPresente(cpf)) return DocumentoFarmacia{cpf, formatarDocumento(cpf, kMascaraCpf)};
    if (documentoPresente(cnpj)) return DocumentoFarmacia{cnpj, formatarDocumento(cnpj, kMascaraCnpj)};
    return std::nullopt;
}

std::vector<ConjuntoDadosMemoria::Coluna> colunasConfiguracao() {
    std::vector<ConjuntoDadosMemoria::Coluna> colunas = {{QLatin1String(kIcmsGenerico), Tipo::Inteiro},
                                                         {QLatin1String(kIcmsFarma), Tipo::Inteiro}};
    for (const CampoIdentificacao& c : kCamposIdentificacao) colunas.push_back({QLatin1String(c.nome), Tipo::Texto, 255});
    return colunas;
}

ConfiguracaoFarmacia lerConfiguracaoFarmacia(const std::string& caminho) {
    ConjuntoDadosMemoria copia(colunasConfiguracao());
    copia.carregar(xbase::Table(caminho));
    return ConfiguracaoFarmacia::daCopia(copia);
}

MaioresTextosIdentificacao maioresTextosIdentificacao(const std::string& caminho) {
    xbase::Table config(caminho);
    MaioresTextosIdentificacao maiores;
    for (const CampoIdentificacao& c : kCamposIdentificacao)
        maiores.emplace_back(c.texto, maiorTexto(config.field(c.nome)));
    return maiores;
}

void gravarConfiguracaoFarmacia(const std::string& caminho, const AlteracaoConfiguracao& alteracao) {
    xbase::Table config(caminho, xbase::DbfFile::Mode::ReadWrite);
    std::vector<std::pair<const char*, std::string>> textos;
    // All texts are checked and enciphered before editFirst. An over-long one therefore throws
    // before the record is touched.
    if (alteracao.identificacao) {
        for (const CampoIdentificacao& c : kCamposIdentificacao) {
            const std::string texto = paraWindows1252((*alteracao.identificacao.*c.texto).trimmed());
            const int maior = maiorTexto(config.field(c.nome));
            // The length is compared in Windows-1252 bytes, after trimming.
            if (static_cast<int>(texto.size()) > maior)
                throw std::runtime_error("o campo " + std::string(c.nome) + " do arquivo " + caminho + " guarda até " +
                                         std::to_string(maior) + " caracteres");
            textos.emplace_back(c.nome, Crypt("C", texto));
        }
    }
    // Only the first record is edited, and ICMS and texts are each written only when present in
    // the change.
    config.editFirst();
    if (alteracao.icms) {
        config.setFieldNumber(kIcmsGenerico, alteracao.icms->generico);
        config.setFieldNumber(kIcmsFarma, alteracao.icms->farma);
    }
    for (const auto& [campo, cifrado] : textos) config.setFieldText(campo, cifrado);
    config.post();
}
