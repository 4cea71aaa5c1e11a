/*
 * Shows the product table's current view in a read-only grid. The model keeps a snapshot of the
 * table's identity, order, query and view size, and resets only when that snapshot changes. Cells
 * are read straight from the record at each view position. Table moves reach acompanharCursor,
 * which syncs the model and selects the row; a row chosen in the grid moves the table's cursor.
 * Flags keep either direction from looping back into the other. Repaints can be suspended in
 * nested pairs.
 */
#include "search/ModeloGradeProdutos.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>

#include "data/Texto1252.h"
#include "lista/ListaProdutos.h"

namespace {

// Cells drawn as plain clipped text on the row's colours. The style's own item drawing lays
// each text out three times (size, elision, drawing); the grid is repainted on every keystroke
// of the incremental seek, and one layout per cell keeps that repaint cheap.
class DelegadoTexto : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The colour group follows whether the view's window is active. Only selected cells fill their
    // rect; the others draw over what is already painted. save and restore keep this cell's font
    // and pen from leaking into the next cell.
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, indice);
        const QPalette::ColorGroup grupo = o.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        const bool selecionada = o.state & QStyle::State_Selected;
        if (selecionada) pintor->fillRect(o.rect, o.palette.brush(grupo, QPalette::Highlight));
        pintor->save();
        pintor->setFont(o.font);
        pintor->setPen(o.palette.color(grupo, selecionada ? QPalette::HighlightedText : QPalette::Text));
        // The text gets three pixels of padding on each side and is drawn on a single line with
        // the model's alignment.
        pintor->drawText(o.rect.adjusted(3, 0, -3, 0), static_cast<int>(o.displayAlignment) | Qt::TextSingleLine,
                         o.text);
        pintor->restore();
    }
};

}  // namespace

// This list sets the grid's columns: data, headerData and the column widths all index it, and
// campo caches one field index per entry.
const std::vector<ModeloGradeProdutos::Coluna>& ModeloGradeProdutos::colunas() {
    static const std::vector<Coluna> lista = {
        {"DESCRICAO", QStringLiteral("DESCRIÇÃO"), 330}, {"APRESENT", QStringLiteral("APRESENTAÇÃO"), 200},
        {"NOMELAB", QStringLiteral("LABORATÓRIO"), 120}, {"PRINATVNOM", QStringLiteral("PRINCÍPIO ATIVO"), 400},
        {"CODBAR", QStringLiteral("CODBAR1"), 200},      {"CODBAR2", QStringLiteral("CODBAR2"), 200},
        {"CODBAR3", QStringLiteral("CODBAR3"), 200},     {"CODBAR4", QStringLiteral("CODBAR4"), 200},
        {"CODBAR5", QStringLiteral("CODBAR5"), 200},     {"NR_PRODUTO", QStringLiteral("CÓDIGO"), 100},
    };
    return lista;
}

ModeloGradeProdutos::ModeloGradeProdutos(std::function<xbase::Table*()> fonte, QObject* parent)
    : QAbstractTableModel(parent), fonte_(std::move(fonte)) {
    // The first snapshot is taken at construction, so a table that is already open gives its row
    // count at once.
    forma_ = formaAtual();
}

ModeloGradeProdutos::Forma ModeloGradeProdutos::formaAtual() const {
    Forma f;
    if (const xbase::Table* t = tabela()) {
        f.tabela = t;
        f.ordem = t->indexOrd();
        f.consulta = t->queryText();
        f.tamanho = t->viewSize();
    }
    return f;
}

void ModeloGradeProdutos::acompanharVisao() {
    Forma agora = formaAtual();
    // An unchanged view keeps the model, and with it the view's scroll and selection. Any change
    // resets the model and drops the field cache, since a new table may have different fields.
    if (agora == forma_) return;
    beginResetModel();
    forma_ = agora;
    tabelaDosCampos_ = nullptr;
    endResetModel();
}

int ModeloGradeProdutos::rowCount(const QModelIndex& pai) const {
    // The count comes from the snapshot, not the live view size, so it changes only through the
    // reset in acompanharVisao.
    return pai.isValid() ? 0 : static_cast<int>(forma_.tamanho);
}

int ModeloGradeProdutos::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(colunas().size());
}

const xbase::FieldDef* ModeloGradeProdutos::campo(const xbase::Table& t, int coluna) const {
    // The map is rebuilt only when the table pointer differs from the cached one. A negative
    // index, for a field the table lacks, gives nullptr.
    if (tabelaDosCampos_ != &t) {
        camposPorColuna_.clear();
        for (const Coluna& c : colunas()) camposPorColuna_.push_back(xbase::findField(t.fields(), c.campo));
        tabelaDosCampos_ = &t;
    }
    const int i = camposPorColuna_[static_cast<size_t>(coluna)];
    return i < 0 ? nullptr : &t.fields()[static_cast<size_t>(i)];
}

QVariant ModeloGradeProdutos::data(const QModelIndex& indice, int papel) const {
    const xbase::Table* t = tabela();
    // The table may have been closed or changed since the view last asked for the row count.
    if (!t || !indice.isValid() || indice.row() >= static_cast<int>(t->viewSize())) return {};
    const xbase::FieldDef* f = campo(*t, indice.column());
    if (!f) return {};
    // Field types N and F count as numeric: they are right-aligned, and their text is trimmed
    // again on both sides.
    const bool numerico = f->type == 'N' || f->type == 'F';
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (numerico ? Qt::AlignRight : Qt::AlignLeft));
    if (papel != Qt::DisplayRole) return {};
    // The row is a position in the view; viewRecno turns it into the record number that record
    // reads.
    const uint8_t* registro = t->record(t->viewRecno(static_cast<uint32_t>(indice.row())));
    const QString texto = deWindows1252(xbase::trimmedText(registro, *f));
    return numerico ? texto.trimmed() : texto;
}

QVariant ModeloGradeProdutos::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    // Only horizontal headers have content, and the bold font matches the one the grid sets on its
    // header.
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= columnCount()) return {};
    if (papel == Qt::DisplayRole) return colunas()[static_cast<size_t>(secao)].titulo;
    if (papel == Qt::FontRole) {
        QFont negrito;
        negrito.setBold(true);
        return negrito;
    }
    return {};
}

Qt::ItemFlags ModeloGradeProdutos::flags(const QModelIndex& indice) const {
    return indice.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

GradeProdutos::GradeProdutos(std::function<xbase::Table*()> fonte, QWidget* parent)
    : QTableView(parent), modelo_(new ModeloGradeProdutos(std::move(fonte), this)) {
    setObjectName(QStringLiteral("DBGridProdutos"));
    setModel(modelo_);
    setItemDelegate(new DelegadoTexto(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    // Fixed row heights keep scrolling over a whole catalogue cheap.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    QFont negrito = horizontalHeader()->font();
    negrito.setBold(true);
    horizontalHeader()->setFont(negrito);
    const auto& colunas = ModeloGradeProdutos::colunas();
    for (size_t i = 0; i < colunas.size(); ++i) setColumnWidth(static_cast<int>(i), colunas[i].largura);

    // The selection stays visible while the focus is elsewhere.
    QPalette paleta = palette();
    paleta.setColor(QPalette::Inactive, QPalette::Highlight, paleta.color(QPalette::Active, QPalette::Highlight));
    paleta.setColor(QPalette::Inactive, QPalette::HighlightedText,
                    paleta.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(paleta);

    // A row chosen by keyboard or mouse reaches linhaEscolhida, which moves the table's cursor.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { linhaEscolhida(atual); });
}

// Links the grid to the list's cursor moves and to its suspend and resume notices.
void GradeProdutos::seguir(const ListaProdutos& lista) {
    connect(&lista, &ListaProdutos::cursorMovido, this, &GradeProdutos::acompanharCursor);
    connect(&lista, &ListaProdutos::atualizacaoSuspensa, this, [this](bool suspensa) {
        if (suspensa)
            suspenderAtualizacao();
        else
            retomarAtualizacao();
    });
}

void GradeProdutos::suspenderAtualizacao() {
    // Suspensions nest, and only the first one turns repaints off. Example: two suspends and one
    // resume leave the count at 1 and the grid frozen.
    if (suspensoes_++ == 0) setUpdatesEnabled(false);
}

void GradeProdutos::retomarAtualizacao() {
    // A resume with nothing suspended is ignored. The last resume turns repaints back on and
    // catches up with any cursor move skipped in the meantime.
    if (suspensoes_ == 0 || --suspensoes_ > 0) return;
    setUpdatesEnabled(true);
    acompanharCursor();
}

void GradeProdutos::acompanharCursor() {
    // sincronizando_ blocks the re-entry that setCurrentIndex would cause through
    // currentRowChanged. While repaints are suspended, the sync waits for retomarAtualizacao.
    if (sincronizando_ || suspensoes_ > 0) return;
    sincronizando_ = true;
    modelo_->acompanharVisao();
    const xbase::Table* t = modelo_->tabela();
    const int64_t posicao = t ? t->viewPosition() : -1;
    // With no table, or a position outside the rows, the selection and the current index are
    // cleared.
    if (posicao < 0 || posicao >= modelo_->rowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        // The current column is kept, so a cursor move does not shift the grid sideways.
        const int coluna = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex alvo = modelo_->index(static_cast<int>(posicao), coluna);
        const QRect linha = visualRect(alvo);
        // A row counts as visible only when it lies wholly inside the viewport.
        const bool visivel = linha.isValid() && linha.top() >= 0 && linha.bottom() < viewport()->height();
        if (alvo != currentIndex() || !selectionModel()->isRowSelected(alvo.row(), {}))
            selectionModel()->setCurrentIndex(alvo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A search or a seek that lands off screen shows the row at the top, with the products
        // that follow it (the other matches) below; the grid's own moves scroll a row at a time.
        scrollTo(alvo, visivel || movendoPelaGrade_ ? EnsureVisible : PositionAtTop);
    }
    sincronizando_ = false;
}

void GradeProdutos::linhaEscolhida(const QModelIndex& atual) {
    // Ignores the changes that acompanharCursor makes itself and any row beyond the live view. A
    // row the cursor already holds needs no move.
    if (sincronizando_ || !atual.isValid()) return;
    xbase::Table* t = modelo_->tabela();
    if (!t || atual.row() >= static_cast<int>(t->viewSize())) return;
    if (t->viewPosition() == atual.row()) return;
    // The move raises the table's after-move notification, which brings us back here through
    // acompanharCursor with the selection already in place.
    movendoPelaGrade_ = true;
    // Fim clears the flag on every way out of the move, a throw included.
    struct Fim {
        bool& movendo;
        ~Fim() { movendo = false; }
    } fim{movendoPelaGrade_};
    t->goToPosition(static_cast<uint32_t>(atual.row()));
}
