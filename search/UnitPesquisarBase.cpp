/*
 * Holds the shared lookup machinery. ModeloLista shows a ConjuntoDadosMemoria as table rows:
 * either all of them in the list's active order, or only the rows found by linhasContendo.
 * GradeLista shows that model, mirrors its current row into the list's cursor, and turns Enter and
 * a double-click into escolhida. TFormPesquisarBase puts a search box above the grid. Every change
 * of filter or order goes through a model reset, after which the grid places its cursor again.
 * Derived dialogs call irParaMaisProximo while the user types, lerEscolha to read the chosen
 * entry, and fixarECentralizar once their layout is done.
 */
#include "search/UnitPesquisarBase.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "search/ControlesPesquisa.h"
#include "ui/Estilo.h"

ModeloLista::ModeloLista(ConjuntoDadosMemoria& lista, std::vector<Coluna> colunas, QObject* parent)
    : QAbstractTableModel(parent), lista_(lista), colunas_(std::move(colunas)) {}

void ModeloLista::recarregar() {
    // The narrowing is recomputed inside the reset because a reload or a new sort can move entries
    // to other list rows, which would leave stale indexes in linhas_.
    beginResetModel();
    aplicarFiltro();
    endResetModel();
}

// Example: filtrar("NOME", "CAP") on a list holding "ACAPRO", "BETA", "CAPTO" gives linhas_ {0,
// 2}, so grid row 1 shows list row 2.
void ModeloLista::filtrar(const QString& campo, const QString& texto) {
    beginResetModel();
    campoFiltro_ = campo;
    textoFiltro_ = texto;
    aplicarFiltro();
    endResetModel();
}

// With campoFiltro_ empty, filtrado() is false, and rowCount and linhaLista go back to the whole
// list.
void ModeloLista::limparFiltro() {
    beginResetModel();
    campoFiltro_.clear();
    textoFiltro_.clear();
    linhas_.clear();
    endResetModel();
}

// A linear scan over every row. An empty texto matches every row, because QString::contains of an
// empty string is true.
std::vector<int> linhasContendo(const ConjuntoDadosMemoria& lista, const QString& campo, const QString& texto) {
    std::vector<int> linhas;
    for (int i = 0; i < lista.linhas(); ++i)
        if (lista.valor(i, campo).toString().contains(texto, Qt::CaseSensitive)) linhas.push_back(i);
    return linhas;
}

// An empty field means no narrowing; linhas_ is then cleared and never read.
void ModeloLista::aplicarFiltro() {
    if (campoFiltro_.isEmpty())
        linhas_.clear();
    else
        linhas_ = linhasContendo(lista_, campoFiltro_, textoFiltro_);
}

// While narrowed, at() throws std::out_of_range for a grid row past linhas_; without narrowing,
// grid row and list row are the same.
int ModeloLista::linhaLista(int linha) const { return filtrado() ? linhas_.at(static_cast<size_t>(linha)) : linha; }

int ModeloLista::rowCount(const QModelIndex& pai) const {
    // The model is a flat table, so no index has child rows.
    if (pai.isValid()) return 0;
    return filtrado() ? static_cast<int>(linhas_.size()) : lista_.linhas();
}

int ModeloLista::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(colunas_.size());
}

QVariant ModeloLista::data(const QModelIndex& indice, int papel) const {
    // The row check keeps a stale index from a view from reading beyond the rows shown.
    if (papel != Qt::DisplayRole || !indice.isValid() || indice.row() >= rowCount()) return {};
    const QString& campo = colunas_[static_cast<size_t>(indice.column())].campo;
    const QVariant v = lista_.valor(linhaLista(indice.row()), campo);
    // Codes are held as floating point numbers but are whole.
    if (lista_.colunas()[static_cast<size_t>(lista_.coluna(campo))].tipo != ConjuntoDadosMemoria::Tipo::Texto)
        return QString::number(std::llround(v.toDouble()));
    return v;
}

QVariant ModeloLista::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 &&
        secao < static_cast<int>(colunas_.size()))
        return colunas_[static_cast<size_t>(secao)].titulo;
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

GradeLista::GradeLista(ModeloLista* modelo, QWidget* parent) : QTableView(parent), modelo_(modelo) {
    setModel(modelo);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QFont negrito = horizontalHeader()->font();
    negrito.setBold(true);
    horizontalHeader()->setFont(negrito);
    horizontalHeader()->setHighlightSections(false);
    // The selection keeps its colour while the focus is in the search box.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // Column widths are in pixels, taken from each Coluna's largura in model order.
    for (size_t i = 0; i < modelo->colunas().size(); ++i)
        setColumnWidth(static_cast<int>(i), modelo->colunas()[i].largura);
    // The list keeps its cursor between dialogs: a reload shows the entry the last one left under
    // it, a narrowed list starts on its first entry.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        // The cursor stores the list row, not the grid row: while narrowed, grid row 0 may be list
        // row 57.
        if (atual.isValid()) modelo_->lista().moverCursor(modelo_->linhaLista(atual.row()));
    });
    connect(modelo, &QAbstractItemModel::modelReset, this,
            [this] { irPara(modelo_->filtrado() ? 0 : modelo_->lista().cursor()); });
}

int GradeLista::linhaAtual() const {
    const QModelIndex atual = currentIndex();
    // Also -1 when there is no current index.
    return atual.isValid() && atual.row() < modelo_->rowCount() ? atual.row() : -1;
}

void GradeLista::irPara(int linha) {
    const int total = modelo_->rowCount();
    // On an empty model the grid cursor is left as it is.
    if (total == 0) return;
    // Example: with 10 rows, linha 15 goes to row 9 and linha -1 goes to row 0.
    const QModelIndex alvo = modelo_->index(std::clamp(linha, 0, total - 1), 0);
    setCurrentIndex(alvo);
    scrollTo(alvo);
}

void GradeLista::keyPressEvent(QKeyEvent* evento) {
    // Both Return and keypad Enter choose. The event is not handed to QTableView and stays
    // accepted, so the dialog never sees it.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        emit escolhida();
        return;
    }
    QTableView::keyPressEvent(evento);
}

void GradeLista::mouseDoubleClickEvent(QMouseEvent* evento) {
    if (evento->button() == Qt::LeftButton) {
        // The row under the pointer first, as the first click of the pair selected it.
        const QModelIndex sob = indexAt(evento->position().toPoint());
        if (sob.isValid()) setCurrentIndex(sob);
        // Emitted even when the pointer is over no row; the choice is then the previous current
        // row, or none.
        emit escolhida();
        return;
    }
    QTableView::mouseDoubleClickEvent(evento);
}

TFormPesquisarBase::TFormPesquisarBase(ConjuntoDadosMemoria& lista, std::vector<ModeloLista::Coluna> colunas,
                                       QWidget* parent)
    : QDialog(parent) {
    // The title bar shows only the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    LabelPesquisar = new QLabel(QStringLiteral("PESQUISAR"), this);
    LabelPesquisar->setObjectName(QStringLiteral("LabelPesquisar"));
    EditPesquisar = new CaixaPesquisa(QStringLiteral("EditPesquisar"), 100, this);
    LabelPesquisar->setBuddy(EditPesquisar);
    int largura = 0;
    // The widths are summed before the columns are moved into the model, because a moved-from
    // vector is left in an unspecified state.
    for (const ModeloLista::Coluna& c : colunas) largura += c.largura;
    DBGridPesquisar = new GradeLista(new ModeloLista(lista, std::move(colunas), this), this);
    DBGridPesquisar->setObjectName(QStringLiteral("DBGridPesquisar"));
    // The grid is at least 24 pixels wider than its columns together and 320 high.
    DBGridPesquisar->setMinimumSize(largura + 24, 320);

    // layoutPrincipal stays reachable from derived dialogs so they can add their own rows; the
    // grid takes the stretch.
    layoutPrincipal = new QVBoxLayout(this);
    layoutPrincipal->setSpacing(2);
    layoutPrincipal->addWidget(LabelPesquisar);
    layoutPrincipal->addWidget(EditPesquisar);
    layoutPrincipal->addSpacing(4);
    layoutPrincipal->addWidget(DBGridPesquisar, 1);
}

void TFormPesquisarBase::irParaMaisProximo(const QString& texto) {
    // A blank or whitespace-only text leaves the cursor where it is.
    if (texto.trimmed().isEmpty()) return;
    ModeloLista* modelo = DBGridPesquisar->modelo();
    // Past the last name: the list's end, as a nearest match there lands.
    DBGridPesquisar->irPara(modelo->lista().localizarMaisProximo(texto));
}

void TFormPesquisarBase::lerEscolha(const QString& campoCodigo, const QString& campoNome, int& codigo,
                                    QString& nome) const {
    const int linha = DBGridPesquisar->linhaAtual();
    // linhaAtual gives -1 for an empty grid or when there is no current index.
    if (linha < 0) {
        codigo = 0;
        nome.clear();
        return;
    }
    const ModeloLista* modelo = DBGridPesquisar->modelo();
    // The grid row is mapped to a list row first, so a narrowed grid reads the entry it actually
    // shows.
    const int l = modelo->linhaLista(linha);
    // Codes are stored as floating point and rounded to a whole number, for example 57.0 becomes
    // 57.
    codigo = static_cast<int>(std::llround(modelo->lista().valor(l, campoCodigo).toDouble()));
    nome = modelo->lista().valor(l, campoNome).toString();
}

void TFormPesquisarBase::fixarECentralizar() {
    setFixedSize(sizeHint());
    centralizarNaTela(this);
}
