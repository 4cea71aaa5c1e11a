#include "importacao/ApresentacaoCurta.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

using Palavras = std::vector<std::string>;

bool digito(char c) { return c >= '0' && c <= '9'; }

bool numero(std::string_view t) {
    return !t.empty() && digito(t[0]) && std::all_of(t.begin(), t.end(), [](char c) { return digito(c) || c == ',' || c == '.'; });
}

// "X30", "#2": a mark before a number. Appended, not a literal added to a temporary string, on
// which g++ 12 at -O2 warns of overlapping copies that cannot happen.
std::string marcado(char marca, long n) {
    std::string r(1, marca);
    return r += std::to_string(n);
}

size_t fimDoNumero(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && (digito(t[i]) || t[i] == ',' || t[i] == '.')) ++i;
    return i;
}

// "MG", "MG/ML", "UI/G", "%": what follows a dose's number.
bool unidade(std::string_view t) {
    static const std::set<std::string_view> kUnidades = {"MG",  "G",   "MCG", "UG",  "ML", "L",  "UI",  "U",
                                                          "MEQ", "MMOL", "KG", "NG", "%",  "MUI", "UFC", "UT"};
    return kUnidades.count(t.substr(0, t.find('/'))) > 0;
}

// "150MG", "5MG/ML", "0,5MG", "120ML".
bool quantidade(std::string_view t) {
    const size_t i = fimDoNumero(t);
    return i > 0 && digito(t[0]) && i < t.size() && unidade(t.substr(i));
}

// "X30", "X120ML": how much the pack holds.
bool contagem(std::string_view t) {
    return t.size() > 1 && t[0] == 'X' && (numero(t.substr(1)) || quantidade(t.substr(1)));
}

// What the pack is made of: the attendant sells the medicine, not its carton or blister.
bool embalagem(std::string_view t) {
    static const std::set<std::string_view> kEmbalagem = {
        "CT",   "CX",   "EMB",  "BL",  "AL",  "PLAS", "TRANS", "PEAD", "PEBD", "PP",   "PE",   "OPC",   "VD",
        "AMB",  "FR",   "FA",   "FRS", "BG",  "TB",   "ENV",   "STR",  "PVC",  "PVDC", "PET",  "SER",   "PREENC",
        "AMP",  "BOLS", "SACH", "SACHE", "GOT", "VALV", "APLIC", "CART", "DISP", "INC",  "LAM",  "POLIET"};
    size_t inicio = 0;
    while (inicio <= t.size()) {
        const size_t barra = std::min(t.find('/', inicio), t.size());
        if (!kEmbalagem.count(t.substr(inicio, barra - inicio))) return false;
        inicio = barra + 1;
    }
    return true;
}

Palavras separar(std::string_view t) {
    Palavras p;
    for (size_t i = 0; i < t.size();) {
        const size_t fim = std::min(t.find_first_of(" \t", i), t.size());
        if (fim > i) p.emplace_back(t.substr(i, fim - i));
        i = fim + 1;
    }
    return p;
}

// The list's words with each dose and count in one piece: "5 MG / ML" is "5MG/ML", "X 120 ML"
// is "X120ML".
Palavras unidas(std::string_view apresentacao) {
    std::string t(apresentacao);
    for (const char* barra : {" / ", " /", "/ "})
        for (size_t p; (p = t.find(barra)) != std::string::npos;) t.replace(p, std::string_view(barra).size(), 1, '/');
    Palavras comUnidade;
    for (std::string& w : separar(t)) {
        if (!comUnidade.empty() && unidade(w) && numero(comUnidade.back())) comUnidade.back() += w;
        else comUnidade.push_back(std::move(w));
    }
    Palavras p;
    for (std::string& w : comUnidade) {
        if (!p.empty() && p.back() == "X" && (numero(w) || quantidade(w))) p.back() += w;
        else p.push_back(std::move(w));
    }
    return p;
}

struct Forma {
    std::string palavra;
    int importancia;  // 1 a qualifier, 2 the form's first word, 3 INJ
};

struct Partes {
    Palavras doses;  // "10MG/G", "0,443MG/G"
    std::vector<Forma> forma;
    std::string pacote;   // "X30", "X120ML", "50X120ML"
    bool volume = false;  // a single container's volume or mass: its X may go
};

Partes partes(std::string_view apresentacao) {
    const Palavras p = unidas(apresentacao);
    Partes r;
    size_t i = 0;
    for (; i < p.size(); ++i) {
        if (quantidade(p[i])) r.doses.push_back(p[i]);
        else if (!(p[i] == "+" && !r.doses.empty() && i + 1 < p.size() && quantidade(p[i + 1]))) break;
    }
    bool injetavel = false;
    for (; i < p.size(); ++i) {
        std::string_view w = p[i];
        if (w == "+" || numero(w) || quantidade(w) || contagem(w) || embalagem(w)) break;
        if (w.substr(0, 2) == "P/") w.remove_prefix(2);  // "PO P/ SOL INJ"
        if (w.empty()) continue;
        injetavel = injetavel || w == "INJ";
        r.forma.push_back({std::string(w), w == "INJ" ? 3 : r.forma.empty() ? 2 : 1});
    }
    // An injectable reads INJ, whatever it is dissolved from.
    if (injetavel)
        for (Forma& f : r.forma) f.importancia = f.palavra == "INJ" ? 3 : 1;

    // The pack: how many containers ("CT 4 SER", "CX 50 FR") and what each holds ("X 30",
    // "X 120 ML"), before the accessories that follow a '+'.
    long recipientes = 0;
    std::string conteudo;
    for (; i < p.size() && p[i] != "+"; ++i) {
        if (recipientes == 0 && numero(p[i]) && i > 0 && embalagem(p[i - 1]) && fimDoNumero(p[i]) == p[i].size() &&
            p[i].find_first_of(",.") == std::string::npos)
            recipientes = std::stol(p[i]);
        else if (conteudo.empty() && contagem(p[i]))
            conteudo = p[i];
    }
    const bool unidades = !conteudo.empty() && numero(conteudo.substr(1)) && conteudo.find_first_of(",.") == std::string::npos;
    if (conteudo.empty())
        r.pacote = recipientes > 0 ? marcado('X', recipientes) : "";
    else if (recipientes > 1 && unidades && conteudo.size() < 10)
        r.pacote = marcado('X', recipientes * std::stol(conteudo.substr(1)));
    else if (recipientes > 1)
        r.pacote = std::to_string(recipientes) + conteudo;
    else
        r.pacote = conteudo;
    r.volume = !conteudo.empty() && !unidades && recipientes <= 1;
    return r;
}

// "10MG/G+0,443MG/G" as "10+0,443MG/G": one unit for doses that share it; empty when they don't.
std::string doseCompacta(const Palavras& doses) {
    if (doses.size() < 2) return {};
    const std::string unidadeComum = doses[0].substr(fimDoNumero(doses[0]));
    std::string r;
    for (const std::string& d : doses) {
        if (d.substr(fimDoNumero(d)) != unidadeComum) return {};
        if (!r.empty()) r += '+';
        r.append(d, 0, fimDoNumero(d));
    }
    return r + unidadeComum;
}

std::string juntas(const Palavras& p, std::string_view separador) {
    std::string r;
    for (const std::string& w : p) r += (r.empty() ? "" : std::string(separador)) + w;
    return r;
}

// The list's text with its blanks collapsed: what tells two presentations apart.
std::string normalizada(std::string_view t) { return juntas(separar(t), " "); }

std::string semBrancosNoFim(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The words of `texto` that some other, different text of `outros` lacks, in its order.
std::string palavrasProprias(const std::string& texto, const std::vector<std::string>& outros) {
    const Palavras minhas = separar(texto);
    std::set<std::string> proprias;
    for (const std::string& outro : outros) {
        if (outro == texto) continue;
        const Palavras deles = separar(outro);
        for (const std::string& w : minhas)
            if (std::find(deles.begin(), deles.end(), w) == deles.end()) proprias.insert(w);
    }
    Palavras r;
    for (const std::string& w : minhas)
        if (proprias.count(w) && std::find(r.begin(), r.end(), w) == r.end()) r.push_back(w);
    return juntas(r, " ");
}

}  // namespace

std::string apresentacaoCurta(std::string_view apresentacao, size_t largura, std::string_view distincao) {
    Partes p = partes(apresentacao);
    std::string dose = juntas(p.doses, "+"), distinta(distincao);
    bool pacoteColado = false, formaColada = false;
    auto cabeca = [&] {
        const std::string forma = juntas([&] {
            Palavras f;
            for (const Forma& w : p.forma) f.push_back(w.palavra);
            return f;
        }(), " ");
        return dose + (dose.empty() || forma.empty() || formaColada ? "" : " ") + forma;
    };
    // A pack glues onto a word ("COMX30", "VD120ML"), never onto a dose or a number ("#2 X30").
    auto comPacote = [&](std::string t, bool depoisDeDose) {
        if (p.pacote.empty()) return t;
        const bool colar = pacoteColado && !depoisDeDose && !t.empty() && !digito(t.back());
        return t + (t.empty() || colar ? "" : " ") + p.pacote;
    };
    auto texto = [&] {
        std::string t = cabeca();
        if (!distinta.empty()) t += (t.empty() ? "" : " ") + distinta;
        return comPacote(t, distinta.empty() && p.forma.empty());
    };
    auto largo = [&] { return texto().size() > largura; };
    // Drops the last of the form's least important words, up to `ate`; false when none is left.
    auto tirarForma = [&](int ate) {
        for (int nivel = 1; nivel <= ate; ++nivel)
            for (auto f = p.forma.rbegin(); f != p.forma.rend(); ++f)
                if (f->importancia == nivel) {
                    p.forma.erase(std::next(f).base());
                    return true;
                }
        return false;
    };
    while (largo() && tirarForma(1)) {}
    if (largo() && !doseCompacta(p.doses).empty()) dose = doseCompacta(p.doses);
    if (largo() && p.volume) p.pacote.erase(0, 1);
    // Presentations told apart share their form: the words that tell them apart come first.
    if (!distinta.empty())
        while (largo() && tirarForma(3)) {}
    if (largo()) pacoteColado = true;
    if (!distinta.empty()) {
        // Words lose their end; a number is kept whole, it alone tells its presentation apart.
        const size_t excesso = texto().size() - largura;
        if (largo() && distinta[0] != '#')
            distinta = semBrancosNoFim(distinta.substr(0, excesso < distinta.size() ? distinta.size() - excesso : 1));
    } else {
        if (largo()) formaColada = true;
        while (largo() && tirarForma(3)) {}
    }
    if (!largo()) return texto();
    // Still too wide: the dose's end goes, the distinction and the pack stay.
    const std::string cauda = comPacote(distinta, false);
    if (cauda.size() + 1 >= largura) return cauda.substr(0, largura);
    const std::string c = semBrancosNoFim(cabeca().substr(0, largura - cauda.size() - 1));
    return c.empty() ? cauda : c + " " + cauda;
}

ApresentacoesCurtas abreviarApresentacoes(const std::vector<ItemLista>& itens, size_t largura) {
    ApresentacoesCurtas r;
    std::map<std::pair<std::string_view, int>, std::vector<size_t>> grupos;
    std::vector<std::string> listadas;  // each item's text with its blanks collapsed
    for (size_t i = 0; i < itens.size(); ++i) {
        r.textos.push_back(apresentacaoCurta(itens[i].apresentacao, largura));
        listadas.push_back(normalizada(itens[i].apresentacao));
        grupos[{itens[i].produto, itens[i].codigoLaboratorio}].push_back(i);
    }
    // Whether two different texts of the group read the same by `leitura`.
    auto confunde = [&](const std::vector<size_t>& grupo, auto leitura) {
        std::map<std::string, std::set<std::string>> lidas;
        for (size_t i : grupo) lidas[leitura(i)].insert(listadas[i]);
        return std::any_of(lidas.begin(), lidas.end(), [](const auto& l) { return l.second.size() > 1; });
    };
    std::vector<bool> distinguida(itens.size(), false);
    for (const auto& [chave, grupo] : grupos) {
        r.gruposCortados += confunde(grupo, [&](size_t i) { return semBrancosNoFim(itens[i].apresentacao.substr(0, largura)); });
        r.gruposAbreviados += confunde(grupo, [&](size_t i) { return r.textos[i]; });
        // First the words that tell each apart, then, for those still alike, their number.
        for (bool porNumero : {false, true}) {
            std::map<std::string, std::vector<size_t>> iguais;
            for (size_t i : grupo) iguais[r.textos[i]].push_back(i);
            for (const auto& [texto, membros] : iguais) {
                std::vector<std::string> textos;
                for (size_t i : membros)
                    if (std::find(textos.begin(), textos.end(), listadas[i]) == textos.end()) textos.push_back(listadas[i]);
                if (textos.size() < 2) continue;
                for (size_t i : membros) {
                    const size_t ordem = size_t(std::find(textos.begin(), textos.end(), listadas[i]) - textos.begin()) + 1;
                    const std::string distincao =
                        porNumero ? marcado('#', long(ordem)) : palavrasProprias(listadas[i], textos);
                    if (distincao.empty()) continue;
                    r.textos[i] = apresentacaoCurta(itens[i].apresentacao, largura, distincao);
                    distinguida[i] = true;
                }
            }
        }
        r.gruposFinais += confunde(grupo, [&](size_t i) { return r.textos[i]; });
    }
    r.distinguidas = size_t(std::count(distinguida.begin(), distinguida.end(), true));
    return r;
}
