#include "data/PreparoIndices.h"

#include <future>
#include <memory>
#include <vector>

#include "data/Aguarde.h"
#include "data/ConjuntoIndices.h"
#include "data/OrigemIndices.h"
#include "xbase/atomic_file.h"
#include "xbase/file_path.h"
#include "xbase/ntx_reader.h"
#include "xbase/table.h"

namespace {

// The highest edition of the product table, refused by the check inside the index build.
struct EdicaoRecusada {
    int64_t maior;
};

// An index file is attached only when its header is sound and it was made from the set's own key
// and condition; a file changed since it was last found sound must also have a sound tree whose
// every record lies in the table. Anything else is built again (null). The file opened for the
// check is the one attached: a later start opens each file once.
std::unique_ptr<xbase::NtxReader> indiceUtilizavel(const std::string& caminho, const DefinicaoIndice& definicao,
                                                   uint32_t registrosTabela, bool conferirArvore) {
    try {
        auto leitor = std::make_unique<xbase::NtxReader>(caminho);
        if (leitor->header().keyExpression != definicao.chave || leitor->header().forExpression != definicao.condicao)
            return nullptr;
        if (conferirArvore) {
            std::vector<uint32_t> registros;
            std::vector<const char*> chaves;
            leitor->readAll(registros, chaves, registrosTabela);
        }
        return leitor;
    } catch (const xbase::Error&) {
        return nullptr;
    }
}

// The file's identity, empty when it is missing.
std::string identidadeSeExistir(const std::string& caminho) {
    try {
        return identidadeArquivo(caminho);
    } catch (const std::runtime_error&) {
        return {};
    }
}

std::string nomeDoArquivo(const std::string& caminho) { return caminho.substr(caminho.find_last_of('/') + 1); }

}  // namespace

ConjuntoPreparado prepararConjuntoIndices(xbase::Table& produtos, const std::string& pastaDados,
                                          const std::string& prefixoIndice, int edicao) {
    ConjuntoPreparado preparado;
    const std::vector<DefinicaoIndice> conjunto = definicoesIndices(edicao);
    std::vector<std::string> arquivos;
    for (const DefinicaoIndice& d : conjunto)
        arquivos.push_back(xbase::resolvePath(pastaDados, nomeArquivoIndice(prefixoIndice, d.sufixo)));

    // A set made from another table (a catalogue copied over this one) is neither checked nor
    // kept: it is built again as a whole, and the edition's maximum is taken in that build's
    // one pass over the table, before any file is written. Otherwise the maximum comes from
    // the set's record when the table is the one it names, or is read on a second thread
    // while this one checks the index files, which are other files.
    const std::string caminhoOrigem = caminhoOrigemIndices(pastaDados, prefixoIndice);
    const OrigemIndices anterior = lerOrigemIndices(caminhoOrigem);
    OrigemIndices origem{identidadeArquivo(produtos.path()), {}, {}};
    const bool mesmaOrigem = anterior.tabela == origem.tabela;
    std::future<int64_t> maiorEdicaoLida;
    if (mesmaOrigem && !anterior.maiorEdicao)
        maiorEdicaoLida = std::async(std::launch::async, [&] { return produtos.maxOf("EDICAO"); });
    std::vector<std::unique_ptr<xbase::NtxReader>> utilizaveis(conjunto.size());
    for (size_t i = 0; mesmaOrigem && i < conjunto.size(); ++i) {
        const std::string nome = nomeDoArquivo(arquivos[i]);
        const std::string identidade = identidadeSeExistir(arquivos[i]);
        if (identidade.empty()) continue;
        auto conhecido = anterior.indices.find(nome);
        const bool alterado = conhecido == anterior.indices.end() || conhecido->second != identidade;
        utilizaveis[i] = indiceUtilizavel(arquivos[i], conjunto[i], produtos.recCount(), alterado);
        if (utilizaveis[i]) origem.indices[nome] = identidade;
    }

    // The set is built only from a table that passed its checks: an index made from a
    // misread table would be reused by the next start.
    auto edicaoConfere = [edicao](int64_t maior) { return maior == edicao || maior == edicao + 1LL; };
    AvancarProgresso(11);
    if (mesmaOrigem) {
        origem.maiorEdicao = anterior.maiorEdicao ? *anterior.maiorEdicao : maiorEdicaoLida.get();
        if (!edicaoConfere(*origem.maiorEdicao)) {
            preparado.edicaoInconsistente = origem.maiorEdicao;
            return preparado;
        }
    }
    CompletarProgresso();
    ZerarProgresso();

    // Builds that were killed leave their temporary files: those of this machine's set are
    // removed (by the index prefix, which a machine without a name still makes its own).
    // Every index missing or unusable is then built in one scan, and the set attached.
    xbase::removeStaleTemporaries(pastaDados, prefixoIndice);
    std::vector<xbase::IndexRequest> pedidos;
    for (size_t i = 0; i < conjunto.size(); ++i)
        if (!utilizaveis[i]) pedidos.push_back({arquivos[i], conjunto[i].chave, conjunto[i].condicao});
    try {
        if (mesmaOrigem && !pedidos.empty()) produtos.writeIndexes(pedidos);
        if (!mesmaOrigem)
            produtos.writeIndexes(pedidos, "EDICAO", [&](int64_t maior) {
                if (!edicaoConfere(maior)) throw EdicaoRecusada{maior};
                origem.maiorEdicao = maior;
            });
    } catch (const EdicaoRecusada& recusa) {
        preparado.edicaoInconsistente = recusa.maior;
        return preparado;
    }
    preparado.construido = !pedidos.empty();
    for (const xbase::IndexRequest& construido : pedidos)
        origem.indices[nomeDoArquivo(construido.path)] = identidadeArquivo(construido.path);
    for (size_t i = 0; i < conjunto.size(); ++i) {
        if (i > 0) AvancarProgresso(22);
        preparado.ordens[QString::fromStdString(conjunto[i].sufixo)] =
            utilizaveis[i] ? produtos.indexOpen(std::move(utilizaveis[i])) : produtos.indexOpen(arquivos[i]);
    }

    if (origem != anterior) gravarOrigemIndices(caminhoOrigem, origem);
    return preparado;
}
