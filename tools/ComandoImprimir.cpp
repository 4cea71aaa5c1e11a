#include "tools/ComandoImprimir.h"

#include <QGuiApplication>
#include <QTime>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "data/OrdensIndice.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "report/PrepararDBFImpressao.h"
#include "report/UnitRelInventario.h"
#include "tools/Argumentos.h"
#include "xbase/table.h"

namespace {

// Fonts need a GUI application; without a display it draws offscreen.
std::unique_ptr<QGuiApplication> aplicacaoGrafica() {
    if (QCoreApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "ezovcatalogo";
    static char* argv[] = {nome, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// "--icms G,F" when given (option indexes), else the two options of CONFIG.DBF.
OpcoesIcms opcoesConfiguradas(TDataModuleZovBalanco& dm, const Argumentos& args) {
    if (args.tem("icms")) {
        const std::vector<std::string> partes = separarVirgulas(args.valor("icms"));
        if (partes.size() != 2) throw std::invalid_argument("--icms: duas opções, G,F");
        const OpcoesIcms opcoes{std::atoi(partes[0].c_str()), std::atoi(partes[1].c_str())};
        if (!opcaoIcmsValida(opcoes.generico) || !opcaoIcmsValida(opcoes.farma))
            throw std::invalid_argument("--icms: opções de 0 a 11");
        return opcoes;
    }
    dm.AbrirConfiguracao();
    const ConjuntoDadosMemoria& config = dm.ClientDataSetConfig;
    if (config.linhas() == 0) throw std::runtime_error("CONFIG.DBF sem registro");
    const OpcoesIcms opcoes{config.valor(0, "ICMSGENER").toInt(), config.valor(0, "ICMSFARMA").toInt()};
    dm.FecharConfiguracao();
    if (!opcaoIcmsValida(opcoes.generico) || !opcaoIcmsValida(opcoes.farma))
        throw std::runtime_error("as alíquotas de ICMS das duas linhas não estão configuradas em CONFIG.DBF");
    return opcoes;
}

}  // namespace

int comandoImprimir(const Argumentos& args, std::ostream& saida) {
    const auto inicio = std::chrono::steady_clock::now();
    const QString pdf = QString::fromStdString(args.obrigatorio("pdf"));
    const std::string sufixo = args.valor("ordem", ordem::Descricao);
    auto aplicacao = aplicacaoGrafica();

    TDataModuleZovBalanco dm(QString::fromStdString(args.obrigatorio("pasta")));
    if (!dm.DataModuleCreate()) return 1;
    const OpcoesIcms opcoes = opcoesConfiguradas(dm, args);
    xbase::Table& produtos = *dm.ApolloTableZovBal;
    const int numeroOrdem = sufixo == "0" ? 0 : dm.ordem(QString::fromStdString(sufixo));
    if (sufixo != "0" && numeroOrdem == 0) throw std::invalid_argument("--ordem: índice desconhecido: " + sufixo);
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
