/*
 * Opens a DBF table and moves through a view of it: positions 0 to viewSize() - 1, mapped through
 * the active query and the controlling order to record numbers. Orders are attached NTX indexes,
 * read in full when first used; order 0 is file order. A query is evaluated once over every record
 * into one flag per record number, and the view is rebuilt from those flags when the order
 * changes. Seeks and locates set the position in the view, and every move calls afterMove. Edits
 * fill a buffer that post() writes, then the query runs again and the record is found anew.
 */
#include "xbase/table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include "xbase/dbf_writer.h"
#include "xbase/expression.h"
#include "xbase/index_build.h"
#include "xbase/ntx_reader.h"
#include "xbase/number_text.h"

namespace xbase {

namespace {

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Letter folding for case-insensitive locates: ASCII and the accented letters of Windows-1252.
inline unsigned char foldCase(unsigned char c) {
    // Example: 'a' (0x61) becomes 'A' (0x41); the accented range moves by the same 32.
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    return c;
}

// How many records ahead a scan asks for: each record of a wide table lies on another page.
constexpr uint32_t kReadAhead = 16;

std::string_view trimRight(std::string_view s) {
    // A value of only blanks gives an empty view.
    size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

}  // namespace

// An attached index. Its entries are read from the file the first time the order is used.
struct Order {
    OrderInfo info;
    std::unique_ptr<NtxReader> reader;
    // Set by attach() from the type of the compiled key expression.
    ValueType keyType = ValueType::Character;
    uint16_t keyDecimals = 0;
    bool loaded = false;
    // recnos and keys are parallel, one pair per index entry, in the index's order.
    std::vector<uint32_t> recnos;
    std::vector<const char*> keys;

    // The engine never reads outside the table: an entry past its end fails here, naming the file.
    void load(uint32_t recordCount) {
        // Read once; later calls keep the entries already read.
        if (loaded) return;
        reader->readAll(recnos, keys, recordCount);
        loaded = true;
    }
};

struct Table::Impl {
    explicit Impl(const std::string& path, DbfFile::Mode mode) : file(path, mode) {
        // Field number by name as the file gives it; field() upper-cases the asked name before the
        // lookup.
        for (size_t i = 0; i < file.fields().size(); ++i) fieldByName.emplace(file.fields()[i].name, static_cast<int>(i));
    }

    DbfFile file;
    std::unordered_map<std::string, int> fieldByName;
    std::vector<std::unique_ptr<Order>> orders;
    // 0 for file order, n for orders[n - 1].
    int current = 0;

    // The query, and which records satisfy it (by record number), kept across order changes.
    std::string queryText;
    bool hasQuery = false;
    // One flag per record number with slot 0 unused, so recordCount() + 1 long.
    std::vector<uint8_t> queryMatch;
    // With a query: the order's entry indexes that pass, ascending. Without: every entry.
    std::vector<uint32_t> view;

    // pos is a view position; bof and eof are set beside it without moving it, so next() past the
    // end leaves pos on the last entry.
    int64_t pos = 0;
    bool bof = true;
    bool eof = true;
    bool exact = false;
    bool softSeek = false;
    std::function<void()> afterMove;

    // Editing rewrites editRecno, Appending adds a record, First writes record 1 by replaying
    // firstChanges.
    enum class EditState { None, Editing, Appending, First } editState = EditState::None;
    std::vector<uint8_t> editBuffer;
    uint32_t editRecno = 0;
    // EditState::First: the fields set, replayed on the record as the file has it at post().
    std::vector<std::function<void(uint8_t*)>> firstChanges;

    void changeField(std::function<void(uint8_t*)> change) {
        change(editBuffer.data());  // a value that does not fit throws here, before any write
        // Only First keeps the change, because for it post() writes the replayed changes rather
        // than the buffer.
        if (editState == EditState::First) firstChanges.push_back(std::move(change));
    }

    Order* order() { return current == 0 ? nullptr : orders[current - 1].get(); }

    uint32_t entryCount() {
        Order* o = order();
        return o ? static_cast<uint32_t>(o->recnos.size()) : file.recordCount();
    }
    uint32_t entryRecno(uint32_t entry) {
        Order* o = order();
        // Without an order the entries are the records themselves, entry 0 being record 1.
        return o ? o->recnos[entry] : entry + 1;
    }
    uint32_t viewSize() { return hasQuery ? static_cast<uint32_t>(view.size()) : entryCount(); }
    uint32_t viewEntry(uint32_t position) { return hasQuery ? view[position] : position; }
    // Example: order recnos [5, 2, 9] and a query passing records 2 and 9 give view [1, 2], so
    // position 0 is entry 1, record 2.
    uint32_t viewRecno(uint32_t position) { return entryRecno(viewEntry(position)); }
    bool empty() { return viewSize() == 0; }

    const FieldDef& field(std::string_view name) {
        auto it = fieldByName.find(upperAscii(name));
        if (it == fieldByName.end())
            throw Error("Campo inexistente " + std::string(name) + " na tabela " + file.path());
        return file.fields()[it->second];
    }

    const uint8_t* currentRecord() {
        // Null for an empty view, which the field readers turn into empty values.
        if (empty()) return nullptr;
        return file.browseRecord(viewRecno(static_cast<uint32_t>(pos)));
    }

    void moved() {
        if (afterMove) afterMove();
    }

    void placeAt(uint32_t position) {
        pos = position;
        bof = eof = false;
    }

    void goFirst() {
        pos = 0;
        // bof is set even when records exist; eof only when the view is empty.
        bof = true;
        eof = empty();
    }

    void goEnd() {
        uint32_t n = viewSize();
        // An empty view leaves pos at 0 with both flags set.
        pos = n == 0 ? 0 : n - 1;
        bof = n == 0;
        eof = true;
    }

    // Recomputes the view of the current order from the stored query matches.
    void rebuildView() {
        view.clear();
        if (!hasQuery) return;
        // The order's entries are needed to count and map them, so it is loaded here.
        if (Order* o = order()) o->load(file.recordCount());
        uint32_t n = entryCount();
        for (uint32_t e = 0; e < n; ++e)
            if (queryMatch[entryRecno(e)]) view.push_back(e);
    }

    // Position in the view of the first entry at or after `entry`.
    uint32_t positionOfEntry(uint32_t entry) {
        // Without a query a position equals an entry index, capped at the count; with one it is
        // the first passing entry at or after, e.g. view [1, 4, 7] and entry 5 give 2.
        if (!hasQuery) return std::min(entry, entryCount());
        return static_cast<uint32_t>(std::lower_bound(view.begin(), view.end(), entry) - view.begin());
    }

    int64_t positionOfRecno(uint32_t recno) {
        uint32_t n = viewSize();
        // File order without a query maps record n straight to position n - 1; any other view is
        // searched entry by entry.
        if (current == 0 && !hasQuery) return (recno >= 1 && recno <= n) ? int64_t(recno) - 1 : -1;
        for (uint32_t i = 0; i < n; ++i)
            if (viewRecno(i) == recno) return i;
        return -1;
    }

    // The key to look for and how many of its bytes must match: numbers and exact texts the
    // whole key (trailing blanks aside), other texts their own length.
    std::string seekKey(const Order& o, std::string_view text, bool exactText, size_t& length) {
        if (o.keyType == ValueType::Numeric) {
            length = o.info.keySize;
            // Numbers are formatted to the key width and decimals and encoded as the index stores
            // them, then compared over the whole key.
            return encodeNumericKey(formatStr(parseNumber(text), o.info.keySize, o.keyDecimals));
        }
        std::string key(text.substr(0, o.info.keySize));
        if (exactText) {
            key = std::string(trimRight(key));
            // Example: with keySize 5, "AB " trims to "AB" and pads back to "AB   ", so only that
            // key matches; without exact, "AB" matches any key starting with it.
            key.resize(o.info.keySize, ' ');
        }
        length = key.size();
        return key;
    }

    struct KeySearch {
        uint32_t position;  // in the view: the first entry not below the key
        bool found;
    };

    KeySearch searchKey(Order& o, const std::string& key, size_t length) {
        o.load(file.recordCount());
        auto keyLess = [&](const char* entryKey, const std::string& k) {
            // Only the first length bytes count, so the keys are taken as sorted by those bytes
            // and a prefix lands on the first key holding it.
            return std::memcmp(entryKey, k.data(), length) < 0;
        };
        uint32_t entry =
            static_cast<uint32_t>(std::lower_bound(o.keys.begin(), o.keys.end(), key, keyLess) - o.keys.begin());
        // The entry is mapped to the first view position at or after it; found needs the entry at
        // that position to match, so matches the query hides do not count.
        uint32_t position = positionOfEntry(entry);
        bool found = position < viewSize() && std::memcmp(o.keys[viewEntry(position)], key.data(), length) == 0;
        return {position, found};
    }

    // Seeks `text` on the controlling order. Returns true when found; positions per soft seek.
    bool seek(std::string_view text) {
        Order* o = order();
        if (!o) throw Error("Busca sem índice ativo na tabela " + file.path());
        size_t length = 0;
        std::string key = seekKey(*o, text, exact, length);
        KeySearch r = searchKey(*o, key, length);
        // Soft seek stays on the next larger key when nothing matches, unless that is past the
        // end; otherwise the last position with eof set.
        if (r.found || (softSeek && r.position < viewSize()))
            placeAt(r.position);
        else
            goEnd();
        // The callback runs on a miss too, since the position changed.
        moved();
        return r.found;
    }

    bool matchesText(std::string_view fieldValue, std::string_view value, Table::LocateOptions options) {
        std::string_view v = trimRight(fieldValue);
        // Exact: the trimmed field and the value have the same length; partial: the value is a
        // prefix. Example: field "SILVA   " and value "SIL" match only with partialKey.
        if (!options.partialKey && v.size() != value.size()) return false;
        if (options.partialKey && v.size() < value.size()) return false;
        for (size_t i = 0; i < value.size(); ++i) {
            unsigned char a = static_cast<unsigned char>(v[i]), b = static_cast<unsigned char>(value[i]);
            if (options.caseInsensitive ? foldCase(a) != foldCase(b) : a != b) return false;
        }
        return true;
    }

    bool locate(std::string_view fieldName, std::string_view value, Table::LocateOptions options) {
        const FieldDef& f = field(fieldName);
        bool numeric = f.type == 'N' || f.type == 'F';
        Order* o = order();
        // An order keyed on exactly this field answers with a keyed search instead of a scan.
        if (o && upperAscii(trimRight(o->info.keyExpression)) == f.name &&
            (numeric || (!options.caseInsensitive && !options.partialKey))) {
            // The key expression must be just this field's name once upper-cased and trimmed;
            // texts take this path only for whole, case-sensitive matches, which an exact seek key
            // gives.
            size_t length = 0;
            std::string key = seekKey(*o, value, true, length);
            KeySearch r = searchKey(*o, key, length);
            // A miss here neither moves the position nor calls afterMove.
            if (!r.found) return false;
            placeAt(r.position);
            moved();
            return true;
        }
        double number = numeric ? parseNumber(value) : 0;
        auto hit = [&](uint32_t recno) {
            const uint8_t* rec = file.record(recno);
            // Numbers must be equal as doubles; texts go through matchesText with the caller's
            // options.
            return numeric ? numberValue(rec, f) == number : matchesText(rawField(rec, f), value, options);
        };
        // The head of the view is walked in order; past it, records are tested in file order,
        // which reads the table sequentially, and the first match in view order is then picked.
        constexpr uint32_t kHead = 4096;
        uint32_t n = viewSize();
        int64_t found = -1;
        for (uint32_t i = 0; i < std::min(n, kHead) && found < 0; ++i)
            if (hit(viewRecno(i))) found = i;
        if (found < 0 && n > kHead) {
            // Flags by record number, so the view walk below needs no second read of the records.
            std::vector<uint8_t> matches(size_t(file.recordCount()) + 1, 0);
            bool any = false;
            const uint32_t count = file.recordCount();
            for (uint32_t r = 1; r <= count; ++r) {
                // Asks the processor for the field of the record kReadAhead ahead, so its page is
                // on the way before hit() reaches it.
                if (r + kReadAhead <= count) __builtin_prefetch(file.record(r + kReadAhead) + f.offset);
                if (hit(r)) matches[r] = 1, any = true;
            }
            // The walk starts at kHead because the head was tested already, and is skipped when no
            // record matched.
            for (uint32_t i = kHead; any && i < n && found < 0; ++i)
                if (matches[viewRecno(i)]) found = i;
        }
        if (found < 0) return false;
        placeAt(static_cast<uint32_t>(found));
        moved();
        return true;
    }

    void attach(std::unique_ptr<Order> o) {
        // Compiling the key and for expressions checks them against the fields; a throw leaves the
        // order unattached.
        Expression key(o->info.keyExpression, file.fields());
        if (!o->info.forExpression.empty()) {
            Expression condition(o->info.forExpression, file.fields());
            if (condition.type() != ValueType::Logical)
                throw Error("Condição de índice não lógica em " + o->info.path);
        }
        o->keyType = key.type();
        orders.push_back(std::move(o));
    }

    void requireWritable() {
        if (file.mode() != DbfFile::Mode::ReadWrite) throw Error("Tabela aberta somente para leitura: " + file.path());
        // Nothing here updates index files, so writes are refused while any index is attached.
        if (!orders.empty()) throw Error("Gravação em tabela com índices não suportada: " + file.path());
    }
};

Table::Table(const std::string& path, DbfFile::Mode mode) : impl_(std::make_unique<Impl>(path, mode)) {
    // A new table starts on its first position with bof set.
    impl_->goFirst();
}

Table::~Table() = default;

const std::string& Table::path() const { return impl_->file.path(); }
const std::vector<FieldDef>& Table::fields() const { return impl_->file.fields(); }
uint32_t Table::recCount() const { return impl_->file.recordCount(); }

void Table::first() {
    impl_->goFirst();
    impl_->moved();
}

void Table::last() {
    impl_->goEnd();
    impl_->moved();
}

void Table::next() {
    // At the last position only eof is set and pos stays, so recNo() still names the last record.
    if (!impl_->empty() && impl_->pos + 1 < impl_->viewSize())
        impl_->placeAt(static_cast<uint32_t>(impl_->pos + 1));
    else
        impl_->eof = true;
    impl_->moved();
}

void Table::prior() {
    // At the first position only bof is set and pos stays.
    if (!impl_->empty() && impl_->pos > 0)
        impl_->placeAt(static_cast<uint32_t>(impl_->pos - 1));
    else
        impl_->bof = true;
    impl_->moved();
}

bool Table::goTo(uint32_t recno) {
    int64_t position = impl_->positionOfRecno(recno);
    // A record outside the view leaves the position as it was.
    if (position < 0) return false;
    impl_->placeAt(static_cast<uint32_t>(position));
    impl_->moved();
    return true;
}

void Table::goToPosition(uint32_t position) {
    if (position >= impl_->viewSize()) throw Error("Posição fora da tabela: " + std::to_string(position));
    impl_->placeAt(position);
    impl_->moved();
}

uint32_t Table::recNo() const {
    // 0 when the view is empty; viewPosition() gives -1 then.
    return impl_->empty() ? 0 : impl_->viewRecno(static_cast<uint32_t>(impl_->pos));
}
bool Table::bof() const { return impl_->bof; }
bool Table::eof() const { return impl_->eof; }
uint32_t Table::viewSize() const { return impl_->viewSize(); }
uint32_t Table::viewRecno(uint32_t position) const { return impl_->viewRecno(position); }
int64_t Table::viewPosition() const { return impl_->empty() ? -1 : impl_->pos; }
void Table::setAfterMove(std::function<void()> callback) { impl_->afterMove = std::move(callback); }

const FieldDef& Table::field(std::string_view name) const { return impl_->field(name); }

std::string_view Table::fieldText(std::string_view name) const {
    const FieldDef& f = impl_->field(name);
    const uint8_t* rec = impl_->currentRecord();
    // No current record gives empty text here and 0 from the number readers below.
    return rec ? trimmedText(rec, f) : std::string_view{};
}

int64_t Table::fieldInt(std::string_view name) const {
    const FieldDef& f = impl_->field(name);
    const uint8_t* rec = impl_->currentRecord();
    return rec ? integerValue(rec, f, recNo(), path()) : 0;
}

double Table::fieldDouble(std::string_view name) const {
    const FieldDef& f = impl_->field(name);
    const uint8_t* rec = impl_->currentRecord();
    return rec ? numberValue(rec, f) : 0.0;
}

const uint8_t* Table::currentRecord() const { return impl_->currentRecord(); }
const uint8_t* Table::record(uint32_t recno) const { return impl_->file.browseRecord(recno); }
const uint8_t* Table::scanRecord(uint32_t recno) const { return impl_->file.record(recno); }

// The number of the one order made, as indexMany returns it.
int Table::index(const IndexRequest& request) { return indexMany({request}).front(); }

void Table::writeIndexes(const std::vector<IndexRequest>& requests) const { buildIndexFiles(impl_->file, requests); }

void Table::writeIndexes(const std::vector<IndexRequest>& requests, std::string_view fieldName,
                         const std::function<void(int64_t)>& checkHighest) const {
    buildIndexFiles(impl_->file, requests, {&impl_->field(fieldName), checkHighest});
}

std::vector<int> Table::indexMany(const std::vector<IndexRequest>& requests) {
    // Every index file is written before any is opened, and each open appends an order, so the
    // numbers are consecutive.
    writeIndexes(requests);
    std::vector<int> numbers;
    for (const IndexRequest& r : requests) numbers.push_back(indexOpen(r.path));
    return numbers;
}

int Table::indexOpen(const std::string& path) { return indexOpen(std::make_unique<NtxReader>(path)); }

int Table::indexOpen(std::unique_ptr<NtxReader> reader) {
    auto o = std::make_unique<Order>();
    o->reader = std::move(reader);
    const NtxHeader& h = o->reader->header();
    o->info = OrderInfo{o->reader->path(), h.keyExpression, h.forExpression, h.keySize};
    o->keyDecimals = h.keyDecimals;
    impl_->attach(std::move(o));
    // The order's number is its 1-based place among orders.
    return static_cast<int>(impl_->orders.size());
}

int Table::orderCount() const { return static_cast<int>(impl_->orders.size()); }

const OrderInfo& Table::orderInfo(int order) const {
    if (order < 1 || order > orderCount()) throw Error("Ordem inexistente: " + std::to_string(order));
    return impl_->orders[order - 1]->info;
}

void Table::setOrder(int order) {
    if (order < 0 || order > orderCount()) throw Error("Ordem inexistente: " + std::to_string(order));
    // Loaded before anything changes: an index that fails leaves the previous order in place.
    if (order > 0) impl_->orders[order - 1]->load(impl_->file.recordCount());
    // The current record is taken before the view changes so it can be found in the new view; when
    // absent, the position goes first.
    uint32_t recno = recNo();
    impl_->current = order;
    impl_->rebuildView();
    int64_t position = recno ? impl_->positionOfRecno(recno) : -1;
    if (position >= 0)
        impl_->placeAt(static_cast<uint32_t>(position));
    else
        impl_->goFirst();
    impl_->moved();
}

int Table::indexOrd() const { return impl_->current; }

int Table::query(std::string_view expression) {
    Impl& d = *impl_;
    // A blank expression removes the query and its view.
    if (trimRight(expression).empty()) {
        d.hasQuery = false;
        d.queryText.clear();
        d.queryMatch.clear();
        d.view.clear();
    } else {
        // A bad or non-logical expression throws before anything changes, leaving the previous
        // query in force.
        Expression condition(expression, d.file.fields());
        if (condition.type() != ValueType::Logical)
            throw ExpressionError("Expressão \"" + excerpt(expression) + "\" não é lógica");
        uint32_t n = d.file.recordCount();
        std::vector<uint8_t> match(size_t(n) + 1, 0);
        // Each record is evaluated once, in file order, with the one kReadAhead ahead prefetched.
        for (uint32_t r = 1; r <= n; ++r) {
            if (r + kReadAhead <= n) condition.prefetch(d.file.record(r + kReadAhead));
            match[r] = condition.evalLogical(d.file.record(r), r) ? 1 : 0;
        }
        d.queryMatch = std::move(match);
        d.queryText = std::string(expression);
        d.hasQuery = true;
        d.rebuildView();
    }
    // Any query change goes back to the first position, with bof set.
    d.goFirst();
    d.moved();
    return static_cast<int>(d.viewSize());
}

int Table::queryRecCount() const { return static_cast<int>(impl_->viewSize()); }
const std::string& Table::queryText() const { return impl_->queryText; }

void Table::setExact(bool exact) { impl_->exact = exact; }
void Table::setSoftSeek(bool softSeek) { impl_->softSeek = softSeek; }
bool Table::exact() const { return impl_->exact; }
bool Table::softSeek() const { return impl_->softSeek; }
bool Table::seek(std::string_view text) { return impl_->seek(text); }

bool Table::locate(std::string_view fieldName, std::string_view value, LocateOptions options) {
    return impl_->locate(fieldName, value, options);
}

void Table::copyFile(const std::string& path) const {
    std::vector<FieldSpec> specs;
    for (const FieldDef& f : fields()) specs.push_back(FieldSpec{f.name, f.type, f.width, f.decimals});
    DbfWriter writer(path, specs);
    uint32_t n = impl_->viewSize();
    // The records of the view in view order, so the copy keeps the query and the order.
    for (uint32_t i = 0; i < n; ++i) writer.addRecord(impl_->file.record(impl_->viewRecno(i)));
    writer.finish();
}

int64_t Table::maxOf(std::string_view fieldName) const {
    const FieldDef& f = impl_->field(fieldName);
    const uint16_t length = impl_->file.recordLength();
    HighestNumber highest;
    // Every record once: streamed, so the scan costs one read of the file and no page faults.
    impl_->file.streamRecords(1, impl_->file.recordCount(), [&](const uint8_t* records, uint32_t recno, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) highest.see(numberValue(records + size_t(i) * length, f), recno + i);
    });
    // recno 0 means no record was seen, as in an empty table, and gives 0; otherwise the winning
    // record is read again as an integer.
    return highest.recno == 0 ? 0 : integerValue(impl_->file.record(highest.recno), f, highest.recno, path());
}

bool Table::changedOnDisk() const {
    if (impl_->file.changedOnDisk()) return true;
    for (const auto& o : impl_->orders)
        if (o->reader->lost()) return true;
    return false;
}

void Table::edit() {
    impl_->requireWritable();
    const uint8_t* rec = impl_->currentRecord();
    if (!rec) throw Error("Nenhum registro para alterar em " + path());
    // A copy: the record itself changes only at post().
    impl_->editBuffer.assign(rec, rec + impl_->file.recordLength());
    impl_->editRecno = recNo();
    impl_->editState = Impl::EditState::Editing;
}

void Table::appendBlank() {
    impl_->requireWritable();
    impl_->editBuffer = impl_->file.blankRecord();
    impl_->editState = Impl::EditState::Appending;
}

void Table::editFirst() {
    impl_->requireWritable();
    // A table without records gets a blank buffer, so the setters still have fields to check
    // values against.
    impl_->editBuffer = impl_->file.recordCount() > 0
                            ? std::vector<uint8_t>(impl_->file.record(1), impl_->file.record(1) + impl_->file.recordLength())
                            : impl_->file.blankRecord();
    impl_->firstChanges.clear();
    impl_->editState = Impl::EditState::First;
}

void Table::setFieldText(std::string_view name, std::string_view text) {
    if (impl_->editState == Impl::EditState::None) throw Error("Registro não está em edição em " + path());
    // The field and the text are copied into the change, so it can be replayed at post() after the
    // caller's strings are gone.
    impl_->changeField([f = impl_->field(name), t = std::string(text)](uint8_t* rec) { setText(rec, f, t); });
}

void Table::setFieldNumber(std::string_view name, double value) {
    if (impl_->editState == Impl::EditState::None) throw Error("Registro não está em edição em " + path());
    impl_->changeField([f = impl_->field(name), value](uint8_t* rec) { setNumber(rec, f, value); });
}

void Table::post() {
    Impl& d = *impl_;
    if (d.editState == Impl::EditState::None) throw Error("Registro não está em edição em " + path());
    uint32_t recno = d.editRecno;
    if (d.editState == Impl::EditState::Appending) {
        // appendRecord gives the new record's number, used to go to it below.
        recno = d.file.appendRecord(d.editBuffer.data());
    } else if (d.editState == Impl::EditState::First) {
        // The changes are replayed on record 1 as the file holds it now, not on the copy
        // editFirst() took.
        d.file.writeFirstRecord([&d](uint8_t* rec) {
            for (const auto& change : d.firstChanges) change(rec);
        });
        d.firstChanges.clear();
        recno = 1;
    } else {
        d.file.rewriteRecord(recno, d.editBuffer.data());
    }
    // The state clears only after the write returned, so a write that throws leaves the edit open.
    d.editState = Impl::EditState::None;
    d.file.refresh();
    if (d.hasQuery) {
        // The written record may enter or leave the query, so it runs again; the text is copied
        // because query() assigns queryText while reading its argument.
        std::string text = d.queryText;
        query(text);
    }
    // A written record outside the view sends the table to its first position.
    if (!goTo(recno)) first();
}

}  // namespace xbase
