/*
 * Rotates banners through kSequencia on a 7-second timer. IniciarPublicidade shows the built-in
 * banner's values and starts the timer. Each tick loads the file numbered fPublicidade, then
 * copies that row's hint, advertiser, campaign and next number, so the files run 1, 4, 1, 4 after
 * the built-in banner. A missing file stops the timer and requests the end of the program. A click
 * pauses the rotation, opens the registration address through the message service, and restarts
 * the timer.
 */
#include "app/PainelPublicidade.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "app/ArquivoDoPrograma.h"
#include "app/CliqueFigura.h"
#include "app/Enderecos.h"
#include "data/Aguarde.h"
#include "data/ServicoMensagens.h"
#include "imagens/ArquivosInstalacao.h"
#include "imagens/FigurasPrograma.h"
#include "ui/Espera.h"
#include "ui/Estilo.h"
#include "ui/Paleta.h"
#include "xbase/dbf.h"

// One row of the banner sequence: the banner on screen, its values, and the file of the next tick.
struct LinhaSequencia {
    int numero;        // 0: the banner built into the window
    const char* hint;  // nullptr: the magazine's name and the publisher's site
    int anunciante;
    int campanha;
    // proximo is the number of the file to load at the next tick.
    int proximo;
};

namespace {

constexpr int kEmbutido = 0;

// Only the numbers of the "proximo" column are ever loaded, and each has its row.
constexpr LinhaSequencia kSequencia[] = {
    {kEmbutido, nullptr, 1, 1, 1},
    {1, "REVISTA VELTRANOS", 1, 1, 4},
    {4, "RASTREAMENTO nos CORREIOS", 1, 4, 1},
};

const LinhaSequencia& linhaDe(int numero) {
    return *std::find_if(std::begin(kSequencia), std::end(kSequencia),
                         [numero](const LinhaSequencia& l) { return l.numero == numero; });
}

// White bold Trebuchet MS text on the sky-blue column.
QLabel* texto(const char* nome, const QString& conteudo, int pontos, QWidget* pai) {
    QLabel* rotulo = rotuloCentrado(nome, conteudo, pai);
    rotulo->setFont(fonteNegrito(QStringLiteral("Trebuchet MS"), pontos));
    corTexto(rotulo, Qt::white);
    return rotulo;
}

}  // namespace

// Example: ("parAnunciante", "1") gives "parAnunciante=1", and a value "A B" becomes "A%20B".
QString parametroClique(const QString& nome, const QString& valor) {
    return nome + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

PainelPublicidade::PainelPublicidade(Fontes fontes, QWidget* parent)
    : QFrame(parent), fontes_(std::move(fontes)), temporizador_(temporizadorQt(this, "TimerPublicidade")) {
    setObjectName(QStringLiteral("PanelPublicidade"));
    // 116 pixels wide, which with the 892-pixel tab widget fills the 1008-pixel client area.
    setFixedWidth(116);
    corFundo(this, paleta::AzulCeu);
    // Esperar starts as esperarSemCongelar. If it is left empty, the pause after a click is
    // skipped.
    Esperar = esperarSemCongelar;
    temporizador_->aoDisparar = [this] { TimerPublicidadeTimer(); };

    LabelImportante = texto("LabelImportante", QStringLiteral("IMPORTANTE PARA VOCÊ"), 10, this);
    LabelCliqueParaAbrir = texto("LabelCliqueParaAbrir", QStringLiteral("(clique para abrir)"), 7, this);
    LabelImportanteRodape = texto("LabelImportanteRodape", QStringLiteral("IMPORTANTE PARA VOCÊ"), 10, this);
    ImagePublicidade = new QLabel(this);
    ImagePublicidade->setObjectName(QStringLiteral("ImagePublicidade"));
    ImagePublicidade->setAlignment(Qt::AlignCenter);
    ImagePublicidade->setCursor(Qt::PointingHandCursor);
    ImagePublicidade->setPixmap(QPixmap::fromImage(figuraAnuncioEmbutido()));
    aoClicar(ImagePublicidade, [this] { ImagePublicidadeClick(); });

    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(2, 4, 2, 4);
    coluna->setSpacing(2);
    coluna->addWidget(LabelImportante);
    coluna->addWidget(LabelCliqueParaAbrir);
    coluna->addWidget(ImagePublicidade, 1);
    coluna->addWidget(LabelImportanteRodape);
}

PainelPublicidade::~PainelPublicidade() = default;

void PainelPublicidade::definirTemporizador(std::unique_ptr<Temporizador> temporizador) {
    // Whether the old timer was running is read before the swap, because the old timer is
    // destroyed by the move.
    const bool rodava = temporizador_->ativo();
    temporizador_ = std::move(temporizador);
    temporizador_->aoDisparar = [this] { TimerPublicidadeTimer(); };
    if (rodava) temporizador_->iniciar(kIntervaloMs);
}

void PainelPublicidade::mostrarValores(const LinhaSequencia& linha) {
    // A row without a hint shows "VELTRANOS - " followed by the publisher's site address.
    fPublicidadeHint = linha.hint ? QString::fromUtf8(linha.hint)
                                  : QStringLiteral("VELTRANOS - ") + enderecoSiteEditora();
    fAnunciante = linha.anunciante;
    fCampanha = linha.campanha;
    // fPublicidade takes proximo, not numero. Starting from row 0, it becomes 1, and the first
    // tick loads file 1.
    fPublicidade = linha.proximo;
    ImagePublicidade->setToolTip(fPublicidadeHint);
    ImagePublicidade->setAccessibleName(fPublicidadeHint);
}

void PainelPublicidade::IniciarPublicidade() {
    mostrarValores(linhaDe(kEmbutido));
    temporizador_->iniciar(kIntervaloMs);
}

void PainelPublicidade::TimerPublicidadeTimer() {
    // The picture is cleared and events are processed so the empty frame is painted before the
    // load. Processing events can destroy this panel, hence the guarded pointer and the early
    // return.
    ImagePublicidade->clear();
    QPointer<PainelPublicidade> eu(this);
    QCoreApplication::processEvents();
    if (!eu) return;

    const QString arquivo = arquivoDoPrograma(fontes_.pastaPrograma(), arquivoAnuncio(fPublicidade));
    if (QFileInfo::exists(arquivo)) {
        // An unreadable file leaves the picture empty; the sequence goes on.
        ImagePublicidade->setPixmap(QPixmap(arquivo));
        ImagePublicidade->setVisible(true);
        // The row of the file just loaded supplies the tooltip and values, and moves fPublicidade
        // on: loading file 1 sets it to 4, loading file 4 sets it back to 1.
        mostrarValores(linhaDe(fPublicidade));
        return;
    }
    // The timer is stopped before the message, so no further tick runs while the message is open.
    temporizador_->parar();
    // The advertiser and campaign shown are those of the last click, and they are empty if there
    // has been none.
    mensagens().mensagem(
        QStringLiteral("Houve um problema na identificação/localização do arquivo do Anunciante.\n\r"
                       "O programa será finalizado.\n\r"
                       "Por favor informe os dados abaixo ao suporte técnico da Revista VELTRANOS:\n\r"
                       "A: ") +
        fClickAnunciante + " / " + "P: " + QString::number(fPublicidade) + " / " + "C: " + fClickCampanha);
    mensagens().solicitarEncerramento();
}

void PainelPublicidade::ImagePublicidadeClick() {
    // The timer stays stopped for the whole click, so the banner and its advertiser and campaign
    // cannot change while they are being sent.
    temporizador_->parar();
    MostrarAguarde(QStringLiteral("Abrindo o site na internet. Por favor aguarde..."));
    try {
        fClickCNPJDrogaria = parametroClique(QStringLiteral("parCnpjDrogaria"), fontes_.documento());
        fClickNomeComputador = parametroClique(QStringLiteral("parNomeComputador"), fontes_.computador());
        fClickAnunciante = parametroClique(QStringLiteral("parAnunciante"), QString::number(fAnunciante));
        fClickCampanha = parametroClique(QStringLiteral("parCampanha"), QString::number(fCampanha));
        // The result is enderecoRegistroClique() +
        // "/v1/registraclick.php?parCnpjDrogaria=…&parNomeComputador=…&parAnunciante=1&parCampanha=1"
        // for the banner of row 1.
        fPublicidadeSite = enderecoRegistroClique() + QStringLiteral("/v1/registraclick.php?") + fClickCNPJDrogaria +
                           "&" + fClickNomeComputador + "&" + fClickAnunciante + "&" + fClickCampanha;
        mensagens().abrir(fPublicidadeSite);
        // Any exception from building or opening the address skips this pause and lands in the
        // catch below.
        if (Esperar) Esperar(kEsperaAposCliqueMs);
    } catch (const std::exception& e) {
        // Closed first, so that the message does not sit under the wait window.
        FecharAguarde();
        mensagens().mensagem(
            QStringLiteral("Houve um problema na abertura do site solicitado.\n\r"
                           "Por favor informe os dados abaixo ao suporte técnico da Revista VELTRANOS:\n\r"
                           "A: ") +
            fClickAnunciante + " / " + "C: " + fClickCampanha + "\n\r" + "Mensagem: " + QString::fromUtf8(e.what()));
    }
    // This runs on both paths. The rotation then resumes with a full 7-second interval counted
    // from now.
    FecharAguarde();
    temporizador_->iniciar(kIntervaloMs);
}
