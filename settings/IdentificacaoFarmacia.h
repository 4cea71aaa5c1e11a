#pragma once
#include <QString>
#include <array>
#include <map>
#include <string>

// The pharmacy's identification in the first record of the configuration table: nine texts, each
// enciphered with the field cipher, the CNPJ and the CPF as digits. The program shows and prints
// them; the pharmacy gives them once (PerguntaIdentificacao in the program).
struct IdentificacaoFarmacia {
    QString razaoSocial;        // R
    QString nomeFantasia;       // F
    QString cnpj;               // CN, 14 digits
    QString cpf;                // CP, 11 digits
    QString inscricaoEstadual;  // I
    QString endereco;           // E
    QString cidade;             // CI
    QString cep;                // CE
    QString telefone;           // T

    // True when every text is blank, as in a catalogue imported from the official list.
    bool vazia() const;
};

// One field of the table and the member that holds it.
struct CampoIdentificacao {
    const char* nome;
    QString IdentificacaoFarmacia::*texto;
};
const std::array<CampoIdentificacao, 9>& camposIdentificacao();

// The identification in the table at `caminho`, deciphered; empty when the table has no record.
// Throws xbase::Error (missing file or field) or what Crypt throws (a text that is no cipher).
IdentificacaoFarmacia lerIdentificacao(const std::string& caminho);

// The most characters each field holds once enciphered, by field name.
std::map<std::string, int> maioresTextosIdentificacao(const std::string& caminho);

// Enciphers the nine texts into the first record of the table at `caminho`, adding it when the
// table has none; the other fields (the ICMS options) stay as they are on disk at that moment,
// under the table's lock, whoever else saves at once. Throws std::runtime_error naming the field
// when a text does not fit, and xbase::Error naming the file when it cannot be written.
void gravarIdentificacao(const std::string& caminho, const IdentificacaoFarmacia& identificacao);
