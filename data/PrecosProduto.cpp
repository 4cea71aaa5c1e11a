/*
 * Works out a product's prices from the table's current record: the line picks the ICMS option,
 * the edition gives that option's rate code, and the code names the fields that are deciphered and
 * read as numbers. Each failure becomes ErroPreco, with a short cause kept apart from the message
 * that names the record.
 */
#include "data/PrecosProduto.h"

#include "data/Crypt.h"
#include "data/FormatoNumero.h"
#include "data/Texto1252.h"
#include "xbase/table.h"

namespace {

// Deciphers and reads one price field; the fraction follows when the pack has fractions.
Preco lerPreco(const xbase::Table& t, const std::string& campo, int fracoes) {
    // Taken first so that both error messages can name the record.
    const std::string registro = std::to_string(t.recNo());
    Preco p;
    try {
        // A failure while deciphering or converting the text is reported as unreadable; a parse
        // failure below is reported as invalid.
        p.texto = deWindows1252(Crypt("D", t.fieldText(campo)));
    } catch (const std::runtime_error& e) {
        const std::string causa = "Preço ilegível no campo " + campo;
        throw ErroPreco(causa + " do registro " + registro + ": " + e.what(), causa);
    }
    try {
        p.valor = lerNumero(p.texto);
    } catch (const std::exception& e) {
        const std::string causa = "Preço inválido no campo " + campo;
        throw ErroPreco(causa + " do registro " + registro + ": " + e.what(), causa);
    }
    // A pack of 10 priced 25,00 gives the fraction text of 2.5; without fractions the default
    // "0,00" stays.
    if (fracoes > 0) p.textoFracao = textoNumero(p.valor / fracoes);
    return p;
}

}  // namespace

bool linhaGenerico(const xbase::Table& t) {
    // Read exactly as stored, blanks included: " **X" is not of the line.
    return xbase::rawField(t.currentRecord(), t.field("DESCRICAO")).substr(0, 2) == "**";
}

PrecosProduto precosProduto(const xbase::Table& t, const ValoresEdicao& edicao, const OpcoesIcms& opcoes,
                            Anteriores anteriores) {
    PrecosProduto p;
    p.linhaGenerico = linhaGenerico(t);
    p.opcao = opcoes.daLinha(p.linhaGenerico);
    p.fracoes = static_cast<int>(t.fieldInt("QTD_FRAC"));
    // Checked before the option indexes ListaDeIcms and kTextosOpcoesIcms.
    if (!opcaoIcmsValida(p.opcao))
        throw ErroPreco("Alíquota de ICMS não configurada para a linha " +
                        std::string(p.linhaGenerico ? "GENÉRICO" : "FARMA"));
    // An empty entry counts as missing; option 3 is reported as position 4, counting from one.
    if (p.opcao >= edicao.ListaDeIcms.size() || edicao.ListaDeIcms[p.opcao].isEmpty())
        throw ErroPreco("A edição não traz a alíquota da opção " + std::string(kTextosOpcoesIcms[p.opcao]) +
                        " (posição " + std::to_string(p.opcao + 1) + " da lista de alíquotas)");
    const CamposPreco campos = camposPreco(edicao.ListaDeIcms[p.opcao].toStdString());
    p.fabricante = lerPreco(t, campos.fabricante, p.fracoes);
    p.consumidor = lerPreco(t, campos.consumidor, p.fracoes);
    // Deixar leaves the previous prices at their "0,00" defaults.
    if (anteriores == Anteriores::Deixar) return p;
    p.fabricanteAnterior = lerPreco(t, campos.fabricanteAnterior, p.fracoes);
    p.consumidorAnterior = lerPreco(t, campos.consumidorAnterior, p.fracoes);
    return p;
}
