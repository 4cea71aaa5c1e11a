/*
 * Keeps, beside a catalogue, a three-line text record of the price list it was imported from
 * ("edicao", "publicada", "conteudo") and reads it back for one edition. The fingerprint is a
 * 64-bit FNV-1a hash over every field of every row, written as 16 hex digits. recusarListaAnterior
 * compares a new list with the stored record and with the catalogue's month text, throwing
 * ListaAnterior. The month text is turned back into numbers by generating each month's text with
 * textoMesEdicao and comparing.
 */
#include "importacao/ListaImportada.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/Texto1252.h"
#include "importacao/ImportadorCatalogo.h"
#include "importacao/ListaPrecos.h"
#include "importacao/TabelasCatalogo.h"
#include "xbase/file_path.h"
#include "xbase/platform/folders.h"

const char* const kArquivoListaImportada = "ListaImportada.txt";

namespace {

// FNV-1a, 64 bits: enough to tell one month's list from another's.
class Impressao {
public:
    void juntar(const std::string& texto) {
        for (unsigned char c : texto) h_ = (h_ ^ c) * 1099511628211ull;
        h_ = (h_ ^ 0xFF) * 1099511628211ull;  // the end of a field, which no text byte of ours is
    }
    // Numbers are hashed as their decimal text, so 7 and "7" add the same bytes.
    void juntar(uint64_t numero) { juntar(std::to_string(numero)); }
    std::string texto() const {
        char hexa[17];
        // Leading zeros are kept, so the text is always 16 characters, which fills hexa with its
        // terminator and fits the %16s that lerListaImportada reads.
        std::snprintf(hexa, sizeof hexa, "%016llx", static_cast<unsigned long long>(h_));
        return hexa;
    }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// The year and month of "JULHO/2026" as textoMesEdicao writes them; 0 and 0 for another form.
std::pair<int, int> mesDoTexto(const std::string& texto) {
    const size_t barra = texto.find('/');
    // Exactly four characters must follow the slash: in "JULHO/2026" the slash is at 5 and the
    // size is 10, which is 5 + 5.
    if (barra == std::string::npos || barra + 5 != texto.size()) return {0, 0};
    int ano = 0;
    if (std::sscanf(texto.c_str() + barra + 1, "%4d", &ano) != 1 || ano < 1000) return {0, 0};
    // Only a text that textoMesEdicao itself writes for that year matches; any other spelling
    // gives 0 and 0.
    for (int mes = 1; mes <= 12; ++mes)
        if (textoMesEdicao(ano, mes) == texto) return {ano, mes};
    return {0, 0};
}

// textoMesEdicao writes Windows-1252; the message text is converted to UTF-8 here.
std::string mesEmTexto(int ano, int mes) { return deWindows1252(textoMesEdicao(ano, mes)).toStdString(); }

}  // namespace

std::optional<ListaImportada> lerListaImportada(const std::string& pasta, int edicao) {
    std::ifstream arquivo(xbase::platform::pathFromUtf8(xbase::resolvePath(pasta, kArquivoListaImportada)), std::ios::binary);
    std::string linha;
    ListaImportada r;
    char conteudo[17] = {};
    // A record of another edition gives nothing, so it can never refuse the new list.
    if (!std::getline(arquivo, linha) || std::sscanf(linha.c_str(), "edicao %d", &r.edicao) != 1 || r.edicao != edicao)
        return std::nullopt;
    if (!std::getline(arquivo, linha) ||
        std::sscanf(linha.c_str(), "publicada %d-%d", &r.anoPublicacao, &r.mesPublicacao) != 2)
        return std::nullopt;
    // %16s takes at most 16 non-blank characters, which conteudo holds with its terminator.
    if (!std::getline(arquivo, linha) || std::sscanf(linha.c_str(), "conteudo %16s", conteudo) != 1) return std::nullopt;
    r.conteudo = conteudo;
    return r;
}

void gravarListaImportada(const std::filesystem::path& arquivo, const ListaImportada& lista) {
    std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
    saida << "edicao " << lista.edicao << "\npublicada " << lista.anoPublicacao << '-' << lista.mesPublicacao
          << "\nconteudo " << lista.conteudo << '\n';
    // Closing first means a failed final flush also sets the stream's error state checked next.
    saida.close();
    if (!saida) throw std::runtime_error("não foi possível gravar " + xbase::platform::utf8FromPath(arquivo));
}

std::string impressaoLista(const std::vector<ItemLista>& itens) {
    Impressao h;
    for (const ItemLista& i : itens) {
        // Field order counts: the same values in another order give another fingerprint.
        for (const std::string* t : {&i.substancia, &i.produto, &i.apresentacao, &i.ggrem, &i.registro, &i.laboratorio,
                                     &i.pf0, &i.pmc0})
            h.juntar(*t);
        for (const std::string& preco : i.pf) h.juntar(preco);
        for (const std::string& preco : i.pmc) h.juntar(preco);
        for (uint64_t ean : i.eans) h.juntar(ean);
        for (int codigo : {i.codigoLaboratorio, i.tabela, i.tipoLista, i.classe}) h.juntar(uint64_t(codigo));
    }
    return h.texto();
}

void recusarListaAnterior(const ListaImportada& nova, const std::optional<ListaImportada>& origem, int edicao,
                          const std::string& mesCatalogo) {
    if (origem && origem->conteudo == nova.conteudo)
        throw ListaAnterior("esta lista já foi importada (edição " + std::to_string(edicao) +
                            "): o catálogo já tem os preços dela");
    const auto [ano, mes] = mesDoTexto(mesCatalogo);
    // Months are compared as year × 12 + month: a list of 2026-6 gives 24318 and "JULHO/2026"
    // gives 24319, so it is refused; the same month or a later one passes.
    if (nova.anoPublicacao == 0 || ano == 0 || nova.anoPublicacao * 12 + nova.mesPublicacao >= ano * 12 + mes) return;
    throw ListaAnterior("a lista foi publicada em " + mesEmTexto(nova.anoPublicacao, nova.mesPublicacao) +
                        ", antes do mês do catálogo (" + mesEmTexto(ano, mes) + ", edição " + std::to_string(edicao) +
                        "): confira se escolheu a lista mais recente; para importá-la assim mesmo, repita com "
                        "--aceitar-anterior");
}
