// The pharmacy's settings as one object: what a configuration record reads as, texts deciphered
// only where they are asked for, and the data module's copy closed after every reading.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/ConfiguracaoFarmacia.h"
#include "data/Crypt.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "tests/support/TempDir.h"
#include "xbase/dbf_writer.h"
#include "xbase/field.h"

namespace {

// The record as stored: the two numbers, and the texts by field, already enciphered (or not, to
// show a damaged one); a field left out is blank.
struct Registro {
    int generico, farma;
    std::map<std::string, std::string> textos;
};

std::string cifrado(const char* texto) { return Crypt("C", paraWindows1252(QString::fromUtf8(texto))); }

// CONFIG.DBF laid out as the catalogue's, with `registro` as its record, or none.
std::string gravarTabela(const TempDir& dir, const std::optional<Registro>& registro) {
    const std::string caminho = dir.file("CONFIG.DBF");
    xbase::DbfWriter w(caminho, {{"ICMSGENER", 'N', 2, 0}, {"ICMSFARMA", 'N', 2, 0}, {"R", 'C', 120, 0},
                                 {"F", 'C', 120, 0},       {"CN", 'C', 40, 0},       {"CP", 'C', 40, 0},
                                 {"I", 'C', 40, 0},        {"E", 'C', 160, 0},       {"CI", 'C', 80, 0},
                                 {"CE", 'C', 40, 0},       {"T", 'C', 40, 0}});
    if (registro) {
        std::vector<uint8_t> r = w.blankRecord();
        const std::vector<xbase::FieldDef>& f = w.fields();
        xbase::setNumber(r.data(), f[0], registro->generico);
        xbase::setNumber(r.data(), f[1], registro->farma);
        for (size_t i = 2; i < f.size(); ++i)
            if (const auto texto = registro->textos.find(f[i].name); texto != registro->textos.end())
                xbase::setText(r.data(), f[i], texto->second);
        w.addRecord(r.data());
    }
    w.finish();
    return caminho;
}

}  // namespace

TEST(ConfiguracaoFarmacia, WhatARecordReadsAs) {
    const std::string naoCifra = "zz";  // no pair of hexadecimal digits
    struct Caso {
        const char* nome;
        std::optional<Registro> registro;
        bool temRegistro;
        OpcoesIcms icms;
        bool temRazaoSocial;
        const char* fantasia;
        std::optional<DocumentoFarmacia> documento;
        bool identificacaoLegivel;
    };
    const Caso casos[] = {
        {"sem registro", std::nullopt, false, {-1, -1}, false, "", std::nullopt, true},
        {"importada, nada escolhido", Registro{-1, -1, {}}, true, {-1, -1}, false, "", std::nullopt, true},
        {"CNPJ",
         Registro{3, 5, {{"R", cifrado("DROGARIA LTDA")}, {"F", cifrado("DROGARIA")}, {"CN", cifrado("12345678000190")}}},
         true, {3, 5}, true, "DROGARIA", DocumentoFarmacia{"12345678000190", "12.345.678/0001-90"}, true},
        {"CPF antes do CNPJ",
         Registro{0, 11, {{"R", cifrado("R")}, {"CN", cifrado("12345678000190")}, {"CP", cifrado("12345678909")}}},
         true, {0, 11}, true, "", DocumentoFarmacia{"12345678909", "123.456.789-09"}, true},
        {"documentos \"0\" e curtos", Registro{1, 1, {{"R", cifrado("R")}, {"CN", cifrado("0")}, {"CP", cifrado(" 909 ")}}},
         true, {1, 1}, true, "", DocumentoFarmacia{"909", "000.000.009-09"}, true},
        // Judged on the stored text: a name saved blank is stored blank.
        {"sem razão social", Registro{2, 2, {{"F", cifrado("FANTASIA")}}}, true, {2, 2}, false, "FANTASIA",
         std::nullopt, true},
        // A damaged telephone fails only the readings that take it.
        {"telefone danificado", Registro{4, 4, {{"R", cifrado("R")}, {"F", cifrado("F")}, {"T", naoCifra}}}, true,
         {4, 4}, true, "F", std::nullopt, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TempDir dir;
        const ConfiguracaoFarmacia config = lerConfiguracaoFarmacia(gravarTabela(dir, c.registro));
        EXPECT_EQ(config.temRegistro(), c.temRegistro);
        EXPECT_EQ(config.icms, c.icms);
        EXPECT_EQ(config.temRazaoSocial(), c.temRazaoSocial);
        EXPECT_EQ(config.decifrado(&IdentificacaoFarmacia::nomeFantasia).toStdString(), c.fantasia);
        const std::optional<DocumentoFarmacia> documento = config.documentoPreferindoCpf();
        ASSERT_EQ(documento.has_value(), c.documento.has_value());
        if (documento) {
            EXPECT_EQ(documento->digitos, c.documento->digitos);
            EXPECT_EQ(documento->formatado, c.documento->formatado);
        }
        if (c.identificacaoLegivel) {
            EXPECT_EQ(config.identificacao().nomeFantasia.toStdString(), c.fantasia);
            EXPECT_EQ(config.identificacao().vazia(), c.fantasia[0] == 0 && !c.temRazaoSocial && !c.documento);
        } else {
            EXPECT_THROW(config.identificacao(), std::runtime_error);
        }
    }
}

// Each save changes only what it carries; the rest of the record stays as it is on disk.
TEST(ConfiguracaoFarmacia, ASaveChangesOnlyWhatItCarries) {
    TempDir dir;
    const std::string caminho = gravarTabela(dir, std::nullopt);
    IdentificacaoFarmacia farmacia;
    farmacia.razaoSocial = "  FARMÁCIA SÃO JOÃO  ";
    farmacia.cpf = "12345678909";
    struct Passo {
        const char* nome;
        std::optional<OpcoesIcms> icmsGravado;
        const IdentificacaoFarmacia* identificacaoGravada;  // nullptr: none
        OpcoesIcms icms;
        QString razaoSocial;
    };
    const IdentificacaoFarmacia vazia;
    const std::vector<Passo> passos = {
        {"opções numa tabela vazia", OpcoesIcms{3, 5}, nullptr, {3, 5}, ""},
        {"identificação", std::nullopt, &farmacia, {3, 5}, "FARMÁCIA SÃO JOÃO"},
        {"outras opções", OpcoesIcms{0, 11}, nullptr, {0, 11}, "FARMÁCIA SÃO JOÃO"},
        {"as duas", OpcoesIcms{-1, -1}, &vazia, {-1, -1}, ""},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.nome);
        AlteracaoConfiguracao alteracao;
        alteracao.icms = p.icmsGravado;
        if (p.identificacaoGravada) alteracao.identificacao = *p.identificacaoGravada;
        gravarConfiguracaoFarmacia(caminho, alteracao);
        const ConfiguracaoFarmacia lida = lerConfiguracaoFarmacia(caminho);
        EXPECT_EQ(lida.icms, p.icms);
        EXPECT_EQ(lida.identificacao().razaoSocial, p.razaoSocial);
    }
}

// The data module reads through its in-memory copy and closes it again, also after a failure.
TEST(ConfiguracaoFarmacia, TheDataModulesCopyIsClosedAfterEachReading) {
    TempDir dir;
    TDataModuleZovBalanco dados(QString::fromStdString(dir.path().string()));
    EXPECT_THROW(dados.LerConfiguracao(), std::exception);  // no table yet
    EXPECT_FALSE(dados.ClientDataSetConfig.ativo());
    gravarTabela(dir, Registro{7, 8, {{"R", cifrado("R")}}});
    dados.GravarConfiguracao({OpcoesIcms{9, 10}, std::nullopt});
    const ConfiguracaoFarmacia lida = dados.LerConfiguracao();
    EXPECT_FALSE(dados.ClientDataSetConfig.ativo());
    EXPECT_EQ(lida.icms, (OpcoesIcms{9, 10}));
    EXPECT_EQ(lida.decifrado(&IdentificacaoFarmacia::razaoSocial), "R");
}
