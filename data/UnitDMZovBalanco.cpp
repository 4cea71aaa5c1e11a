#include "data/UnitDMZovBalanco.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <climits>

#include "data/Aguarde.h"
#include "data/Crypt.h"
#include "data/EdicaoAtual.h"
#include "data/Instantaneos.h"
#include "data/NomeComputador.h"
#include "data/OrdensIndice.h"
#include "data/PreparoIndices.h"
#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "xbase/file_path.h"
#include "xbase/huge_pages.h"


namespace {

using Coluna = ConjuntoDadosMemoria::Coluna;
using Tipo = ConjuntoDadosMemoria::Tipo;

QString textoDoErro(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TDataModuleZovBalanco::TDataModuleZovBalanco(const QString& pastaDados)
    : ClientDataSetPrincipioAtivo({{"LINHA", Tipo::Inteiro},
                                   {"CODPRINATV", Tipo::Real},
                                   {"NOMPRINATV", Tipo::Texto, 100},
                                   {"NOMEIMPRES", Tipo::Texto, 40}},
                                  {{"NOMPRINATV", "NOMPRINATV"}, {"NOMEIMPRES", "NOMEIMPRES"}}, "NOMPRINATV"),
      ClientDataSetLaboratorio({{"NR_LABOR", Tipo::Real}, {"NOME", Tipo::Texto, 10}, {"EDICAO", Tipo::Texto, 1}},
                               {{"NOME", "NOME"}}, "NOME"),
      ClientDataSetConfig({{"ICMSGENER", Tipo::Inteiro},
                           {"ICMSFARMA", Tipo::Inteiro},
                           {"R", Tipo::Texto, 255},
                           {"F", Tipo::Texto, 255},
                           {"CN", Tipo::Texto, 255},
                           {"CP", Tipo::Texto, 255},
                           {"I", Tipo::Texto, 255},
                           {"E", Tipo::Texto, 255},
                           {"CI", Tipo::Texto, 255},
                           {"CE", Tipo::Texto, 255},
                           {"T", Tipo::Texto, 255}}) {
    pastaDados_ = QDir::cleanPath(pastaDados);
    if (!pastaDados_.endsWith('/')) pastaDados_ += '/';
}

TDataModuleZovBalanco::~TDataModuleZovBalanco() = default;

QString TDataModuleZovBalanco::caminho(const QString& nomeTabela) const {
    return QString::fromStdString(xbase::resolvePath(pastaDados_.toStdString(), nomeTabela.toStdString()));
}

int TDataModuleZovBalanco::ordem(const QString& sufixo) const {
    auto it = ordens_.find(sufixo);
    return it == ordens_.end() ? 0 : it->second;
}

void TDataModuleZovBalanco::finalizarComErro(const QString& texto) {
    FecharAguarde();
    mensagens().mensagem(texto);
    TabelasClose();
    mensagens().solicitarEncerramento();
}

bool TDataModuleZovBalanco::DataModuleCreate() {
    IniciandoSistema = true;
    MostrarAguarde("Iniciando o sistema... Aguarde...");
    try {
        prefixoMaquina_ = ::prefixoMaquina(RetornaNomeComputador());
        TabelaConfigOpenEdicaoAtual();
        prefixoIndice_ = prefixoMaquina_ + QString::number(edicao_.NumeroEdicaoAtual);
        try {
            excluirInstantaneosAnteriores();
        } catch (const std::exception& e) {
            finalizarComErro("Erro ao apagar arquivos temporários anteriores: " + textoDoErro(e));
            return false;
        }
        ExecutarAtualizarProdutos = false;
        bool aberto = TabelasOpen();
        FecharAguarde();
        return aberto;
    } catch (const std::exception& e) {
        finalizarComErro("Erro na inicialização do sistema (DataModuleCreate): " + textoDoErro(e));
        return false;
    }
}

QString TDataModuleZovBalanco::RetornaNomeComputador() {
    try {
        // Linux names may be longer than the 20 characters a Windows name buffer holds; only
        // the first 10 are used anyway.
        char nome[HOST_NAME_MAX + 1] = {};
        if (gethostname(nome, sizeof nome - 1) != 0) {
            int codigo = errno;
            mensagens().beep();
            mensagens().erro("Ocorreu o erro " + QString::number(codigo) + " ao procurar o nome do computador.");
            return {};
        }
        return QString::fromLocal8Bit(nome);
    } catch (const std::exception& e) {
        finalizarComErro("Erro ao buscar nome do computador (RetornaNomeComputador): " + textoDoErro(e));
        return {};
    }
}

void TDataModuleZovBalanco::TabelaConfigOpenEdicaoAtual() {
    xbase::Table tabela(caminho("C.ARQ").toStdString());
    auto decifrado = [&](const char* campo) { return Crypt("D", tabela.fieldText(campo)); };
    edicao_.NumeroEdicaoAtual = numeroEdicao(decifrado("EDN"));
    edicao_.MesEdicaoAtual = deWindows1252(decifrado("EDM"));
    edicao_.ListaDeIcms = listaDeIcms(deWindows1252(decifrado("LI")));
}

void TDataModuleZovBalanco::excluirInstantaneosAnteriores() {
    excluirInstantaneos(pastaDados_, prefixoMaquina_, [](const QString& caminhoArquivo) {
        mensagens().mensagem("Não foi possível excluir: " + caminhoArquivo);
    });
}

bool TDataModuleZovBalanco::edicaoInconsistente(int64_t maiorEdicao) {
    FecharAguarde();
    mensagens().mensagem("ATENÇÃO!!! Erro de inconsistência na configuração da Edição: " + QString::number(maiorEdicao) +
                         " <> " + QString::number(edicao_.NumeroEdicaoAtual) + "." + "\n\r" +
                         "Tenha certeza que o programa está fechado neste computador e faça a INSTALAÇÃO "
                         "novamente." +
                         "\n\r" +
                         "Qualquer dúvida, por favor entre em contato com a Revista Veltranos Corvan - "
                         "(55)5555-0100.");
    mensagens().mensagem("As informações de preços estão inválidas. O sistema será finalizado!");
    TabelasClose();
    mensagens().solicitarEncerramento();
    return false;
}

bool TDataModuleZovBalanco::TabelasOpen() {
    IniciandoSistema = true;
    MostrarAguarde("Abrindo tabelas de dados... Aguarde...");
    ZerarProgresso();
    try {
        ApolloTablePrincipioAtivo = std::make_unique<xbase::Table>(caminho("PRATV.DBF").toStdString());
        ClientDataSetPrincipioAtivo.carregar(*ApolloTablePrincipioAtivo);
        AvancarProgresso(11);
        ApolloTableLaboratorio = std::make_unique<xbase::Table>(caminho("Labor.DBF").toStdString());
        ClientDataSetLaboratorio.carregar(*ApolloTableLaboratorio);
        AvancarProgresso(11);
        ApolloTableCP = std::make_unique<xbase::Table>(caminho("CP.DBF").toStdString());
        AvancarProgresso(11);
        ApolloTableCPT = std::make_unique<xbase::Table>(caminho("CPT.DBF").toStdString());
        AvancarProgresso(11);

        ApolloTableZovBal = std::make_unique<xbase::Table>(caminho("ZOVPRECO.DBF").toStdString());
        AvancarProgresso(11);
        ConjuntoPreparado conjunto = prepararConjuntoIndices(*ApolloTableZovBal, pastaDados_.toStdString(),
                                                             prefixoIndice_.toStdString(), edicao_.NumeroEdicaoAtual);
        if (conjunto.edicaoInconsistente) return edicaoInconsistente(*conjunto.edicaoInconsistente);
        ordens_ = std::move(conjunto.ordens);

        ApolloTableZovBal->setAfterMove([this] { ApolloTableZovBalAfterScroll(); });
        ApolloTableZovBal->setOrder(ordem(ordem::Descricao));
        AvancarProgresso(22);
        ApolloTableZovBal->last();
        ApolloTableZovBal->first();
        // What a build freed served the first order's entries; the rest goes back now.
        if (conjunto.construido) xbase::returnFreeHeap();
        CompletarProgresso();
    } catch (const std::exception& e) {
        finalizarComErro("Erro ao abrir tabelas de dados (TabelasOpen): " + textoDoErro(e));
        return false;
    }
    FecharAguarde();
    return true;
}

void TDataModuleZovBalanco::TabelasClose() {
    ApolloTableZovBal.reset();
    ApolloTableZovBalRelatorio.reset();
    ApolloTablePrincipioAtivo.reset();
    ApolloTableLaboratorio.reset();
    ClientDataSetConfig.fechar();
    ClientDataSetPrincipioAtivo.fechar();
    ClientDataSetLaboratorio.fechar();
    ApolloTableCP.reset();
    ApolloTableCPT.reset();
    ordens_.clear();
}

void TDataModuleZovBalanco::AbrirConfiguracao() {
    if (ClientDataSetConfig.ativo()) return;
    xbase::Table config(caminho("CONFIG.DBF").toStdString());
    ClientDataSetConfig.carregar(config);
}

void TDataModuleZovBalanco::FecharConfiguracao() { ClientDataSetConfig.fechar(); }

bool TDataModuleZovBalanco::CatalogoAlterado() const {
    for (const auto* tabela : {&ApolloTableZovBal, &ApolloTablePrincipioAtivo, &ApolloTableLaboratorio, &ApolloTableCP,
                               &ApolloTableCPT, &ApolloTableZovBalRelatorio})
        if (*tabela && (*tabela)->changedOnDisk()) return true;
    return false;
}

bool TDataModuleZovBalanco::VerificarCatalogoIntacto() {
    if (catalogoAlteradoAvisado_) return false;
    if (!CatalogoAlterado()) return true;
    catalogoAlteradoAvisado_ = true;
    // The tables stay open until the end: the windows still point into them, and a read of a
    // vanished page only finds zeros.
    mensagens().mensagem(
        "Os arquivos do catálogo de preços foram substituídos enquanto o programa estava aberto.\n"
        "O sistema será finalizado. Abra o programa novamente para usar o catálogo novo.");
    mensagens().solicitarEncerramento();
    return false;
}

void TDataModuleZovBalanco::ApolloTableZovBalAfterScroll() {
    for (const auto& ouvinte : ouvintesMovimento) ouvinte();
    // Only an empty list has no product to show. At either end of the list the cursor still
    // stands on a record (First sets Bof, Last and a failed seek set Eof), and the grid
    // highlights it, so the detail must show that record too.
    if (!ApolloTableZovBal || !ApolloTableZovBal->currentRecord() || !ExecutarAtualizarProdutos) return;
    if (AtualizarDadosProduto) AtualizarDadosProduto();
}
