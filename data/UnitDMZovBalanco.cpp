#include "data/UnitDMZovBalanco.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <future>

#include "data/Aguarde.h"
#include "data/ConjuntoIndices.h"
#include "data/Crypt.h"
#include "data/EdicaoAtual.h"
#include "data/Instantaneos.h"
#include "data/NomeComputador.h"
#include "data/OrdensIndice.h"
#include "data/OrigemIndices.h"
#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "xbase/atomic_file.h"
#include "xbase/file_path.h"
#include "xbase/huge_pages.h"
#include "xbase/ntx_reader.h"


namespace {

using Coluna = ConjuntoDadosMemoria::Coluna;
using Tipo = ConjuntoDadosMemoria::Tipo;

QString textoDoErro(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The highest edition of the product table, refused by the check inside the index build.
struct EdicaoRecusada {
    int64_t maior;
};

// An index file is attached only when its header is sound and it was made from the set's own key
// and condition; a file changed since it was last found sound must also have a sound tree whose
// every record lies in the table. Anything else is built again.
bool indiceUtilizavel(const std::string& caminho, const DefinicaoIndice& definicao, uint32_t registrosTabela,
                      bool conferirArvore) {
    try {
        xbase::NtxReader leitor(caminho);
        if (leitor.header().keyExpression != definicao.chave || leitor.header().forExpression != definicao.condicao)
            return false;
        if (!conferirArvore) return true;
        std::vector<uint32_t> registros;
        std::vector<const char*> chaves;
        leitor.readAll(registros, chaves, registrosTabela);
        return true;
    } catch (const xbase::Error&) {
        return false;
    }
}

// The file's identity, empty when it is missing.
std::string identidadeSeExistir(const std::string& caminho) {
    try {
        return identidadeArquivo(caminho);
    } catch (const std::runtime_error&) {
        return {};
    }
}

std::string nomeDoArquivo(const std::string& caminho) { return caminho.substr(caminho.find_last_of('/') + 1); }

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

        const std::string tabelaProdutos = caminho("ZOVPRECO.DBF").toStdString();
        ApolloTableZovBal = std::make_unique<xbase::Table>(tabelaProdutos);
        AvancarProgresso(11);
        const int edicao = edicao_.NumeroEdicaoAtual;
        const std::vector<DefinicaoIndice> conjunto = definicoesIndices(edicao);
        std::vector<std::string> arquivos;
        for (const DefinicaoIndice& d : conjunto)
            arquivos.push_back(caminho(QString::fromStdString(nomeArquivoIndice(prefixoIndice_.toStdString(), d.sufixo)))
                                   .toStdString());

        // A set made from another table (a catalogue copied over this one) is neither checked nor
        // kept: it is built again as a whole, and the edition's maximum is taken in that build's
        // one pass over the table, before any file is written. Otherwise the maximum comes from
        // the set's record when the table is the one it names, or is read on a second thread
        // while this one checks the index files, which are other files.
        const std::string caminhoOrigem =
            caminhoOrigemIndices(pastaDados_.toStdString(), prefixoIndice_.toStdString());
        const OrigemIndices anterior = lerOrigemIndices(caminhoOrigem);
        OrigemIndices origem{identidadeArquivo(tabelaProdutos), {}, {}};
        const bool mesmaOrigem = anterior.tabela == origem.tabela;
        std::future<int64_t> maiorEdicaoLida;
        if (mesmaOrigem && !anterior.maiorEdicao)
            maiorEdicaoLida = std::async(std::launch::async, [&] { return ApolloTableZovBal->maxOf("EDICAO"); });
        std::vector<bool> utilizaveis(conjunto.size(), false);
        for (size_t i = 0; mesmaOrigem && i < conjunto.size(); ++i) {
            const std::string nome = nomeDoArquivo(arquivos[i]);
            const std::string identidade = identidadeSeExistir(arquivos[i]);
            if (identidade.empty()) continue;
            auto conhecido = anterior.indices.find(nome);
            const bool alterado = conhecido == anterior.indices.end() || conhecido->second != identidade;
            utilizaveis[i] = indiceUtilizavel(arquivos[i], conjunto[i], ApolloTableZovBal->recCount(), alterado);
            if (utilizaveis[i]) origem.indices[nome] = identidade;
        }

        // The set is built only from a table that passed its checks: an index made from a
        // misread table would be reused by the next start.
        auto edicaoConfere = [edicao](int64_t maior) { return maior == edicao || maior == edicao + 1LL; };
        AvancarProgresso(11);
        if (mesmaOrigem) {
            origem.maiorEdicao = anterior.maiorEdicao ? *anterior.maiorEdicao : maiorEdicaoLida.get();
            if (!edicaoConfere(*origem.maiorEdicao)) return edicaoInconsistente(*origem.maiorEdicao);
        }
        CompletarProgresso();
        ZerarProgresso();

        // Builds that were killed leave their temporary files: those of this machine's set are
        // removed (by the index prefix, which a machine without a name still makes its own).
        // Every index missing or unusable is then built in one scan, and the set attached.
        xbase::removeStaleTemporaries(pastaDados_.toStdString(), prefixoIndice_.toStdString());
        std::vector<xbase::IndexRequest> pedidos;
        for (size_t i = 0; i < conjunto.size(); ++i)
            if (!utilizaveis[i]) pedidos.push_back({arquivos[i], conjunto[i].chave, conjunto[i].condicao});
        try {
            if (mesmaOrigem && !pedidos.empty()) ApolloTableZovBal->writeIndexes(pedidos);
            if (!mesmaOrigem)
                ApolloTableZovBal->writeIndexes(pedidos, "EDICAO", [&](int64_t maior) {
                    if (!edicaoConfere(maior)) throw EdicaoRecusada{maior};
                    origem.maiorEdicao = maior;
                });
        } catch (const EdicaoRecusada& recusa) {
            return edicaoInconsistente(recusa.maior);
        }
        for (const xbase::IndexRequest& construido : pedidos)
            origem.indices[nomeDoArquivo(construido.path)] = identidadeArquivo(construido.path);
        for (size_t i = 0; i < conjunto.size(); ++i) {
            if (i > 0) AvancarProgresso(22);
            ordens_[QString::fromStdString(conjunto[i].sufixo)] = ApolloTableZovBal->indexOpen(arquivos[i]);
        }

        if (origem != anterior) gravarOrigemIndices(caminhoOrigem, origem);

        ApolloTableZovBal->setAfterMove([this] { ApolloTableZovBalAfterScroll(); });
        ApolloTableZovBal->setOrder(ordem(ordem::Descricao));
        AvancarProgresso(22);
        ApolloTableZovBal->last();
        ApolloTableZovBal->first();
        // What a build freed served the first order's entries; the rest goes back now.
        if (!pedidos.empty()) xbase::returnFreeHeap();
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
