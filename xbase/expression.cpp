/*
 * Compiles an expression over a table's fields into a tree of typed nodes, then evaluates it for
 * one record at a time. Parser lexes the text and parses it by recursive descent, checking operand
 * types as it builds nodes and giving each numeric node the width and decimals STR() would use.
 * While parsing it also records the first and last byte of every field read and where the operands
 * of a top-level .AND. chain lie in the text. Expression keeps the text, the root node, the record
 * offsets to prefetch and those spans, and each eval call asks the root for the value of its type.
 * Nodes reuse their own buffers on every evaluation, so a text result stays valid only until the
 * same Expression is evaluated again.
 */
#include "xbase/expression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "xbase/number_text.h"

namespace xbase {

namespace {

// ---------------------------------------------------------------------------------------------
// Compiled nodes. Each node has a static type fixed at compile time and answers only the eval
// call of that type; text results are views into the record or into the node's own buffer,
// which lives until the node is evaluated again.

struct Row {
    // The record's bytes and its number; the record is null when a constant node is evaluated
    // while parsing (see makeStr).
    const uint8_t* record;
    uint32_t recno;
};

// The defaults return false, 0 or an empty view for a type the node does not have; the parser only
// builds trees whose nodes are asked for their own type.
class Node {
public:
    explicit Node(ValueType t, int w = 0, int d = 0) : type(t), width(w), decimals(d) {}
    virtual ~Node() = default;
    virtual bool logical(Row) { return false; }
    virtual double number(Row) { return 0.0; }
    virtual std::string_view text(Row) { return {}; }  // Character and Date
    // The same, built in `room` (longest() bytes) when it has to be built at all.
    virtual std::string_view textInto(Row row, char*) { return text(row); }
    // Numeric: STR(value, width, decimals) into out[0, width).
    virtual void strInto(Row row, int width, int decimals, char* out) { formatStrInto(number(row), width, decimals, out); }
    // True when the value does not depend on the record (it may be evaluated with no record).
    virtual bool constant() const { return false; }
    // Character and Date: the most and the fewest bytes text() can return.
    virtual size_t longest() const { return Expression::kUnbounded; }
    virtual size_t shortest() const { return 0; }

    // Fixed when the node is built; the parser's type checks rely on it.
    const ValueType type;
    int width;       // numeric: the width STR() uses by default
    int decimals;    // numeric: the decimals STR() uses by default
    int height = 1;  // levels of nodes below and including this one: evaluation recurses as deep
};

using NodePtr = std::unique_ptr<Node>;

// Bounds of text lengths add up without wrapping around.
size_t addLengths(size_t a, size_t b) { return a > Expression::kUnbounded - b ? Expression::kUnbounded : a + b; }

// Numbers that index or size something: truncated, NaN as 0, clamped far from overflow.
long long toCount(double v) {
    // NaN is the only value unequal to itself, and it counts as 0.
    if (!(v == v)) return 0;
    // Clamped before the cast so that the value always fits: 1e12 becomes 1000000000, and -3.7
    // truncates to -3.
    return static_cast<long long>(std::clamp(v, -1e9, 1e9));
}

// STR()'s width when none or a bad one is given.
int strWidth(int width) { return width > 0 ? width : 10; }

// Space, tab, CR and LF; trimRightSpaces below removes only spaces, so TRIM and LTRIM differ in
// what they remove.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimRightSpaces(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

std::string_view trimLeftBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return s.substr(i);
}

// --- leaves ------------------------------------------------------------------------------------

class TextField : public Node {  // C and D fields: the stored bytes, trailing blanks included
public:
    // Returns a view straight into the record, so the length is always the field width, trailing
    // blanks included.
    TextField(ValueType type, const FieldDef& f) : Node(type), offset_(f.offset), size_(f.width) {}
    std::string_view text(Row row) override {
        return {reinterpret_cast<const char*>(row.record) + offset_, size_};
    }
    size_t longest() const override { return size_; }
    size_t shortest() const override { return size_; }

private:
    uint32_t offset_;
    size_t size_;
};

class NumberField : public Node {
public:
    explicit NumberField(const FieldDef& f)
        : Node(ValueType::Numeric, f.width, f.decimals), offset_(f.offset), size_(f.width) {}
    // Parses the field's stored text on every call; nothing is cached between records.
    double number(Row row) override {
        return parseNumber({reinterpret_cast<const char*>(row.record) + offset_, size_});
    }
    // An integer field written the usual way (blanks, then digits without leading zeros) is
    // already its own STR() at its width: keys and filters of codes skip the number altogether.
    void strInto(Row row, int width, int decimals, char* out) override {
        const char* bytes = reinterpret_cast<const char*>(row.record) + offset_;
        // The copy needs the asked width to equal the field width, no decimals asked for or
        // stored, and digits in plain form; anything else is formatted from the parsed number.
        if (static_cast<size_t>(width) == size_ && decimals <= 0 && this->decimals == 0 && isPlainInteger(bytes))
            std::memcpy(out, bytes, size_);
        else
            Node::strInto(row, width, decimals, out);
    }

private:
    // Plain form is blanks, then 1 to 15 digits with no leading zero: "   120" and "     0" pass,
    // while "  0120", "      " and " 12.5" do not.
    bool isPlainInteger(const char* bytes) const {
        size_t i = 0;
        while (i < size_ && bytes[i] == ' ') ++i;
        if (i == size_ || size_ - i > 15) return false;  // blank reads 0; past 15 digits a double rounds
        // A zero is refused only when more digits follow it, so a lone 0 in the last byte still
        // counts as plain.
        if (bytes[i] == '0' && i + 1 < size_) return false;
        for (; i < size_; ++i)
            if (bytes[i] < '0' || bytes[i] > '9') return false;
        return true;
    }

    uint32_t offset_;
    size_t size_;
};

class LogicalField : public Node {
public:
    explicit LogicalField(const FieldDef& f) : Node(ValueType::Logical), offset_(f.offset) {}
    // Only T, t, Y and y read true; a blank, ? or any other byte reads false.
    bool logical(Row row) override {
        char c = static_cast<char>(row.record[offset_]);
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }

private:
    uint32_t offset_;
};

class RecnoNode : public Node {
public:
    // Ten digits with no decimals, the width STR() uses for a record number.
    RecnoNode() : Node(ValueType::Numeric, 10, 0) {}
    double number(Row row) override { return row.recno; }
};

class TextConst : public Node {
public:
    // Keeps its own copy of the text, so the value does not depend on the token's view of the
    // expression.
    explicit TextConst(std::string_view v) : Node(ValueType::Character), value_(v) {}
    std::string_view text(Row) override { return value_; }
    bool constant() const override { return true; }
    size_t longest() const override { return value_.size(); }
    size_t shortest() const override { return value_.size(); }

private:
    std::string value_;
};

class NumberConst : public Node {
public:
    NumberConst(double v, int width, int decimals) : Node(ValueType::Numeric, width, decimals), value_(v) {}
    double number(Row) override { return value_; }
    bool constant() const override { return true; }

private:
    double value_;
};

class LogicalConst : public Node {
public:
    explicit LogicalConst(bool v) : Node(ValueType::Logical), value_(v) {}
    bool logical(Row) override { return value_; }
    bool constant() const override { return true; }

private:
    bool value_;
};

// --- operators ---------------------------------------------------------------------------------

// a + b - c ... on text, flattened so that a whole key is built in one buffer and a chain costs
// its length. '-' moves the trailing blanks of its left operand to the end of the result; such
// blanks are only counted, and written when text follows them.
class TextSum : public Node {
public:
    // The first part is always added; later parts come through add().
    explicit TextSum(NodePtr first) : Node(ValueType::Character) { parts_.push_back({std::move(first), true}); }
    void add(bool plus, NodePtr part) {
        // A single minus anywhere sends the whole chain through the blank-moving path in
        // assemble().
        if (!plus) minus_ = true;
        parts_.push_back({std::move(part), plus});
    }
    std::string_view text(Row row) override {
        buffer_.clear();
        assemble(row, [this](std::string_view s) { buffer_.append(s); }, [this](size_t n) { buffer_.append(n, ' '); });
        return buffer_;
    }
    // The caller's `room` must hold longest() bytes; the result is written there instead of into
    // buffer_.
    std::string_view textInto(Row row, char* room) override {
        char* end = room;
        assemble(row, [&end](std::string_view s) { end = std::copy(s.begin(), s.end(), end); },
                 [&end](size_t n) { end = std::fill_n(end, n, ' '); });
        return {room, static_cast<size_t>(end - room)};
    }
    // Blanks are moved rather than dropped, so a result is always as long as its parts together
    // and both bounds are plain sums.
    size_t longest() const override {
        size_t sum = 0;
        for (const Part& p : parts_) sum = addLengths(sum, p.node->longest());
        return sum;
    }
    size_t shortest() const override {
        size_t sum = 0;
        for (const Part& p : parts_) sum = addLengths(sum, p.node->shortest());
        return sum;
    }

private:
    // Hands the result over in order, as texts to `text` and runs of blanks to `blanks`.
    template <class Text, class Blanks>
    void assemble(Row row, Text&& text, Blanks&& blanks) {
        // With no minus this is plain concatenation, each part handed over as it is.
        if (!minus_) {
            for (auto& p : parts_) text(p.node->text(row));
            return;
        }
        size_t pending = 0;  // trailing blanks of the result so far, not yet handed over
        for (auto& p : parts_) {
            std::string_view s = p.node->text(row);
            std::string_view head = trimRightSpaces(s);
            // A part added with + that has text flushes the blanks held back so far; a part that
            // is all blanks only adds to them. Worked: "AB  " - "CD " gives "AB", then "CD" with 3
            // blanks pending, so the result is "ABCD   ".
            if (p.plus && !head.empty()) {
                blanks(pending);
                pending = 0;
            }
            text(head);
            pending += s.size() - head.size();
        }
        // The blanks still held back close the result, keeping its length equal to the sum of the
        // parts.
        blanks(pending);
    }

    struct Part {
        NodePtr node;
        bool plus;
    };
    std::vector<Part> parts_;
    bool minus_ = false;
    std::string buffer_;
};

enum class ArithOp { Add, Sub, Mul, Div };

class Arithmetic : public Node {
public:
    Arithmetic(ArithOp op, NodePtr l, NodePtr r, int width, int decimals)
        : Node(ValueType::Numeric, width, decimals), op_(op), l_(std::move(l)), r_(std::move(r)) {}
    double number(Row row) override {
        // Both operands are always evaluated, the right one even when the division will read 0.
        double a = l_->number(row);
        double b = r_->number(row);
        switch (op_) {
            case ArithOp::Add: return a + b;
            case ArithOp::Sub: return a - b;
            case ArithOp::Mul: return a * b;
            case ArithOp::Div: return b == 0.0 ? 0.0 : a / b;  // no run-time errors: x/0 reads 0
        }
        return 0.0;
    }

private:
    ArithOp op_;
    NodePtr l_, r_;
};

class Negate : public Node {
public:
    // The sign takes the operand's decimals; the width comes from parseUnary, one integer digit
    // wider.
    Negate(NodePtr v, int width) : Node(ValueType::Numeric, width, v->decimals), v_(std::move(v)) {}
    double number(Row row) override { return -v_->number(row); }

private:
    NodePtr v_;
};

enum class CmpOp { Eq, ExactEq, Ne, Lt, Le, Gt, Ge };

// `c` is a three-way result; exact equality is the same test as = here, and only CompareText
// treats it differently.
bool applyCmp(CmpOp op, int c) {
    switch (op) {
        case CmpOp::Eq:
        case CmpOp::ExactEq: return c == 0;
        case CmpOp::Ne: return c != 0;
        case CmpOp::Lt: return c < 0;
        case CmpOp::Le: return c <= 0;
        case CmpOp::Gt: return c > 0;
        case CmpOp::Ge: return c >= 0;
    }
    return false;
}

// EXACT OFF: bytes over the common length; an equal common part is "less" only when the right
// operand is longer, so "L = R" means "L begins with R".
int compareTextPrefix(std::string_view l, std::string_view r) {
    // Worked: "ABC" against "AB" is equal over two bytes and the right side is not longer, so 0
    // and "ABC" = "AB" is true; "AB" against "ABC" gives -1.
    size_t n = std::min(l.size(), r.size());
    // Empty views may carry a null data pointer, and memcmp needs valid pointers even for zero
    // bytes, so length 0 skips the call.
    if (n > 0) {
        int c = std::memcmp(l.data(), r.data(), n);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    return r.size() > l.size() ? -1 : 0;
}

class CompareText : public Node {
public:
    CompareText(CmpOp op, NodePtr l, NodePtr r) : Node(ValueType::Logical), op_(op), l_(std::move(l)), r_(std::move(r)) {}
    bool logical(Row row) override {
        std::string_view a = l_->text(row);
        std::string_view b = r_->text(row);
        // == needs equal length and equal bytes, trailing blanks included: "AB " == "AB" is false
        // while "AB " = "AB" is true.
        if (op_ == CmpOp::ExactEq) return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
        return applyCmp(op_, compareTextPrefix(a, b));
    }

private:
    CmpOp op_;
    NodePtr l_, r_;
};

class CompareNumber : public Node {
public:
    CompareNumber(CmpOp op, NodePtr l, NodePtr r) : Node(ValueType::Logical), op_(op), l_(std::move(l)), r_(std::move(r)) {}
    bool logical(Row row) override {
        double a = l_->number(row);
        double b = r_->number(row);
        // A pair neither less nor greater, such as one with NaN, compares as equal.
        return applyCmp(op_, a < b ? -1 : (a > b ? 1 : 0));
    }

private:
    CmpOp op_;
    NodePtr l_, r_;
};

class CompareLogical : public Node {
public:
    CompareLogical(CmpOp op, NodePtr l, NodePtr r) : Node(ValueType::Logical), op_(op), l_(std::move(l)), r_(std::move(r)) {}
    bool logical(Row row) override {
        int a = l_->logical(row) ? 1 : 0;  // .F. < .T.
        int b = r_->logical(row) ? 1 : 0;
        return applyCmp(op_, a - b);
    }

private:
    CmpOp op_;
    NodePtr l_, r_;
};

class Contains : public Node {  // a $ b
public:
    Contains(NodePtr l, NodePtr r) : Node(ValueType::Logical), l_(std::move(l)), r_(std::move(r)) {}
    bool logical(Row row) override {
        std::string_view needle = l_->text(row);
        // An empty left side is never contained, so "" $ "ABC" is .F. even though find() would
        // find it at position 0.
        if (needle.empty()) return false;
        return r_->text(row).find(needle) != std::string_view::npos;
    }

private:
    NodePtr l_, r_;
};

class And : public Node {
public:
    And(NodePtr l, NodePtr r) : Node(ValueType::Logical), l_(std::move(l)), r_(std::move(r)) {}
    // && and || skip the right operand once the left decides the result.
    bool logical(Row row) override { return l_->logical(row) && r_->logical(row); }

private:
    NodePtr l_, r_;
};

class Or : public Node {
public:
    Or(NodePtr l, NodePtr r) : Node(ValueType::Logical), l_(std::move(l)), r_(std::move(r)) {}
    bool logical(Row row) override { return l_->logical(row) || r_->logical(row); }

private:
    NodePtr l_, r_;
};

class Not : public Node {
public:
    explicit Not(NodePtr v) : Node(ValueType::Logical), v_(std::move(v)) {}
    bool logical(Row row) override { return !v_->logical(row); }

private:
    NodePtr v_;
};

// --- functions ---------------------------------------------------------------------------------

enum class TrimKind { Both, Left, Right };

// shortest() keeps the default 0, since trimming can remove every byte.
class Trim : public Node {  // trims return views into the argument's value: nothing is copied
public:
    Trim(TrimKind kind, NodePtr v) : Node(ValueType::Character), kind_(kind), v_(std::move(v)) {}
    std::string_view text(Row row) override {
        std::string_view s = v_->text(row);
        // Right trimming removes only spaces and runs first; left trimming also removes tabs, CR
        // and LF.
        if (kind_ != TrimKind::Left) s = trimRightSpaces(s);
        if (kind_ != TrimKind::Right) s = trimLeftBlanks(s);
        return s;
    }
    size_t longest() const override { return v_->longest(); }

private:
    TrimKind kind_;
    NodePtr v_;
};

class Upper : public Node {
public:
    explicit Upper(NodePtr v) : Node(ValueType::Character), v_(std::move(v)) {}
    // The value is copied so that the argument's bytes stay unchanged; only ASCII a to z change,
    // and any other byte, accented letters included, passes through as it is.
    std::string_view text(Row row) override {
        std::string_view s = v_->text(row);
        buffer_.assign(s);
        for (char& c : buffer_)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return buffer_;
    }
    size_t longest() const override { return v_->longest(); }
    size_t shortest() const override { return v_->shortest(); }

private:
    NodePtr v_;
    std::string buffer_;
};

class Str : public Node {
public:
    static constexpr int kMaxWidth = 1024;  // a computed width cannot ask for unbounded memory

    // Width and decimals known at compile time (given as constants, or the value's own).
    Str(NodePtr v, int width, int decimals) : Node(ValueType::Character), v_(std::move(v)) {
        fixWidth(width, decimals);
    }
    // Width and decimals computed per record.
    Str(NodePtr v, NodePtr width, NodePtr decimals)
        : Node(ValueType::Character), v_(std::move(v)), widthArg_(std::move(width)), decimalsArg_(std::move(decimals)) {}

    // With a computed width the buffer is resized on every record before it is filled.
    std::string_view text(Row row) override {
        if (widthArg_) {
            fixWidth(static_cast<int>(toCount(widthArg_->number(row))),
                     decimalsArg_ ? static_cast<int>(toCount(decimalsArg_->number(row))) : 0);
        }
        // The buffer's size is the width, so strInto fills exactly the returned bytes.
        v_->strInto(row, static_cast<int>(buffer_.size()), decimals_, buffer_.data());
        return buffer_;
    }
    // A computed width stays within kMaxWidth; strWidth turns 0 or less into 10, so the result is
    // at least 1 byte long.
    size_t longest() const override { return widthArg_ ? size_t(kMaxWidth) : buffer_.size(); }
    size_t shortest() const override { return widthArg_ ? 1 : buffer_.size(); }

private:
    void fixWidth(int width, int decimals) {
        // STR(x, 0) gets width 10 and STR(x, 5000) gets 1024; decimals are passed on unclamped.
        buffer_.resize(static_cast<size_t>(std::min(strWidth(width), kMaxWidth)));
        decimals_ = decimals;
    }

    NodePtr v_, widthArg_, decimalsArg_;
    int decimals_ = 0;
    std::string buffer_;
};

class Substr : public Node {
public:
    Substr(NodePtr s, NodePtr start, NodePtr length)
        : Node(ValueType::Character), s_(std::move(s)), start_(std::move(start)), length_(std::move(length)) {}
    std::string_view text(Row row) override {
        std::string_view s = s_->text(row);
        long long size = static_cast<long long>(s.size());
        // Worked on "ABCDE": start 0 reads as 1, start -2 becomes 5 - 2 + 1 = 4 ("DE"), start -10
        // clamps to 1, and start 6 gives an empty result.
        long long start = toCount(start_->number(row));
        if (start == 0) start = 1;
        if (start < 0) start = std::max(1LL, size + start + 1);  // from the end, clamped to the first
        if (start > size) return {};
        s = s.substr(static_cast<size_t>(start - 1));
        if (length_) {
            long long length = toCount(length_->number(row));
            // A length of zero or less gives an empty result; a length past the end keeps what
            // remains, since substr clamps.
            if (length <= 0) return {};
            s = s.substr(0, static_cast<size_t>(length));
        }
        return s;
    }
    // Only the bound on length carries over; shortest() is 0 because a start past the end gives
    // nothing.
    size_t longest() const override { return s_->longest(); }

private:
    NodePtr s_, start_, length_;
};

class Empty : public Node {
public:
    explicit Empty(NodePtr v) : Node(ValueType::Logical), v_(std::move(v)) {}
    bool logical(Row row) override {
        // Numbers are empty when zero, logicals when .F., and text or dates when every byte is a
        // space, tab, CR or LF, an empty text included.
        switch (v_->type) {
            case ValueType::Numeric: return v_->number(row) == 0.0;
            case ValueType::Logical: return !v_->logical(row);
            case ValueType::Character:
            case ValueType::Date: {
                std::string_view s = v_->text(row);
                return std::all_of(s.begin(), s.end(), isBlank);
            }
        }
        // Never reached for the four types; it keeps every path returning a value.
        return true;
    }

private:
    NodePtr v_;
};

// ---------------------------------------------------------------------------------------------
// Lexer

enum class Tok {
    End, Name, Number, String, True, False, And, Or, Not,
    Plus, Minus, Star, Slash, Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Dollar,
    LParen, RParen, Comma, Arrow,
};

// integerDigits and decimals are set only for numbers and give a constant its STR() width.
struct Token {
    Tok kind = Tok::End;
    std::string_view text;  // as written (a string's contents without delimiters)
    size_t pos = 0;         // 0-based offset in the expression
    size_t length = 1;      // bytes it spans there
    double number = 0.0;
    int integerDigits = 0;
    int decimals = 0;
};

// Names are ASCII letters, digits and underscore only, and must not start with a digit.
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// Compares ASCII letters without regard to case; any other byte must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Used for function names and for names quoted in messages.
std::string upperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// ---------------------------------------------------------------------------------------------
// Parser: recursive descent, one function per precedence level, type checks as nodes are built.

class Parser {
public:
    // The parser keeps views of `text`, which must outlive it; the first token is read at once, so
    // parseAll can test for an empty expression.
    Parser(std::string_view text, const std::vector<FieldDef>& fields) : src_(text), fields_(fields) { advance(); }

    // Text left after a complete expression, as in "A B", fails at the first extra token.
    NodePtr parseAll() {
        if (tok_.kind == Tok::End) fail("expressão vazia");
        NodePtr n = parseOr();
        if (tok_.kind != Tok::End) unexpected();
        return n;
    }

private:
    // Bounds the recursion of parsing itself: DepthGuard counts each nested parenthesis, unary
    // sign, negation and primary.
    static constexpr int kMaxDepth = 200;
    // Evaluation recurses once per level of the tree, and a chain like 1+1+...+1 is as deep as it
    // is long; the limit keeps that far from the stack's end.
    static constexpr int kMaxHeight = 1000;

    // The height of a node over these children; fails when the tree would grow too deep.
    int levelAbove(std::initializer_list<const Node*> children) const {
        int h = 0;
        for (const Node* c : children) h = std::max(h, c->height);
        if (h >= kMaxHeight) fail("expressão com mais de " + std::to_string(kMaxHeight) + " níveis de operadores");
        return h + 1;
    }

    template <class T, class... Args>
    static NodePtr make(int height, Args&&... args) {
        NodePtr n = std::make_unique<T>(std::forward<Args>(args)...);
        n->height = height;
        return n;
    }

    [[noreturn]] void fail(const std::string& fault) const {
        // Every parse failure quotes the expression shortened by excerpt and throws
        // ExpressionError.
        throw ExpressionError("Expressão inválida \"" + excerpt(src_) + "\": " + fault);
    }

    // Positions in messages are 1-based, and the symbol is quoted as written.
    [[noreturn]] void unexpected() const {
        if (tok_.kind == Tok::End) fail("fim inesperado");
        fail("símbolo inesperado " + std::string(src_.substr(tok_.pos, tok_.length)) +
             " na posição " + std::to_string(tok_.pos + 1));
    }

    [[noreturn]] void mismatch(std::string_view op) const {
        fail("tipos incompatíveis no operador " + std::string(op));
    }

    // --- lexer ---

    bool operandExpected() const {
        // After a name, number, text, .T., .F. or ")" an operator is expected; anywhere else an
        // operand is. Only '[' depends on this: "[AB]" at the start is text, while "A[1]" stops at
        // '['.
        switch (tok_.kind) {
            case Tok::Name: case Tok::Number: case Tok::String: case Tok::True: case Tok::False: case Tok::RParen:
                return false;
            default:
                return true;
        }
    }

    void advance() {
        // The choice rests on the previous token, read before tok_ is replaced; the very first
        // token is always in operand position.
        bool operand = !started_ || operandExpected();
        started_ = true;
        while (pos_ < src_.size() && isBlank(src_[pos_])) ++pos_;
        Token t;
        t.pos = pos_;
        lex(t, operand);
        t.length = pos_ - t.pos;
        tok_ = t;
    }

    void lex(Token& t, bool operand) {
        // At the end of the text the token keeps its default kind End.
        if (pos_ >= src_.size()) return;
        char c = src_[pos_];
        char next = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
        auto symbol = [&](Tok kind, size_t len) {
            t.kind = kind;
            t.text = src_.substr(pos_, len);
            pos_ += len;
        };
        if (isNameStart(c)) {
            size_t end = pos_;
            while (end < src_.size() && isNameChar(src_[end])) ++end;
            symbol(Tok::Name, end - pos_);
        } else if (isDigit(c) || (c == '.' && isDigit(next))) {
            lexNumber(t);
        } else if (c == '.') {
            lexDotWord(t);
        } else if (c == '"' || c == '\'' || (c == '[' && operand)) {
            char close = c == '[' ? ']' : c;
            size_t end = src_.find(close, pos_ + 1);
            if (end == std::string_view::npos) fail("texto sem fim a partir da posição " + std::to_string(pos_ + 1));
            t.kind = Tok::String;
            t.text = src_.substr(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
        } else {
            switch (c) {
                case '+': symbol(Tok::Plus, 1); break;
                // "->" is the alias arrow used in FIELD->NAME.
                case '-': next == '>' ? symbol(Tok::Arrow, 2) : symbol(Tok::Minus, 1); break;
                case '*': symbol(Tok::Star, 1); break;
                case '/': symbol(Tok::Slash, 1); break;
                case '$': symbol(Tok::Dollar, 1); break;
                case '(': symbol(Tok::LParen, 1); break;
                case ')': symbol(Tok::RParen, 1); break;
                case ',': symbol(Tok::Comma, 1); break;
                // "#", "!=" and "<>" all mean not equal.
                case '#': symbol(Tok::Ne, 1); break;
                // "==" is exact equality; a single "=" is the prefix comparison.
                case '=': next == '=' ? symbol(Tok::ExactEq, 2) : symbol(Tok::Eq, 1); break;
                case '!': next == '=' ? symbol(Tok::Ne, 2) : symbol(Tok::Not, 1); break;
                case '<':
                    if (next == '=') symbol(Tok::Le, 2);
                    else if (next == '>') symbol(Tok::Ne, 2);
                    else symbol(Tok::Lt, 1);
                    break;
                case '>': next == '=' ? symbol(Tok::Ge, 2) : symbol(Tok::Gt, 1); break;
                default: badSymbol(pos_, 1);
            }
        }
    }

    // Points tok_ at the bad span so that unexpected() quotes it; the kind is set to Name so the
    // message is not "unexpected end".
    [[noreturn]] void badSymbol(size_t pos, size_t length) {
        tok_ = Token{};
        tok_.kind = Tok::Name;  // anything but End
        tok_.pos = pos;
        tok_.length = length;
        unexpected();
    }

    // 12, 12.50, .5: the point belongs to the number only when a digit follows it.
    void lexNumber(Token& t) {
        // Integer digits are summed exactly here; with decimals the value comes from parseNumber
        // over the written text instead.
        size_t p = pos_;
        double value = 0.0;
        int intDigits = 0;
        while (p < src_.size() && isDigit(src_[p])) {
            value = value * 10 + (src_[p++] - '0');
            ++intDigits;
        }
        int decimals = 0;
        // A point counts only when a digit follows, so "1.AND.X" lexes as 1 then .AND., and "12."
        // leaves its point for the next token.
        if (p + 1 < src_.size() && src_[p] == '.' && isDigit(src_[p + 1])) {
            ++p;
            while (p < src_.size() && isDigit(src_[p])) {
                ++p;
                ++decimals;
            }
        }
        // A letter right after the digits fails, quoting through that letter: "12ab" reports
        // "12a".
        if (p < src_.size() && isNameStart(src_[p])) badSymbol(pos_, p + 1 - pos_);
        t.kind = Tok::Number;
        t.text = src_.substr(pos_, p - pos_);
        t.number = decimals > 0 ? parseNumber(t.text) : value;
        t.integerDigits = intDigits;
        t.decimals = decimals;
        pos_ = p;
    }

    // .T. .F. .Y. .N. .AND. .OR. .NOT.
    void lexDotWord(Token& t) {
        // Only letters may follow the point, and a closing point is required; ".t." reads .T.,
        // while ".X." or ".AND" fails, quoting the point and the letters.
        size_t end = pos_ + 1;
        while (end < src_.size() && isNameStart(src_[end])) ++end;
        std::string_view word = src_.substr(pos_ + 1, end - pos_ - 1);
        if (end < src_.size() && src_[end] == '.' && !word.empty()) {
            static constexpr std::pair<std::string_view, Tok> kWords[] = {
                {"T", Tok::True}, {"Y", Tok::True}, {"F", Tok::False}, {"N", Tok::False},
                {"AND", Tok::And}, {"OR", Tok::Or}, {"NOT", Tok::Not},
            };
            for (auto& [w, kind] : kWords) {
                if (equalsNoCase(word, w)) {
                    t.kind = kind;
                    t.text = src_.substr(pos_, end + 1 - pos_);
                    pos_ = end + 1;
                    return;
                }
            }
        }
        badSymbol(pos_, end - pos_);
    }

    // --- grammar ---

    struct DepthGuard {
        explicit DepthGuard(Parser& p) : p(p) {
            // Throws once nesting passes kMaxDepth; the count is restored on every normal return.
            if (++p.depth_ > kMaxDepth) p.fail("aninhamento excessivo");
        }
        ~DepthGuard() { --p.depth_; }
        Parser& p;
    };

    void expectLogical(const Node& n, std::string_view op) const {
        if (n.type != ValueType::Logical) mismatch(op);
    }

    NodePtr parseOr() {
        // Only the first chain is the whole expression's; the others are inside parentheses.
        const bool outermost = outermost_;
        outermost_ = false;
        NodePtr l = parseAnd(outermost);
        while (tok_.kind == Tok::Or) {
            // Once the top level is an .OR. no spans stay: the right operands are parsed with
            // outermost false, and the spans kept so far are dropped.
            if (outermost) conjuncts_.clear();
            advance();
            NodePtr r = parseAnd(false);
            // Types are checked after the right operand is parsed, so an error inside it is
            // reported first.
            expectLogical(*l, ".OR.");
            expectLogical(*r, ".OR.");
            l = make<Or>(levelAbove({l.get(), r.get()}), std::move(l), std::move(r));
        }
        return l;
    }

    NodePtr parseAnd(bool outermost) {
        size_t start = tok_.pos;
        NodePtr l = parseNot();
        // A span runs from the operand's first token to the token after it, trailing blanks
        // included: in "A>1 .AND. B<2" the spans are "A>1 " and "B<2"; conjuncts() trims them.
        if (outermost) conjuncts_.push_back({start, tok_.pos});
        while (tok_.kind == Tok::And) {
            advance();
            start = tok_.pos;
            NodePtr r = parseNot();
            if (outermost) conjuncts_.push_back({start, tok_.pos});
            expectLogical(*l, ".AND.");
            expectLogical(*r, ".AND.");
            l = make<And>(levelAbove({l.get(), r.get()}), std::move(l), std::move(r));
        }
        return l;
    }

    // Below the relational operators: "! 'X' $ 'XE'" negates the whole comparison.
    NodePtr parseNot() {
        if (tok_.kind != Tok::Not) return parseRelational();
        DepthGuard guard(*this);
        // Kept for the message, so it names the operator as written: "!" or ".NOT.".
        std::string op(tok_.text);
        advance();
        NodePtr v = parseNot();
        if (v->type != ValueType::Logical) fail("tipo incompatível no operador " + upperCase(op));
        return make<Not>(levelAbove({v.get()}), std::move(v));
    }

    // Comparisons chain left to right, so "A = 1 = .T." compares the logical result of A = 1 with
    // .T.
    NodePtr parseRelational() {
        NodePtr l = parseAdditive();
        for (;;) {
            CmpOp op;
            switch (tok_.kind) {
                case Tok::Eq: op = CmpOp::Eq; break;
                case Tok::ExactEq: op = CmpOp::ExactEq; break;
                case Tok::Ne: op = CmpOp::Ne; break;
                case Tok::Lt: op = CmpOp::Lt; break;
                case Tok::Le: op = CmpOp::Le; break;
                case Tok::Gt: op = CmpOp::Gt; break;
                case Tok::Ge: op = CmpOp::Ge; break;
                case Tok::Dollar: {
                    advance();
                    NodePtr r = parseAdditive();
                    if (l->type != ValueType::Character || r->type != ValueType::Character) mismatch("$");
                    l = make<Contains>(levelAbove({l.get(), r.get()}), std::move(l), std::move(r));
                    continue;
                }
                default: return l;
            }
            std::string symbol(tok_.text);
            advance();
            NodePtr r = parseAdditive();
            // Types must match exactly, so a date against a text fails here; dates compare through
            // their stored bytes as text does.
            if (l->type != r->type) mismatch(symbol);
            const int h = levelAbove({l.get(), r.get()});
            switch (l->type) {
                case ValueType::Character:
                case ValueType::Date: l = make<CompareText>(h, op, std::move(l), std::move(r)); break;
                case ValueType::Numeric: l = make<CompareNumber>(h, op, std::move(l), std::move(r)); break;
                case ValueType::Logical: l = make<CompareLogical>(h, op, std::move(l), std::move(r)); break;
            }
        }
    }

    NodePtr parseAdditive() {
        NodePtr l = parseMultiplicative();
        while (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus) {
            bool plus = tok_.kind == Tok::Plus;
            advance();
            NodePtr r = parseMultiplicative();
            if (l->type != r->type) mismatch(plus ? "+" : "-");
            if (l->type == ValueType::Numeric) {
                l = arithmetic(plus ? ArithOp::Add : ArithOp::Sub, std::move(l), std::move(r));
            } else if (l->type != ValueType::Character) {
                mismatch(plus ? "+" : "-");
            } else {
                // (a + b) - c: one node and one buffer for the whole chain.
                auto* sum = dynamic_cast<TextSum*>(l.get());
                if (sum == nullptr) {
                    const int h = levelAbove({l.get()});
                    l = make<TextSum>(h, std::move(l));
                    sum = static_cast<TextSum*>(l.get());
                }
                // The chain is one node whose height covers its tallest part.
                sum->height = std::max(sum->height, levelAbove({r.get()}));
                sum->add(plus, std::move(r));
            }
        }
        return l;
    }

    NodePtr parseMultiplicative() {
        NodePtr l = parseUnary();
        while (tok_.kind == Tok::Star || tok_.kind == Tok::Slash) {
            bool star = tok_.kind == Tok::Star;
            advance();
            NodePtr r = parseUnary();
            if (l->type != ValueType::Numeric || r->type != ValueType::Numeric) mismatch(star ? "*" : "/");
            l = arithmetic(star ? ArithOp::Mul : ArithOp::Div, std::move(l), std::move(r));
        }
        return l;
    }

    // The width and decimals STR() gives a result, as in Clipper: + and - keep the larger
    // decimals, * adds them, / takes SET DECIMALS' default of 2; a product or a quotient has the
    // ten integer digits of a computed number, or its operands' when they have more.
    NodePtr arithmetic(ArithOp op, NodePtr l, NodePtr r) const {
        // Integer digits as the width without the decimals and point: width 8 with 2 decimals
        // gives 5.
        auto integerPart = [](const Node& n) { return n.width - (n.decimals > 0 ? n.decimals + 1 : 0); };
        int decimals = 0, integers = 0;
        // Worked with N(8,2) and N(5,0): + gives 2 decimals and max(5, 5) integer digits, width 8;
        // * gives 2 decimals and max(10, 5, 5) = 10, width 13; / by N(5,1) gives 2 decimals and
        // max(10, 5 + 1) = 10, width 13.
        switch (op) {
            case ArithOp::Add:
            case ArithOp::Sub:
                decimals = std::max(l->decimals, r->decimals);
                integers = std::max(integerPart(*l), integerPart(*r));
                break;
            case ArithOp::Mul:
                decimals = l->decimals + r->decimals;
                integers = std::max({10, integerPart(*l), integerPart(*r)});
                break;
            case ArithOp::Div:
                decimals = 2;
                integers = std::max(10, integerPart(*l) + r->decimals);
                break;
        }
        const int width = withDecimals(integers, decimals);
        return make<Arithmetic>(levelAbove({l.get(), r.get()}), op, std::move(l), std::move(r), width, decimals);
    }

    // A width of `integers` digits before the point (the sign among them) and `decimals` after.
    // Kept within what STR() lays out, so that chains of products cannot overflow it.
    static int withDecimals(int integers, int decimals) {
        // Clamped to Str::kMaxWidth, so repeated products stop growing at 1024.
        return std::min(integers + (decimals > 0 ? decimals + 1 : 0), Str::kMaxWidth);
    }

    NodePtr parseUnary() {
        if (tok_.kind != Tok::Minus && tok_.kind != Tok::Plus) return parsePrimary();
        DepthGuard guard(*this);
        bool minus = tok_.kind == Tok::Minus;
        advance();
        NodePtr v = parseUnary();
        if (v->type != ValueType::Numeric) mismatch(minus ? "-" : "+");
        // Unary plus returns the operand as it is, with no node of its own.
        if (!minus) return v;
        // The sign needs a place of its own: a computed number's ten integer digits at least.
        const int integers = std::max(10, v->width - (v->decimals > 0 ? v->decimals + 1 : 0) + 1);
        const int width = withDecimals(integers, v->decimals);
        const int h = levelAbove({v.get()});
        return make<Negate>(h, std::move(v), width);
    }

    NodePtr parsePrimary() {
        // Counts each primary as one level, so deep parentheses and nested calls stop at
        // kMaxDepth.
        DepthGuard guard(*this);
        Token t = tok_;
        switch (t.kind) {
            case Tok::String: advance(); return std::make_unique<TextConst>(t.text);
            case Tok::True: advance(); return std::make_unique<LogicalConst>(true);
            case Tok::False: advance(); return std::make_unique<LogicalConst>(false);
            case Tok::Number: {
                advance();
                // Worked: "12.50" has 2 integer digits and 2 decimals, giving 10 + 3 = 13; ".5"
                // gives 10 + 2 = 12.
                int width = std::max(t.integerDigits, 10) + (t.decimals > 0 ? t.decimals + 1 : 0);
                return std::make_unique<NumberConst>(t.number, width, t.decimals);
            }
            case Tok::LParen: {
                advance();
                NodePtr n = parseOr();
                expect(Tok::RParen, ")");
                return n;
            }
            case Tok::Name: {
                advance();
                // A name followed by "(" is a function call; anything else is a field.
                if (tok_.kind == Tok::LParen) return parseCall(t.text);
                if (tok_.kind == Tok::Arrow) {
                    // Only FIELD-> and _FIELD-> are accepted, in any case, and the name after the
                    // arrow is the field.
                    if (!equalsNoCase(t.text, "FIELD") && !equalsNoCase(t.text, "_FIELD"))
                        fail("alias desconhecido " + upperCase(t.text));
                    advance();
                    if (tok_.kind != Tok::Name) unexpected();
                    t = tok_;
                    advance();
                }
                return field(t.text);
            }
            default: unexpected();
        }
    }

    void expect(Tok kind, std::string_view what) {
        // At the end of the text the message names what is missing; otherwise it quotes the token
        // found.
        if (tok_.kind != kind) {
            if (tok_.kind == Tok::End) fail("falta " + std::string(what));
            unexpected();
        }
        advance();
    }

    NodePtr field(std::string_view name) {
        int i = findField(fields_, name);
        // Names longer than ten characters match on their first ten: CUSTOMERNAME finds
        // CUSTOMERNA.
        if (i < 0 && name.size() > 10) i = findField(fields_, name.substr(0, 10));  // 10 significant chars
        if (i < 0) fail("campo desconhecido " + upperCase(name));
        const FieldDef& f = fields_[static_cast<size_t>(i)];
        // The first and last byte of the field feed the prefetch offsets built by Expression.
        touched_.push_back(f.offset);
        touched_.push_back(f.offset + f.width - 1);
        switch (f.type) {
            case 'C': return std::make_unique<TextField>(ValueType::Character, f);
            case 'D': return std::make_unique<TextField>(ValueType::Date, f);
            case 'N':
            case 'F': return std::make_unique<NumberField>(f);
            case 'L': return std::make_unique<LogicalField>(f);
            // M and any other field type are refused, so memo fields cannot appear in expressions.
            default: fail("campo " + f.name + " de tipo " + std::string(1, f.type) + " não pode ser usado em expressões");
        }
    }

    // --- functions ---

    NodePtr parseCall(std::string_view rawName) {
        std::string name = upperCase(rawName);
        // Consumes "("; each argument is a full expression, so "F(,)" fails at the comma.
        advance();  // (
        std::vector<NodePtr> args;
        if (tok_.kind != Tok::RParen) {
            for (;;) {
                args.push_back(parseOr());
                if (tok_.kind != Tok::Comma) break;
                advance();
            }
        }
        expect(Tok::RParen, ")");
        // A call sits one level above its tallest argument, or at height 1 with none; the height
        // is set after makeCall, since that builds nodes with make_unique.
        int h = 1;
        for (const NodePtr& a : args) h = std::max(h, levelAbove({a.get()}));
        NodePtr call = makeCall(name, std::move(args));
        call->height = h;
        return call;
    }

    void checkArgs(const std::string& name, const std::vector<NodePtr>& args,
                   std::initializer_list<ValueType> types, size_t required) const {
        // The count must lie between `required` and the number of slots, and each argument given
        // must have its slot's type.
        if (args.size() < required || args.size() > types.size())
            fail("número de argumentos errado em " + name + "()");
        size_t i = 0;
        for (ValueType t : types) {
            if (i < args.size() && args[i]->type != t)
                fail("argumento " + std::to_string(i + 1) + " de " + name + "() com tipo errado");
            ++i;
        }
    }

    NodePtr makeCall(const std::string& name, std::vector<NodePtr> args) {
        using VT = ValueType;
        // TRIM and RTRIM are the same: both trim the right only.
        if (name == "ALLTRIM" || name == "TRIM" || name == "RTRIM" || name == "LTRIM") {
            checkArgs(name, args, {VT::Character}, 1);
            TrimKind kind = name == "ALLTRIM" ? TrimKind::Both : (name == "LTRIM" ? TrimKind::Left : TrimKind::Right);
            return std::make_unique<Trim>(kind, std::move(args[0]));
        }
        if (name == "UPPER") {
            checkArgs(name, args, {VT::Character}, 1);
            return std::make_unique<Upper>(std::move(args[0]));
        }
        if (name == "STR") {
            checkArgs(name, args, {VT::Numeric, VT::Numeric, VT::Numeric}, 1);
            return makeStr(std::move(args));
        }
        if (name == "SUBSTR") {
            checkArgs(name, args, {VT::Character, VT::Numeric, VT::Numeric}, 2);
            NodePtr length = args.size() > 2 ? std::move(args[2]) : nullptr;
            return std::make_unique<Substr>(std::move(args[0]), std::move(args[1]), std::move(length));
        }
        // EMPTY takes one argument of any type; Empty handles each type itself.
        if (name == "EMPTY") {
            if (args.size() != 1) fail("número de argumentos errado em EMPTY()");
            return std::make_unique<Empty>(std::move(args[0]));
        }
        if (name == "RECNO") {
            if (!args.empty()) fail("número de argumentos errado em RECNO()");
            return std::make_unique<RecnoNode>();
        }
        // Names are matched after upper-casing, so "str(" and "STR(" are the same function.
        fail("função desconhecida " + name + "()");
    }

    static NodePtr makeStr(std::vector<NodePtr> args) {
        NodePtr value = std::move(args[0]);
        // With one argument STR() uses the value's own width and decimals: a field N(8,2) prints
        // in 8 bytes with 2 decimals.
        if (args.size() == 1) {
            int width = value->width, decimals = value->decimals;
            return std::make_unique<Str>(std::move(value), width, decimals);
        }
        NodePtr width = std::move(args[1]);
        NodePtr decimals = args.size() > 2 ? std::move(args[2]) : nullptr;
        // Only literals report constant(), so STR(x, 5) is fixed here with no record, while STR(x,
        // 2 + 3) or STR(x, -5) takes the per-record path.
        if (width->constant() && (!decimals || decimals->constant())) {
            Row none{nullptr, 0};
            return std::make_unique<Str>(std::move(value), static_cast<int>(toCount(width->number(none))),
                                         decimals ? static_cast<int>(toCount(decimals->number(none))) : 0);
        }
        return std::make_unique<Str>(std::move(value), std::move(width), std::move(decimals));
    }

public:
    // Byte offsets inside the record that the expression reads (first and last byte of each field).
    std::vector<uint32_t> touched_;
    // Where the operands of the expression's top-level .AND. chain lie in the text (one span when
    // there is no such chain, none when the top level is an .OR.).
    std::vector<std::pair<size_t, size_t>> conjuncts_;

private:
    std::string_view src_;
    const std::vector<FieldDef>& fields_;
    size_t pos_ = 0;
    Token tok_;
    bool started_ = false;
    bool outermost_ = true;
    int depth_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Expression::Impl {
    std::string text;
    NodePtr root;
    std::vector<uint32_t> cacheLines;  // record offsets, one per 64-byte line the fields lie on
    std::string strBuffer;             // evalStr's result
    std::vector<std::pair<size_t, size_t>> conjuncts;  // spans of `text`; see conjuncts()
};

// The text is stored before parsing, and the parser reads that stored copy, so its views and the
// conjunct spans refer to the Expression's own string.
Expression::Expression(std::string_view text, const std::vector<FieldDef>& fields) : impl_(std::make_unique<Impl>()) {
    impl_->text = std::string(text);
    Parser parser(impl_->text, fields);
    impl_->root = parser.parseAll();
    impl_->conjuncts = std::move(parser.conjuncts_);
    // Each touched offset is rounded down to a multiple of 64 within the record: offsets 5, 70 and
    // 130 give 0, 64 and 128, and two fields on the same line leave one entry.
    for (uint32_t offset : parser.touched_) impl_->cacheLines.push_back(offset / 64 * 64);
    std::sort(impl_->cacheLines.begin(), impl_->cacheLines.end());
    impl_->cacheLines.erase(std::unique(impl_->cacheLines.begin(), impl_->cacheLines.end()), impl_->cacheLines.end());
}

void Expression::prefetch(const uint8_t* record) const {
    // A GCC and Clang prefetch hint: it loads nothing into a result and changes no value.
    for (uint32_t line : impl_->cacheLines) __builtin_prefetch(record + line);
}

Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

const std::string& Expression::text() const { return impl_->text; }
ValueType Expression::type() const { return impl_->root->type; }
int Expression::width() const { return impl_->root->width; }
int Expression::decimals() const { return impl_->root->decimals; }
size_t Expression::longestText() const { return impl_->root->longest(); }
size_t Expression::shortestText() const { return impl_->root->shortest(); }

std::vector<std::string> Expression::conjuncts() const {
    const std::string_view text = impl_->text;
    auto trimmed = [](std::string_view s) {
        s = trimLeftBlanks(s);
        while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
        return std::string(s);
    };
    std::vector<std::string> parts;
    for (auto [begin, end] : impl_->conjuncts) parts.push_back(trimmed(text.substr(begin, end - begin)));
    // With fewer than two spans the whole trimmed text is the only conjunct, either when there is
    // no top-level .AND. or when the top level is an .OR.
    if (parts.size() < 2) return {trimmed(text)};
    return parts;
}

// Each eval method asks the root for one type; asking for a type other than type() gets the Node
// default (false, 0 or empty).
bool Expression::evalLogical(const uint8_t* record, uint32_t recno) { return impl_->root->logical({record, recno}); }
double Expression::evalNumber(const uint8_t* record, uint32_t recno) { return impl_->root->number({record, recno}); }
std::string_view Expression::evalText(const uint8_t* record, uint32_t recno) {
    return impl_->root->text({record, recno});
}
std::string_view Expression::evalTextInto(const uint8_t* record, uint32_t recno, char* room) {
    return impl_->root->textInto({record, recno}, room);
}
std::string_view Expression::evalStr(const uint8_t* record, uint32_t recno) {
    std::string& out = impl_->strBuffer;
    // The result lives in strBuffer and is overwritten by the next evalStr on the same Expression.
    out.resize(static_cast<size_t>(strWidth(width())));
    impl_->root->strInto({record, recno}, width(), decimals(), out.data());
    return out;
}

}  // namespace xbase
