/*
 * Tests the data module's start-up and catalogue switch against a generated catalogue. A fixture
 * generates one catalogue per suite (400 products, edition 338) and copies it into a fresh folder
 * for each test. iniciar then builds a new TDataModuleZovBalanco on that folder and runs
 * DataModuleCreate. MensagensCapturadas collects the messages the module shows and whether it
 * asked to shut down. A rebuilt index file is detected by its new inode. The tests cover the
 * edition check, the set of 23 index files, snapshot clean-up, starts from several processes at
 * once, stray temporaries, and a catalogue replaced while the module runs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>

#include "data/Aguarde.h"
#include "data/ConjuntoIndices.h"
#include "data/Crypt.h"
#include "data/EdicaoAtual.h"
#include "data/NomeComputador.h"
#include "data/OrigemIndices.h"
#include "data/UnitDMZovBalanco.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/TempDir.h"
#include "tools/GeradorCatalogo.h"
#include "xbase/file_path.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEdicao = 338;

// The inode of every index file of the folder, by name: a rebuilt file gets a new one.
std::map<std::string, ino_t> inodesDosIndices(const fs::path& pasta) {
    std::map<std::string, ino_t> r;
    for (const auto& e : fs::directory_iterator(pasta)) {
        std::string nome = e.path().filename().string();
        // Either case of the extension counts, since the index files' case is not fixed here.
        if (nome.size() > 4 && (nome.ends_with(".ntx") || nome.ends_with(".NTX"))) {
            struct stat st {};
            stat(e.path().c_str(), &st);
            r[nome] = st.st_ino;
        }
    }
    return r;
}

// The C.ARQ record's EDN field is overwritten with a chosen edition, enciphered at the fixed
// offset 77, to stand for another installed edition.
void gravarEdicao(const std::string& pasta, const std::string& edn) {
    xbase::Table carq(xbase::resolvePath(pasta, "C.ARQ"), xbase::DbfFile::Mode::ReadWrite);
    carq.first();
    carq.edit();
    carq.setFieldText("EDN", cifrarComDeslocamento(edn, 77));
    carq.post();
}

// A catalogue generated once for the whole suite and copied into each test's folder.
class ModuloDados : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        modelo = new TempDir;
        // The catalogue is generated once and kept behind a static pointer, so every test can copy
        // it instead of generating its own.
        gerarCatalogo(OpcoesGeracao{modelo->path().string(), 400, kEdicao, 7});
    }
    static void TearDownTestSuite() {
        delete modelo;
        modelo = nullptr;
    }

    void SetUp() override {
        // Each test gets its own copy of every file and may damage it without affecting the
        // others.
        for (const auto& e : fs::directory_iterator(modelo->path())) fs::copy(e.path(), dir.path() / e.path().filename());
    }

    bool iniciar() {
        dm = std::make_unique<TDataModuleZovBalanco>(QString::fromStdString(dir.path().string()));
        // make_unique builds the new module before the old one is released, so tests that need the
        // old one gone first call dm.reset() themselves.
        return dm->DataModuleCreate();
    }

    static TempDir* modelo;
    TempDir dir;
    MensagensCapturadas capturadas;
    std::unique_ptr<TDataModuleZovBalanco> dm;
};

TempDir* ModuloDados::modelo = nullptr;

}  // namespace

TEST(EdicaoAtual, NumeroEListaDeIcms) {
    EXPECT_EQ(numeroEdicao("338"), 338);
    // Any non-numeric text, including empty text, gives 0.
    EXPECT_EQ(numeroEdicao("338a"), 0);
    EXPECT_EQ(numeroEdicao(""), 0);
    EXPECT_EQ(listaDeIcms("12,17,,19"), (QStringList{"12", "17", "", "19"}));
    // Empty items in the middle and leading spaces are kept, a trailing empty item is dropped, and
    // the list stops at 100 items, so 120 give 100.
    EXPECT_EQ(listaDeIcms("12,17,"), (QStringList{"12", "17"}));
    EXPECT_EQ(listaDeIcms(" 12, 17"), (QStringList{" 12", " 17"}));
    QStringList muitas;
    for (int i = 0; i < 120; ++i) muitas << QString::number(i);
    EXPECT_EQ(listaDeIcms(muitas.join(',')).size(), 100);
}

TEST(NomeComputador, PrefixoDaMaquina) {
    // The accent is removed and the name is cut to 10 characters: "FARMÁCIA-CAIXA1" becomes
    // "FARMACIA-C". Surrounding spaces are trimmed.
    EXPECT_EQ(prefixoMaquina(QStringLiteral("FARMÁCIA-CAIXA1")), "FARMACIA-C");
    EXPECT_EQ(prefixoMaquina(QStringLiteral("  CAIXA01  ")), "CAIXA01");
    // Besides stripping accents, ~ ^ ` and " become '-', & becomes 'e', º becomes 'o', and ª and @
    // become 'a'.
    EXPECT_EQ(RemoveAcentoII(QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ~^`&\"ºª@x")),
              "aaeouaoaeioucuAAEOUAOAEIOUCU---e-oaax");
}

TEST_F(ModuloDados, FirstStartBuildsTheSetAndLeavesOrder22OnItsFirstRecord) {
    ASSERT_TRUE(iniciar()) << capturadas.registro.join("\n").toStdString();
    EXPECT_TRUE(capturadas.textos().isEmpty());
    EXPECT_FALSE(capturadas.encerramentoSolicitado());
    EXPECT_EQ(dm->edicao().NumeroEdicaoAtual, kEdicao);
    EXPECT_EQ(dm->edicao().ListaDeIcms.size(), 12);
    // The index file names start with the machine prefix followed by the edition number.
    EXPECT_EQ(dm->prefixoIndice(), dm->prefixoMaquina() + "338");
    EXPECT_EQ(inodesDosIndices(dir.path()).size(), 23u);
    EXPECT_GT(dm->ClientDataSetPrincipioAtivo.linhas(), 0);
    EXPECT_GT(dm->ClientDataSetLaboratorio.linhas(), 0);

    xbase::Table& produtos = *dm->ApolloTableZovBal;
    EXPECT_EQ(produtos.indexOrd(), dm->ordem("22"));
    EXPECT_EQ(produtos.viewPosition(), 0);
    EXPECT_FALSE(dm->ExecutarAtualizarProdutos);

    // Hidden records are in no index; an empty description only keeps a record out of 22.
    std::set<uint32_t> vazias;
    // Every index of the edition is walked. No record with STATUS 9 may appear in any of them, and
    // blank descriptions may appear in all but "22". Those met in "2" are collected to show the
    // case really occurs.
    for (const DefinicaoIndice& d : definicoesIndices(kEdicao)) {
        produtos.setOrder(dm->ordem(QString::fromStdString(d.sufixo)));
        for (uint32_t i = 0; i < produtos.viewSize(); ++i) {
            produtos.goToPosition(i);
            ASSERT_NE(produtos.fieldInt("STATUS"), 9) << "índice " << d.sufixo;
            if (produtos.fieldText("DESCRICAO").empty()) {
                EXPECT_NE(d.sufixo, "22");
                if (d.sufixo == "2") vazias.insert(produtos.recNo());
            }
        }
    }
    EXPECT_FALSE(vazias.empty());
}

TEST_F(ModuloDados, LaterStartsAttachAndRebuildOnlyWhatIsMissingOrUnsound) {
    ASSERT_TRUE(iniciar());
    dm.reset();
    auto antes = inodesDosIndices(dir.path());
    ASSERT_TRUE(iniciar());
    dm.reset();
    // A second clean start rebuilds nothing: every inode is the same.
    EXPECT_EQ(inodesDosIndices(dir.path()), antes);

    // One file deleted, one cut short under its final name, one made from another key, one
    // overwritten in place with its modification time put back.
    std::string prefixo = antes.begin()->first.substr(0, antes.begin()->first.find("338") + 3);
    std::string apagado = nomeArquivoIndice(prefixo, "5"), cortado = nomeArquivoIndice(prefixo, "22"),
                alheio = nomeArquivoIndice(prefixo, "10"), sobrescrito = nomeArquivoIndice(prefixo, "3");
    fs::remove(dir.path() / apagado);
    fs::resize_file(dir.path() / cortado, fs::file_size(dir.path() / cortado) / 2);
    {
        xbase::Table t(xbase::resolvePath(dir.path().string(), "ZOVPRECO.DBF"));
        // This index is built on CODBAR2 instead of the expected key, so it is sound as a file but
        // wrong for the set.
        t.index({dir.file(alheio), "CODBAR2", " (STATUS <> 9) "});
    }
    {
        const fs::path arquivo = dir.path() / sobrescrito;
        const auto hora = fs::last_write_time(arquivo);
        std::fstream f(arquivo, std::ios::in | std::ios::out | std::ios::binary);
        // Overwriting 1 KiB inside the file, then restoring its time, means a time check alone
        // cannot notice the damage.
        f.seekp(1024);
        const std::string lixo(1024, '\xFF');
        f.write(lixo.data(), lixo.size());
        f.close();
        fs::last_write_time(arquivo, hora);
    }
    auto mexidos = inodesDosIndices(dir.path());
    ASSERT_TRUE(iniciar()) << capturadas.registro.join("\n").toStdString();
    auto depois = inodesDosIndices(dir.path());
    EXPECT_EQ(depois.size(), 23u);
    for (const auto& [nome, inode] : depois) {
        bool refeito = nome == apagado || nome == cortado || nome == alheio || nome == sobrescrito;
        // The deleted file has no earlier inode to compare against. Every other file must change
        // inode exactly when it was damaged.
        if (nome != apagado) {
            EXPECT_EQ(inode != mexidos[nome], refeito) << nome;
        }
    }
    // The rebuilt index uses the proper key again, not CODBAR2.
    EXPECT_EQ(dm->ApolloTableZovBal->orderInfo(dm->ordem("10")).keyExpression, "CODBAR");
}

TEST_F(ModuloDados, EditionConsistency) {
    struct Caso {
        std::string edn;  // the catalogue's highest edition is 338
        bool aceita;
    } casos[] = {{"338", true}, {"337", true}, {"336", false}, {"339", false}, {"338a", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.edn);
        gravarEdicao(dir.path().string(), c.edn);
        capturadas.registro.clear();
        capturadas.limparEncerramento();
        EXPECT_EQ(iniciar(), c.aceita);
        EXPECT_EQ(capturadas.encerramentoSolicitado(), !c.aceita);
        if (!c.aceita) {
            int e = numeroEdicao(c.edn);
            ASSERT_EQ(capturadas.textos().size(), 2) << capturadas.registro.join("\n").toStdString();
            EXPECT_EQ(capturadas.textos()[0],
                      QString("ATENÇÃO!!! Erro de inconsistência na configuração da Edição: 338 <> %1.\n\r"
                              "Tenha certeza que o programa está fechado neste computador e faça a INSTALAÇÃO "
                              "novamente.\n\rQualquer dúvida, por favor entre em contato com a Revista Veltranos "
                              "Corvan - (55)5555-0100.")
                          .arg(e));
            EXPECT_EQ(capturadas.textos()[1], "As informações de preços estão inválidas. O sistema será finalizado!");
            EXPECT_EQ(dm->ApolloTableZovBal, nullptr);
            // Nothing is built from a refused table: the next start would take it as sound.
            const std::string prefixo = dm->prefixoIndice().toStdString();
            // rfind(prefixo, 0) == 0 means the name starts with the index prefix. No such file may
            // exist after a refused start.
            for (const auto& arquivo : fs::directory_iterator(dir.path()))
                EXPECT_NE(arquivo.path().filename().string().rfind(prefixo, 0), 0u) << arquivo.path();
        }
        dm.reset();
    }
}

TEST_F(ModuloDados, MissingTableOrBrokenEditionRecordEndsTheStartUp) {
    // Without CPT.DBF the start fails with one message naming the file, asks to shut down and
    // leaves that table unopened.
    fs::remove(dir.path() / "CPT.DBF");
    EXPECT_FALSE(iniciar());
    ASSERT_EQ(capturadas.textos().size(), 1);
    EXPECT_TRUE(capturadas.textos()[0].startsWith("Erro ao abrir tabelas de dados (TabelasOpen): "));
    EXPECT_TRUE(capturadas.textos()[0].contains("CPT.DBF"));
    EXPECT_TRUE(capturadas.encerramentoSolicitado());
    EXPECT_EQ(dm->ApolloTableCP, nullptr);

    capturadas.registro.clear();
    gravarEdicao(dir.path().string(), "");
    {
        xbase::Table carq(xbase::resolvePath(dir.path().string(), "C.ARQ"), xbase::DbfFile::Mode::ReadWrite);
        carq.edit();
        // "zz" is no pair of hex digits, and the start now fails with the initialization message
        // instead of the table-opening one.
        carq.setFieldText("LI", "zz");
        carq.post();
    }
    EXPECT_FALSE(iniciar());
    ASSERT_EQ(capturadas.textos().size(), 1);
    EXPECT_TRUE(capturadas.textos()[0].startsWith("Erro na inicialização do sistema (DataModuleCreate): "));
}

TEST_F(ModuloDados, OldSnapshotsAreDeletedAndALockedOneIsReported) {
    ASSERT_TRUE(iniciar());
    QString prefixo = dm->prefixoMaquina();
    dm.reset();
    auto criar = [&](const QString& nome) {
        std::ofstream(dir.file(nome.toStdString())) << "x";
        return dir.file(nome.toStdString());
    };
    std::string livre = criar(prefixo + "PRECOS101010.DBF");
    std::string minusculo = criar(prefixo + "precos111111.dbf");
    std::string preso = criar(prefixo + "PRECOS121212.DBF");
    std::string alheio = criar("OUTRAMAQPRECOS131313.DBF");
    int fd = open(preso.c_str(), O_RDWR);
    struct flock trava {};
    trava.l_type = F_RDLCK;
    // An open-file-description lock is used because ordinary POSIX record locks never conflict
    // within the process that holds them, and the module runs in this same process.
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &trava), 0);

    ASSERT_TRUE(iniciar());
    // The lock stays held for the whole start and is released only afterwards.
    close(fd);
    EXPECT_FALSE(fs::exists(livre));
    EXPECT_FALSE(fs::exists(minusculo));
    EXPECT_TRUE(fs::exists(preso));
    EXPECT_TRUE(fs::exists(alheio));
    // Old snapshots of this machine are deleted in either case. The locked one is kept and
    // reported, and another machine's is left alone.
    EXPECT_EQ(capturadas.textos(), QStringList{"Não foi possível excluir: " + dm->pastaDados() + prefixo + "PRECOS121212.DBF"});
}

TEST_F(ModuloDados, ProcessesStartingTogetherAllComeUpWithASoundSet) {
    std::vector<pid_t> filhos;
    for (int i = 0; i < 3; ++i) {
        // Three separate processes start on the same folder at once, so each may find the others'
        // files half built.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TDataModuleZovBalanco modulo(QString::fromStdString(dir.path().string()));
            bool ok = modulo.DataModuleCreate();
            int visiveis = ok ? static_cast<int>(modulo.ApolloTableZovBal->viewSize()) : -1;
            // The child leaves with _exit so that it skips the test framework's shutdown in the
            // copied process. It reports success only if it started and sees products.
            _exit(ok && visiveis > 0 ? 0 : 1);
        }
        filhos.push_back(pid);
    }
    for (pid_t pid : filhos) {
        int estado = 0;
        waitpid(pid, &estado, 0);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    }
    // No build temporary may remain once all three are done.
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos);
    auto antes = inodesDosIndices(dir.path());
    EXPECT_EQ(antes.size(), 23u);
    ASSERT_TRUE(iniciar());
    // What the three processes built is sound enough for a later start to reuse as it is.
    EXPECT_EQ(inodesDosIndices(dir.path()), antes);
}

// A catalogue copied over another of the same edition keeps this machine's index files, which
// are sound by themselves but were made from the other table.
TEST_F(ModuloDados, ACatalogueCopiedOverAnotherGetsItsSetBuiltAgain) {
    struct Caso {
        const char* oQue;
        int antes, depois;
        bool horaAntiga;  // the new table keeps its source's older time, as an unpacked copy does
    } casos[] = {
        {"longer over shorter", 400, 50, false},
        {"shorter over longer", 50, 400, false},
        {"same size, another catalogue, older time", 400, 400, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        TempDir pasta;
        // The first catalogue is started once so that its index set exists. Then another catalogue
        // of the same edition is generated over it.
        gerarCatalogo(OpcoesGeracao{pasta.path().string(), c.antes, kEdicao, 11});
        dm = std::make_unique<TDataModuleZovBalanco>(QString::fromStdString(pasta.path().string()));
        ASSERT_TRUE(dm->DataModuleCreate());
        dm.reset();

        gerarCatalogo(OpcoesGeracao{pasta.path().string(), c.depois, kEdicao, 12});
        const std::string tabela = xbase::resolvePath(pasta.path().string(), "ZOVPRECO.DBF");
        // Moving the table's time 48 hours back stands for an unpacked copy that keeps its
        // source's older time.
        if (c.horaAntiga) fs::last_write_time(tabela, fs::last_write_time(tabela) - std::chrono::hours(48));
        ASSERT_EQ(inodesDosIndices(pasta.path()).size(), 23u);

        dm = std::make_unique<TDataModuleZovBalanco>(QString::fromStdString(pasta.path().string()));
        ASSERT_TRUE(dm->DataModuleCreate()) << capturadas.registro.join("\n").toStdString();
        xbase::Table& produtos = *dm->ApolloTableZovBal;
        ASSERT_EQ(produtos.recCount(), uint32_t(c.depois));
        // Order 22 lists exactly the visible products with a description of the new table.
        xbase::Table conferencia(tabela);
        // The count of products with a description and a status other than 9 must equal order 22's
        // view of the new table.
        int esperados = conferencia.query("(!EMPTY(DESCRICAO)) .and. (STATUS <> 9)");
        EXPECT_EQ(produtos.viewSize(), uint32_t(esperados));
        for (uint32_t i = 0; i < produtos.viewSize(); ++i) {
            produtos.goToPosition(i);
            ASSERT_FALSE(produtos.fieldText("DESCRICAO").empty());
        }
        dm.reset();
    }
}

// A later start takes the edition's maximum from the set's record only while the table is the
// one the record names: a table rewritten in place under its old size and time is read again.
TEST_F(ModuloDados, ATableChangedInPlaceUnderItsOldTimeIsCheckedAgain) {
    ASSERT_TRUE(iniciar());
    dm.reset();
    const std::string tabela = xbase::resolvePath(dir.path().string(), "ZOVPRECO.DBF");
    const auto tamanho = fs::file_size(tabela);
    const auto hora = fs::last_write_time(tabela);
    {
        xbase::Table produtos(tabela, xbase::DbfFile::Mode::ReadWrite);
        produtos.first();
        produtos.edit();
        produtos.setFieldText("EDICAO", "340");
        produtos.post();
    }
    fs::last_write_time(tabela, hora);
    ASSERT_EQ(fs::file_size(tabela), tamanho);

    EXPECT_FALSE(iniciar());
    // The two messages are the refusal ones, now naming 340.
    ASSERT_EQ(capturadas.textos().size(), 2) << capturadas.registro.join("\n").toStdString();
    EXPECT_TRUE(capturadas.textos()[0].contains("340 <> 338")) << capturadas.textos()[0].toStdString();
}

// The edition check comes before any index is built: a failed start leaves nothing that the
// next start would reuse.
TEST_F(ModuloDados, AFailedEditionCheckBuildsNoIndex) {
    gravarEdicao(dir.path().string(), "336");
    EXPECT_FALSE(iniciar());
    // A refused edition leaves not even a single index file behind.
    EXPECT_TRUE(inodesDosIndices(dir.path()).empty());
}

// A build killed before its rename leaves "<index>.tmp<pid>.<tag>"; the next start removes those
// of this machine whose process is gone.
TEST_F(ModuloDados, TemporariesOfKilledBuildsAreRemovedAtTheNextStart) {
    ASSERT_TRUE(iniciar());
    const std::string prefixo = dm->prefixoIndice().toStdString();
    dm.reset();
    // The child exits at once, so its process ID names a process that is gone.
    pid_t morto = fork();
    if (morto == 0) _exit(0);
    waitpid(morto, nullptr, 0);
    const std::string vivo = std::to_string(getpid()), finado = std::to_string(morto);
    struct Caso {
        std::string nome;
        bool fica;
    } casos[] = {
        {nomeArquivoIndice(prefixo, "5") + ".tmp" + finado + ".123456", false},
        {nomeArquivoIndice("OUTRAMAQ338", "5") + ".tmp" + finado + ".1", true},  // another machine's
        {nomeArquivoIndice(prefixo, "22") + ".tmp" + vivo + ".99", true},        // a build running now
        {nomeArquivoIndice(prefixo, "7") + ".tmpx.1", true},                     // not ours
    };
    for (const Caso& c : casos) std::ofstream(dir.file(c.nome)) << "x";
    ASSERT_TRUE(iniciar());
    // Only the first temporary is removed: it belongs to this machine, has a finished process and
    // follows the ".tmp<pid>.<tag>" pattern.
    for (const Caso& c : casos) EXPECT_EQ(fs::exists(dir.file(c.nome)), c.fica) << c.nome;
}

// Another computer copies a new catalogue into the shared folder while this one runs, or the
// month's import moves its tables in: the change is seen, and the new catalogue is opened in place
// of the old one; one that cannot be opened leaves the open tables as they were.
TEST_F(ModuloDados, ACatalogueReplacedWhileRunningIsOpenedInPlaceOfTheOld) {
    TempDir outro, seguinte;
    // outro has the same edition and 60 products. seguinte is two editions ahead and is used only
    // for its C.ARQ.
    gerarCatalogo(OpcoesGeracao{outro.path().string(), 60, kEdicao, 5});
    gerarCatalogo(OpcoesGeracao{seguinte.path().string(), 50, kEdicao + 2, 5});
    const std::string novo = xbase::resolvePath(outro.path().string(), "ZOVPRECO.DBF");
    auto deOutro = [&](const char* tabela) {
        fs::copy_file(xbase::resolvePath(outro.path().string(), tabela), xbase::resolvePath(dir.path().string(), tabela),
                      fs::copy_options::overwrite_existing);
    };
    struct Caso {
        const char* oQue;
        std::function<void(const std::string& tabela)> substituir;
        uint32_t produtosDepois;  // 0: the new catalogue is refused
    } casos[] = {
        {"copied over the open file", [&](const std::string& t) { fs::copy_file(novo, t, fs::copy_options::overwrite_existing); }, 60},
        {"renamed over it", [&](const std::string& t) {
             fs::copy_file(novo, t + ".novo");
             fs::rename(t + ".novo", t);
         }, 60},
        {"the ingredient list rewritten", [&](const std::string&) { deOutro("PRATV.DBF"); }, 400},
        {"only the edition record, of an edition two ahead of the table", [&](const std::string&) {
             fs::copy_file(xbase::resolvePath(seguinte.path().string(), "C.ARQ"),
                           xbase::resolvePath(dir.path().string(), "C.ARQ"), fs::copy_options::overwrite_existing);
         }, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        capturadas.registro.clear();
        capturadas.limparEncerramento();
        ASSERT_TRUE(iniciar());
        // A module that has just started must not report its catalogue as changed.
        EXPECT_FALSE(dm->CatalogoAlterado());
        const std::string tabela = xbase::resolvePath(dir.path().string(), "ZOVPRECO.DBF");
        const std::string identidade = dm->identidadeCatalogo();

        c.substituir(tabela);
        // The window repaints before the next action: reading the last products must not crash.
        xbase::Table& produtos = *dm->ApolloTableZovBal;
        produtos.last();
        // The table is read after its file was replaced underneath it, as a repaint would do.
        for (int i = 0; i < 20; ++i, produtos.prior()) (void)produtos.fieldText("DESCRICAO");
        EXPECT_TRUE(dm->CatalogoAlterado());
        EXPECT_NE(dm->identidadeCatalogo(), identidade);

        // TrocarEdicao returns a message only when the new catalogue is refused.
        const std::optional<QString> falha = dm->TrocarEdicao();
        if (c.produtosDepois == 0) {
            ASSERT_TRUE(falha);
            EXPECT_EQ(falha->toStdString(), "ATENÇÃO!!! Erro de inconsistência na configuração da Edição: 338 <> 340.");
            // A refusal keeps the same table object and edition 338, and the change is still
            // reported.
            EXPECT_EQ(dm->ApolloTableZovBal.get(), &produtos);
            EXPECT_EQ(dm->edicao().NumeroEdicaoAtual, kEdicao);
            EXPECT_TRUE(dm->CatalogoAlterado());
        } else {
            EXPECT_FALSE(falha) << falha->toStdString();
            EXPECT_FALSE(dm->CatalogoAlterado());
            EXPECT_EQ(dm->ApolloTableZovBal->recCount(), c.produtosDepois);
            // As after a start: the default order, on its first product.
            EXPECT_EQ(dm->ApolloTableZovBal->indexOrd(), dm->ordem("22"));
            EXPECT_EQ(dm->ApolloTableZovBal->viewPosition(), 0);
            // The ingredient list is loaded again from the PRATV.DBF now on disk.
            EXPECT_EQ(dm->ClientDataSetPrincipioAtivo.linhas(),
                      static_cast<int>(xbase::Table(xbase::resolvePath(dir.path().string(), "PRATV.DBF")).recCount()));
        }
        EXPECT_TRUE(capturadas.registro.isEmpty()) << capturadas.registro.join("\n").toStdString();
        EXPECT_FALSE(capturadas.encerramentoSolicitado());
        dm.reset();
        // The model files are restored so that the next case starts from the original catalogue.
        for (const auto& e : fs::directory_iterator(modelo->path()))
            fs::copy(e.path(), dir.path() / e.path().filename(), fs::copy_options::overwrite_existing);
    }
}

// Another start on this computer deletes the snapshot a print left: the switch it causes lets the
// snapshot go, so the catalogue reads as unchanged again instead of switching at every key.
TEST_F(ModuloDados, ASnapshotDeletedUnderTheProgramIsLetGoByTheSwitch) {
    ASSERT_TRUE(iniciar());
    const std::string instantaneo = dir.file("MAQPRECOS120000.DBF");
    dm->ApolloTableZovBal->copyFile(instantaneo);
    // The snapshot is opened as the report table and then deleted under it.
    dm->ApolloTableZovBalRelatorio = std::make_unique<xbase::Table>(instantaneo);
    fs::remove(instantaneo);
    EXPECT_TRUE(dm->CatalogoAlterado());
    // The switch succeeds and drops the report table, which clears the change it caused.
    EXPECT_FALSE(dm->TrocarEdicao());
    EXPECT_FALSE(dm->ApolloTableZovBalRelatorio);
    EXPECT_FALSE(dm->CatalogoAlterado());
}

// The set's record is checked whole: a damaged line, even one that still reads as a number,
// makes it no record, and the start goes on by reading the table as on a first start.
TEST_F(ModuloDados, ADamagedIndexSetRecordCountsAsNone) {
    ASSERT_TRUE(iniciar());
    const std::string origem = caminhoOrigemIndices(dm->pastaDados().toStdString(), dm->prefixoIndice().toStdString());
    dm.reset();
    auto ler = [&] {
        std::ifstream f(origem, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(f), {}};
    };
    const std::string sao = ler();
    const size_t maior = sao.find("\nmaior ");
    ASSERT_NE(maior, std::string::npos) << sao;
    const size_t fimMaior = sao.find('\n', maior + 1);
    // The 7 is the length of "\nmaior ". The number up to the next newline is the maximum edition
    // the record holds.
    const int edicaoMaior = std::stoi(sao.substr(maior + 7, fimMaior - maior - 7));
    const struct {
        const char* oQue;
        std::function<std::string(std::string)> danificar;
    } casos[] = {
        {"another edition that still reads",
         [&](std::string t) { return t.replace(maior + 7, fimMaior - maior - 7, std::to_string(edicaoMaior + 7)); }},
        {"the checksum line lost", [](std::string t) { return t.substr(0, t.rfind('\n', t.size() - 2) + 1); }},
        {"a byte of an index line",
         [](std::string t) {
             char& digito = t[t.find("ntx ") + 4];
             // The first digit after "ntx " is flipped between 9 and 8.
             digito = digito == '9' ? '8' : '9';
             return t;
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oQue);
        std::ofstream(origem, std::ios::binary | std::ios::trunc) << c.danificar(sao);
        capturadas.registro.clear();
        ASSERT_TRUE(iniciar()) << capturadas.registro.join("\n").toStdString();
        EXPECT_TRUE(capturadas.textos().isEmpty()) << capturadas.registro.join("\n").toStdString();
        // The start succeeds quietly with all 23 orders, as on a first start.
        EXPECT_EQ(dm->ApolloTableZovBal->orderCount(), 23);
        dm.reset();
        // Written again whole.
        EXPECT_NE(ler().find("\nmaior " + std::to_string(edicaoMaior) + "\n"), std::string::npos) << ler();
    }
}
