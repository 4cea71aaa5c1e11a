/*
 * Runs the data module's start-up and its edition changes. The machine prefix and the edition
 * record give the index prefix. abrirTabelas then opens every table and the index set into a
 * separate Abertura, and adotar moves that into the module's members only once all of it
 * succeeded. A start-up failure shows a message, closes the tables and requests the program's end,
 * while TrocarEdicao returns the reason and leaves the open tables untouched. File identities
 * taken when the edition record is read let CatalogoAlterado and EdicaoSubstituida later tell
 * whether the catalogue was replaced on disk.
 */
#include "data/UnitDMZovBalanco.h"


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
#include "data/OrigemIndices.h"
#include "data/PreparoIndices.h"
#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "xbase/file_path.h"
#include "xbase/platform/processes.h"


namespace {

using Coluna = ConjuntoDadosMemoria::Coluna;
using Tipo = ConjuntoDadosMemoria::Tipo;

QString textoDoErro(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The tables an edition is opened from, the edition record first.
const char* const kArquivosCatalogo[] = {"C.ARQ", "PRATV.DBF", "Labor.DBF", "CP.DBF", "CPT.DBF", "ZOVPRECO.DBF"};

// A file's identity; "-" while it is missing (a copy under way).
std::string identidadeOuAusente(const QString& caminho) {
    // Any std::runtime_error from the identity read gives "-", so two reads made while the file is
    // absent compare equal; other exceptions still propagate.
    try {
        return identidadeArquivo(caminho.toStdString());
    } catch (const std::runtime_error&) {
        return "-";
    }
}

ValoresEdicao lerValoresEdicao(const QString& caminho) {
    xbase::Table tabela(caminho.toStdString());
    // Each field is deciphered with Crypt in mode "D" before conversion: EDN becomes the number,
    // while EDM and LI are decoded from Windows-1252 text.
    auto decifrado = [&](const char* campo) { return Crypt("D", tabela.fieldText(campo)); };
    ValoresEdicao edicao;
    edicao.NumeroEdicaoAtual = numeroEdicao(decifrado("EDN"));
    edicao.MesEdicaoAtual = deWindows1252(decifrado("EDM"));
    edicao.ListaDeIcms = listaDeIcms(deWindows1252(decifrado("LI")));
    return edicao;
}

// A table whose highest edition is 412, opened against a record edition of 411, gives "… 412 <>
// 411.".
QString textoEdicaoInconsistente(int64_t maiorEdicao, int edicao) {
    return "ATENÇÃO!!! Erro de inconsistência na configuração da Edição: " + QString::number(maiorEdicao) + " <> " +
           QString::number(edicao) + ".";
}

}  // namespace

// Everything abrirTabelas opens is held here, so a throw midway destroys it with the Abertura and
// the module's own tables stay in place until adotar moves it in.
struct TDataModuleZovBalanco::Abertura {
    std::unique_ptr<xbase::Table> principioAtivo, laboratorio, cp, cpt, produtos;
    ConjuntoDadosMemoria listaPrincipioAtivo, listaLaboratorio;
    ConjuntoPreparado conjunto;
};

TDataModuleZovBalanco::TDataModuleZovBalanco(const QString& pastaDados)
    : ClientDataSetPrincipioAtivo({{"LINHA", Tipo::Inteiro},
                                   {"CODPRINATV", Tipo::Real},
                                   {"NOMPRINATV", Tipo::Texto, 100},
                                   {"NOMEIMPRES", Tipo::Texto, 40}},
                                  {{"NOMPRINATV", "NOMPRINATV"}, {"NOMEIMPRES", "NOMEIMPRES"}}, "NOMPRINATV"),
      ClientDataSetLaboratorio({{"NR_LABOR", Tipo::Real}, {"NOME", Tipo::Texto, 10}, {"EDICAO", Tipo::Texto, 1}},
                               {{"NOME", "NOME"}}, "NOME"),
      ClientDataSetConfig(colunasConfiguracao()) {
    // cleanPath drops a trailing separator, so one is added back for caminho to join names onto;
    // the check keeps a root "/" from becoming "//".
    pastaDados_ = QDir::cleanPath(pastaDados);
    if (!pastaDados_.endsWith('/')) pastaDados_ += '/';
}

TDataModuleZovBalanco::~TDataModuleZovBalanco() = default;

QString TDataModuleZovBalanco::caminho(const QString& nomeTabela) const {
    return QString::fromStdString(xbase::resolvePath(pastaDados_.toStdString(), nomeTabela.toStdString()));
}

// 0 for an unknown suffix, and for every suffix before a set is adopted or after TabelasClose,
// since ordens_ is empty then.
int TDataModuleZovBalanco::ordem(const QString& sufixo) const {
    auto it = ordens_.find(sufixo);
    return it == ordens_.end() ? 0 : it->second;
}

void TDataModuleZovBalanco::finalizarComErro(const QString& texto) {
    // The wait window closes before the message so it does not cover it; the end is only
    // requested, taking effect when the event loop next runs.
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
        // The machine prefix followed by the edition number's digits: prefix P and edition 57 give
        // P57, so each edition gets its own index set on each machine.
        prefixoIndice_ = prefixoMaquina_ + QString::number(edicao_.NumeroEdicaoAtual);
        // A separate try gives the clean-up failure its own message and returns before any table
        // is opened.
        try {
            excluirInstantaneosAnteriores();
        } catch (const std::exception& e) {
            finalizarComErro("Erro ao apagar arquivos temporários anteriores: " + textoDoErro(e));
            return false;
        }
        // Keeps the moves made while the tables open from calling AtualizarDadosProduto.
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
        const std::string nome = xbase::platform::machineName();
        if (nome.empty()) {
            // errno is read first, so that the beep and the error box cannot overwrite it before
            // it is shown.
            int codigo = errno;
            mensagens().beep();
            mensagens().erro("Ocorreu o erro " + QString::number(codigo) + " ao procurar o nome do computador.");
            return {};
        }
        return QString::fromStdString(nome);
    } catch (const std::exception& e) {
        finalizarComErro("Erro ao buscar nome do computador (RetornaNomeComputador): " + textoDoErro(e));
        return {};
    }
}

void TDataModuleZovBalanco::TabelaConfigOpenEdicaoAtual() {
    // Taken before the read: a record replaced meanwhile is then seen as replaced.
    identidadeEdicao_ = identidadeOuAusente(caminho("C.ARQ"));
    edicao_ = lerValoresEdicao(caminho("C.ARQ"));
}

// Everything is read into locals and assigned only after abrirTabelas succeeded and the edition
// matched; an exception or a mismatch returns with edicao_, prefixoIndice_, identidadeEdicao_ and
// the open tables unchanged.
std::optional<QString> TDataModuleZovBalanco::TrocarEdicao() {
    IniciandoSistema = true;
    MostrarAguarde("Abrindo a nova edição do catálogo de preços... Aguarde...");
    FechamentoAguarde fechamento;
    try {
        // Taken before the read, as in TabelaConfigOpenEdicaoAtual, so a record replaced during
        // the read is later seen as replaced.
        const std::string identidade = identidadeOuAusente(caminho("C.ARQ"));
        ValoresEdicao edicao = lerValoresEdicao(caminho("C.ARQ"));
        const QString prefixo = prefixoMaquina_ + QString::number(edicao.NumeroEdicaoAtual);
        Abertura abertura = abrirTabelas(edicao, prefixo);
        if (abertura.conjunto.edicaoInconsistente)
            return textoEdicaoInconsistente(*abertura.conjunto.edicaoInconsistente, edicao.NumeroEdicaoAtual);
        edicao_ = std::move(edicao);
        prefixoIndice_ = prefixo;
        identidadeEdicao_ = identidade;
        adotar(std::move(abertura));
        return std::nullopt;
    } catch (const std::exception& e) {
        return textoDoErro(e);
    }
}

void TDataModuleZovBalanco::excluirInstantaneosAnteriores() {
    // Each file that cannot be deleted gets its own message through the callback; a failure that
    // throws instead reaches DataModuleCreate's inner catch.
    excluirInstantaneos(pastaDados_, prefixoMaquina_, [](const QString& caminhoArquivo) {
        mensagens().mensagem("Não foi possível excluir: " + caminhoArquivo);
    });
}

bool TDataModuleZovBalanco::edicaoInconsistente(int64_t maiorEdicao) {
    FecharAguarde();
    // Two messages are shown in turn, the second announcing the end; then the tables close and the
    // end is requested, and false is returned for TabelasOpen to pass on.
    mensagens().mensagem(textoEdicaoInconsistente(maiorEdicao, edicao_.NumeroEdicaoAtual) + "\n\r" +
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
    try {
        Abertura abertura = abrirTabelas(edicao_, prefixoIndice_);
        // On a mismatch the Abertura is destroyed unadopted; after either failure path the module
        // ends with no tables open.
        if (abertura.conjunto.edicaoInconsistente) return edicaoInconsistente(*abertura.conjunto.edicaoInconsistente);
        adotar(std::move(abertura));
    } catch (const std::exception& e) {
        finalizarComErro("Erro ao abrir tabelas de dados (TabelasOpen): " + textoDoErro(e));
        return false;
    }
    FecharAguarde();
    return true;
}

TDataModuleZovBalanco::Abertura TDataModuleZovBalanco::abrirTabelas(const ValoresEdicao& edicao,
                                                                    const QString& prefixoIndice) const {
    ZerarProgresso();
    // The lookup lists start as copies of the module's lists, which carry the column layout given
    // in the constructor; carregar then fills them from the tables.
    Abertura a{{}, {}, {}, {}, {}, ClientDataSetPrincipioAtivo, ClientDataSetLaboratorio, {}};
    a.principioAtivo = std::make_unique<xbase::Table>(caminho("PRATV.DBF").toStdString());
    a.listaPrincipioAtivo.carregar(*a.principioAtivo);
    // The steps add up to 5 × 11 + 22 = 77 before CompletarProgresso.
    AvancarProgresso(11);
    a.laboratorio = std::make_unique<xbase::Table>(caminho("Labor.DBF").toStdString());
    a.listaLaboratorio.carregar(*a.laboratorio);
    AvancarProgresso(11);
    a.cp = std::make_unique<xbase::Table>(caminho("CP.DBF").toStdString());
    AvancarProgresso(11);
    a.cpt = std::make_unique<xbase::Table>(caminho("CPT.DBF").toStdString());
    AvancarProgresso(11);

    a.produtos = std::make_unique<xbase::Table>(caminho("ZOVPRECO.DBF").toStdString());
    AvancarProgresso(11);
    a.conjunto = prepararConjuntoIndices(*a.produtos, pastaDados_.toStdString(), prefixoIndice.toStdString(),
                                         edicao.NumeroEdicaoAtual);
    // On a mismatch it returns before any order is set; both callers check edicaoInconsistente
    // first and discard this Abertura.
    if (a.conjunto.edicaoInconsistente) return a;
    if (a.conjunto.construido && AposConstruirIndices) AposConstruirIndices();
    // at() throws std::out_of_range when the set lacks the Descricao suffix, which both callers'
    // catch blocks report like any other failure.
    a.produtos->setOrder(a.conjunto.ordens.at(QString::fromLatin1(ordem::Descricao)));
    AvancarProgresso(22);
    a.produtos->last();
    a.produtos->first();
    CompletarProgresso();
    return a;
}

void TDataModuleZovBalanco::adotar(Abertura&& a) {
    // Reassigning each unique_ptr destroys the table it held, so the previous catalogue closes
    // only here, after the new one opened whole.
    ApolloTablePrincipioAtivo = std::move(a.principioAtivo);
    ClientDataSetPrincipioAtivo = std::move(a.listaPrincipioAtivo);
    ApolloTableLaboratorio = std::move(a.laboratorio);
    ClientDataSetLaboratorio = std::move(a.listaLaboratorio);
    ApolloTableCP = std::move(a.cp);
    ApolloTableCPT = std::move(a.cpt);
    ApolloTableZovBal = std::move(a.produtos);
    ordens_ = std::move(a.conjunto.ordens);
    // A snapshot of another table's list; the next print takes its own.
    ApolloTableZovBalRelatorio.reset();
    // The callback captures this, and the table is a member of this module, so the module outlives
    // it.
    ApolloTableZovBal->setAfterMove([this] { ApolloTableZovBalAfterScroll(); });
    // Whatever showed the table it replaced follows the new one before anything is drawn.
    ApolloTableZovBalAfterScroll();
}

void TDataModuleZovBalanco::TabelasClose() {
    // Leaves no table open and ordens_ empty, so ordem() gives 0 and CatalogoAlterado then only
    // checks the edition record.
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
    // An already loaded list is kept; otherwise config is opened only for the load and lives to
    // the end of this method.
    if (ClientDataSetConfig.ativo()) return;
    xbase::Table config(caminho("CONFIG.DBF").toStdString());
    ClientDataSetConfig.carregar(config);
}

void TDataModuleZovBalanco::FecharConfiguracao() { ClientDataSetConfig.fechar(); }

ConfiguracaoFarmacia TDataModuleZovBalanco::LerConfiguracao() {
    // The destructor runs FecharConfiguracao on the normal return and also when AbrirConfiguracao
    // or daCopia throws.
    struct Fechar {
        TDataModuleZovBalanco& dm;
        ~Fechar() { dm.FecharConfiguracao(); }
    } fechar{*this};
    AbrirConfiguracao();
    return ConfiguracaoFarmacia::daCopia(ClientDataSetConfig);
}

void TDataModuleZovBalanco::GravarConfiguracao(const AlteracaoConfiguracao& alteracao) {
    gravarConfiguracaoFarmacia(caminho(QStringLiteral("CONFIG.DBF")).toStdString(), alteracao);
}

bool TDataModuleZovBalanco::CatalogoAlterado() const {
    // Null pointers are skipped, so only the tables open now are asked; the report table is among
    // them only while a print's copy is held.
    for (const auto* tabela : {&ApolloTableZovBal, &ApolloTablePrincipioAtivo, &ApolloTableLaboratorio, &ApolloTableCP,
                               &ApolloTableCPT, &ApolloTableZovBalRelatorio})
        if (*tabela && (*tabela)->changedOnDisk()) return true;
    return EdicaoSubstituida();
}

bool TDataModuleZovBalanco::EdicaoSubstituida() const {
    // A record now missing gives "-", which differs from the identity read unless the record was
    // missing at that read as well.
    return identidadeOuAusente(caminho("C.ARQ")) != identidadeEdicao_;
}

std::string TDataModuleZovBalanco::identidadeCatalogo() const {
    std::string identidades;
    // Six lines in kArquivosCatalogo order, each an identity or "-", so comparing two results also
    // catches a table that appeared or vanished.
    for (const char* nome : kArquivosCatalogo) identidades += identidadeOuAusente(caminho(QLatin1String(nome))) + '\n';
    return identidades;
}

void TDataModuleZovBalanco::ApolloTableZovBalAfterScroll() {
    // The listeners run on every move, before the flags and the record are checked.
    for (const auto& ouvinte : ouvintesMovimento) ouvinte();
    // Only an empty list has no product to show. At either end of the list the cursor still
    // stands on a record (First sets Bof, Last and a failed seek set Eof), and the grid
    // highlights it, so the detail must show that record too.
    if (!ApolloTableZovBal || !ApolloTableZovBal->currentRecord() || !ExecutarAtualizarProdutos) return;
    // Empty until the product detail exists, so it is called only when set.
    if (AtualizarDadosProduto) AtualizarDadosProduto();
}
