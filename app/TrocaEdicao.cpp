/*
 * Watches the open catalogue and switches the program to a new edition when the files change under
 * it. Checks come from three sources: a queued check after the main window is activated, a timer
 * tick while that window is active with no modal dialog, and AntesDaAcao before each key or click.
 * All three go through verificar. trocar reopens the edition, refreshes the window, re-reads the
 * calculator's prices and reports the changes in one message. naoTrocou remembers the refused
 * folder state, then ends the program or lets the attendant go on with the old edition.
 */
#include "app/TrocaEdicao.h"

#include <QApplication>
#include <QEvent>
#include <optional>

#include "app/UnitPrincipal.h"
#include "calculator/UnitCalcVeltranos.h"
#include "data/ConjuntoIndices.h"
#include "data/FormatoNumero.h"
#include "data/OrdensIndice.h"
#include "data/ServicoMensagens.h"
#include "lista/ListaProdutos.h"
#include "pricing/DetalheProduto.h"
#include "xbase/table.h"

namespace {

// A zero price shows as "sem preço"; any other value is "R$ " followed by formatarMoeda's text.
QString preco(double valor) { return valor == 0 ? QStringLiteral("sem preço") : "R$ " + formatarMoeda(valor); }

QString mudanca(const ListaReceita::PrecoMudado& m) {
    // A null depois means the product was not found in the new edition, so the row kept its old
    // price.
    if (!m.depois)
        return m.medicamento + ": saiu do catálogo; a linha ficou com o preço anterior (" + preco(m.antes.consumidor) +
               ").";
    QStringList partes;
    // Only the prices that differ are listed. For example, consumer 10 to 11 with an equal factory
    // price gives a single part.
    if (m.depois->consumidor != m.antes.consumidor)
        partes << "preço máximo ao consumidor de " + preco(m.antes.consumidor) + " para " + preco(m.depois->consumidor);
    if (m.depois->fabricante != m.antes.fabricante)
        partes << "preço de fábrica de " + preco(m.antes.fabricante) + " para " + preco(m.depois->fabricante);
    return m.medicamento + ": " + partes.join(QStringLiteral("; ")) + '.';
}

// Reads the calculator's rows in the edition just opened, as F5 would add them now: the product by
// its code in the set's own order, its pack prices as the detail shows them. Its own view of the
// product table, so that the list and the detail on screen do not move.
std::vector<ListaReceita::PrecoMudado> atualizarCalculadora(ListaReceita& lista, const TDataModuleZovBalanco& dm,
                                                            const OpcoesIcms& opcoes) {
    xbase::Table produtos(dm.caminho(QStringLiteral("ZOVPRECO.DBF")).toStdString());
    const std::string indice = nomeArquivoIndice(dm.prefixoIndice().toStdString(), ordem::Codigo);
    // The code-order index file name comes from the module's index prefix. Opening that file and
    // making it the order lets seek look products up by code.
    produtos.setOrder(produtos.indexOpen(dm.caminho(QString::fromStdString(indice)).toStdString()));
    produtos.setExact(true);
    return lista.AtualizarPrecos([&](double nrProduto) -> std::optional<PrecosEmbalagem> {
        // The product number is written with no decimals, so 1234.0 gives the key "1234".
        if (!produtos.seek(QString::number(nrProduto, 'f', 0).toStdString())) return std::nullopt;
        const DetalheProduto d = calcularDetalhe(produtos, dm.edicao(), opcoes.generico, opcoes.farma);
        return PrecosEmbalagem{d.fabricanteMostrado, d.consumidorMostrado};
    });
}

// Zero while the calculator form has never been created.
int linhasNaCalculadora() { return FormCalculaReceita ? FormCalculaReceita->lista().linhas() : 0; }

}  // namespace

TrocaEdicao::TrocaEdicao(TFormPrincipal& principal, AcessoDados dados)
    : principal_(principal), dados_(std::move(dados)) {
    principal_.installEventFilter(this);
    definirTemporizador(temporizadorQt(this, "TimerTrocaEdicao"));
}

TrocaEdicao::~TrocaEdicao() = default;

void TrocaEdicao::definirTemporizador(std::unique_ptr<Temporizador> temporizador) {
    temporizador_ = std::move(temporizador);
    // A new timer replaces the old one, taking its QTimer with it, and starts at kIntervaloMs.
    temporizador_->aoDisparar = [this] {
        // Never under a dialog (the calculator may be editing a row): its closing activates the
        // main window, which looks then.
        if (principal_.isActiveWindow() && !QApplication::activeModalWidget()) verificar(Momento::Espera);
    };
    temporizador_->iniciar(kIntervaloMs);
}

bool TrocaEdicao::AntesDaAcao() { return verificar(Momento::Acao); }

bool TrocaEdicao::eventFilter(QObject* objeto, QEvent* evento) {
    // After the event: the switch shows windows of its own.
    if (objeto == &principal_ && evento->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, [this] { verificar(Momento::Espera); }, Qt::QueuedConnection);
    return QObject::eventFilter(objeto, evento);
}

bool TrocaEdicao::verificar(Momento momento) {
    // A switch shows message boxes whose event loop can fire ticks and activations. Re-entry
    // returns false, so the action that caused it is dropped.
    if (trocando_) return false;
    TDataModuleZovBalanco* dm = dados_();
    // With no data module there is nothing to compare, and the action goes on.
    if (!dm) return true;
    if (!dm->CatalogoAlterado()) {
        // An unchanged catalogue clears any pending wait.
        esperandoEdicao_ = false;
        return true;
    }
    const std::string identidade = dm->identidadeCatalogo();
    // A folder state that already failed is not tried again, and actions go on with the open
    // edition until the state changes.
    if (identidade == identidadeRecusada_) return true;
    // A tick that sees changed tables while the edition record is unchanged only sets
    // esperandoEdicao_; the next tick switches. A replaced edition record, or any action, switches
    // at once.
    if (momento == Momento::Espera && !dm->EdicaoSubstituida() && !esperandoEdicao_) {
        esperandoEdicao_ = true;
        return true;
    }
    esperandoEdicao_ = false;
    trocar(*dm, identidade);
    // False after any switch attempt, so the key or click that triggered it is discarded.
    return false;
}

void TrocaEdicao::trocar(TDataModuleZovBalanco& dm, const std::string& identidade) {
    trocando_ = true;
    // Resets trocando_ on every way out of this function, an exception included.
    struct Fim {
        bool& trocando;
        ~Fim() { trocando = false; }
    } fim{trocando_};
    // TrocarEdicao returns a reason only when it failed.
    if (const std::optional<QString> motivo = dm.TrocarEdicao()) {
        naoTrocou(*motivo, identidade);
        return;
    }
    // A successful switch forgets the earlier refusal.
    identidadeRecusada_.clear();
    principal_.MostrarEdicaoAtual();
    principal_.ListaProdutosAtual->Recomecar();
    const ValoresEdicao& edicao = dm.edicao();
    QString texto = "O catálogo de preços passou para a edição " + QString::number(edicao.NumeroEdicaoAtual) +
                    " - " + edicao.MesEdicaoAtual + '.';
    if (const int linhas = linhasNaCalculadora(); linhas > 0) {
        texto += "\n\nA lista do Calcula Receita foi mantida (" + QString::number(linhas) + " medicamento(s)).";
        // The switch itself is already done; a failure to re-read prices only adds a sentence to
        // the message.
        try {
            const auto mudados = atualizarCalculadora(FormCalculaReceita->lista(), dm, principal_.OpcoesIcmsLinhas);
            if (mudados.empty()) texto += " Nenhum dos seus preços mudou nesta edição.";
            else texto += " Mudou nesta edição:";
            for (const ListaReceita::PrecoMudado& m : mudados) texto += "\n- " + mudanca(m);
        } catch (const std::exception& e) {
            texto += " Os seus preços não puderam ser conferidos na nova edição: " + QString::fromUtf8(e.what());
        }
    }
    mensagens().mensagem(texto);
}

void TrocaEdicao::naoTrocou(const QString& motivo, const std::string& identidade) {
    const QString inicio = "Os arquivos do catálogo de preços foram substituídos enquanto o programa estava aberto, "
                           "e a nova edição não pôde ser aberta:\n" + motivo;
    // Stored so that later checks skip this folder state until the files change again.
    identidadeRecusada_ = identidade;
    const int linhas = linhasNaCalculadora();
    // With an empty calculator nothing can be lost, so the end is requested without asking.
    if (linhas == 0) {
        mensagens().mensagem(inicio + "\n\nO sistema será finalizado. Abra o programa novamente para usar o catálogo novo.");
        mensagens().solicitarEncerramento();
        return;
    }
    const QString pergunta =
        inicio + "\n\nO Calcula Receita tem " + QString::number(linhas) + " medicamento(s), total R$ " +
        formatarMoeda(FormCalculaReceita->lista().totais().total) +
        ", que se perdem se o programa for finalizado.\n\nFinalizar o programa agora?\n"
        "(Não: o programa continua com a edição " + QString::number(dados_()->edicao().NumeroEdicaoAtual) +
        " para você concluir o atendimento, e abre a nova quando os arquivos do catálogo mudarem de novo.)";
    // Answering no keeps the program on the old edition, and identidadeRecusada_ stops the
    // question from coming back for the same files.
    if (mensagens().pergunta(QStringLiteral("Catálogo de preços substituído"), pergunta))
        mensagens().solicitarEncerramento();
}
