/*
 * Builds the printed price report from the snapshot: header texts from the pharmacy configuration,
 * rows read from the snapshot table, page breaks worked out once and pages drawn on request.
 * TempPrepara reads the configuration, captures the ICMS options and walks every row to record
 * where each page begins. desenharPagina then seeks straight to that position for any page, and
 * desenharPaginas and gerarPdf wrap it for a paged device and a PDF file. The options captured in
 * opcoesDaPassagem_ serve every later pass until the next TempPrepara, so all rows of one report
 * use the same options.
 */
#include "report/UnitRelInventario.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <stdexcept>

#include "data/ConfiguracaoFarmacia.h"
#include "data/IdentificacaoEmpresa.h"
#include "data/ServicoMensagens.h"
#include "data/UnitDMZovBalanco.h"
#include "report/FolhaRelatorio.h"
#include "xbase/table.h"

namespace {

// Empty when the option is invalid or lies beyond the edition's ICMS list, so the header shows
// only the percent sign for that line.
QString codigoIcms(const ValoresEdicao& edicao, int opcao) {
    return opcaoIcmsValida(opcao) && opcao < edicao.ListaDeIcms.size() ? edicao.ListaDeIcms[opcao] : QString();
}

// Zero margins, because the band positions are measured from the paper's own edge.
QPageLayout paginaA4() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

TFormRelInventario::TFormRelInventario(TDataModuleZovBalanco& dm, std::function<OpcoesIcms()> opcoes)
    : dm_(dm), opcoes_(std::move(opcoes)) {}

void TFormRelInventario::TempPrepara(const QString& arquivo) {
    arquivo_ = arquivo;
    QtdePaginasTotal = 0;
    RelInventarioConfigLeitura();
    // QtdePaginasTotal receives the previous pass's count here; the preview and each device pass
    // call QuickRep1BeforePrint again after paginasContadas_ is updated below, and only then does
    // the footer total match.
    QuickRep1BeforePrint();
    // The unseen pass: each row's bands in turn, a new page where the next row would not fit.
    std::vector<uint32_t> inicio{0};
    double ocupado = 0;
    uint32_t posicao = 0;
    LinhaRelatorio linha;
    while (QuickRep1NeedData(linha)) {
        const double altura = faixas::alturaLinha(linha);
        // A new page starts only when the current one already holds a row, so a row taller than
        // the detail area still gets a page of its own; the 1e-9 keeps a sum that lands exactly on
        // the limit on the same page. Example: detail height 100 and rows of 30 give 90 after
        // three rows, then 90 + 30 > 100, so position 3 starts page two.
        if (ocupado > 0 && ocupado + altura > faixas::kAlturaDetalhes + 1e-9) {
            inicio.push_back(posicao);
            ocupado = 0;
        }
        ocupado += altura;
        ++posicao;
    }
    // For an empty snapshot inicio keeps its single 0, so paginas() is 1 and one page is drawn
    // with header and footer but no rows.
    inicioPagina_ = std::move(inicio);
    paginasContadas_ = paginas();
}

void TFormRelInventario::RelInventarioConfigLeitura() {
    const ValoresEdicao& edicao = dm_.edicao();
    // Without a provider the default options are used.
    opcoesDaPassagem_ = opcoes_ ? opcoes_() : OpcoesIcms{};
    try {
        const ConfiguracaoFarmacia config = dm_.LerConfiguracao();
        // A table without its record is a failed reading here, told as the in-memory copy tells it.
        if (!config.temRegistro()) throw std::out_of_range("Linha inexistente: 0");
        const IdentificacaoFarmacia farmacia = config.identificacao();
        // Neither document: the company name alone. A field left empty prints nothing.
        QString identificacao = farmacia.razaoSocial;
        if (documentoPresente(farmacia.cpf))
            identificacao =
                juntarComTraco({farmacia.razaoSocial, "CPF: " + formatarDocumento(farmacia.cpf, kMascaraCpf)});
        // When both documents are present the CNPJ text wins, because it is assigned last.
        if (documentoPresente(farmacia.cnpj))
            identificacao =
                juntarComTraco({farmacia.razaoSocial, "CNPJ: " + formatarDocumento(farmacia.cnpj, kMascaraCnpj)});
        textos.razaoDocumento = identificacao;
        textos.fantasiaInscricao =
            juntarComTraco({farmacia.nomeFantasia, comRotulo("Insc.Est.: ", farmacia.inscricaoEstadual)});
        textos.icms = "ICMS-GENÉRICOS: " + codigoIcms(edicao, opcoesDaPassagem_.generico) + "% / " + "ICMS-FARMA: " +
                      codigoIcms(edicao, opcoesDaPassagem_.farma) + "%";
        textos.endereco = comRotulo("END.: ", farmacia.endereco);
        textos.cidadeCepFone =
            comRotulo("....: ", juntarComTraco({farmacia.cidade, comRotulo("CEP: ", farmacia.cep),
                                                 comRotulo("FONE: ", farmacia.telefone)}));
    } catch (const std::exception& e) {
        // Only reported: the pass goes on with whatever the texts hold.
        mensagens().mensagem(QStringLiteral("Erro na leitura da Configuração (RelInventarioConfigLeitura): ") +
                             QString::fromUtf8(e.what()));
    }
}

void TFormRelInventario::QuickRep1BeforePrint() {
    // Closed first so that only one handle to the snapshot file is open at a time; plain
    // assignment would open the new table before destroying the old one.
    dm_.ApolloTableZovBalRelatorio.reset();
    dm_.ApolloTableZovBalRelatorio = std::make_unique<xbase::Table>(dm_.caminho(arquivo_).toStdString());
    xbase::Table& t = *dm_.ApolloTableZovBalRelatorio;
    t.last();
    // Leaves the cursor on the first row, where QuickRep1NeedData starts reading.
    t.first();
    QtdePaginasTotal = paginasContadas_;
    const ValoresEdicao& edicao = dm_.edicao();
    textos.edicao = "Edição: " + QString::number(edicao.NumeroEdicaoAtual) + " - " + edicao.MesEdicaoAtual;
}

void TFormRelInventario::QuickRep1StartPage() { totalPagina = "de " + QString::number(QtdePaginasTotal); }

bool TFormRelInventario::QuickRep1NeedData(LinhaRelatorio& linha) {
    xbase::Table& t = *dm_.ApolloTableZovBalRelatorio;
    // Hands out the row under the cursor and then advances, so eof is seen only after the last row
    // has been delivered.
    if (t.eof()) return false;
    linha = lerLinhaRelatorio(t, dm_.edicao(), opcoesDaPassagem_);
    t.next();
    return true;
}

void TFormRelInventario::desenharPagina(QPainter& pintor, double pontosPorMm, int pagina) {
    xbase::Table& t = *dm_.ApolloTableZovBalRelatorio;
    QuickRep1StartPage();
    FolhaRelatorio folha(pintor, pontosPorMm);
    double y = faixas::kMargem;
    desenharCabecalho(folha, y, textos);
    y += faixas::kCabecalho;
    desenharTitulos(folha, y);
    y += faixas::kTitulos;

    const uint32_t inicio = inicioPagina_[pagina];
    // The last page runs to the end of the view. Example: starts {0, 40, 85} over 120 rows give
    // page 1 positions 40 to 84 and page 2 positions 85 to 119.
    const uint32_t fim = pagina + 1 < paginas() ? inicioPagina_[pagina + 1] : t.viewSize();
    // On an empty snapshot the start equals the view size, so no seek is made and the loop reads
    // nothing because the table is at its end.
    if (inicio < t.viewSize()) t.goToPosition(inicio);
    LinhaRelatorio linha;
    // Bounded both by the next page's start and by the end of the table, so a snapshot that ran
    // short leaves the page short.
    for (uint32_t i = inicio; i < fim && QuickRep1NeedData(linha); ++i) {
        desenharDetalhe(folha, y, linha);
        y += faixas::alturaLinha(linha);
    }
    // The footer is anchored to the bottom of the page, however far the rows reached.
    desenharRodape(folha, faixas::kAlturaPagina - faixas::kMargem - faixas::kRodape, textos, pagina + 1, totalPagina);
}

bool TFormRelInventario::desenharPaginas(QPagedPaintDevice& dispositivo, int de, int ate,
                                         const Progresso& progresso) {
    // Each device pass reopens the snapshot and refreshes the footer total before it draws.
    QuickRep1BeforePrint();
    dispositivo.setPageLayout(paginaA4());
    QPainter pintor;
    if (!pintor.begin(&dispositivo)) throw std::runtime_error("Não foi possível abrir o dispositivo de impressão.");
    // Millimetres to device points from the device's own resolution; for example, 1200 dpi gives
    // about 47.2 points per mm.
    const double pontosPorMm = dispositivo.logicalDpiX() / 25.4;
    bool inteiro = true;
    // Stops after the page on which the progress callback returned false; that page has already
    // been drawn.
    for (int p = de; p <= ate && inteiro; ++p) {
        // No newPage before the first page, because beginning the painter on a paged device
        // already opened one.
        if (p > de) dispositivo.newPage();
        desenharPagina(pintor, pontosPorMm, p);
        if (progresso) inteiro = progresso(p - de + 1, ate - de + 1);
    }
    // end runs after a stop too, so the device is closed either way.
    if (!pintor.end()) throw std::runtime_error("Não foi possível concluir a impressão.");
    return inteiro;
}

bool TFormRelInventario::gerarPdf(const QString& arquivo, const Progresso& progresso) {
    // Written beside the file and renamed over it only when whole, so that a full disk or a
    // failed page leaves the old file as it was.
    QSaveFile destino(arquivo);
    if (!destino.open(QIODevice::WriteOnly))
        throw std::runtime_error("Não foi possível criar o arquivo " + arquivo.toStdString() + ": " +
                                 destino.errorString().toStdString());
    {
        // Scoped so that the writer is gone before destino is flushed and committed.
        QPdfWriter pdf(&destino);
        pdf.setCreator(QStringLiteral("eZovPrecos"));
        pdf.setTitle(QStringLiteral("GUIA DE PREÇOS DE MEDICAMENTOS"));
        // Stopped: the file written beside it is dropped, the old one stays.
        if (!desenharPaginas(pdf, 0, paginas() - 1, progresso)) return false;
    }
    // The last buffered bytes are written by flush(); a failure there is not seen by commit().
    if (!destino.flush() || !destino.commit())
        throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo.toStdString() + ": " +
                                 destino.errorString().toStdString());
    return true;
}
