/*
 * Builds a column of three labels: a clickable picture that opens the publisher's site, between
 * two bold white-on-teal bands. The tooltip reads the site address once, when the widget is built.
 * A click reads it again each time, through ImageSiteImpressaoClick.
 */
#include "app/FaixaSiteImpressao.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/CliqueFigura.h"
#include "app/Enderecos.h"
#include "data/ServicoMensagens.h"
#include "imagens/FigurasPrograma.h"
#include "ui/Estilo.h"

namespace {

const QColor kAzulPetroleo(0, 128, 128);

// The shared look of both bands: centred, bold, at least 24 pixels high, with white text on teal.
QLabel* faixa(const char* nome, const QString& texto, QWidget* pai) {
    QLabel* rotulo = rotuloCentrado(nome, texto, pai);
    rotulo->setMinimumHeight(24);
    negrito(rotulo);
    corFundo(rotulo, kAzulPetroleo);
    corTexto(rotulo, Qt::white);
    return rotulo;
}

}  // namespace

FaixaSiteImpressao::FaixaSiteImpressao(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FaixaSiteImpressao"));
    LabelNovaFacilidade =
        faixa("LabelNovaFacilidade", QStringLiteral("Nova facilidade: \"Calcula Receita VELTRANOS\""), this);
    ImageSiteImpressao = new QLabel(this);
    ImageSiteImpressao->setObjectName(QStringLiteral("ImageSiteImpressao"));
    ImageSiteImpressao->setAlignment(Qt::AlignCenter);
    ImageSiteImpressao->setPixmap(QPixmap::fromImage(figuraSiteImpressao()));
    ImageSiteImpressao->setCursor(Qt::PointingHandCursor);
    ImageSiteImpressao->setToolTip(enderecoSiteEditora());
    ImageSiteImpressao->setAccessibleName(QStringLiteral("Site da Revista VELTRANOS"));
    // The lambda captures this. The click filter is a child of the picture, which is a child of
    // this widget, so the filter goes away with it.
    aoClicar(ImageSiteImpressao, [this] { ImageSiteImpressaoClick(); });
    LabelSelecioneMedicamentos = faixa("LabelSelecioneMedicamentos",
                                       QStringLiteral("Selecione medicamentos, adicione à calculadora e informe ao "
                                                      "paciente (comprador) o custo da sua receita. Simples e rápido!"),
                                       this);

    // No margins and two pixels between rows keep the bands tight against the picture.
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(2);
    coluna->addWidget(LabelNovaFacilidade);
    coluna->addWidget(ImageSiteImpressao);
    coluna->addWidget(LabelSelecioneMedicamentos);
}

// The address is fetched at click time, so it follows the environment variable as it is then.
void FaixaSiteImpressao::ImageSiteImpressaoClick() { abrirAvisando(enderecoSiteEditora()); }
