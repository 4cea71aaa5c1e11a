#include "report/LinhaRelatorio.h"

#include <stdexcept>
#include <string>

#include "data/FormatoNumero.h"
#include "data/PrecosProduto.h"
#include "data/Texto1252.h"
#include "xbase/table.h"

namespace {

const QString kSemPreco = QStringLiteral(" - ");

// Only a to z change: the printed list leaves accented letters as the catalogue has them.
std::string maiusculasAscii(std::string_view texto) {
    std::string r(texto);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string_view aparado(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(' ');
    return inicio == std::string_view::npos ? std::string_view{} : texto.substr(inicio);
}

QString texto(const xbase::Table& t, const char* campo) { return deWindows1252(aparado(t.fieldText(campo))); }
QString maiusculo(const xbase::Table& t, const char* campo) {
    return deWindows1252(maiusculasAscii(aparado(t.fieldText(campo))));
}

QString listaAbreviada(const QString& tipo) {
    if (tipo == QLatin1String("0")) return QStringLiteral("POSIT.");
    if (tipo == QLatin1String("1")) return QStringLiteral("NEGAT.");
    if (tipo == QLatin1String("2")) return QStringLiteral("NEUTRA");
    return {};
}

}  // namespace

LinhaRelatorio lerLinhaRelatorio(const xbase::Table& t, const ValoresEdicao& edicao, const OpcoesIcms& opcoes) {
    LinhaRelatorio l;
    l.descricao = maiusculo(t, "DESCRICAO");
    l.apresentacao = texto(t, "APRESENT");
    l.laboratorio = maiusculo(t, "NOMELAB");
    l.principioAtivo = maiusculo(t, "PRINATVNOM");
    l.codigo = texto(t, "NR_PRODUTO");
    l.codigoBarras = maiusculo(t, "CODBAR");
    l.edicaoInclusao = "ED." + texto(t, "ED_INCLU");
    l.edicaoAlteracao = "ED." + texto(t, "EDICAO");

    l.generico = linhaGenerico(t) ? QStringLiteral("SIM") : QStringLiteral("NÃO");
    l.referencia = t.fieldInt("STREGESI") == 1;

    const int64_t inclusao = t.fieldInt("ED_INCLU"), alteracao = t.fieldInt("EDICAO");
    const int atual = edicao.NumeroEdicaoAtual;
    l.status = QStringLiteral("NÃO ALTER.");
    if (inclusao == atual) l.status = QStringLiteral("* NOVO *");
    if (alteracao != inclusao && alteracao == atual) l.status = QStringLiteral("> ALTER. <");
    if (alteracao != inclusao && alteracao != atual) l.status = QStringLiteral("NÃO ALTER.");

    const PrecosProduto precos = precosProduto(t, edicao, opcoes);
    l.QtdeFrac = precos.fracoes;
    l.PrecoCustoUnCrip = precos.fabricante.texto;
    l.PrecoVendaUnCrip = precos.consumidor.texto;
    l.PrecoCustoFracaoUnCrip = precos.fabricante.textoFracao;
    l.PrecoVendaFracaoUnCrip = precos.consumidor.textoFracao;

    const QString tabela = maiusculo(t, "TABELA");
    l.tabela = tabela == QLatin1String("0") ? QStringLiteral("MON")
               : tabela == QLatin1String("1") ? QStringLiteral("LIB")
                                              : kSemPreco;
    if (l.temFracao()) l.fracao = "...fração 1 / " + QString::number(l.QtdeFrac);
    l.precoCusto = formatarMoeda(precos.fabricante.valor);
    l.precoCustoFracao = formatarMoeda(lerNumero(l.PrecoCustoFracaoUnCrip));
    l.precoVenda = formatarMoeda(precos.consumidor.valor);
    l.precoVendaFracao = formatarMoeda(lerNumero(l.PrecoVendaFracaoUnCrip));

    l.lista = listaAbreviada(maiusculo(t, "TIPO"));
    const bool semConsumidor =
        tabela == QLatin1String("0") ? l.lista.isEmpty() : l.precoVenda == QLatin1String("0,00");
    if (tabela == QLatin1String("0") && l.lista.isEmpty()) l.lista = kSemPreco;
    if (semConsumidor) l.precoVenda = l.precoVendaFracao = kSemPreco;
    return l;
}
