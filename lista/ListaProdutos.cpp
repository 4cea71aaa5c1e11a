/*
 * Drives the window's searches and views over the product table. Each action fetches the table
 * through dados_ and returns quietly when there is none. It then shows the waiting notice, changes
 * the index order, query or cursor, and signals the view through listaRefeita, pesquisaConcluida
 * or cursorMovido. filtroAtivo_ marks a query in force, and inicioPesquisa restores the full list
 * first whenever it is set. pesquisaCodBar_ is raised only while a barcode search runs.
 */
#include "lista/ListaProdutos.h"

#include <QCoreApplication>
#include <QPointer>
#include <string>

#include "data/Aguarde.h"
#include "data/OrdensIndice.h"
#include "data/ServicoMensagens.h"
#include "data/Texto1252.h"
#include "data/UnitDMZovBalanco.h"
#include "lista/OperacaoPesquisa.h"

namespace {

// The full list's query: every record passes, the right operand's length (none) governing the
// comparison.
constexpr const char* kConsultaTodos = "DESCRICAO = ''";

// Puts the searched value in brackets, then the UTF-8 complement, e.g. "… não encontrado: [123].
// Por favor verifique …".
QString produtoNaoEncontrado(const QString& valor, const char* complemento) {
    return QStringLiteral("ATENÇÃO!!! Produto não encontrado: [") + valor + QStringLiteral("]. ") +
           QString::fromUtf8(complemento);
}

}  // namespace

ListaProdutos::ListaProdutos(std::function<TDataModuleZovBalanco*()> dados, QObject* parent)
    : QObject(parent), dados_(std::move(dados)) {}

// With no data module, tabela gives nullptr and ordem gives 0; callers check tabela before using
// either.
xbase::Table* ListaProdutos::tabela() const {
    TDataModuleZovBalanco* dm = dados();
    return dm ? dm->ApolloTableZovBal.get() : nullptr;
}

int ListaProdutos::ordem(const char* sufixo) const {
    TDataModuleZovBalanco* dm = dados();
    return dm ? dm->ordem(QLatin1String(sufixo)) : 0;
}

void ListaProdutos::acompanharMovimentos(std::function<void()> atualizarDetalhe) {
    TDataModuleZovBalanco* dm = dados();
    if (!dm) return;
    // The listener captures a QPointer, so a move after this object is destroyed emits nothing.
    // Each call appends another listener, so calling twice emits cursorMovido twice per move.
    dm->ouvintesMovimento.push_back([eu = QPointer<ListaProdutos>(this)] {
        if (eu) emit eu->cursorMovido();
    });
    dm->AtualizarDadosProduto = std::move(atualizarDetalhe);
    // Emitted once at once, so the view syncs to the current position before any move.
    emit cursorMovido();
}

void ListaProdutos::MostrarProdutos(TMostrarProdutosTipo tipo) {
    xbase::Table* t = tabela();
    if (!t) return;
    MostrarAguarde(QString());
    // Lives to the end of the method, so every return path passes its destructor, including the
    // early one after an empty query.
    FechamentoAguarde fechamento;
    if (tipo == tmptTodos) {
        t->setOrder(ordem(ordem::Descricao));
        filtroAtivo_ = true;
        // A count of zero or less means no record passed. The notice is shown and listaRefeita is
        // not emitted, but filtroAtivo_ is already true; this is why inicioPesquisa lowers it in a
        // destructor.
        if (t->query(kConsultaTodos) <= 0) {
            avisarNaoEncontrado(QStringLiteral("ATENÇÃO!!! Produtos não encontrados."));
            return;
        }
    } else {
        // The new and altered views clear any query and rely only on the index order chosen next.
        // filtroAtivo_ goes false, so the next search does not reset the list.
        t->query("");
        t->setOrder(ordem(tipo == tmptProdutosIncluidos ? ordem::Novos : ordem::Alterados));
        filtroAtivo_ = false;
    }
    t->last();
    t->first();
    if (tipo != tmptTodos) {
        MostrarResultadoPesquisa();
        // The second product, not the first, is selected when the list has two or more.
        t->next();
    }
    emit listaRefeita();
}

void ListaProdutos::ZerarEstadoPesquisa() {
    filtroAtivo_ = false;
    pesquisaCodBar_ = false;
}

void ListaProdutos::Recomecar() {
    // Clears both flags without touching the table's query or order, then asks the view to redraw.
    ZerarEstadoPesquisa();
    emit listaRefeita();
}

void ListaProdutos::MostrarResultadoPesquisa() {
    xbase::Table* t = tabela();
    // With no table the count reported is 0. The waiting notice is closed before the message
    // shows.
    const int quantidade = t ? t->queryRecCount() : 0;
    FecharAguarde();
    mensagens().mensagem(QStringLiteral("Pesquisa realizada! Quantidade de produtos encontrados: ") +
                         QString::number(quantidade) + QStringLiteral("\r\n") +
                         QStringLiteral("Veja os resultados na lista de produtos <F2-Visualização> ou imprima os "
                                        "resultados em <F4-Impressão>."));
}

// Returns the trimmed text. When a filter is in force it first shows the full list, whose query
// then stays on the table while the flag drops.
QString ListaProdutos::inicioPesquisa(const QString& texto) {
    if (filtroAtivo_) {
        // The flag drops even when the full list could not be shown.
        struct Baixar {
            bool& filtro;
            ~Baixar() { filtro = false; }
        } baixar{filtroAtivo_};
        MostrarProdutos(tmptTodos);
    }
    return texto.trimmed();
}

void ListaProdutos::PesquisarDescricao(const QString& textoDaCaixa) {
    xbase::Table* t = tabela();
    if (!t) return;
    const QString texto = inicioPesquisa(textoDaCaixa);
    if (texto.isEmpty()) {
        mensagens().mensagem(QStringLiteral("Por favor informe algo na DESCRIÇÃO para pesquisar..."));
        return;
    }
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    t->setOrder(ordem(ordem::Descricao));
    // Matches a prefix, ignoring case, in Windows-1252: "dipi" lands on the first description
    // beginning "DIPI" under the Descricao order. pesquisaConcluida is emitted whether or not a
    // product is found.
    if (!t->locate("DESCRICAO", paraWindows1252(texto), {.partialKey = true, .caseInsensitive = true})) {
        avisarNaoEncontrado(produtoNaoEncontrado(texto, "Por favor verifique a Descrição informada."));
    }
    emit pesquisaConcluida();
}

void ListaProdutos::BuscaIncrementalDescricao(const QString& texto) {
    if (texto.trimmed().isEmpty()) return;
    xbase::Table* t = tabela();
    if (!t) return;
    // A filter that narrows the list holds the cursor; the full list of F8 follows the typing.
    if (filtroAtivo_ && t->queryText() != kConsultaTodos) return;
    // Also ends the new and altered views, whose orders share this key.
    if (const int o = ordem(ordem::Descricao); t->indexOrd() != o) t->setOrder(o);
    // Restaurar puts exact matching back and soft seek off on every exit, even if seek throws, so
    // the loose positioning used for typing does not outlast this call.
    struct Restaurar {
        xbase::Table* t;
        ~Restaurar() {
            t->setExact(true);
            t->setSoftSeek(false);
        }
    } restaurar{t};
    t->setExact(false);
    t->setSoftSeek(true);
    // As typed, trailing blanks included: they are part of what the key must begin with.
    t->seek(paraWindows1252(texto));
}

void ListaProdutos::PesquisarCodigoDeBarras(const QString& textoDaCaixa) {
    xbase::Table* t = tabela();
    if (!t) return;
    const QString texto = inicioPesquisa(textoDaCaixa);
    bool numero = false;
    // Non-digits and values beyond 64 bits fail the conversion and become 0, so they get the same
    // prompt as a typed 0. Leading zeros drop: "0789" is searched as "789".
    qint64 codigo = texto.toLongLong(&numero);
    if (!numero) codigo = 0;
    if (codigo == 0) {
        mensagens().mensagem(QStringLiteral("Por favor informe um CÓDIGO de BARRAS válido para pesquisar..."));
        return;
    }
    // Stays true through all five lookups. Fim lowers it and closes the notice on every exit,
    // found or not.
    pesquisaCodBar_ = true;
    struct Fim {
        bool& pesquisando;
        ~Fim() {
            pesquisando = false;
            FecharAguarde();
        }
    } fim{pesquisaCodBar_};
    MostrarAguarde(QString());
    static const char* const campos[] = {"CODBAR", "CODBAR2", "CODBAR3", "CODBAR4", "CODBAR5"};
    const std::string valor = std::to_string(codigo);
    // Tries CODBAR through CODBAR5, each under its own index order, and stops at the first field
    // with a prefix match: "789" can match "7891106000956". A product matched only by its second
    // code is found only if no product's first code matches.
    for (int i = 0; i < 5; ++i) {
        t->setOrder(ordem(ordem::CodigosDeBarras[i]));
        if (t->locate(campos[i], valor, {.partialKey = true, .caseInsensitive = true})) {
            emit pesquisaConcluida();
            return;
        }
    }
    // Reached only when none of the five fields matches. Unlike the other searches, this path does
    // not emit pesquisaConcluida.
    avisarNaoEncontrado(
        produtoNaoEncontrado(QString::number(codigo), "Por favor verifique o Código de Barras informado."));
}

void ListaProdutos::PesquisarCodigoProduto(const QString& textoDaCaixa) {
    xbase::Table* t = tabela();
    if (!t) return;
    const QString texto = inicioPesquisa(textoDaCaixa);
    bool numero = false;
    int codigo = texto.toInt(&numero);
    if (!numero) codigo = 0;
    if (codigo == 0) {
        mensagens().mensagem(QStringLiteral("Por favor informe um CÓDIGO de PRODUTO válido para pesquisar..."));
        return;
    }
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    t->setOrder(ordem(ordem::Codigo));
    // The match is exact, not partial, so 12 does not find product 123.
    if (!t->locate("NR_PRODUTO", std::to_string(codigo), {.partialKey = false, .caseInsensitive = true})) {
        avisarNaoEncontrado(produtoNaoEncontrado(QString::number(codigo), "Por favor verifique o Código informado."));
    }
    emit pesquisaConcluida();
}

bool ListaProdutos::PesquisarPrincipioAtivo(const QString& textoDaCaixa) {
    xbase::Table* t = tabela();
    if (!t) return false;
    const QString texto = inicioPesquisa(textoDaCaixa);
    if (texto.isEmpty()) {
        mensagens().mensagem(QStringLiteral("Por favor informe algo no PRINCÍPIO ATIVO para pesquisar..."));
        return false;
    }
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    bool achou = false;
    {
        Suspensao suspensao(*this);
        t->setOrder(ordem(ordem::NomePrincipioAtivo));
        achou = t->locate("PRINATVNOM", paraWindows1252(texto), {.partialKey = true, .caseInsensitive = true});
        if (!achou) {
            avisarNaoEncontrado(QStringLiteral("ATENÇÃO!!! Produto com Princípio Ativo não encontrado: [") + texto +
                                QStringLiteral("]. Por favor verifique o Princípio Ativo informado."));
        }
    }
    // Emitted after the Suspensao scope has closed.
    emit pesquisaConcluida();
    return achou;
}

void ListaProdutos::FiltrarPorCodigo(const char* sufixoOrdem, const char* campo, int codigo,
                                     const QString& naoEncontrado) {
    xbase::Table* t = tabela();
    if (!t) return;
    MostrarAguarde(QString());
    FechamentoAguarde fechamento;
    t->setOrder(ordem(sufixoOrdem));
    QCoreApplication::processEvents();
    // The code is a number written in decimal: nothing typed reaches the expression. No reset to
    // the full list comes first: this query replaces whatever was in force.
    if (t->query(std::string(campo) + " = " + std::to_string(codigo)) > 0) {
        // A set flag makes the next text search restore the full list first. It also keeps
        // BuscaIncrementalDescricao from moving the cursor, because this query differs from
        // kConsultaTodos.
        filtroAtivo_ = true;
        MostrarResultadoPesquisa();
    } else {
        avisarNaoEncontrado(naoEncontrado);
    }
    emit pesquisaConcluida();
}
