#pragma once
#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/ConjuntoDadosMemoria.h"
#include "data/OpcoesIcms.h"

// The pharmacy's identification: nine texts, the CNPJ and the CPF as digits. The program shows and
// prints them; the pharmacy gives them once (PerguntaIdentificacao in the program).
struct IdentificacaoFarmacia {
    QString razaoSocial;
    QString nomeFantasia;
    QString cnpj;  // 14 digits
    QString cpf;   // 11 digits
    QString inscricaoEstadual;
    QString endereco;
    QString cidade;
    QString cep;
    QString telefone;

    // True when every text is blank, as in a catalogue imported from the official list.
    bool vazia() const;
};

// One text of the identification, named by its member.
using TextoIdentificacao = QString IdentificacaoFarmacia::*;

// A document of the pharmacy: its digits, and the digits laid into the document's mask.
struct DocumentoFarmacia {
    QString digitos;
    QString formatado;
};

// The pharmacy's settings, the first record of the catalogue's configuration table: the ICMS option
// of each product line and the identification. The identification is kept enciphered as stored and
// deciphered when asked for, so that a reader deciphers only the texts it uses.
class ConfiguracaoFarmacia {
public:
    // The settings in the in-memory copy `copia` (laid out by colunasConfiguracao()): its first row;
    // no option and an empty identification when it has none.
    static ConfiguracaoFarmacia daCopia(const ConjuntoDadosMemoria& copia);

    // -1 for a line without an option, also when the table has no record.
    OpcoesIcms icms;

    // False when the table has no record yet (the first save adds it).
    bool temRegistro() const { return registro_; }
    // True when a company name is stored, judged on its enciphered text.
    bool temRazaoSocial() const;
    // One text, deciphered. Throws std::runtime_error on a text that is no cipher.
    QString decifrado(TextoIdentificacao texto) const;
    // The nine texts, deciphered. Throws as decifrado.
    IdentificacaoFarmacia identificacao() const;
    // The document a banner click sends and the company panel shows: the CPF when one is recorded,
    // else the CNPJ; nothing with neither. Deciphers those two texts only; throws as decifrado.
    std::optional<DocumentoFarmacia> documentoPreferindoCpf() const;

private:
    bool registro_ = false;
    IdentificacaoFarmacia cifrada_;
};

// The columns of the configuration's in-memory copy: the table's fields, by their types.
std::vector<ConjuntoDadosMemoria::Coluna> colunasConfiguracao();

// The settings in the configuration table at `caminho`, read through an in-memory copy of its own
// (where no data module is open). Throws xbase::Error (missing file or field).
ConfiguracaoFarmacia lerConfiguracaoFarmacia(const std::string& caminho);

// The most characters each identification text holds once enciphered, by text.
using MaioresTextosIdentificacao = std::vector<std::pair<TextoIdentificacao, int>>;
// ... in the table at `caminho`. Throws xbase::Error (missing file or field).
MaioresTextosIdentificacao maioresTextosIdentificacao(const std::string& caminho);

// What a save changes; what is left empty stays as it is on disk.
struct AlteracaoConfiguracao {
    std::optional<OpcoesIcms> icms;
    std::optional<IdentificacaoFarmacia> identificacao;
};

// Writes `alteracao` into the first record of the configuration table at `caminho`, adding that
// record when the table has none; the other fields stay as they are on disk at that moment, under
// the table's lock, so two computers saving at once leave one record with both saves. The
// identification is enciphered, each text trimmed. Throws std::runtime_error naming the field when
// a text does not fit (nothing is then written), and xbase::Error naming the file when it cannot be
// written.
void gravarConfiguracaoFarmacia(const std::string& caminho, const AlteracaoConfiguracao& alteracao);
