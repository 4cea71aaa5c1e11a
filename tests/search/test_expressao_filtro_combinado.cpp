/*
 * Tests the builder that turns the combined-filter options into an xBase filter expression, and
 * the helper that quotes typed text for it. The first test compares the built text clause by
 * clause, and the second checks which delimiter each text gets. The third builds records with
 * `Registros` and has the xbase expression engine evaluate the built query on them, so typed
 * quotes are checked by what they match. The last test checks that a text no delimiter can hold is
 * refused, with the name of its box and an empty expression.
 */
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "search/ExpressaoFiltroCombinado.h"
#include "xbase/expression.h"
#include "xbase/field.h"

namespace {

// The edition handed to the builder as the current one. Options 1 and 2 of
// `produtosNovosAlterados` compare with this value and not with `numeroEdicao`, which is why 338
// appears in their expected text.
const int kEdicao = 338;

TEST(ExpressaoFiltroCombinado, EachChoiceAppendsItsClauseInItsPlace) {
    // Builds default options and lets a small lambda set only the fields a case needs, so every
    // other choice stays at its default.
    auto com = [](auto ajuste) {
        OpcoesFiltroCombinado o;
        ajuste(o);
        return o;
    };
    // `s` is the clause present in every result, and is the whole expression when nothing is
    // chosen. `e` is the joiner put in front of each further clause, so a clause that has its own
    // leading space ends up with two spaces after `.AND.`.
    const std::string s = " (STATUS <> 9) ";
    const std::string e = " .AND. ";
    const struct {
        const char* nome;
        OpcoesFiltroCombinado opcoes;
        std::string esperado;
    } casos[] = {
        {"nada escolhido", {}, s},
        {"o exemplo: descrição e fracionados", com([](auto& o) {
             // Spelled out in full as one case. The joiner's trailing space and the fraction
             // clause's leading space give the double space before `(QTD_FRAC > 0)`.
             o.descricao = "DIPIRONA";
             o.produtosFracionadosSemFracao = 1;
         }),
         " (STATUS <> 9)  .AND. ( DESCRICAO = 'DIPIRONA' ) .AND.  (QTD_FRAC > 0) "},
        {"intervalo", com([](auto& o) {
             // When an end is also given, the description becomes a lower bound with `>=` instead
             // of an equality, and the end follows it as an upper bound with `<=`.
             o.descricao = "A";
             o.descricaoTerminar = "B";
         }),
         s + e + "( DESCRICAO >= 'A' )" + e + "( DESCRICAO <= 'B' )"},
        {"só o fim do intervalo", com([](auto& o) { o.descricaoTerminar = "B"; }), s + e + "( DESCRICAO <= 'B' )"},
        {"apresentação", com([](auto& o) { o.apresentacao = "ml"; }), s + e + "( 'ml' $ APRESENT )"},
        {"princípio ativo e laboratório", com([](auto& o) {
             // The laboratory is set first here, yet the expected text puts PRINCATIVO before
             // NR_LABOR. The clause order comes from the builder, not from the order of
             // assignment.
             o.codigoLaboratorio = 12;
             o.codigoPrincipioAtivo = 305;
         }),
         s + e + "( PRINCATIVO = 305 )" + e + "( NR_LABOR = 12 )"},
        {"novos nesta edição", com([](auto& o) {
             o.produtosNovosAlterados = 1;
             o.numeroEdicao = 5;  // read only by options 3 and 4
         }),
         s + e + "( ED_INCLU = 338 )"},
        {"alterados nesta edição", com([](auto& o) { o.produtosNovosAlterados = 2; }),
         s + e + "((EDICAO = 338) .and.  (EDICAO <> ED_INCLU) )"},
        {"novos a partir de", com([](auto& o) {
             // Options 3 and 4 compare `numeroEdicao` with `>=`. Option 4 also drops products
             // whose EDICAO equals ED_INCLU, which are the products new in that edition.
             o.produtosNovosAlterados = 3;
             o.numeroEdicao = 1;
         }),
         s + e + "( ED_INCLU >= 1 )"},
        {"alterados a partir de", com([](auto& o) {
             o.produtosNovosAlterados = 4;
             o.numeroEdicao = 330;
         }),
         s + e + "((EDICAO >= 330) .and.  (EDICAO <> ED_INCLU))"},
        {"linha genéricos", com([](auto& o) { o.produtosGenericosFarma = 1; }),
         s + e + "( SUBSTR(DESCRICAO, 1,2) = '**' )"},
        {"linha farma", com([](auto& o) { o.produtosGenericosFarma = 2; }),
         s + e + "( SUBSTR(DESCRICAO, 1,2) <> '**' )"},
        {"sem fração", com([](auto& o) { o.produtosFracionadosSemFracao = 2; }), s + e + " (QTD_FRAC = 0) "},
        {"monitorados", com([](auto& o) { o.produtosMonitoradosLiberados = 1; }), s + e + " (TABELA = 0) "},
        {"liberados", com([](auto& o) { o.produtosMonitoradosLiberados = 2; }), s + e + " (TABELA = 1) "},
        {"lista positiva", com([](auto& o) { o.produtosPositivaNegativaNeutra = 1; }), s + e + " (TIPO = 0) "},
        {"lista negativa", com([](auto& o) { o.produtosPositivaNegativaNeutra = 2; }), s + e + " (TIPO = 1) "},
        {"lista neutra", com([](auto& o) { o.produtosPositivaNegativaNeutra = 3; }), s + e + " (TIPO = 2) "},
        {"aumento", com([](auto& o) { o.produtosPrecoAumentoReducao = 1; }), s + e + " (STEDATUAL = 2 )"},
        {"redução", com([](auto& o) { o.produtosPrecoAumentoReducao = 2; }), s + e + " (STEDATUAL = 3 )"},
        {"referência", com([](auto& o) { o.produtosSomenteReferencia = 1; }), s + e + " (STREGESI = 1) "},
        {"tudo, na ordem das cláusulas", com([](auto& o) {
             o.produtosSomenteReferencia = 1;
             o.produtosPrecoAumentoReducao = 2;
             o.produtosPositivaNegativaNeutra = 3;
             o.produtosMonitoradosLiberados = 2;
             o.produtosFracionadosSemFracao = 2;
             o.produtosGenericosFarma = 1;
             o.produtosNovosAlterados = 3;
             o.numeroEdicao = 7;
             o.codigoLaboratorio = 2;
             o.codigoPrincipioAtivo = 1;
             o.apresentacao = "CX";
             o.descricaoTerminar = "**B";
             o.descricao = "**A";
         }),
         s + e + "( DESCRICAO >= '**A' )" + e + "( DESCRICAO <= '**B' )" + e + "( 'CX' $ APRESENT )" + e +
             "( PRINCATIVO = 1 )" + e + "( NR_LABOR = 2 )" + e + "( ED_INCLU >= 7 )" + e +
             "( SUBSTR(DESCRICAO, 1,2) = '**' )" + e + " (QTD_FRAC = 0) " + e + " (TABELA = 1) " + e +
             " (TIPO = 2) " + e + " (STEDATUAL = 3 )" + e + " (STREGESI = 1) "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const ExpressaoFiltroCombinado r = montarExpressaoFiltroCombinado(c.opcoes, kEdicao);
        EXPECT_EQ(r.expressao, c.esperado);
        // An empty `caixaRecusada` means no text box was refused, which must hold for every case
        // above.
        EXPECT_TRUE(r.caixaRecusada.isEmpty());
    }
}

// The expected quotes follow one rule. Single quotes are the default, double quotes are used when
// the text has an apostrophe, and brackets when it has both kinds of quote. If brackets are also
// ruled out by a `]`, there is no result. An empty text still gets `''`.
TEST(ExpressaoFiltroCombinado, ATextIsQuotedWithADelimiterItDoesNotContain) {
    const struct {
        std::string texto;
        // `std::nullopt` stands for a text that no delimiter can enclose, such as `A'B"C]`, which
        // has all three.
        std::optional<std::string> citado;
    } casos[] = {
        {"DIPIRONA", "'DIPIRONA'"},
        {"", "''"},
        {"D'AGUA", "\"D'AGUA\""},
        {"15\" X", "'15\" X'"},
        {"A'B\"C", "[A'B\"C]"},
        {"A'B\"[C", "[A'B\"[C]"},  // only the closing bracket ends a bracketed string
        {"]'", "\"]'\""},
        {"A'B\"C]", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(textoXBase(c.texto), c.citado);
    }
}

// A product record of the fields the filter reads, for the engine to evaluate the query on.
class Registros {
public:
    // Lays the fields out one after another from offset 1, so byte 0 is left for the record's
    // deletion flag as in dBase records. Texts are 'C' fields of the given width and numbers are
    // 'N' fields of width 5. `tamanho` ends as the total record length: 1 + 50 + 15 + 10 × 5 =
    // 116.
    Registros() {
        const std::pair<const char*, uint16_t> texto[] = {{"DESCRICAO", 50}, {"APRESENT", 15}};
        const char* numeros[] = {"STATUS", "PRINCATIVO", "NR_LABOR", "ED_INCLU", "EDICAO", "QTD_FRAC",
                                 "TABELA", "TIPO", "STEDATUAL", "STREGESI"};
        uint32_t deslocamento = 1;
        auto campo = [&](const char* nome, char tipo, uint16_t largura) {
            xbase::FieldDef f;
            f.name = nome;
            f.type = tipo;
            f.width = largura;
            f.offset = deslocamento;
            deslocamento += largura;
            campos.push_back(f);
        };
        for (auto [nome, largura] : texto) campo(nome, 'C', largura);
        for (const char* nome : numeros) campo(nome, 'N', 5);
        tamanho = deslocamento;
    }
    // A record of spaces with the two texts set and every number zero. STATUS = 0 passes the
    // always-present `STATUS <> 9`, so only the text clauses decide what is admitted.
    std::vector<uint8_t> produto(const std::string& descricao, const std::string& apresentacao) const {
        std::vector<uint8_t> r(tamanho, ' ');
        xbase::setText(r.data(), campos[0], descricao);
        xbase::setText(r.data(), campos[1], apresentacao);
        // Starts at 2 because `campos[0]` and `campos[1]` are the two text fields added first by
        // the constructor.
        for (size_t i = 2; i < campos.size(); ++i) xbase::setNumber(r.data(), campos[i], 0);
        return r;
    }
    // The descriptions, among `produtos`, that the query admits.
    std::vector<std::string> admitidos(const std::string& consulta,
                                       const std::vector<std::pair<std::string, std::string>>& produtos) const {
        // The query is compiled once against these field definitions and then evaluated on each
        // product's record in turn.
        xbase::Expression e(consulta, campos);
        std::vector<std::string> r;
        for (const auto& [descricao, apresentacao] : produtos) {
            std::vector<uint8_t> reg = produto(descricao, apresentacao);
            if (e.evalLogical(reg.data(), 1)) r.push_back(descricao);
        }
        return r;
    }

    std::vector<xbase::FieldDef> campos;
    uint32_t tamanho = 0;
};

// Runs the built queries through the engine to show that a quote typed in a box is matched as a
// character, and that an attempt to close the string and add a clause only becomes text to search
// for.
TEST(ExpressaoFiltroCombinado, TextsWithQuotesMeanWhatWasTypedAndNothingMore) {
    const Registros registros;
    const std::vector<std::pair<std::string, std::string>> produtos = {
        {"AGUA", "FR 1 L"},
        {"BETA", "15\" X"},
        {"BZ'X", "CX ' 1"},
        {"D'AGUA OXIGENADA", "FR 100'ML"},
        {"DAGUA", "FR [1]"},
        {"ZETA", "A'B\"[C"},
    };
    auto desc = [](QString d, QString fim = {}) {
        OpcoesFiltroCombinado o;
        o.descricao = d;
        o.descricaoTerminar = fim;
        return o;
    };
    auto apres = [](QString a) {
        OpcoesFiltroCombinado o;
        o.apresentacao = a;
        return o;
    };
    // The expectations rest on the engine's comparisons. `B` as the end admits BETA and BZ'X, so
    // the upper bound compares only as far as the typed text. `$` is case sensitive, so `fr` finds
    // none of the `FR` presentations.
    const struct {
        const char* nome;
        OpcoesFiltroCombinado opcoes;
        std::vector<std::string> esperados;
    } casos[] = {
        {"descrição com apóstrofo", desc("D'AGUA"), {"D'AGUA OXIGENADA"}},
        {"intervalo A a B inclui o que começa com B", desc("A", "B"), {"AGUA", "BETA", "BZ'X"}},
        {"fim com apóstrofo", desc("", "BZ'"), {"AGUA", "BETA", "BZ'X"}},
        {"apresentação com aspas", apres("15\""), {"BETA"}},
        {"apresentação com apóstrofo", apres("'"), {"BZ'X", "D'AGUA OXIGENADA", "ZETA"}},
        {"apresentação com colchete", apres("[1]"), {"DAGUA"}},
        {"apresentação com os dois tipos de aspas", apres("'B\"["), {"ZETA"}},
        // An attempt to close the string and add a condition of its own is only a text to find.
        {"texto que tenta mudar a consulta", apres("X' .OR. 'A' $ 'A"), {}},
        {"minúsculas não acham maiúsculas", apres("fr"), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const ExpressaoFiltroCombinado r = montarExpressaoFiltroCombinado(c.opcoes, kEdicao);
        ASSERT_TRUE(r.caixaRecusada.isEmpty());
        // Streams the built expression so a failing case shows the exact query.
        EXPECT_EQ(registros.admitidos(r.expressao, produtos), c.esperados) << r.expressao;
    }
}

// A text with all three delimiters in any of the three text boxes makes the whole build fail. Even
// with other options set, the expression is empty and `caixaRecusada` holds the caption of the box
// at fault.
TEST(ExpressaoFiltroCombinado, ATextWithEveryDelimiterIsRefusedNamingItsBox) {
    const QString todos = "A'B\"C]";
    const struct {
        // A pointer to member lets each row pick which text field receives the bad text. In the
        // `descricao` case it overwrites the "A" set just before.
        QString OpcoesFiltroCombinado::*texto;
        QString caixa;
    } casos[] = {
        {&OpcoesFiltroCombinado::descricao, "PRODUTO - DESCRIÇÃO - \"IGUAL A...\" ou \"INICIAR EM...\""},
        {&OpcoesFiltroCombinado::descricaoTerminar, "PRODUTO - DESCRIÇÃO - TERMINAR EM..."},
        {&OpcoesFiltroCombinado::apresentacao, "PRODUTO - APRESENTAÇÃO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caixa.toStdString());
        OpcoesFiltroCombinado o;
        o.descricao = "A";
        o.produtosFracionadosSemFracao = 1;
        o.*c.texto = todos;
        const ExpressaoFiltroCombinado r = montarExpressaoFiltroCombinado(o, kEdicao);
        EXPECT_EQ(r.expressao, "");
        EXPECT_EQ(r.caixaRecusada, c.caixa);
    }
}

}  // namespace
