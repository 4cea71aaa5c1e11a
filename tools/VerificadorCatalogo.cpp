/*
 * Checks a catalogue folder and returns what it found in resumo and what is wrong in problemas.
 * verificarCatalogo first settles an interrupted import. It then opens each expected table, checks
 * its fields, and stops if any of this failed. After that it deciphers the edition record in C.ARQ
 * and derives the price field names from its rate codes. It deciphers every price of each listable
 * product, checks ingredient codes against PRATV.DBF, and compares the highest product edition
 * with the edition number. Later stages use the tables kept open by the first loop.
 */
#include "tools/VerificadorCatalogo.h"

#include <QString>
#include <memory>
#include <set>

#include "data/Crypt.h"
#include "data/EdicaoAtual.h"
#include "data/LinkQuebrado.h"
#include "data/Texto1252.h"
#include "importacao/ImportacaoInterrompida.h"
#include "xbase/file_path.h"
#include "xbase/table.h"

namespace {

// The table's file name and the fields it must have; CP.DBF only has to open.
struct TabelaEsperada {
    const char* nome;
    std::vector<const char*> campos;
};

const std::vector<TabelaEsperada> kTabelas = {
    {"ZOVPRECO.DBF", {"NR_PRODUTO", "DESCRICAO", "APRESENT", "NOMELAB", "NR_LABOR", "PRINCATIVO", "PRINATVNOM",
                      "CODBAR", "CODBAR2", "CODBAR3", "CODBAR4", "CODBAR5", "TABELA", "TIPO", "QTD_FRAC",
                      "STREGESI", "STEDATUAL", "ED_INCLU", "EDICAO", "ED_ANT", "STATUS"}},
    {"PRATV.DBF", {"LINHA", "CODPRINATV", "NOMPRINATV", "NOMEIMPRES"}},
    {"Labor.DBF", {"NR_LABOR", "NOME", "EDICAO"}},
    {"C.ARQ", {"EDN", "EDM", "LI"}},
    {"CONFIG.DBF", {"ICMSGENER", "ICMSFARMA", "R", "F", "CN", "CP", "I", "E", "CI", "CE", "T"}},
    {"CP.DBF", {}},
    {"CPT.DBF", {"SUBTOTAL", "DESCONTO", "TOTAL"}},
};

// How many problems of one kind are listed before the rest is only counted.
constexpr size_t kProblemasListados = 50;

// A deciphered price: an optional '-', digits, and optionally a comma and more digits. Checked
// in one pass, whatever its length.
bool numeroComVirgula(std::string_view texto) {
    // "-12,50" and "7" pass, while "", ",5", "12," and "1,2,3" fail.
    size_t i = texto.starts_with('-') ? 1 : 0;
    auto digitos = [&] {
        size_t inicio = i;
        while (i < texto.size() && texto[i] >= '0' && texto[i] <= '9') ++i;
        return i > inicio;
    };
    if (!digitos()) return false;
    if (i < texto.size() && texto[i] == ',') {
        ++i;
        if (!digitos()) return false;
    }
    return i == texto.size();
}

// The folder as the program's start leaves it: an import that died finished or undone first.
// False when the catalogue cannot be checked now.
bool concluirTroca(const std::string& pasta, ResultadoVerificacao& r) {
    // With the folder's link broken, no table could be opened, so one message replaces a failure
    // per table.
    if (const std::optional<std::string> destino = destinoLinkQuebrado(pasta)) {
        r.problemas.push_back("a pasta " + pasta + " é um link quebrado: aponta para " + *destino + ", que não existe");
        return false;
    }
    try {
        const ImportacaoInterrompida feito = concluirImportacaoInterrompida(pasta);
        r.resumo.insert(r.resumo.end(), feito.concluidas.begin(), feito.concluidas.end());
        // When another import is running, the tables may change during the check, so the check
        // stops.
        if (!feito.outraEmAndamento) return true;
        r.problemas.push_back("uma importação está em andamento nesta pasta: verifique de novo quando ela terminar");
    } catch (const std::exception& e) {
        r.problemas.push_back(e.what());
    }
    return false;
}

// Listed products whose ingredient code (PRINCATIVO, 0 for none) PRATV.DBF lacks: the program
// would find no substance for them, nor their family.
void verificarPrincipiosAtivos(const xbase::Table& produtos, const xbase::Table& principios, ResultadoVerificacao& r) {
    std::set<int64_t> codigos;
    for (uint32_t recno = 1; recno <= principios.recCount(); ++recno)
        codigos.insert(int64_t(xbase::numberValue(principios.record(recno), principios.field("CODPRINATV"))));
    size_t ausentes = 0;
    for (uint32_t recno = 1; recno <= produtos.recCount(); ++recno) {
        const uint8_t* registro = produtos.record(recno);
        const auto codigo = int64_t(xbase::numberValue(registro, produtos.field("PRINCATIVO")));
        // Products with STATUS 9 are skipped, as the price check skips them, and code 0 means no
        // ingredient.
        if (xbase::numberValue(registro, produtos.field("STATUS")) == 9 || codigo == 0 || codigos.count(codigo)) continue;
        // Only the first 50 missing codes are listed; the rest are only counted for the closing
        // line.
        if (++ausentes <= kProblemasListados)
            r.problemas.push_back("ZOVPRECO.DBF registro " + std::to_string(recno) + ": o princípio ativo " +
                                  std::to_string(codigo) + " (PRINCATIVO) não está em PRATV.DBF");
    }
    if (ausentes > kProblemasListados)
        r.problemas.push_back("... e mais " + std::to_string(ausentes - kProblemasListados) +
                              " produtos com princípio ativo ausente de PRATV.DBF");
}

}  // namespace

ResultadoVerificacao verificarCatalogo(const std::string& pasta) {
    ResultadoVerificacao r;
    if (!concluirTroca(pasta, r)) return r;
    std::unique_ptr<xbase::Table> produtos;
    std::unique_ptr<xbase::Table> edicao;
    std::unique_ptr<xbase::Table> principios;
    for (const TabelaEsperada& t : kTabelas) {
        try {
            auto tabela = std::make_unique<xbase::Table>(xbase::resolvePath(pasta, t.nome));
            // A missing field is reported, but the table is still counted and kept.
            for (const char* campo : t.campos)
                if (xbase::findField(tabela->fields(), campo) < 0)
                    r.problemas.push_back(std::string(t.nome) + ": falta o campo " + campo);
            r.resumo.push_back(std::string(t.nome) + ": " + std::to_string(tabela->recCount()) + " registros");
            if (std::string(t.nome) == "ZOVPRECO.DBF") produtos = std::move(tabela);
            if (std::string(t.nome) == "C.ARQ") edicao = std::move(tabela);
            if (std::string(t.nome) == "PRATV.DBF") principios = std::move(tabela);
        } catch (const std::exception& e) {
            r.problemas.push_back(std::string(t.nome) + ": " + e.what());
        }
    }
    // Past this point no table failed to open, so produtos, edicao and principios are all set.
    if (!edicao || !r.problemas.empty()) return r;

    int numero = 0;
    QStringList codigos;
    try {
        // EDN, EDM and LI are stored enciphered and deciphered with Crypt("D", ...). A failure in
        // any of them ends the check.
        numero = numeroEdicao(Crypt("D", edicao->fieldText("EDN")));
        std::string mes = deWindows1252(Crypt("D", edicao->fieldText("EDM"))).toStdString();
        codigos = listaDeIcms(deWindows1252(Crypt("D", edicao->fieldText("LI"))));
        r.resumo.push_back("edição " + std::to_string(numero) + " - " + mes + ", alíquotas " +
                           codigos.join(',').toStdString());
    } catch (const std::exception& e) {
        r.problemas.push_back("C.ARQ: registro de edição não decifra: " + std::string(e.what()));
        return r;
    }
    // A numero of 0 is taken as EDN not holding an edition number.
    if (numero == 0) r.problemas.push_back("C.ARQ: EDN não é um número de edição");
    if (codigos.size() < 12) r.problemas.push_back("C.ARQ: LI tem " + std::to_string(codigos.size()) + " alíquotas (esperadas 12)");

    std::vector<std::string> camposPreco;
    for (const QString& codigo : codigos) {
        std::string s = codigo.toStdString();
        // A rate code 18 gives PRCF18, PRC18, PRCF18ANT and PRC18ANT.
        for (const std::string& nome : {"PRCF" + s, "PRC" + s, "PRCF" + s + "ANT", "PRC" + s + "ANT"}) {
            // A missing field is reported and left out, so the price loop reads only fields that
            // exist.
            if (xbase::findField(produtos->fields(), nome) < 0)
                r.problemas.push_back("ZOVPRECO.DBF: a alíquota " + s + " não tem o campo " + nome);
            else
                camposPreco.push_back(nome);
        }
    }

    size_t ruins = 0, listados = 0;
    for (uint32_t recno = 1; recno <= produtos->recCount(); ++recno) {
        const uint8_t* registro = produtos->record(recno);
        if (xbase::numberValue(registro, produtos->field("STATUS")) == 9) continue;
        ++listados;
        for (const std::string& campo : camposPreco) {
            std::string_view cifrado = xbase::trimmedText(registro, produtos->field(campo));
            std::string claro;
            bool ok = true;
            try {
                // A price counts as bad when Crypt throws or when its deciphered text is not a
                // number with a comma. On a throw, claro stays empty in the message.
                claro = Crypt("D", cifrado);
                ok = numeroComVirgula(claro);
            } catch (const std::exception&) {
                ok = false;
            }
            // ruins counts every bad price, even past the 50 listed.
            if (!ok && ++ruins <= kProblemasListados)
                r.problemas.push_back("ZOVPRECO.DBF registro " + std::to_string(recno) + ": " + campo +
                                      " não decifra para um número (" + xbase::excerpt(claro) + ")");
        }
    }
    if (ruins > kProblemasListados)
        r.problemas.push_back("... e mais " + std::to_string(ruins - kProblemasListados) + " preços inválidos");
    r.resumo.push_back(std::to_string(listados) + " produtos listáveis, " + std::to_string(camposPreco.size()) +
                       " campos de preço cada");
    verificarPrincipiosAtivos(*produtos, *principios, r);

    int64_t maior = 0;
    try {
        // A failure in maxOf ends the check with its message.
        maior = produtos->maxOf("EDICAO");
    } catch (const std::exception& e) {
        r.problemas.push_back(std::string("ZOVPRECO.DBF: ") + e.what());
        return r;
    }
    r.resumo.push_back("maior edição no catálogo: " + std::to_string(maior));
    // With edition 338, a highest EDICAO of 338 or 339 is accepted.
    if (maior != numero && maior != numero + 1LL)
        r.problemas.push_back("a maior edição do catálogo (" + std::to_string(maior) +
                              ") não confere com a edição " + std::to_string(numero));
    return r;
}
