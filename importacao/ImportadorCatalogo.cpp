#include "importacao/ImportadorCatalogo.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>

#include "data/Crypt.h"
#include "data/LinkQuebrado.h"
#include "data/OpcoesIcms.h"
#include "data/TabelasCatalogo.h"
#include "importacao/ApresentacaoCurta.h"
#include "importacao/CatalogoAnterior.h"
#include "importacao/ImportacaoInterrompida.h"
#include "importacao/IndicesAnteriores.h"
#include "importacao/ListaImportada.h"
#include "importacao/ListaPrecos.h"
#include "importacao/PastaProvisoria.h"
#include "importacao/TabelasCatalogo.h"
#include "xbase/file_path.h"
#include "xbase/platform/folders.h"

namespace fs = std::filesystem;
using xbase::FieldDef;

namespace {

constexpr int kMaiorEdicao = 9999;
constexpr int kMaiorNumeroProduto = 999999;   // NR_PRODUTO has 6 digits
constexpr int kMaiorCodigoPrincipio = 99999;  // PRINCATIVO has 5
constexpr size_t kMaiorMes = 29;              // EDM, C(60), holds the cipher of 29 characters
constexpr size_t kMaiorSubstancia = 100;      // PRATV.DBF's NOMPRINATV: the ingredient's identity
constexpr int kRetirado = 9;                  // the STATUS that keeps a record out of every list
constexpr int kRegimeOutro = 9;               // TABELA neither monitored (0) nor free (1)

// The four price fields of one rate: factory and consumer price, then their previous values.
struct CamposGrupo {
    const FieldDef *pf, *pmc, *pfAnt, *pmcAnt;
};

// The twelve rates, then the prices at 0 % of the free-trade zone, with the fields of a layout;
// `campo` gives a field by name.
template <class Procurar>
std::vector<CamposGrupo> camposGrupos(Procurar campo) {
    std::vector<CamposGrupo> g;
    for (const char* s : kCodigosIcms) {
        const CamposPreco nomes = camposPreco(s);
        g.push_back({campo(nomes.fabricante), campo(nomes.consumidor), campo(nomes.fabricanteAnterior),
                     campo(nomes.consumidorAnterior)});
    }
    g.push_back({campo("PRCFZFM"), campo("PRCZFM"), campo("PRCFZMANT"), campo("PRCZFMANT")});
    return g;
}

// The old product table's fields that the next edition carries on; null where it lacks one.
struct CamposAnteriores {
    explicit CamposAnteriores(const CatalogoAnterior& c)
        : numero(c.campo("NR_PRODUTO")), inclusao(c.campo("ED_INCLU")), edicao(c.campo("EDICAO")),
          edicaoAnterior(c.campo("ED_ANT")), fracao(c.campo("QTD_FRAC")), status(c.campo("STATUS")),
          grupos(camposGrupos([&](const std::string& nome) { return c.campo(nome); })) {}
    const FieldDef *numero, *inclusao, *edicao, *edicaoAnterior, *fracao, *status;
    std::vector<CamposGrupo> grupos;
};

// The fields the import writes in the new product table.
struct CamposNovos {
    explicit CamposNovos(const EscritorTabela& t)
        : numero(&t.campo("NR_PRODUTO")), descricao(&t.campo("DESCRICAO")), apresentacao(&t.campo("APRESENT")),
          codigoLaboratorio(&t.campo("NR_LABOR")), laboratorio(&t.campo("NOMELAB")), principio(&t.campo("PRINCATIVO")),
          nomePrincipio(&t.campo("PRINATVNOM")), tabela(&t.campo("TABELA")), tipo(&t.campo("TIPO")),
          classe(&t.campo("STREGESI")), status(&t.campo("STATUS")), ggrem(&t.campo("GGREM")),
          registro(&t.campo("REGMS")), fracao(&t.campo("QTD_FRAC")), inclusao(&t.campo("ED_INCLU")),
          edicao(&t.campo("EDICAO")), edicaoAnterior(&t.campo("ED_ANT")), variacao(&t.campo("STEDATUAL")),
          tipoAlteracao(&t.campo("TIPO_ALTER")),
          barras{&t.campo("CODBAR"), &t.campo("CODBAR2"), &t.campo("CODBAR3"), &t.campo("CODBAR4"), &t.campo("CODBAR5")},
          grupos(camposGrupos([&](const std::string& nome) { return &t.campo(nome); })) {}
    const FieldDef *numero, *descricao, *apresentacao, *codigoLaboratorio, *laboratorio, *principio, *nomePrincipio,
        *tabela, *tipo, *classe, *status, *ggrem, *registro, *fracao, *inclusao, *edicao, *edicaoAnterior, *variacao,
        *tipoAlteracao;
    const FieldDef* barras[5];
    std::vector<CamposGrupo> grupos;
};

// A deciphered price as a number; NaN when it is none, so that it equals no price.
double valorPreco(std::string texto) {
    std::replace(texto.begin(), texto.end(), ',', '.');
    char* fim = nullptr;
    double v = std::strtod(texto.c_str(), &fim);
    return texto.empty() || *fim != '\0' ? std::nan("") : v;
}

std::string mesAtual() {
    std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    return textoMesEdicao(local.tm_year + 1900, local.tm_mon + 1);
}

enum class Situacao { Novo, Alterado, SemAlteracao };

// One row of the list on its way into the catalogue.
struct Produto {
    const ItemLista* item;
    uint32_t anterior;  // the product's record in the previous edition; 0 for a new product
    std::string apresentacao;  // abbreviated to the field's width
    int numero = 0;
    Situacao situacao = Situacao::Novo;
    int variacao = 0;  // STEDATUAL: 2 increase, 3 reduction
};

class Importador {
public:
    Importador(const OpcoesImportacao& o, ResumoImportacao& r) : op_(o), resumo_(r), sorteio_(std::random_device{}()) {}

    void executar() {
        ListaPrecos lista = lerListaPrecos(op_.lista, op_.acompanhamento);
        resumo_.formato = lista.formato;
        resumo_.marcados = lista.marcados;
        resumo_.dobrados = lista.dobrados;
        resumo_.linhasLidas = lista.linhasLidas;
        resumo_.ignoradas = std::move(lista.ignoradas);
        if (lista.itens.empty()) throw std::runtime_error("nenhuma linha da lista pôde ser lida");

        prepararPasta();
        definirEdicao(lista);
        const ListaImportada listaNova{resumo_.edicao, lista.anoPublicacao, lista.mesPublicacao,
                                       impressaoLista(lista.itens)};
        if (anterior_ && !op_.aceitarAnterior)
            recusarListaAnterior(listaNova, lerListaImportada(op_.pasta, anterior_->edicao()), anterior_->edicao(),
                                 anterior_->mes());
        ApresentacoesCurtas curtas = abreviarApresentacoes(lista.itens, larguraApresentacao());
        resumo_.apresentacoesCortadas = curtas.gruposCortados;
        resumo_.apresentacoesAbreviadas = curtas.gruposAbreviados;
        resumo_.apresentacoesEscritas = curtas.gruposFinais;
        resumo_.apresentacoesDistinguidas = curtas.distinguidas;
        planejarProdutos(lista.itens, curtas.textos);
        recusarRetiradaExcessiva();
        nomearLaboratorios();
        if (resumo_.novos + resumo_.alterados == 0)
            throw std::runtime_error("a lista não traz produto novo nem preço alterado: nenhum registro teria a edição " +
                                     std::to_string(resumo_.edicao) + " e o programa recusaria o catálogo");
        numerarPrincipiosAtivos();

        PastaProvisoria provisoria(xbase::platform::pathFromUtf8(op_.pasta));
        // The product table first: a folder whose swap has begun holds a catalogue to the
        // program's eye, which then finishes the swap at its start rather than offer an import.
        std::vector<std::string> nomes = {"ZOVPRECO.DBF", "PRATV.DBF", "Labor.DBF", "CP.DBF", "CPT.DBF"};
        gravarProdutos(provisoria.arquivo("ZOVPRECO.DBF"));
        op_.acompanhamento.verificarCancelamento();
        gravarPrincipiosAtivos(provisoria.arquivo("PRATV.DBF"), principiosAtivos());
        gravarLaboratorios(provisoria.arquivo("Labor.DBF"), laboratorios());
        gravarModelosCalculadora(provisoria.arquivo("CP.DBF"), provisoria.arquivo("CPT.DBF"));
        op_.acompanhamento.verificarCancelamento();
        // The pharmacy's own settings stay; a new folder gets them unset.
        if (!fs::exists(xbase::platform::pathFromUtf8(xbase::resolvePath(op_.pasta, "CONFIG.DBF")))) {
            gravarConfiguracao(provisoria.arquivo("CONFIG.DBF"), {}, deslocamentos());
            nomes.push_back("CONFIG.DBF");
        }
        gravarListaImportada(provisoria.arquivo(kArquivoListaImportada), listaNova);
        nomes.push_back(kArquivoListaImportada);
        gravarEdicao(provisoria.arquivo("C.ARQ"), resumo_.edicao, resumo_.mes, deslocamentos());
        nomes.push_back("C.ARQ");
        // The last moment to stop: from the swap on, the new edition is decided.
        op_.acompanhamento.verificarCancelamento();
        std::vector<std::string> remover;
        if (anterior_) remover = indicesDaEdicaoAnterior(op_.pasta, anterior_->edicao(), resumo_.edicao);
        resumo_.incompletoGuardadoEm =
            provisoria.confirmar(resumo_.edicao, nomes, remover, !resumo_.tabelasAusentes.empty());
    }

private:
    // Creates the folder, takes its import lock, finishes what a dead import left, and opens the
    // catalogue the list is imported over: none in a new folder, nor in one that lacks some of
    // its tables, whose tables are kept aside instead.
    void prepararPasta() {
        if (const std::optional<std::string> destino = destinoLinkQuebrado(op_.pasta))
            throw std::runtime_error("a pasta " + op_.pasta + " é um link quebrado: aponta para " + *destino +
                                     ", que não existe; corrija o link ou indique outra pasta");
        std::error_code erro;
        const fs::path pasta = xbase::platform::pathFromUtf8(op_.pasta);
        fs::create_directories(pasta, erro);
        if (!fs::is_directory(pasta))
            throw std::runtime_error("a pasta " + op_.pasta + " não pôde ser criada: " + erro.message());
        trava_.emplace(op_.pasta);
        if (!trava_->obtida()) throw ImportacaoEmAndamento();
        resumo_.interrompidas = concluirImportacaoInterrompidaSobTrava(op_.pasta);
        std::vector<std::string> ausentes = tabelasAusentes(op_.pasta);
        if (ausentes.empty()) {
            anterior_.emplace(op_.pasta);
            camposAnteriores_.emplace(*anterior_);
        } else if (ausentes.size() < tabelasDoCatalogo().size()) {
            resumo_.tabelasAusentes = std::move(ausentes);
        }
    }

    void definirEdicao(const ListaPrecos& lista) {
        resumo_.edicaoAnterior = anterior_ ? anterior_->edicao() : 0;
        resumo_.edicao = op_.edicao != 0 ? op_.edicao : resumo_.edicaoAnterior + 1;
        if (resumo_.edicao < 1 || resumo_.edicao > kMaiorEdicao)
            throw std::runtime_error("edição fora de 1 a " + std::to_string(kMaiorEdicao));
        // Index files are named by edition: the same number again would keep the old indexes.
        if (resumo_.edicao <= resumo_.edicaoAnterior)
            throw std::runtime_error("a edição " + std::to_string(resumo_.edicao) + " não é posterior à edição " +
                                     std::to_string(resumo_.edicaoAnterior) + " do catálogo");
        resumo_.mes = !op_.mes.empty()             ? op_.mes
                      : lista.anoPublicacao != 0 ? textoMesEdicao(lista.anoPublicacao, lista.mesPublicacao)
                                                 : mesAtual();
        if (resumo_.mes.size() > kMaiorMes)
            throw std::runtime_error("o mês tem mais de " + std::to_string(kMaiorMes) + " caracteres");
    }

    static size_t larguraApresentacao() {
        for (const xbase::FieldSpec& c : camposProduto())
            if (c.name == "APRESENT") return c.width;
        throw std::logic_error("ZOVPRECO.DBF sem APRESENT");
    }

    void planejarProdutos(const std::vector<ItemLista>& itens, std::vector<std::string>& apresentacoes) {
        int proximoNumero = anterior_ ? anterior_->maiorNumeroProduto() + 1 : 1;
        if (anterior_) usados_.assign(anterior_->registros() + 1, false);
        for (size_t i = 0; i < itens.size(); ++i) {
            const ItemLista& item = itens[i];
            Produto p{&item, 0, std::move(apresentacoes[i])};
            if (anterior_) {
                p.anterior = anterior_->procurar(item.ggrem, item.registro, item.eans, usados_);
                if (p.anterior) usados_[p.anterior] = true;
            }
            if (p.anterior == 0) {
                if (proximoNumero > kMaiorNumeroProduto)
                    throw std::runtime_error("os números de produto passariam de " + std::to_string(kMaiorNumeroProduto));
                p.numero = proximoNumero++;
                ++resumo_.novos;
            } else {
                p.numero = int(anterior_->inteiro(p.anterior, camposAnteriores_->numero));
                compararPrecos(p);
            }
            substancias_[item.substancia.substr(0, kMaiorSubstancia)].cortada |= item.substancia.size() > kMaiorSubstancia;
            LaboratorioCatalogo novo{item.codigoLaboratorio, item.laboratorio, false};
            LaboratorioCatalogo& lab = laboratorios_.try_emplace(item.codigoLaboratorio, novo).first->second;
            lab.naEdicao = lab.naEdicao || p.situacao != Situacao::SemAlteracao;
            produtos_.push_back(std::move(p));
        }
    }

    // Old products the list no longer names, counted before anything is written.
    void recusarRetiradaExcessiva() {
        size_t listados = 0;
        for (uint32_t r = 1; anterior_ && r <= anterior_->registros(); ++r) {
            const bool jaRetirado = anterior_->inteiro(r, camposAnteriores_->status) == kRetirado;
            listados += !jaRetirado;
            resumo_.retirados += !jaRetirado && !usados_[r];
        }
        if (op_.aceitarRetiradas || double(resumo_.retirados) <= kMaiorRetirada * double(listados)) return;
        throw RetiradaExcessiva(resumo_.retirados, listados);
    }

    // A laboratory's name is folded like the others unless that would make it read as another's.
    void nomearLaboratorios() {
        std::map<std::string, std::set<std::string>> porDobrado;
        auto dobrar = nomeDobrado;
        for (const auto& [codigo, lab] : laboratorios_) porDobrado[dobrar(lab.nome)].insert(lab.nome);
        for (auto& [codigo, lab] : laboratorios_) {
            const std::string dobrado = dobrar(lab.nome);
            if (dobrado == lab.nome || porDobrado[dobrado].size() > 1) continue;
            lab.nome = dobrado;
            ++resumo_.dobrados["NOMELAB"];
        }
    }

    // Altered when any price at a rate moved; the first move tells increase from reduction.
    void compararPrecos(Produto& p) {
        p.situacao = Situacao::SemAlteracao;
        for (int consumidor = 0; consumidor < 2; ++consumidor) {
            for (size_t i = 0; i < 12; ++i) {
                const std::string& novo = consumidor ? p.item->pmc[i] : p.item->pf[i];
                const CamposGrupo& g = camposAnteriores_->grupos[i];
                const FieldDef* campo = consumidor ? g.pmc : g.pf;
                double antes = valorPreco(decifrar(p.anterior, campo)), agora = valorPreco(novo);
                if (antes == agora) continue;
                if (p.situacao == Situacao::SemAlteracao) p.variacao = agora > antes ? 2 : (agora < antes ? 3 : 0);
                p.situacao = Situacao::Alterado;
            }
        }
        ++(p.situacao == Situacao::Alterado ? resumo_.alterados : resumo_.semAlteracao);
    }

    std::string decifrar(uint32_t recno, const FieldDef* campo) const {
        try {
            return Crypt("D", anterior_->texto(recno, campo));
        } catch (const std::exception& e) {
            throw std::runtime_error("ZOVPRECO.DBF registro " + std::to_string(recno) + ": " + campo->name +
                                     " não decifra: " + e.what());
        }
    }

    // Ingredients keep their codes; new ones follow the highest, in the order of their names.
    void numerarPrincipiosAtivos() {
        int proximo = anterior_ ? anterior_->maiorCodigoPrincipioAtivo() + 1 : 1;
        for (auto& [nome, principio] : substancias_) {
            principio.codigo = anterior_ ? anterior_->codigoPrincipioAtivo(nome) : 0;
            if (principio.codigo == 0) principio.codigo = proximo++;
        }
        if (proximo - 1 > kMaiorCodigoPrincipio)
            throw std::runtime_error("os códigos de princípio ativo passariam de " + std::to_string(kMaiorCodigoPrincipio));
    }

    std::vector<PrincipioAtivoCatalogo> principiosAtivos() {
        std::vector<PrincipioAtivoCatalogo> linhas;
        for (const auto& [nome, principio] : substancias_) {
            contarCorte("PRATV.DBF NOMPRINATV", principio.cortada);
            contarCorte("PRATV.DBF NOMEIMPRES", nome.size() > 40);
            linhas.push_back({principio.codigo, nome, nome});
        }
        return linhas;
    }

    std::vector<LaboratorioCatalogo> laboratorios() {
        std::vector<LaboratorioCatalogo> linhas;
        for (const auto& [codigo, lab] : laboratorios_) linhas.push_back(lab);
        std::sort(linhas.begin(), linhas.end(),
                  [](const LaboratorioCatalogo& a, const LaboratorioCatalogo& b) { return a.nome < b.nome; });
        return linhas;
    }

    void gravarProdutos(const fs::path& arquivo) {
        EscritorTabela t(arquivo, camposProduto());
        const CamposNovos campos(t);
        for (const Produto& p : produtos_) {
            t.novo();
            gravarProduto(t.registro(), campos, p);
            t.gravar();
        }
        // Products gone from the list stay, as they were, out of every list.
        for (uint32_t r = 1; anterior_ && r <= anterior_->registros(); ++r) {
            if (usados_[r]) continue;
            t.novo();
            anterior_->copiarRegistro(r, t.campos(), t.registro());
            resumo_.jaRetirados += anterior_->inteiro(r, camposAnteriores_->status) == kRetirado;
            xbase::setNumber(t.registro(), *campos.status, kRetirado);
            t.gravar();
        }
        resumo_.produtos = produtos_.size() + resumo_.retirados + resumo_.jaRetirados;
        t.finalizar();
    }

    void gravarProduto(uint8_t* r, const CamposNovos& c, const Produto& p) {
        const ItemLista& item = *p.item;
        auto texto = [&](const FieldDef* f, std::string_view valor) {
            contarCorte(f->name, valor.size() > f->width);
            xbase::setText(r, *f, valor);
        };
        xbase::setNumber(r, *c.numero, p.numero);
        texto(c.descricao, item.classe == 2 ? "**" + item.produto : item.produto);
        texto(c.apresentacao, p.apresentacao);
        xbase::setNumber(r, *c.codigoLaboratorio, item.codigoLaboratorio);
        contarCorte(c.laboratorio->name, item.laboratorioCortado);
        texto(c.laboratorio, laboratorios_.at(item.codigoLaboratorio).nome);
        xbase::setNumber(r, *c.principio, substancias_.at(item.substancia.substr(0, kMaiorSubstancia)).codigo);
        texto(c.nomePrincipio, item.substancia);
        for (size_t i = 0; i < 5; ++i) xbase::setNumber(r, *c.barras[i], i < 3 ? double(item.eans[i]) : 0);
        // A regulated presentation without a consumer price (hospital use) is written in the
        // regime "other": the program shows " - " for a consumer price of 0,00 outside the
        // monitored regime, and its tax list stays as the list gives it.
        const bool semConsumidor = item.semConsumidor && item.tabela == 0;
        resumo_.semConsumidor += semConsumidor;
        xbase::setNumber(r, *c.tabela, semConsumidor ? kRegimeOutro : item.tabela);
        xbase::setNumber(r, *c.tipo, item.tipoLista);
        xbase::setNumber(r, *c.classe, item.classe);
        xbase::setNumber(r, *c.status, 0);
        texto(c.ggrem, item.ggrem);
        texto(c.registro, item.registro);

        const int e = resumo_.edicao;
        const bool alterado = p.situacao == Situacao::Alterado;
        int inclusao = e, edicao = e, edicaoAnterior = 0, fracao = 0;
        if (p.anterior) {
            const CamposAnteriores& a = *camposAnteriores_;
            inclusao = int(anterior_->inteiro(p.anterior, a.inclusao));
            edicao = alterado ? e : int(anterior_->inteiro(p.anterior, a.edicao));
            edicaoAnterior = int(anterior_->inteiro(p.anterior, alterado ? a.edicao : a.edicaoAnterior));
            // The list does not say how a pack is split: a product keeps what it had.
            fracao = int(anterior_->inteiro(p.anterior, a.fracao));
        }
        xbase::setNumber(r, *c.inclusao, inclusao);
        xbase::setNumber(r, *c.edicao, edicao);
        xbase::setNumber(r, *c.edicaoAnterior, edicaoAnterior);
        xbase::setNumber(r, *c.fracao, fracao);
        xbase::setNumber(r, *c.variacao, p.variacao);
        xbase::setNumber(r, *c.tipoAlteracao, p.situacao == Situacao::Novo ? 2 : (alterado ? 1 : 0));

        for (size_t i = 0; i < c.grupos.size(); ++i) {
            const CamposGrupo& g = c.grupos[i];
            cifrar(r, *g.pf, i < 12 ? item.pf[i] : item.pf0);
            cifrar(r, *g.pmc, i < 12 ? item.pmc[i] : item.pmc0);
            // Previous prices: the old current ones when they changed now, else the old previous.
            const CamposGrupo* a = p.anterior ? &camposAnteriores_->grupos[i] : nullptr;
            precoAnterior(r, *g.pfAnt, p.anterior, a ? (alterado ? a->pf : a->pfAnt) : nullptr);
            precoAnterior(r, *g.pmcAnt, p.anterior, a ? (alterado ? a->pmc : a->pmcAnt) : nullptr);
        }
    }

    // The enciphered text as the old record holds it; "0,00" where there is none.
    void precoAnterior(uint8_t* r, const FieldDef& f, uint32_t anterior, const FieldDef* campo) {
        std::string_view cifrado = anterior ? anterior_->texto(anterior, campo) : std::string_view();
        if (cifrado.empty())
            cifrar(r, f, "0,00");
        else
            xbase::setText(r, f, cifrado);
    }

    void cifrar(uint8_t* r, const FieldDef& f, std::string_view texto) {
        xbase::setText(r, f, cifrarComDeslocamento(texto, deslocamento()));
    }

    uint8_t deslocamento() { return static_cast<uint8_t>(sorteio_() >> 24); }
    Deslocamentos deslocamentos() {
        return [this] { return deslocamento(); };
    }

    void contarCorte(const std::string& campo, bool cortado) {
        if (cortado) ++resumo_.cortes[campo];
    }

    const OpcoesImportacao& op_;
    ResumoImportacao& resumo_;
    std::optional<TravaImportacao> trava_;  // held until the import ends
    std::mt19937 sorteio_;
    std::optional<CatalogoAnterior> anterior_;
    std::optional<CamposAnteriores> camposAnteriores_;
    std::vector<bool> usados_;  // old records claimed by a row of the list
    std::vector<Produto> produtos_;
    struct PrincipioAtivo {
        int codigo = 0;
        bool cortada = false;  // the list's name is longer than PRATV.DBF keeps
    };
    std::map<std::string, PrincipioAtivo> substancias_;  // by the name PRATV.DBF keeps
    std::map<int, LaboratorioCatalogo> laboratorios_;
};

}  // namespace

RetiradaExcessiva::RetiradaExcessiva(size_t retirados, size_t listados)
    : std::runtime_error("a lista retiraria " + std::to_string(retirados) + " dos " + std::to_string(listados) +
                         " produtos do catálogo (mais de " + std::to_string(int(kMaiorRetirada * 100)) +
                         " %): confira se baixou a lista inteira; para retirá-los assim mesmo, repita com "
                         "--aceitar-retiradas"),
      retirados(retirados),
      listados(listados) {}

ResumoImportacao importarLista(const OpcoesImportacao& opcoes) {
    ResumoImportacao resumo;
    Importador(opcoes, resumo).executar();
    return resumo;
}
