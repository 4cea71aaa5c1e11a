#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ConfiguracaoFarmacia.h"
#include "data/ConjuntoDadosMemoria.h"
#include "data/Instantaneos.h"
#include "xbase/table.h"

// What the edition record states, read once at start-up.
struct ValoresEdicao {
    int NumeroEdicaoAtual = 0;
    QString MesEdicaoAtual;
    QStringList ListaDeIcms;
};

// The data module: owns every table of the catalogue, the lookup lists and the per-machine
// index set, and runs the start-up that opens them. One instance per program.
class TDataModuleZovBalanco {
public:
    // `pastaDados` holds the catalogue (the folder the program chose at its start).
    explicit TDataModuleZovBalanco(const QString& pastaDados);
    ~TDataModuleZovBalanco();
    TDataModuleZovBalanco(const TDataModuleZovBalanco&) = delete;
    TDataModuleZovBalanco& operator=(const TDataModuleZovBalanco&) = delete;

    // The whole start-up: machine prefix, edition record, snapshot clean-up, tables and index set.
    // False when it failed: its messages were shown, the tables closed and the end requested.
    bool DataModuleCreate();

    // The computer's name, or empty text after an error box when it cannot be read.
    QString RetornaNomeComputador();
    // Reads the edition number, month and ICMS codes from C.ARQ; throws on a missing table or
    // field or a malformed enciphered text.
    void TabelaConfigOpenEdicaoAtual();
    // Opens the catalogue now in the folder (edition record, tables, index set, built when the
    // edition is new to this computer) in place of the open one, with the wait window: the
    // product table is then as after a start. On a failure the open tables stay as they were
    // and the reason is returned; nothing is shown and no end is requested.
    std::optional<QString> TrocarEdicao();
    // Opens the tables and attaches (or builds) the index set; false after a failure, reported.
    bool TabelasOpen();
    void TabelasClose();

    // The pharmacy's settings, read through ClientDataSetConfig, which is closed again after the
    // read, also when it fails. Throws xbase::Error (missing file or field).
    ConfiguracaoFarmacia LerConfiguracao();
    // Saves `alteracao` into the folder's configuration table (gravarConfiguracaoFarmacia).
    void GravarConfiguracao(const AlteracaoConfiguracao& alteracao);

    const QString& pastaDados() const { return pastaDados_; }
    const QString& prefixoMaquina() const { return prefixoMaquina_; }
    const QString& prefixoIndice() const { return prefixoIndice_; }
    const ValoresEdicao& edicao() const { return edicao_; }
    // The order number of an index of the set ("ed", "1" .. "22"); 0 before it is attached.
    int ordem(const QString& sufixo) const;
    // The path of a table of the data folder, its name matched without regard to case.
    QString caminho(const QString& nomeTabela) const;

    // True when a table of the catalogue or the edition record was replaced or rewritten on disk
    // since it was opened (an import finished, another computer copied a new catalogue into the
    // shared folder), or part of a table vanished under a read.
    bool CatalogoAlterado() const;
    // True when the edition record is no longer the one read: an import moves it in last, so
    // the new edition is then whole.
    bool EdicaoSubstituida() const;
    // The identities of the edition record and of the catalogue's tables in the folder, one line
    // each: two equal texts mean that nothing was replaced in between.
    std::string identidadeCatalogo() const;

    // Moves of the product table refresh the product detail while this is set.
    bool ExecutarAtualizarProdutos = false;
    // What a move of the product table refreshes (the product detail, once it exists).
    std::function<void()> AtualizarDadosProduto;
    // Called by the product table after every move.
    void ApolloTableZovBalAfterScroll();
    // Also told of every move of the product table, whatever the flags (the grid follows it).
    std::vector<std::function<void()>> ouvintesMovimento;
    // Run when an index set was just built, before the first order is read: what the build freed is
    // no longer needed, and the order's file, read through its mapping, would come on top of it.
    // The executable decides what to do with it; nothing when empty.
    std::function<void()> AposConstruirIndices;

    std::unique_ptr<xbase::Table> ApolloTableZovBal;
    std::unique_ptr<xbase::Table> ApolloTablePrincipioAtivo;
    std::unique_ptr<xbase::Table> ApolloTableLaboratorio;
    std::unique_ptr<xbase::Table> ApolloTableCP;
    std::unique_ptr<xbase::Table> ApolloTableCPT;
    std::unique_ptr<xbase::Table> ApolloTableZovBalRelatorio;
    // The snapshot the report table reads, held until the next print or the program's end.
    ReservaInstantaneo instantaneoRelatorio;
    ConjuntoDadosMemoria ClientDataSetPrincipioAtivo;
    ConjuntoDadosMemoria ClientDataSetLaboratorio;
    ConjuntoDadosMemoria ClientDataSetConfig;

private:
    struct Abertura;
    // Reads CONFIG.DBF into ClientDataSetConfig (when not already loaded); throws on failure.
    void AbrirConfiguracao();
    void FecharConfiguracao();
    // Opens the folder's tables and brings the index set of `edicao` (named by `prefixoIndice`)
    // up to date, the product table then in the default order on its first record; the open
    // tables are not touched. Throws on a failure; an edition that does not go with the table
    // comes back in the set's edicaoInconsistente.
    Abertura abrirTabelas(const ValoresEdicao& edicao, const QString& prefixoIndice) const;
    // The opened tables take the place of the open ones; the product table's listeners are told.
    void adotar(Abertura&& abertura);
    void excluirInstantaneosAnteriores();
    void finalizarComErro(const QString& texto);
    // Says that the product table's highest edition does not go with the edition record, closes
    // the tables and requests the end; false.
    bool edicaoInconsistente(int64_t maiorEdicao);

    QString pastaDados_;
    QString prefixoMaquina_;
    QString prefixoIndice_;
    ValoresEdicao edicao_;
    std::map<QString, int> ordens_;
    // The identity of the edition record read.
    std::string identidadeEdicao_;
};

// How windows and pages reach the data module: the main window's wiring hands them this, which
// gives the program's data module, or nullptr while there is none.
using AcessoDados = std::function<TDataModuleZovBalanco*()>;
// The access of a window that has no data module (a page shown alone).
inline TDataModuleZovBalanco* semModuloDados() { return nullptr; }
