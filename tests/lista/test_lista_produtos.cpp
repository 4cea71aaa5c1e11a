// The product list's operations on a generated catalogue, with no window: where each leaves the
// order, the query and the search state, and what it says.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "data/OrdensIndice.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "lista/ListaProdutos.h"
#include "tests/support/AguardeNoRegistro.h"
#include "tests/support/CatalogoDeTeste.h"
#include "tests/support/MensagensCapturadas.h"
#include "tests/support/TempDir.h"
#include "xbase/table.h"

namespace {

// Creates one QCoreApplication on the first call and returns the same object on every later call.
// argc and argv are static because Qt keeps referring to them while the application lives, and the
// object is never deleted.
QCoreApplication& aplicacao() {
    static int argc = 1;
    static char nome[] = "teste";
    static char* argv[] = {nome, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

class ListaProdutosTeste : public ::testing::Test {
protected:
    // The generated catalogue is built once for the whole suite. Each test copies it afresh in
    // SetUp, so whatever one test changes in the tables is gone for the next.
    static void SetUpTestSuite() {
        aplicacao();
        modelo = new CatalogoModelo(300, 41);
    }
    static void TearDownTestSuite() {
        delete modelo;
        modelo = nullptr;
    }
    void SetUp() override {
        modelo->copiarPara(dir.path());
        dados = std::make_unique<TDataModuleZovBalanco>(QString::fromStdString(dir.path().string()));
        // On failure, the messages captured while the data module opened are printed with the
        // assertion.
        ASSERT_TRUE(dados->DataModuleCreate()) << capturadas.registro.join("\n").toStdString();
        // The wait indicator writes its openings and closings into the same log as the messages
        // and the two signals below. That is what lets each case compare their interleaving as one
        // ordered list.
        instalarIndicadorAguarde(&aguarde);
        QObject::connect(&lista, &ListaProdutos::pesquisaConcluida, [this] { capturadas.registro << "concluída"; });
        QObject::connect(&lista, &ListaProdutos::listaRefeita, [this] { capturadas.registro << "refeita"; });
        // Cleared last, so entries left by opening the data module never reach a test's log.
        capturadas.registro.clear();
    }
    // The indicator is a member of this fixture, so it is uninstalled before the fixture is
    // destroyed.
    void TearDown() override { instalarIndicadorAguarde(nullptr); }

    xbase::Table& produtos() { return *dados->ApolloTableZovBal; }
    int ordem(const char* sufixo) { return dados->ordem(QLatin1String(sufixo)); }
    // Reads a field of the record with the given number from its stored bytes, decoded from
    // Windows-1252 and trimmed.
    QString campo(uint32_t recno, const char* nome) {
        return deWindows1252(xbase::trimmedText(produtos().record(recno), produtos().field(nome))).trimmed();
    }

    static inline CatalogoModelo* modelo = nullptr;
    TempDir dir;
    MensagensCapturadas capturadas;
    // Declared after capturadas because it holds on to that log, and members are built in
    // declaration order.
    AguardeNoRegistro aguarde{capturadas.registro};
    std::unique_ptr<TDataModuleZovBalanco> dados;
    // The list reaches the data module through this callback. The list is built with the fixture,
    // while dados is only created in SetUp.
    ListaProdutos lista{[this] { return dados.get(); }};
};

}  // namespace

TEST_F(ListaProdutosTeste, WhereEachOperationLeavesTheList) {
    xbase::Table& t = produtos();
    const uint32_t meio = t.viewRecno(t.viewSize() / 2);
    const QString descricao = campo(meio, "DESCRICAO");
    const QString codbar = campo(meio, "CODBAR");
    const int laboratorio = campo(meio, "NR_LABOR").toInt();
    ASSERT_FALSE(codbar.isEmpty());
    // The count message of a filtered list; %1 is filled at the end of each case with the number
    // of records the final query holds.
    const QString contagem = "mensagem: Pesquisa realizada! Quantidade de produtos encontrados: %1\r\nVeja os "
                             "resultados na lista de produtos <F2-Visualização> ou imprima os resultados em "
                             "<F4-Impressão>.";
    enum Contagem { kSemContagem, kComContagem };
    struct Caso {
        const char* nome;
        bool filtroAntes;  // a laboratory filter is in force before the operation
        std::function<void()> operacao;
        const char* ordem;     // the order afterwards
        const char* consulta;  // the query afterwards; nullptr: the laboratory filter's
        bool filtroDepois;
        QStringList registro;  // messages, beeps, wait message and signals, in order
        Contagem contagem;     // the count message after the wait message
    };
    // The full list is rebuilt inside its wait message; a search ends inside its own.
    const QStringList todos = {"aguarde", "refeita", "fim aguarde"};
    const QStringList achado = {"aguarde", "concluída", "fim aguarde"};
    const QString labFiltro = "NR_LABOR = " + QString::number(laboratorio);
    // Each case gives the state before, the operation and what it must leave behind. The barcode
    // case pads the code with a blank and leading zeros and still finds the product. "0" alone is
    // refused with a message and leaves the description order in place.
    const Caso casos[] = {
        {"todos", false, [&] { lista.MostrarProdutos(tmptTodos); }, ordem::Descricao, "DESCRICAO = ''", true, todos,
         kSemContagem},
        {"incluídos", true, [&] { lista.MostrarProdutos(tmptProdutosIncluidos); }, ordem::Novos, "", false,
         {"aguarde", "fim aguarde", "%contagem", "refeita"}, kComContagem},
        {"alterados", false, [&] { lista.MostrarProdutos(tmptProdutosAlterados); }, ordem::Alterados, "", false,
         {"aguarde", "fim aguarde", "%contagem", "refeita"}, kComContagem},
        {"descrição com filtro", true, [&] { lista.PesquisarDescricao(descricao); }, ordem::Descricao,
         "DESCRICAO = ''", false, todos + achado, kSemContagem},
        {"descrição em branco", false, [&] { lista.PesquisarDescricao("  "); }, ordem::Descricao, "", false,
         {"mensagem: Por favor informe algo na DESCRIÇÃO para pesquisar..."}, kSemContagem},
        {"barras achado", false, [&] { lista.PesquisarCodigoDeBarras(" 000" + codbar); },
         ordem::CodigosDeBarras[0], "", false, achado, kSemContagem},
        {"barras zero", false, [&] { lista.PesquisarCodigoDeBarras("0"); }, ordem::Descricao, "", false,
         {"mensagem: Por favor informe um CÓDIGO de BARRAS válido para pesquisar..."}, kSemContagem},
        {"laboratório achado", false, [&] { lista.FiltrarPorCodigo(ordem::Laboratorio, "NR_LABOR", laboratorio, "x"); },
         ordem::Laboratorio, nullptr, true, {"aguarde", "fim aguarde", "%contagem", "concluída"}, kComContagem},
        // Not found: the empty list stays under its query, and the flag as it was.
        {"laboratório ausente com filtro", true,
         [&] { lista.FiltrarPorCodigo(ordem::Laboratorio, "NR_LABOR", 999999, "nenhum"); }, ordem::Laboratorio,
         "NR_LABOR = 999999", true, {"aguarde", "fim aguarde", "beep", "mensagem: nenhum", "concluída"},
         kSemContagem},
        {"estado zerado", true, [&] { lista.ZerarEstadoPesquisa(); }, ordem::Laboratorio, nullptr, false, {},
         kSemContagem},
        {"recomeço", true, [&] { lista.Recomecar(); }, ordem::Laboratorio, nullptr, false, {"refeita"},
         kSemContagem},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case starts from the same place: the full table, description order, no search
        // state, and the laboratory filter only where the case asks for it.
        t.query("");
        t.setOrder(ordem(ordem::Descricao));
        lista.ZerarEstadoPesquisa();
        if (c.filtroAntes) lista.FiltrarPorCodigo(ordem::Laboratorio, "NR_LABOR", laboratorio, "x");
        // Stops the case if the filter did not take hold, since every later check would otherwise
        // be measured from the wrong start.
        ASSERT_EQ(lista.FiltroAtivo(), c.filtroAntes);
        // Emptied after the preparation, so the log holds only what the operation itself produced.
        capturadas.registro.clear();

        c.operacao();

        EXPECT_EQ(t.indexOrd(), ordem(c.ordem));
        // A null query in the case stands for the laboratory filter's own text, which survives
        // operations that leave the query alone.
        EXPECT_EQ(QString::fromStdString(t.queryText()), c.consulta ? QString(c.consulta) : labFiltro);
        EXPECT_EQ(lista.FiltroAtivo(), c.filtroDepois);
        // No operation may leave the barcode-search flag raised once it returns.
        EXPECT_FALSE(lista.isPesquisaCodBar());
        QStringList esperado = c.registro;
        if (c.contagem == kComContagem)
            esperado.replaceInStrings("%contagem", contagem.arg(t.queryRecCount()));
        EXPECT_EQ(capturadas.registro, esperado);
    }
}

// The wait message of a barcode search is shown while the list says that one runs, so the wait
// window keeps its picture still; a search that finds nothing also ends it.
TEST_F(ListaProdutosTeste, ABarcodeSearchIsRunningOnlyWhileItSearches) {
    struct Observador : IndicadorAguarde {
        explicit Observador(const ListaProdutos& l) : lista(l) {}
        // At each wait message shown, records whether the list reports a barcode search in
        // progress at that moment.
        void mostrar(const QString&) override { durante.push_back(lista.isPesquisaCodBar()); }
        void fechar() override {}
        void avancar(int) override {}
        void zerar() override {}
        void completar() override {}
        const ListaProdutos& lista;
        std::vector<bool> durante;
    } observador(lista);
    instalarIndicadorAguarde(&observador);
    const uint32_t meio = produtos().viewRecno(produtos().viewSize() / 2);
    // The first code is a real product's; "1" is the code meant to find nothing. Both must end the
    // same way.
    for (const QString& codigo : {campo(meio, "CODBAR"), QString("1")}) {
        SCOPED_TRACE(codigo.toStdString());
        observador.durante.clear();
        lista.PesquisarCodigoDeBarras(codigo);
        // Exactly one wait message, shown with the flag already raised, and the flag down again
        // afterwards.
        EXPECT_EQ(observador.durante, std::vector<bool>{true});
        EXPECT_FALSE(lista.isPesquisaCodBar());
    }
    // A search with a filter in force first restores the full list, before the search runs.
    lista.MostrarProdutos(tmptTodos);
    observador.durante.clear();
    lista.PesquisarCodigoDeBarras(campo(meio, "CODBAR"));
    // Two wait messages: the restoring one with the flag still down, then the search's own with it
    // up.
    EXPECT_EQ(observador.durante, (std::vector<bool>{false, true}));
}
