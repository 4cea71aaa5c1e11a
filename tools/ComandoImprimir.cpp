#include "tools/ComandoImprimir.h"

#include <QGuiApplication>
#include <QTime>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "data/OrdensIndice.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "report/PrepararDBFImpressao.h"
#include "report/UnitRelInventario.h"
#include "tools/Argumentos.h"
#include "xbase/table.h"

namespace {

// Fonts need a GUI application. Elsewhere it draws offscreen, needing no display; Windows' own
// platform needs none either and has the system's fonts, which its offscreen one does not look for.
std::unique_ptr<QGuiApplication> aplicacaoGrafica() {
    if (QCoreApplication::instance()) return nullptr;
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    static int argc = 1;
    static char nome[] = "ezovcatalogo";
    static char* argv[] = {nome, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// "--icms G,F" (option indexes), read before anything else is opened.
std::optional<OpcoesIcms> opcoesPedidas(const Argumentos& args) {
    if (!args.tem("icms")) return std::nullopt;
    const std::vector<std::string> partes = separarVirgulas(args.valor("icms"));
    if (partes.size() != 2) throw std::invalid_argument("--icms: duas opções, G,F: " + args.valor("icms"));
    auto opcao = [](const std::string& p) {
        return static_cast<int>(lerInteiro(p, 0, kQuantidadeOpcoesIcms - 1, "--icms"));
    };
    return OpcoesIcms{opcao(partes[0]), opcao(partes[1])};
}

// The two options of CONFIG.DBF.
OpcoesIcms opcoesConfiguradas(TDataModuleZovBalanco& dm) {
    const ConfiguracaoFarmacia config = dm.LerConfiguracao();
    if (!config.temRegistro()) throw std::runtime_error("CONFIG.DBF sem registro");
    const OpcoesIcms opcoes = config.icms;
    if (!opcaoIcmsValida(opcoes.generico) || !opcaoIcmsValida(opcoes.farma))
        throw std::runtime_error("as alíquotas de ICMS das duas linhas não estão configuradas em CONFIG.DBF");
    return opcoes;
}

}  // namespace

int comandoImprimir(const Argumentos& args, std::ostream& saida) {
    const auto inicio = std::chrono::steady_clock::now();
    const QString pdf = QString::fromStdString(args.obrigatorio("pdf"));
    // Order 0 is record order; order 1 keeps it over the products not withdrawn, as every order
    // of the set leaves the withdrawn ones out.
    std::string sufixo = args.valor("ordem", ordem::Descricao);
    if (sufixo == "0") sufixo = ordem::Registros;
    const std::optional<OpcoesIcms> pedidas = opcoesPedidas(args);
    auto aplicacao = aplicacaoGrafica();

    TDataModuleZovBalanco dm(QString::fromStdString(args.obrigatorio("pasta")));
    if (!dm.DataModuleCreate()) return 1;
    const OpcoesIcms opcoes = pedidas ? *pedidas : opcoesConfiguradas(dm);
    xbase::Table& produtos = *dm.ApolloTableZovBal;
    const int numeroOrdem = dm.ordem(QString::fromStdString(sufixo));
    if (numeroOrdem == 0) throw std::invalid_argument("--ordem: índice desconhecido: " + sufixo);
    produtos.setOrder(numeroOrdem);
    produtos.query(paraWindows1252(QString::fromUtf8(args.valor("filtro"))));

    QString arquivo;
    if (!PrepararDBFImpressao(dm, QTime::currentTime(), arquivo)) return 1;
    TFormRelInventario relatorio(dm, [opcoes] { return opcoes; });
    relatorio.TempPrepara(arquivo);
    relatorio.gerarPdf(pdf);
    dm.ApolloTableZovBalRelatorio.reset();
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    saida << produtos.queryRecCount() << " produtos, " << relatorio.paginas() << " páginas: " << pdf.toStdString()
          << " (" << ms << " ms)\n";
    return 0;
}
