/*
 * Draws every picture the program uses from filled rectangles, polygons and the block letters of
 * Letreiro. Banners share one layout built by anuncio: a border, a centred title, one of the small
 * drawings in an 80 x 100 box, and a centred call; figuraAnuncio picks colours, texts and drawing
 * by number. The other pictures paint directly on a canvas from tela using the same colours and
 * drawings.
 */
#include "imagens/FigurasPrograma.h"

#include <QPainter>
#include <QPolygon>
#include <QStringList>
#include <functional>

#include "imagens/Letreiro.h"
#include "ui/Paleta.h"

namespace {

const QColor kPapel(255, 255, 255);
const QColor kCinzaClaro(220, 220, 220);
const QColor kCinzaEscuro(64, 64, 64);
const QColor kPapelao(196, 144, 88);
const QColor kFita(150, 100, 50);
const QColor kVisor(200, 230, 200);
const QColor kVermelho(200, 0, 0);

// Width and height of every banner; the drawing box at x 16 and 80 wide leaves 16 pixels on each
// side.
constexpr int kLarguraAnuncio = 112;
constexpr int kAlturaAnuncio = 440;

QImage tela(int largura, int altura, const QColor& fundo) {
    QImage figura(largura, altura, QImage::Format_RGB32);
    figura.fill(fundo);
    return figura;
}

// Lines of text, one under the other from `y`, each centred on the picture's width; the y below them.
int linhasCentradas(QPainter& p, int largura, int y, const QStringList& linhas, int escala, const QColor& cor) {
    for (const QString& linha : linhas) {
        // Integer centring: a 60-pixel line on a 112-pixel picture starts at x 26.
        desenharLetreiro(p, (largura - larguraLetreiro(linha, escala)) / 2, y, linha, escala, cor);
        // Each line advances by the letter height plus a gap of three squares.
        y += alturaLetreiro(escala) + 3 * escala;
    }
    return y;
}

// The small drawings, each inside the square `q`.
void revista(QPainter& p, const QRect& q) {
    // The cover loses an eighth of the width on each side; an 80-wide box gives a 60-wide cover,
    // red for its top fifth, with grey text lines every 8 pixels from a third of the way down.
    const QRect capa = q.adjusted(q.width() / 8, 0, -q.width() / 8, 0);
    p.fillRect(capa, kPapel);
    p.fillRect(capa.x(), capa.y(), capa.width(), capa.height() / 5, paleta::Grena);
    for (int y = capa.y() + capa.height() / 3; y < capa.bottom() - 4; y += 8)
        p.fillRect(capa.x() + 6, y, capa.width() - 12, 3, kCinzaClaro);
}

void etiqueta(QPainter& p, const QRect& q) {
    const int meio = q.center().y();
    p.setPen(Qt::NoPen);
    p.setBrush(paleta::Amarelo);
    // A price tag pointing left: the tip sits at the left edge's middle and the body starts a
    // third of the way across.
    p.drawPolygon(QPolygon({QPoint(q.left(), meio), QPoint(q.left() + q.width() / 3, q.top() + 10),
                            QPoint(q.right(), q.top() + 10), QPoint(q.right(), q.bottom() - 10),
                            QPoint(q.left() + q.width() / 3, q.bottom() - 10)}));
    p.fillRect(q.left() + q.width() / 4, meio - 4, 8, 8, paleta::Verde);
    desenharLetreiro(p, q.center().x(), meio - 10, QStringLiteral("$"), 3, paleta::Verde);
}

void calculadora(QPainter& p, const QRect& q) {
    const QRect corpo = q.adjusted(q.width() / 6, 0, -q.width() / 6, 0);
    p.fillRect(corpo, kCinzaEscuro);
    const QRect visor(corpo.x() + 6, corpo.y() + 6, corpo.width() - 12, corpo.height() / 5);
    p.fillRect(visor, kVisor);
    // Four keys and three 4-pixel gaps fill the body less its 6-pixel margins; in the banner's
    // 80-wide box the body is 54 wide, so each key is (54 - 12 - 12) / 4 = 7 pixels.
    const int lado = (corpo.width() - 12 - 3 * 4) / 4;
    for (int linha = 0; linha < 4; ++linha)
        for (int coluna = 0; coluna < 4; ++coluna)
            p.fillRect(corpo.x() + 6 + coluna * (lado + 4), visor.bottom() + 6 + linha * (lado + 4), lado, lado,
                       coluna == 3 ? paleta::Amarelo : kPapel);
}

void caixa(QPainter& p, const QRect& q) {
    // A sixth of the height is cut at the top and bottom; a 100-high box gives a 68-high box body,
    // crossed by a vertical and a horizontal tape with a white label near the bottom.
    const QRect corpo = q.adjusted(0, q.height() / 6, 0, -q.height() / 6);
    p.fillRect(corpo, kPapelao);
    p.fillRect(corpo.center().x() - 4, corpo.y(), 8, corpo.height(), kFita);
    p.fillRect(corpo.x(), corpo.y() + corpo.height() / 3, corpo.width(), 6, kFita);
    p.fillRect(corpo.x() + 6, corpo.bottom() - 18, corpo.width() / 3, 12, kPapel);
}

void capsula(QPainter& p, const QRect& q) {
    const int altura = q.height() / 2;
    const QRect corpo(q.x(), q.center().y() - altura / 2, q.width(), altura);
    p.setPen(Qt::NoPen);
    p.setBrush(paleta::Grena);
    // A corner radius of half the height rounds each end into a full half circle.
    p.drawRoundedRect(corpo, altura / 2, altura / 2);
    p.setBrush(kPapel);
    // Clipping to the right half repaints only that half white; clipping is turned off before the
    // outline so the outline covers the whole capsule.
    p.setClipRect(corpo.adjusted(corpo.width() / 2, 0, 0, 0));
    p.drawRoundedRect(corpo, altura / 2, altura / 2);
    p.setClipping(false);
    p.setPen(kCinzaEscuro);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(corpo, altura / 2, altura / 2);
}

using Desenho = std::function<void(QPainter&, const QRect&)>;

// A banner: a frame, a title at the top, a drawing in the middle, a call at the bottom.
QImage anuncio(const QColor& fundo, const QColor& letras, const QStringList& titulo, const Desenho& desenho,
               const QStringList& chamada) {
    QImage figura = tela(kLarguraAnuncio, kAlturaAnuncio, fundo);
    QPainter p(&figura);
    // A 4-pixel band in the letter colour at the top and the bottom.
    p.fillRect(0, 0, kLarguraAnuncio, 4, letras);
    p.fillRect(0, kAlturaAnuncio - 4, kLarguraAnuncio, 4, letras);
    linhasCentradas(p, kLarguraAnuncio, 24, titulo, 2, letras);
    desenho(p, QRect(16, 150, 80, 100));
    // The call is always painted yellow, whatever the banner's colours.
    linhasCentradas(p, kLarguraAnuncio, 300, chamada, 2, paleta::Amarelo);
    return figura;
}

}  // namespace

QImage figuraAnuncio(int numero) {
    switch (numero) {
        case 1:
            return anuncio(paleta::Marinho, kPapel, {QStringLiteral("REVISTA"), QStringLiteral("VELTRANOS")}, revista,
                           {QStringLiteral("TODO MES"), QStringLiteral("NA SUA"), QStringLiteral("FARMACIA")});
        case 2:
            return anuncio(paleta::Verde, kPapel, {QStringLiteral("GUIA DE"), QStringLiteral("PRECOS")}, etiqueta,
                           {QStringLiteral("CONSULTE"), QStringLiteral("JA!")});
        case 3:
            return anuncio(paleta::Grena, kPapel, {QStringLiteral("CALCULA"), QStringLiteral("RECEITA")},
                           calculadora, {QStringLiteral("TECLE F5")});
        // Number 4 and any other number outside 1 to 3 get the parcel-tracking banner.
        default:
            return anuncio(paleta::Azul, kPapel, {QStringLiteral("RASTREIO"), QStringLiteral("CORREIOS")}, caixa,
                           {QStringLiteral("ACOMPANHE"), QStringLiteral("SEU"), QStringLiteral("PEDIDO")});
    }
}

QImage figuraAnuncioEmbutido() {
    // No call is passed because anuncio would paint it yellow on this white banner; the call is
    // drawn below in Grena at the same y.
    QImage figura = anuncio(kPapel, paleta::Marinho, {QStringLiteral("VELTRANOS"), QStringLiteral("DIGITAL")},
                            capsula, {});
    QPainter p(&figura);
    linhasCentradas(p, kLarguraAnuncio, 300, {QStringLiteral("ACESSE"), QStringLiteral("O SITE")}, 2,
                    paleta::Grena);
    return figura;
}

QImage figuraAbertura() {
    constexpr int largura = 672, altura = 480;
    QImage figura = tela(largura, altura, kPapel);
    QPainter p(&figura);
    p.fillRect(0, 0, largura, 90, paleta::Marinho);
    linhasCentradas(p, largura, 28, {QStringLiteral("REVISTA VELTRANOS")}, 5, kPapel);
    // The 300-wide capsule starts at 672 / 2 - 150 = 186, so it is centred on the picture.
    capsula(p, QRect(largura / 2 - 150, 130, 300, 160));
    linhasCentradas(p, largura, 320, {QStringLiteral("PRECOS DE MEDICAMENTOS")}, 4, paleta::Marinho);
    // A 70-pixel sky-blue band at the bottom, with its text starting 21 pixels into it.
    p.fillRect(0, altura - 70, largura, 70, paleta::AzulCeu);
    linhasCentradas(p, largura, altura - 49, {QStringLiteral("EDICAO DIGITAL")}, 4, paleta::Marinho);
    return figura;
}

QImage figuraRodape() {
    constexpr int largura = 600, altura = 26;
    QImage figura = tela(largura, altura, paleta::AzulCeu);
    QPainter p(&figura);
    // Vertical centring: the single line starts half the spare height below the top.
    linhasCentradas(p, largura, (altura - alturaLetreiro(2)) / 2,
                    {QStringLiteral("VELTRANOS NA INTERNET: SITE - BLOG - FACEBOOK")}, 2, paleta::Marinho);
    return figura;
}

QImage figuraSiteImpressao() {
    constexpr int largura = 480, altura = 100;
    QImage figura = tela(largura, altura, paleta::Marinho);
    QPainter p(&figura);
    // A white field inset 3 pixels, leaving a navy frame around it.
    p.fillRect(QRect(3, 3, largura - 6, altura - 6), kPapel);
    calculadora(p, QRect(10, 10, 72, 80));
    desenharLetreiro(p, 100, 14, QStringLiteral("CALCULA RECEITA"), 3, paleta::Grena);
    desenharLetreiro(p, 100, 44, QStringLiteral("VELTRANOS"), 3, paleta::Marinho);
    desenharLetreiro(p, 100, 76, QStringLiteral("CONHECA NO NOSSO SITE"), 2, paleta::Verde);
    return figura;
}

QImage figuraManual() {
    // Shown on the page's own background.
    QImage figura(24, 24, QImage::Format_ARGB32);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.fillRect(3, 0, 18, 24, kPapel);
    p.setPen(kCinzaEscuro);
    // With a one-pixel pen, an outline 17 x 23 covers the same 18 x 24 pixels as the white page
    // just filled.
    p.drawRect(3, 0, 17, 23);
    // The red band runs across the full 24 pixels, wider than the page, with the label in white on
    // it.
    p.fillRect(0, 12, 24, 9, kVermelho);
    desenharLetreiro(p, 3, 13, QStringLiteral("PDF"), 1, kPapel);
    return figura;
}
