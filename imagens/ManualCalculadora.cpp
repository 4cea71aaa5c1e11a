/*
 * Produces the calculator's manual as a complete one-page PDF built by hand in memory. The page's
 * lines come from a fixed table of styled texts; conteudo turns them into one content stream with
 * a font, colour and baseline per line. manualCalculadoraPdf wraps that stream with the catalogue,
 * page tree, page and two standard fonts as numbered objects, then records each object's byte
 * offset for the cross-reference table and trailer.
 */
#include "imagens/ManualCalculadora.h"

#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "data/Texto1252.h"

namespace {

// Each style picks the font, colour and spacing a line gets in conteudo.
enum class Estilo { Titulo, Subtitulo, Secao, Texto };

struct Linha {
    Estilo estilo;
    const char* texto;  // UTF-8
};

// Lines in page order; each style's spacing decides how far below the previous line it sits.
constexpr Linha kLinhas[] = {
    {Estilo::Titulo, "Calcula Receita VELTRANOS"},
    {Estilo::Subtitulo, "Manual da calculadora de receitas"},
    {Estilo::Secao, "Para que serve"},
    {Estilo::Texto, "A calculadora soma, no balcão, o custo de uma ou mais receitas para o paciente (comprador)."},
    {Estilo::Texto, "O cálculo é somente para visualização na tela: não é impresso nem gravado."},
    {Estilo::Secao, "Como adicionar medicamentos"},
    {Estilo::Texto, "1. Na tela inicial, localize o medicamento na lista de produtos."},
    {Estilo::Texto, "2. Tecle F5 ou use o botão \"F5: Adicionar Medicamento ao Calcula VELTRANOS\"."},
    {Estilo::Texto, "    O medicamento entra na lista com os preços da alíquota de ICMS configurada."},
    {Estilo::Texto, "3. O botão \"6 - Calcula VELTRANOS\" abre a calculadora sem adicionar medicamento."},
    {Estilo::Secao, "Quantidades, preços e descontos"},
    {Estilo::Texto, "- Informe a quantidade de cada medicamento da receita."},
    {Estilo::Texto, "- Onde o preço é liberado, informe o preço negociado com o cliente."},
    {Estilo::Texto, "- Dê um desconto por medicamento (em %) e, se quiser, um desconto final em reais."},
    {Estilo::Secao, "Totais"},
    {Estilo::Texto, "- A calculadora mostra o subtotal, o desconto e o total de cada medicamento e da receita."},
    {Estilo::Texto, "- A lista continua ao fechar e reabrir a calculadora, até ser finalizada ou o programa fechar."},
    {Estilo::Secao, "Dúvidas"},
    {Estilo::Texto, "Fale com o suporte técnico da Revista VELTRANOS."},
};

// A text of a content stream, in the fonts' Windows-1252 encoding.
std::string textoPdf(const char* utf8) {
    // Converts to Windows-1252 bytes and escapes parentheses and backslashes, which delimit PDF
    // strings; "a(b)" becomes "(a\(b\))".
    std::string r = "(";
    for (char c : paraWindows1252(QString::fromUtf8(utf8))) {
        if (c == '(' || c == ')' || c == '\\') r += '\\';
        r += c;
    }
    return r + ")";
}

std::string conteudo() {
    // A navy band behind the title, then the lines from the top of an A4 page (595 x 842 points).
    std::string s = "0 0 0.5 rg 0 772 595 70 re f\n";
    // The first baseline at 800 falls inside the band; after the title's 60 the subtitle sits at
    // 740.
    int y = 800;
    for (const Linha& l : kLinhas) {
        const char* fonte = "/F1 11";
        const char* cor = "0 0 0 rg";
        int depois = 16;
        switch (l.estilo) {
            case Estilo::Titulo:
                fonte = "/F2 22", cor = "1 1 1 rg", depois = 60;
                break;
            case Estilo::Subtitulo:
                fonte = "/F1 14", depois = 30;
                break;
            case Estilo::Secao:
                // A section first drops 10 extra points; from 710 after the subtitle it is drawn
                // at 700, and the next line at 680.
                fonte = "/F2 13", cor = "0.5 0 0 rg", y -= 10, depois = 20;
                break;
            case Estilo::Texto:
                break;
        }
        // Each line is its own text object, so Td positions from the page origin: every line
        // starts at x 50.
        s += std::string("BT ") + cor + " " + fonte + " Tf 50 " + std::to_string(y) + " Td " + textoPdf(l.texto) +
             " Tj ET\n";
        y -= depois;
    }
    return s;
}

}  // namespace

QByteArray manualCalculadoraPdf() {
    const std::string fluxo = conteudo();
    // Object i + 1 is objetos[i], so the order here must match the references such as "2 0 R" and
    // "6 0 R".
    const std::vector<std::string> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        "/Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents 6 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(fluxo.size()) + " >>\nstream\n" + fluxo + "endstream",
    };
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> posicoes;
    for (size_t i = 0; i < objetos.size(); ++i) {
        // The offset is taken before the object header is appended, so it points at "n 0 obj".
        posicoes.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    // The cross-reference table: one 20-byte entry per object, object 0 first.
    const size_t inicioXref = pdf.size();
    // Seven entries for six objects: object 0 is the free head of the list.
    pdf += "xref\n0 " + std::to_string(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t posicao : posicoes) {
        char entrada[21];
        // Ten-digit offset, generation, "n" and the space-newline pair make exactly 20 bytes;
        // offset 15 gives "0000000015 00000 n \n".
        std::snprintf(entrada, sizeof entrada, "%010zu 00000 n \n", posicao);
        pdf += entrada;
    }
    // startxref holds the byte offset where "xref" begins.
    pdf += "trailer\n<< /Size " + std::to_string(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(inicioXref) + "\n%%EOF\n";
    return QByteArray::fromStdString(pdf);
}
