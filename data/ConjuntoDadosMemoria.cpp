/*
 * Keeps a table's rows in memory as QVariant values and reads them through ordem_, a list of
 * stored row indexes sorted by the active order's column, so every public row number is a place in
 * that order, not a position in dados_. carregar fills dados_, the editing methods change dados_
 * and ordem_ together, and ordenar rebuilds ordem_ after each change while keeping cursor_ on the
 * same stored row.
 */
#include "data/ConjuntoDadosMemoria.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "data/Texto1252.h"
#include "xbase/table.h"

ConjuntoDadosMemoria::ConjuntoDadosMemoria(std::vector<Coluna> colunas, std::vector<Ordem> ordens, QString ordemInicial)
    : colunas_(std::move(colunas)), ordens_(std::move(ordens)) {
    if (!ordemInicial.isEmpty()) definirOrdem(ordemInicial);
}

ConjuntoDadosMemoria ConjuntoDadosMemoria::comEstruturaDe(const xbase::Table& tabela, QString ordemInicial) {
    std::vector<Coluna> colunas;
    std::vector<Ordem> ordens;
    for (const xbase::FieldDef& f : tabela.fields()) {
        const QString nome = QString::fromLatin1(f.name.data(), static_cast<qsizetype>(f.name.size()));
        // Only N and F fields become Real; every other field type is kept as text of the field's
        // width.
        const bool numero = f.type == 'N' || f.type == 'F';
        colunas.push_back({nome, numero ? Tipo::Real : Tipo::Texto, f.width});
        ordens.push_back({nome, nome});
    }
    return ConjuntoDadosMemoria(std::move(colunas), std::move(ordens), std::move(ordemInicial));
}

int ConjuntoDadosMemoria::coluna(const QString& nome) const {
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void ConjuntoDadosMemoria::carregar(const xbase::Table& tabela) {
    std::vector<const xbase::FieldDef*> campos;
    for (const Coluna& c : colunas_) {
        // Every field is looked up before the rows are cleared, so a missing field throws with the
        // previous rows, order and cursor left as they were.
        int i = xbase::findField(tabela.fields(), c.nome.toStdString());
        if (i < 0) throw std::runtime_error("Campo " + c.nome.toStdString() + " não encontrado em " + tabela.path());
        campos.push_back(&tabela.fields()[i]);
    }
    dados_.clear();
    ordem_.clear();
    cursor_ = 0;
    const uint32_t total = tabela.viewSize();
    dados_.reserve(total);
    for (uint32_t p = 0; p < total; ++p) {
        // The whole table, so read as a scan: one read per record was most of the start's first step.
        const uint8_t* registro = tabela.scanRecord(tabela.viewRecno(p));
        std::vector<QVariant> linha;
        linha.reserve(colunas_.size());
        for (size_t i = 0; i < colunas_.size(); ++i) {
            const xbase::FieldDef& f = *campos[i];
            switch (colunas_[i].tipo) {
                case Tipo::Inteiro:
                    linha.emplace_back(
                        static_cast<qlonglong>(xbase::integerValue(registro, f, tabela.viewRecno(p), tabela.path())));
                    break;
                case Tipo::Real:
                    linha.emplace_back(xbase::numberValue(registro, f));
                    break;
                case Tipo::Texto:
                    // Text is converted from Windows-1252 and cut to the column's tamanho
                    // characters, so a 10-character column keeps "ABCDEFGHIJ" of a longer field.
                    linha.emplace_back(deWindows1252(xbase::trimmedText(registro, f)).left(colunas_[i].tamanho));
                    break;
            }
        }
        dados_.push_back(std::move(linha));
    }
    ativo_ = true;
    // ordem_ is empty here, so ordenar finds no entry under the cursor and puts it on the first
    // row of the new order.
    ordenar();
}

void ConjuntoDadosMemoria::fechar() {
    dados_.clear();
    ordem_.clear();
    cursor_ = 0;
    ativo_ = false;
}

int ConjuntoDadosMemoria::acrescentar(std::vector<QVariant> valores) {
    valores.resize(colunas_.size());
    dados_.push_back(std::move(valores));
    // The new row is placed at the end with the cursor on it, so the sort carries the cursor to
    // the row's sorted place, which is returned.
    ordem_.push_back(static_cast<int>(dados_.size()) - 1);
    cursor_ = linhas() - 1;
    ordenar();
    return cursor_;
}

void ConjuntoDadosMemoria::alterar(int linha, const QString& nomeColuna, const QVariant& valor) {
    int c = coluna(nomeColuna);
    if (c < 0) throw std::out_of_range("Coluna inexistente: " + nomeColuna.toStdString());
    if (linha < 0 || linha >= linhas()) throw std::out_of_range("Linha inexistente: " + std::to_string(linha));
    dados_[ordem_[linha]][c] = valor;
    if (c == colunaOrdem_) ordenar();
}

void ConjuntoDadosMemoria::excluir(int linha) {
    if (linha < 0 || linha >= linhas()) throw std::out_of_range("Linha inexistente: " + std::to_string(linha));
    const int removida = ordem_[linha];
    dados_.erase(dados_.begin() + removida);
    ordem_.erase(ordem_.begin() + linha);
    // dados_ shrank by one, so stored indexes above the removed one move down: with ordem_
    // {2,0,1}, removing place 1 (row 0) leaves {1,0}.
    for (int& i : ordem_)
        if (i > removida) --i;
    // Clamping keeps the cursor's place, or moves it to the new last row when it stood past the
    // end.
    moverCursor(cursor_);
}

void ConjuntoDadosMemoria::esvaziar() {
    dados_.clear();
    ordem_.clear();
    cursor_ = 0;
}

QVariant ConjuntoDadosMemoria::valor(int linha, const QString& nomeColuna) const {
    int c = coluna(nomeColuna);
    if (c < 0) throw std::out_of_range("Coluna inexistente: " + nomeColuna.toStdString());
    if (linha < 0 || linha >= linhas()) throw std::out_of_range("Linha inexistente: " + std::to_string(linha));
    return dados_[ordem_[linha]][c];
}

void ConjuntoDadosMemoria::definirOrdem(const QString& nome) {
    auto it = std::find_if(ordens_.begin(), ordens_.end(), [&](const Ordem& o) { return o.nome == nome; });
    if (it == ordens_.end()) throw std::invalid_argument("Ordem inexistente: " + nome.toStdString());
    int c = coluna(it->coluna);
    if (c < 0) throw std::invalid_argument("Coluna inexistente: " + it->coluna.toStdString());
    ordemAtiva_ = nome;
    colunaOrdem_ = c;
    ordenar();
}

bool ConjuntoDadosMemoria::menor(const QVariant& a, const QVariant& b) const {
    // Text compares by QString's code-unit order, which is case-sensitive; Inteiro and Real
    // compare as doubles, a null value counting as 0.
    if (colunas_[colunaOrdem_].tipo == Tipo::Texto) return a.toString() < b.toString();
    return a.toDouble() < b.toDouble();
}

void ConjuntoDadosMemoria::ordenar() {
    // Remembers the stored row under the cursor before ordem_ is rebuilt; -1 when the cursor is
    // past the rows.
    const int noCursor = cursor_ < linhas() ? ordem_[cursor_] : -1;
    ordem_.resize(dados_.size());
    // Starting from 0..n-1 makes ties keep load order under stable_sort, and with no active order
    // the rows stay in load order.
    std::iota(ordem_.begin(), ordem_.end(), 0);
    if (colunaOrdem_ >= 0)
        std::stable_sort(ordem_.begin(), ordem_.end(),
                         [&](int a, int b) { return menor(dados_[a][colunaOrdem_], dados_[b][colunaOrdem_]); });
    const auto it = std::find(ordem_.begin(), ordem_.end(), noCursor);
    cursor_ = it == ordem_.end() ? 0 : static_cast<int>(it - ordem_.begin());
}

void ConjuntoDadosMemoria::moverCursor(int linha) { cursor_ = std::clamp(linha, 0, std::max(linhas() - 1, 0)); }

int ConjuntoDadosMemoria::localizarMaisProximo(const QVariant& chave) const {
    if (colunaOrdem_ < 0) throw std::logic_error("Nenhuma ordem ativa");
    // Binary search over the sorted ordem_: with keys "A", "C", "E", the key "B" gives place 1 and
    // "F" gives 3, which is linhas().
    auto it = std::lower_bound(ordem_.begin(), ordem_.end(), chave,
                               [&](int linha, const QVariant& k) { return menor(dados_[linha][colunaOrdem_], k); });
    return static_cast<int>(it - ordem_.begin());
}
