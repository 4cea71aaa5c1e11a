/*
 * Draws the four bands of the printed product list (header, column headings, product detail with
 * its optional fraction line, and footer) onto a FolhaRelatorio. Each band is drawn at a given top
 * y in mm, and every x offset is added to the left margin kX. Cells are described as Celula values
 * and passed through celulas, which sends amounts and codes to celulaInteira and the rest to
 * celula. Fonts are built once as function statics and handed out by reference. Headings and
 * footer end with a double rule placed so that its bottom meets the band's end.
 */
#include "report/FaixasRelatorio.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>

#include "ui/Paleta.h"

namespace {

using A = Alinhamento;
// Every x offset in the bands below is measured from this margin, so moving the margin moves the
// whole layout.
constexpr double kX = faixas::kMargem;
// The printable width: the 210 mm A4 page less two 10 mm margins gives 190 mm.
constexpr double kLargura = 190.0;
// Rules of two pixels and of one, at the 96 dots per inch the layout was drawn in.
constexpr double kReguaDupla = 0.53, kReguaSimples = 0.26;

// Printed centred in both the header and the footer.
const QString kEditora = QStringLiteral("CORVAN GRÁFICA EDITORA E TECNOLOGIA LTDA - FONE: (55) 5555-0100");

// The style hint steers the font matcher when the named family is not installed.
QFont fonte(const QString& familia, int pontos, bool negrito, QFont::StyleHint dica) {
    QFont f(familia, pontos);
    f.setBold(negrito);
    f.setStyleHint(dica);
    return f;
}
// Sizes other than 10, 14 and 16 fall back to 12 points; for example, courier(11) returns the
// 12-point font. Each font is built on first use, and the returned references stay valid for the
// whole run.
const QFont& courier(int pontos) {
    static const QFont f10 = fonte("Courier New", 10, false, QFont::TypeWriter);
    static const QFont f12 = fonte("Courier New", 12, false, QFont::TypeWriter);
    static const QFont f14 = fonte("Courier New", 14, false, QFont::TypeWriter);
    static const QFont f16 = fonte("Courier New", 16, false, QFont::TypeWriter);
    return pontos == 10 ? f10 : pontos == 14 ? f14 : pontos == 16 ? f16 : f12;
}
// The magazine's name: its decorative font where installed, a bold sans-serif elsewhere.
const QFont& fonteRevista() {
    // The font matcher would put any font in its place; Arial is the one chosen.
    static const QFont f = QFontDatabase::hasFamily(QStringLiteral("Masque"))
                               ? fonte("Masque", 16, true, QFont::Decorative)
                               : fonte("Arial", 16, true, QFont::SansSerif);
    return f;
}
// For the page cells of the footer.
const QFont& arial10() {
    static const QFont f = fonte("Arial", 10, false, QFont::SansSerif);
    return f;
}

// A cell's left and top are offsets from kX and from the band's y, and its width is in mm. pontos
// picks the Courier size through courier().
struct Celula {
    double esquerda, topo, largura;
    int pontos;
    Alinhamento alinhamento;
    bool inteira = false;  // an amount or a code: shown whole, never cut
};

// Each item is drawn in list order at the band's y plus its own top offset.
void celulas(FolhaRelatorio& folha, double y, std::initializer_list<std::pair<Celula, QString>> itens) {
    for (const auto& [c, texto] : itens) {
        if (c.inteira)
            folha.celulaInteira(kX + c.esquerda, y + c.topo, c.largura, courier(c.pontos), c.alinhamento, texto);
        else
            folha.celula(kX + c.esquerda, y + c.topo, c.largura, courier(c.pontos), c.alinhamento, texto);
    }
}

// Centres on kX + 95 = 105 mm, the middle of the 210 mm page.
void centrado(FolhaRelatorio& folha, double y, const QString& texto, int pontos = 12) {
    folha.texto(kX + kLargura / 2, y, courier(pontos), A::Centro, texto, Qt::black);
}

}  // namespace

// Order from top to bottom: a double rule, the publisher line, a single rule, the magazine name in
// fonteRevista and paleta::Grena at both edges around the 16-point title, the edition and ICMS
// texts, another single rule, then the two company lines. The last of these starts at y + 31,
// inside the 36.8 mm of kCabecalho.
void desenharCabecalho(FolhaRelatorio& folha, double y, const TextosRelatorio& t) {
    folha.regua(kX, y, kLargura, kReguaDupla);
    centrado(folha, y + 1.1, kEditora);
    // Starts 0.5 mm in from the margin and runs 188.9 mm.
    folha.regua(kX + 0.5, y + 6.1, 188.9, kReguaSimples);
    folha.texto(kX, y + 7.7, fonteRevista(), A::Esquerda, QStringLiteral("VELTRANOS"), paleta::Grena);
    centrado(folha, y + 7.1, QStringLiteral("GUIA DE PREÇOS DE MEDICAMENTOS"), 16);
    folha.texto(kX + kLargura, y + 7.7, fonteRevista(), A::Direita, QStringLiteral("VELTRANOS"), paleta::Grena);
    centrado(folha, y + 13.5, t.edicao);
    centrado(folha, y + 18.3, t.icms);
    folha.regua(kX + 0.5, y + 23.0, 188.9, kReguaSimples);
    centrado(folha, y + 24.6, t.razaoDocumento);
    centrado(folha, y + 31.0, t.fantasiaInscricao);
}

// The headings sit in five rows at tops of 0.5 to 22.2 mm. Their x offsets roughly line up with
// the detail cells drawn by desenharDetalhe.
void desenharTitulos(FolhaRelatorio& folha, double y) {
    folha.regua(kX, y, kLargura, kReguaDupla);
    celulas(folha, y,
            {
                {{1.1, 0.5, 84.9, 12, A::Esquerda}, QStringLiteral("PRODUTO (DESCRIÇÃO/APRESENTAÇÃO)")},
                {{1.1, 5.8, 41.5, 12, A::Esquerda}, QStringLiteral("PRINCÍPIO ATIVO")},
                {{1.1, 11.4, 29.4, 12, A::Esquerda}, QStringLiteral("LABORATÓRIO")},
                {{44.5, 11.4, 21.4, 12, A::Esquerda}, QStringLiteral("GENÉRICO")},
                {{67.7, 11.4, 18.8, 12, A::Centro}, QStringLiteral("MON/LIB")},
                {{88.9, 11.4, 18.8, 12, A::Centro}, QStringLiteral("LISTA")},
                {{1.1, 16.4, 37.3, 12, A::Direita}, QStringLiteral("MED.REF.ANVISA")},
                {{39.4, 16.4, 29.4, 12, A::Direita}, QStringLiteral("ED.INCLUSÃO")},
                {{69.8, 16.4, 32.0, 12, A::Direita}, QStringLiteral("ED.ALTERAÇÃO")},
                {{102.9, 16.4, 40.0, 12, A::Direita}, QStringLiteral("STATUS ED.ATUAL")},
                {{1.1, 22.2, 16.1, 12, A::Esquerda}, QStringLiteral("CÓDIGO")},
                {{22.8, 22.2, 37.3, 12, A::Esquerda}, QStringLiteral("CÓD. DE BARRAS")},
                {{86.8, 22.0, 51.6, 12, A::Direita}, QStringLiteral("PRÇ.MÁX.FABRIC.(R$)")},
                {{141.8, 22.0, 47.4, 12, A::Direita}, QStringLiteral("PRÇ.MÁX.CONS.(R$)")},
            });
    // Placed at y + 29.9 − 0.53 = y + 29.37 mm, so the rule's bottom edge falls exactly at the
    // band's end.
    folha.regua(kX, y + faixas::kTitulos - kReguaDupla, kLargura, kReguaDupla);
}

// The band opens with a single rule. Codes and amounts are marked inteira, so a long value shrinks
// to fit instead of losing digits, and prices use 14 points against 12 for the texts.
void desenharDetalhe(FolhaRelatorio& folha, double y, const LinhaRelatorio& l) {
    folha.regua(kX, y, kLargura, kReguaSimples);
    celulas(folha, y,
            {
                {{1.1, 0.3, 94.5, 12, A::Esquerda}, l.descricao},
                {{97.4, 0.3, 72.2, 12, A::Esquerda}, l.apresentacao},
                {{1.1, 5.0, 187.6, 12, A::Esquerda}, l.principioAtivo},
                {{1.1, 9.8, 43.7, 12, A::Esquerda}, l.laboratorio},
                {{47.4, 9.8, 11.4, 12, A::Centro}, l.generico},
                {{70.4, 9.8, 11.4, 12, A::Centro}, l.tabela},
                {{88.1, 9.8, 19.3, 12, A::Centro}, l.lista},
                {{1.1, 14.6, 37.3, 12, A::Esquerda}, l.referencia ? QStringLiteral("MED.REF.ANVISA") : QString()},
                {{45.8, 14.6, 20.1, 12, A::Centro}, l.edicaoInclusao},
                {{75.4, 14.6, 20.1, 12, A::Centro}, l.edicaoAlteracao},
                {{109.5, 14.6, 26.7, 12, A::Centro}, l.status},
                {{1.3, 19.8, 16.1, 12, A::Centro, true}, l.codigo},
                {{22.5, 19.8, 37.3, 12, A::Centro, true}, l.codigoBarras},
                {{97.4, 19.8, 41.0, 14, A::Direita, true}, l.precoCusto},
                {{148.2, 19.8, 41.0, 14, A::Direita, true}, l.precoVenda},
            });
    // Unfractionable packs stop here, which matches faixas::alturaLinha adding kFracao only when
    // temFracao() is true.
    if (!l.temFracao()) return;
    // The fraction line starts at y + 26.5 mm (kDetalhe), inside the extra 5.6 mm reserved for it,
    // with its prices in the same columns as the pack prices above.
    celulas(folha, y + faixas::kDetalhe,
            {
                {{46.6, 0.3, 48.9, 12, A::Direita, true}, l.fracao},
                {{97.4, 0.3, 41.0, 14, A::Direita, true}, l.precoCustoFracao},
                {{148.2, 0.3, 41.0, 14, A::Direita, true}, l.precoVendaFracao},
            });
}

// Address lines use 10-point Courier; the page cells use Arial at 10 points.
void desenharRodape(FolhaRelatorio& folha, double y, const TextosRelatorio& t, int pagina, const QString& total) {
    folha.regua(kX, y, kLargura, kReguaDupla);
    folha.texto(kX, y + 0.8, courier(10), A::Esquerda, t.endereco, Qt::black);
    folha.texto(kX, y + 5.8, courier(10), A::Esquerda, t.cidadeCepFone, Qt::black);
    // The label sits at 155.8 mm, the page number at 169.1 mm and the caller's total text at 178.6
    // mm from the margin.
    folha.texto(kX + 155.8, y + 10.6, arial10(), A::Esquerda, QStringLiteral("Página:"), Qt::black);
    folha.texto(kX + 169.1, y + 10.6, arial10(), A::Esquerda, QString::number(pagina), Qt::black);
    folha.texto(kX + 178.6, y + 10.6, arial10(), A::Esquerda, total, Qt::black);
    folha.regua(kX + 0.5, y + 15.1, 188.9, kReguaSimples);
    centrado(folha, y + 15.9, kEditora);
    // As in the headings, this rule ends flush with the band's 22.2 mm height.
    folha.regua(kX, y + faixas::kRodape - kReguaDupla, kLargura, kReguaDupla);
}
