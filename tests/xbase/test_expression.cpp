/*
 * Checks the number-text helpers formatStr, formatStrInto and parseNumber, then tests the
 * Expression compiler against a record laid out by hand. Layout hands out consecutive byte offsets
 * after a one-byte deletion flag. Before every test, the ExpressionTest fixture fills one such
 * record through setText, setNumber and setLogical. The fixture helpers compile the expression
 * text anew on each call and evaluate it against that record with record number 42, so RECNO()
 * yields 42. Case tables drive most tests, and each failure message carries the offending
 * expression or input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "xbase/expression.h"
#include "xbase/field.h"
#include "xbase/number_text.h"

using namespace xbase;

namespace {

// ---------------------------------------------------------------------------------------------
// Number text

TEST(NumberText, FormatStrRoundsPadsAndOverflows) {
    // One STR() call: the value, the requested width and decimals, and the exact text expected.
    // That text includes any leading blanks, or the run of asterisks shown when the rounded value
    // does not fit.
    struct Case {
        double value;
        int width, decimals;
        const char* expected;
    } cases[] = {
        {10.5, 5, 0, "   11"},        // half away from zero
        {-10.5, 5, 0, "  -11"},
        {10.5, 5, 1, " 10.5"},
        {8.995, 5, 2, " 9.00"},        // rounds as written, not as the binary value
        {2.675, 5, 2, " 2.68"},
        {1.005, 6, 2, "  1.01"},
        {-12.345, 8, 2, "  -12.35"},
        {9.995, 5, 2, "10.00"},        // carry into a new digit, exactly filling the width
        {0.5, 5, 2, " 0.50"},          // leading zero below 1
        {-0.5, 5, 2, "-0.50"},
        {0.045, 5, 2, " 0.05"},
        {12.5, 6, 2, " 12.50"},
        {-3, 5, 0, "   -3"},
        {0, 3, 0, "  0"},
        {0, 6, 2, "  0.00"},
        {-0.004, 6, 2, "  0.00"},      // rounds to zero: no "-0"
        {-0.4, 3, 0, "  0"},
        {1234567.125, 12, 2, "  1234567.13"},
        {999999999999999.5, 17, 0, " 1000000000000000"},
        {1e20, 25, 0, "    100000000000000000000"},
        {1.5e-9, 14, 10, "  0.0000000015"},
        {12345, 5, 0, "12345"},        // exactly fits
        {100000, 5, 0, "*****"},
        {-100000, 8, 1, "********"},
        {-5, 1, 0, "*"},
        {99.5, 2, 0, "**"},            // fits only before rounding
        {0.5, 3, 2, "***"},            // "0.50" needs 4
        {123, 0, 0, "       123"},     // width <= 0 means 10
        {123, -3, 0, "       123"},
        {7.25, 4, -1, "   7"},         // decimals <= 0: none
        {7.25, 1, 3, "7"},             // width 1: decimals ignored
        {std::nan(""), 4, 0, "****"},
        {-HUGE_VAL, 4, 0, "****"},
    };
    // Worked: 9.995 with width 5 and 2 decimals rounds up to 10.00, which is five characters, so
    // there is no padding. 99.5 at width 2 rounds to 100, which is three characters, so the width
    // is filled with '*'.
    for (const auto& c : cases) {
        EXPECT_EQ(formatStr(c.value, c.width, c.decimals), c.expected)
            << "STR(" << c.value << ", " << c.width << ", " << c.decimals << ")";
    }
}

// formatStrInto writes into a caller's buffer; the test checks that it touches exactly width bytes
// and appends no terminator.
TEST(NumberText, FormatStrIntoWritesExactlyTheWidth) {
    for (int width : {1, 5, 12}) {
        char buf[16];
        // Filling with '#' makes any write before or after the target range visible.
        std::memset(buf, '#', sizeof buf);
        // Writing from buf + 1 leaves a guard byte on each side; for width 12 the trailing guard
        // is buf[13], still inside the 16 bytes.
        formatStrInto(-3.5, width, 1, buf + 1);
        EXPECT_EQ(buf[0], '#');
        EXPECT_EQ(buf[width + 1], '#') << width;
        // The written bytes must match formatStr for the same arguments, for example " -3.5" at
        // width 5.
        EXPECT_EQ(std::string(buf + 1, size_t(width)), formatStr(-3.5, width, 1));
    }
}

// Each case pairs raw field bytes with the number they read as. Leading whitespace and one sign
// are skipped, digits and one point are read, and the first other byte ends the number without an
// error. Text with no digits reads as 0.
TEST(NumberText, ParseNumberReadsLikeAnNField) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"  1234", 1234},
        {"-3.25", -3.25},
        {" 12.50", 12.5},
        {"+7", 7},
        {".5", 0.5},
        {"12.", 12},
        {"\t\r\n 42", 42},
        {"  -  5", 0},    // blanks after the sign end the number
        {"12 34", 12},    // stops silently at the first foreign byte
        {"1.2.3", 1.2},
        {"42x", 42},
        {"1e5", 1},       // no exponent form
        {"", 0},
        {"      ", 0},
        {"*****", 0},
        {"-", 0},
        {".", 0},
        {"0.1", 0.1},
        {"1234567.89", 1234567.89},
        {"12345678901234567890123", 12345678901234567890123.0},
        {"-0.00000000000000000001", -1e-20},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so long inputs such as the 23-digit
    // one only need to land close to the double literal.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(parseNumber(c.text), c.expected) << '"' << c.text << '"';
}

// Round trip: each value has at most two decimals and fits in width 10, so the text STR writes
// must parse back to the same double; 99999.99 becomes "  99999.99".
TEST(NumberText, ParseNumberReadsBackWhatStrWrote) {
    for (double v : {0.0, 1.0, -1.0, 12.5, -3.25, 0.01, 99999.99, -12345.67}) {
        std::string s = formatStr(v, 10, 2);
        EXPECT_DOUBLE_EQ(parseNumber(s), v) << s;
    }
}

// ---------------------------------------------------------------------------------------------
// Expressions over a hand-built record layout

class Layout {
public:
    // Appends a field at the current end of the record, so fields sit in call order with no gaps,
    // and returns *this so calls chain. Worked: the first field gets offset 1, and a 50-byte field
    // moves the next offset to 51.
    Layout& add(const char* name, char type, uint16_t width, uint8_t decimals = 0) {
        FieldDef f;
        f.name = name;
        f.type = type;
        f.width = width;
        f.decimals = decimals;
        f.offset = size_;
        size_ += width;
        fields_.push_back(f);
        return *this;
    }
    // Looks a field up by name through the library's findField and indexes the stored definitions
    // with the index it returns.
    const FieldDef& operator[](const char* name) const { return fields_[size_t(findField(fields_, name))]; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    // Every byte, the deletion flag included, is a blank; the EMPTY() test relies on this state
    // being empty for each field type.
    std::vector<uint8_t> blankRecord() const { return std::vector<uint8_t>(size_, ' '); }

private:
    std::vector<FieldDef> fields_;
    // Starts at 1 so that offsets leave byte 0 to the deletion flag; after all adds it equals the
    // full record length.
    uint32_t size_ = 1;  // byte 0: deletion flag
};

// Fixture shared by the expression tests. Each test gets a fresh layout and record, so tests that
// change record bytes do not affect the others.
class ExpressionTest : public testing::Test {
protected:
    ExpressionTest() {
        // Thirteen fields totalling 147 bytes, plus the flag, give a 148-byte record. The M field
        // OBS is there so the error test can show that a field of that type is refused.
        layout.add("DESCRICAO", 'C', 50)
            .add("APRESENT", 'C', 30)
            .add("NOMELAB", 'C', 12)
            .add("NR_PRODUTO", 'N', 6)
            .add("PRINCATIVO", 'N', 5)
            .add("STATUS", 'N', 1)
            .add("QTD_FRAC", 'N', 8, 2)
            .add("EDICAO", 'N', 4)
            .add("ED_INCLU", 'N', 4)
            .add("ATIVO", 'L', 1)
            .add("VALIDADE", 'D', 8)
            .add("CADASTRO", 'D', 8)
            .add("OBS", 'M', 10);
        // The record can only be sized once the layout is complete; the setters below then
        // overwrite field ranges inside it.
        record = layout.blankRecord();
        setText(record.data(), layout["DESCRICAO"], "DIPIRONA SODICA");
        // The two leading blanks and the trailing padding up to 30 bytes matter to the LTRIM,
        // ALLTRIM, UPPER and '-' chain results below.
        setText(record.data(), layout["APRESENT"], "  500 mg com ct x 10");
        setText(record.data(), layout["NOMELAB"], "LAB ALFA");
        setNumber(record.data(), layout["NR_PRODUTO"], 1234);
        setNumber(record.data(), layout["PRINCATIVO"], 77);
        setNumber(record.data(), layout["STATUS"], 1);
        // This value drives the halfway rounding cases: STR(-QTD_FRAC, 6) gives "    -3" and
        // QTD_FRAC * 0.5 / 2 gives 0.63.
        setNumber(record.data(), layout["QTD_FRAC"], 2.5);
        setNumber(record.data(), layout["EDICAO"], 338);
        // EDICAO and ED_INCLU differ by one, so EDICAO <> ED_INCLU holds while ED_INCLU = 338
        // fails.
        setNumber(record.data(), layout["ED_INCLU"], 337);
        setLogical(record.data(), layout["ATIVO"], true);
        // Written as eight-character text; the comparison test expects VALIDADE > CADASTRO and not
        // VALIDADE = CADASTRO.
        setText(record.data(), layout["VALIDADE"], "20240115");
        setText(record.data(), layout["CADASTRO"], "20230901");
    }

    // Builds a fresh Expression from the layout's field list on every call; compile errors surface
    // as ExpressionError thrown from here.
    Expression compile(const std::string& text) const { return Expression(text, layout.fields()); }
    // Converts the result to std::string within the same full expression, while the temporary
    // Expression still exists.
    std::string text(const std::string& e) { return std::string(compile(e).evalText(record.data(), kRecno)); }
    bool logical(const std::string& e) { return compile(e).evalLogical(record.data(), kRecno); }
    double number(const std::string& e) { return compile(e).evalNumber(record.data(), kRecno); }

    // Record number passed to every evaluation; RECNO() returns it, and STR(RECNO()) shows it as "
    // 42".
    static constexpr uint32_t kRecno = 42;
    Layout layout;
    std::vector<uint8_t> record;
};

// Pads with blanks, or cuts, to exactly width, matching how a C field reads back with its trailing
// blanks.
std::string pad(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// With '=', a text comparison only looks at as many bytes as the right operand has, so an empty
// right side matches anything and a longer left side matches on its prefix; '==' compares both
// texts whole. Worked: DESCRICAO = 'DIPIRONA' compares 8 of the field's 50 bytes and is true,
// while 'DIPIRONA SODICA' = DESCRICAO needs all 50 and is false.
TEST_F(ExpressionTest, TextComparisonWithExactOff) {
    struct Case {
        const char* expr;
        bool expected;
    } cases[] = {
        {"'ABC' = ''", true},
        {"'' = 'ABC'", false},
        {"'ABCD' = 'ABC'", true},
        {"'ABC' = 'ABCD'", false},
        {"'ABC ' = 'ABC'", true},
        {"'ABC' = 'ABC '", false},
        {"'ABCD' <= 'ABC'", true},
        {"'ABCD' >= 'ABC'", true},
        {"'ABCD' > 'ABC'", false},
        {"'ABC' < 'ABCD'", true},
        {"'ABC' != 'AB'", false},
        {"'ABC' <> 'AB'", false},
        {"'ABC' # 'AB'", false},
        {"'ABC' < 'ABC '", true},
        {"'ABC' <= ''", true},
        {"'' <= 'ABC'", true},
        {"'ABD' > 'ABC'", true},
        {"'ABC' = 'ABD'", false},
        {"'abc' = 'ABC'", false},                 // case-sensitive
        {"'\xC7' > 'Z'", true},                   // unsigned bytes
        {"'ABC' == 'ABC'", true},                 // == is exact
        {"'ABC ' == 'ABC'", false},
        {"'ABC' == 'ABCD'", false},
        {"'' == ''", true},
        // fields carry their trailing blanks
        {"DESCRICAO = ''", true},
        {"DESCRICAO = 'DIPIRONA'", true},
        {"DESCRICAO <> 'DIPIRONA'", false},
        {"DESCRICAO = 'DIPIRONA SODICA'", true},
        {"DESCRICAO == 'DIPIRONA SODICA'", false},
        {"'DIPIRONA SODICA' = DESCRICAO", false},  // the longer right operand decides
        {"DESCRICAO <= 'DIPIZ'", true},
        {"DESCRICAO <= 'DIPI'", true},            // a prefix counts as equal
        {"DESCRICAO >= 'DIPIRONA SODICB'", false},
        {"( DESCRICAO >= 'A' ) .AND. ( DESCRICAO <= 'B' )", false},
        {"( DESCRICAO >= 'D' ) .AND. ( DESCRICAO <= 'D' )", true},
        {"VALIDADE > CADASTRO", true},
        {"VALIDADE = CADASTRO", false},
    };
    // Each failure names the expression text, so one broken case does not hide the others.
    for (const auto& c : cases) EXPECT_EQ(logical(c.expr), c.expected) << c.expr;
}

// Numbers compare by value rather than by text, so QTD_FRAC equals the literal 2.50. Logical
// values order .F. before .T., and .Y. compares equal to a true field.
TEST_F(ExpressionTest, NumericAndLogicalComparison) {
    struct Case {
        const char* expr;
        bool expected;
    } cases[] = {
        {"NR_PRODUTO = 1234", true},
        {"NR_PRODUTO == 1234", true},
        {"PRINCATIVO = 123", false},
        {"QTD_FRAC > 2.49", true},
        {"QTD_FRAC >= 2.5", true},
        {"QTD_FRAC < 2.5", false},
        {"QTD_FRAC = 2.50", true},
        {"STATUS <> 9", true},
        {"EDICAO <> ED_INCLU", true},
        {"-QTD_FRAC < 0", true},
        {"RECNO() = 42", true},
        {".F. < .T.", true},
        {".T. <= .F.", false},
        {"ATIVO = .T.", true},
        {"ATIVO <> .Y.", false},
        {"1 + 2 * 3 = 7", true},
        {"(1 + 2) * 3 = 9", true},
        {"-2 * 3 = -6", true},
        {"10 - 4 - 3 = 3", true},      // left-associative
        {"7 / 2 = 3.5", true},
        {"1 / 0 = 0", true},           // evaluation never fails
    };
    for (const auto& c : cases) EXPECT_EQ(logical(c.expr), c.expected) << c.expr;
}

// '$' asks whether the left text occurs inside the right one, byte for byte; an empty left operand
// is never found, even in an empty right one.
TEST_F(ExpressionTest, ContainsIsCaseSensitiveAndFalseForEmptyLeft) {
    struct Case {
        const char* expr;
        bool expected;
    } cases[] = {
        {"( 'mg' $ APRESENT )", true},
        {"'MG' $ APRESENT", false},
        {"'' $ APRESENT", false},
        {"'' $ ''", false},
        {"APRESENT $ 'mg'", false},
        {"'SODICA ' $ DESCRICAO", true},  // the field's trailing blanks are searchable
        {"'ABC' $ 'AB'", false},
        {"'AB' $ 'AB'", true},
    };
    for (const auto& c : cases) EXPECT_EQ(logical(c.expr), c.expected) << c.expr;
}

// Precedence from tightest: relational operators and '$', then '!' or .NOT., then .AND., then .OR.
// Keywords, logical literals and field names match in any case, and FIELD-> may prefix a field
// name.
TEST_F(ExpressionTest, LogicalOperatorsPrecedenceAndCase) {
    struct Case {
        const char* expr;
        bool expected;
    } cases[] = {
        {"! 'X' $ 'XE'", false},                 // ! is below relational
        {"!'Y' $ 'XE'", true},
        {".T. .OR. .T. .AND. .F.", true},       // .AND. binds tighter than .OR.
        {".F. .AND. .T. .OR. .T.", true},
        {".F. .AND. (.T. .OR. .T.)", false},
        {"!.F. .AND. .F.", false},               // (!.F.) .AND. .F.
        {".NOT. .T. .OR. .T.", true},
        {"!!.T.", true},
        {".not. .f.", true},
        {".t. .and. .y. .and. !.n.", true},
        {"status <> 9 .And. Descricao = 'DIP'", true},
        {"FIELD->DESCRICAO = 'DIP'", true},
        {"field->nr_produto = 1234", true},
        {" (STATUS <> 9)  .and.  ( (STATUS = 1) .or. (STATUS = 2) ) ", true},
        {" (QTD_FRAC > 0)  .and.  (STATUS <> 9) ", true},
        {" (SUBSTR(DESCRICAO, 1,2) = '**')  .and.  (STATUS <> 9) ", false},
        {" (SUBSTR(DESCRICAO, 1,2) <> '**')  .and.  (STATUS <> 9) ", true},
        {" (ED_INCLU = 338)  .and.  (STATUS <> 9) ", false},
        {" (EDICAO = 338)  .and.  (EDICAO <> ED_INCLU)  .and.  (STATUS <> 9) ", true},
        {" (!EMPTY(DESCRICAO))  .and.  (STATUS <> 9) ", true},
        {" (STATUS <> 9)  .AND. ( DESCRICAO = 'DIPIRONA' ) .AND.  (QTD_FRAC > 0) ", true},
    };
    for (const auto& c : cases) EXPECT_EQ(logical(c.expr), c.expected) << c.expr;
}

// conjuncts() splits only a top-level run of .AND. and returns each operand's source text, trimmed
// of surrounding blanks but with its spelling kept. A .AND. inside quotes or parentheses, or under
// an .OR., does not split. Worked: ".T. .OR. .T. .AND. .F." parses as .T. .OR. (.T. .AND. .F.), so
// its top is .OR. and the whole text comes back as one part.
TEST_F(ExpressionTest, ConjunctsAreTheTopLevelAndChainsOperandsOnly) {
    using Parts = std::vector<std::string>;
    struct Case {
        const char* expr;
        Parts expected;
    } cases[] = {
        {" (STATUS <> 9)  .and.  ( (STATUS = 1) .or. (STATUS = 2) ) ", {"(STATUS <> 9)", "( (STATUS = 1) .or. (STATUS = 2) )"}},
        {"status <> 9 .And. Descricao = 'DIP' .aNd. !EMPTY(DESCRICAO)", {"status <> 9", "Descricao = 'DIP'", "!EMPTY(DESCRICAO)"}},
        {".NOT. .F. .AND. 'A .AND. B' $ DESCRICAO", {".NOT. .F.", "'A .AND. B' $ DESCRICAO"}},
        {".T. .OR. .T. .AND. .F.", {".T. .OR. .T. .AND. .F."}},  // an .OR. on top: one operand
        {".F. .AND. .T. .OR. .T.", {".F. .AND. .T. .OR. .T."}},
        {" (STATUS <> 9 .AND. QTD_FRAC > 0) ", {"(STATUS <> 9 .AND. QTD_FRAC > 0)"}},
        {"DESCRICAO", {"DESCRICAO"}},
    };
    for (const auto& c : cases) EXPECT_EQ(compile(c.expr).conjuncts(), c.expected) << c.expr;
}

// A C field evaluates to all its bytes, blanks included, and '+' concatenates without trimming.
// STR of a literal uses ten integer places plus the point and the written decimals: 12.50 gives 13
// characters, eight blanks then "12.50". With the third argument omitted, STR(-QTD_FRAC, 6) shows
// no decimals, so -2.5 rounds half away from zero to -3.
TEST_F(ExpressionTest, TextResults) {
    struct Case {
        const char* expr;
        std::string expected;
    } cases[] = {
        {"DESCRICAO", pad("DIPIRONA SODICA", 50)},
        {"VALIDADE", "20240115"},
        {"'a' + \"b\" + [c]", "abc"},             // the three delimiters
        {"[it's] + \"[x]\" + '\"'", "it's[x]\""},  // each may hold the others
        {"''", ""},
        {"ALLTRIM(APRESENT)", "500 mg com ct x 10"},
        {"LTRIM(APRESENT)", pad("500 mg com ct x 10", 28)},
        {"TRIM(NOMELAB) + '|'", "LAB ALFA|"},
        {"RTRIM(NOMELAB) + '|'", "LAB ALFA|"},
        {"ALLTRIM(' \t\r\nx \t')", "x \t"},       // only blanks on the right are spaces
        {"UPPER(APRESENT)", pad("  500 MG COM CT X 10", 30)},
        {"UPPER('a\xE7z')", "A\xE7Z"},            // only a-z change
        {"'ab  ' - 'cd'", "abcd  "},              // '-' moves trailing blanks to the end
        {"STR(NR_PRODUTO)", "  1234"},            // a field's own width
        {"STR(QTD_FRAC)", "    2.50"},
        {"STR(RECNO())", "        42"},
        {"STR(12.50)", "        12.50"},          // literal: 10 integer digits, decimals as written
        {"STR(5)", "         5"},
        {"STR(-QTD_FRAC, 6)", "    -3"},          // decimals omitted: none
        {"STR(QTD_FRAC, 0)", "         3"},       // width <= 0: 10
        {"STR(QTD_FRAC, STATUS + 4, STATUS)", "  2.5"},  // computed per record
        {"STR(12345, 4)", "****"},
        {"str(nr_produto, 6, 0)", "  1234"},
        {"ALLTRIM(STR(PRINCATIVO, 5, 0)) + ALLTRIM(APRESENT) + NOMELAB + DESCRICAO + ALLTRIM(STR(NR_PRODUTO, 6, 0))",
         "77500 mg com ct x 10" + pad("LAB ALFA", 12) + pad("DIPIRONA SODICA", 50) + "1234"},
        {"STR(NR_PRODUTO, 10, 0)  + NOMELAB", "      1234" + pad("LAB ALFA", 12)},
        {"(NOMELAB + 'x') + ('y' + 'z')", pad("LAB ALFA", 12) + "xyz"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.expr), c.expected) << c.expr;
}

// SUBSTR takes a one-based start. A start of 0 acts as 1, and a negative start counts back from
// the end, so -2 on six bytes begins at the fifth, while -10 clamps to the first. A start past the
// end, or a count of zero or less, gives "".
TEST_F(ExpressionTest, SubstrEdges) {
    struct Case {
        const char* args;
        const char* expected;
    } cases[] = {
        {"1, 2", "ab"}, {"0, 2", "ab"},   {"2", "bcdef"}, {"6", "f"},     {"7", ""},
        {"-2", "ef"},   {"-10, 1", "a"},  {"-6, 2", "ab"}, {"3, 0", ""},  {"3, -1", ""},
        {"5, 10", "ef"}, {"2.9, 1.9", "b"},  // arguments truncate
    };
    // Each case is spliced into the same call on 'abcdef', so only the arguments vary.
    for (const auto& c : cases) {
        std::string e = std::string("SUBSTR('abcdef', ") + c.args + ")";
        EXPECT_EQ(text(e), c.expected) << e;
    }
    EXPECT_EQ(text("SUBSTR('', 1, 1)"), "");
    // DESCRICAO holds "DIPIRONA SODICA", so positions 10 to 12 are "SOD".
    EXPECT_EQ(text("SUBSTR(DESCRICAO, 10, 3)"), "SOD");
}

// EMPTY() on each field type must be true on an all-blank record and false on the filled fixture
// record. Literal arguments, spotted by their quote, are checked only on the blank record, since
// the record does not affect them.
TEST_F(ExpressionTest, EmptyOnEachType) {
    const char* exprs[] = {"EMPTY(DESCRICAO)", "EMPTY(NR_PRODUTO)", "EMPTY(QTD_FRAC)", "EMPTY(ATIVO)",
                           "EMPTY(VALIDADE)", "EMPTY('')", "EMPTY(' \t\r\n')"};
    std::vector<uint8_t> blank = layout.blankRecord();
    for (const char* e : exprs) {
        Expression x = compile(e);
        EXPECT_TRUE(x.evalLogical(blank.data(), 1)) << e << " on a blank record";
        if (std::strchr(e, '\'') == nullptr) {
            EXPECT_FALSE(x.evalLogical(record.data(), 1)) << e;
        }
    }
    // One non-blank byte anywhere makes text non-empty, and any nonzero number, however small, is
    // not empty.
    EXPECT_FALSE(logical("EMPTY(' x ')"));
    EXPECT_FALSE(logical("EMPTY(-0.01)"));
    // Writing 0 into the numeric field makes it empty, the same as the blank bytes did.
    setNumber(record.data(), layout["NR_PRODUTO"], 0);
    EXPECT_TRUE(logical("EMPTY(NR_PRODUTO)"));
    // Logical emptiness depends on the stored byte: 'y' is not empty, while an unrecognised byte
    // such as '?' counts as empty, like a blank.
    record[layout["ATIVO"].offset] = 'y';
    EXPECT_FALSE(logical("EMPTY(ATIVO)"));
    record[layout["ATIVO"].offset] = '?';
    EXPECT_TRUE(logical("EMPTY(ATIVO)"));
}

// Checks the type each expression reports and, for numeric ones, the default STR width and
// decimals; text() must give back the source exactly as written.
TEST_F(ExpressionTest, TypeAndDefaultWidth) {
    struct Case {
        const char* expr;
        ValueType type;
        int width, decimals;
    } cases[] = {
        {"NR_PRODUTO", ValueType::Numeric, 6, 0},
        {"QTD_FRAC", ValueType::Numeric, 8, 2},
        {"RECNO()", ValueType::Numeric, 10, 0},
        {"12.50", ValueType::Numeric, 13, 2},
        {"123456789012", ValueType::Numeric, 12, 0},
        {"-QTD_FRAC", ValueType::Numeric, 13, 2},   // the sign needs a place: ten integer digits
        {"-NR_PRODUTO", ValueType::Numeric, 10, 0},
        {"QTD_FRAC / 3", ValueType::Numeric, 13, 2},  // SET DECIMALS' 2
        {"NR_PRODUTO / 4", ValueType::Numeric, 13, 2},
        {"QTD_FRAC * QTD_FRAC", ValueType::Numeric, 15, 4},  // decimals add up
        {"NR_PRODUTO * 2", ValueType::Numeric, 10, 0},
        {"QTD_FRAC + 1.5", ValueType::Numeric, 13, 2},  // the larger decimals
        {"DESCRICAO + APRESENT", ValueType::Character, 0, 0},
        {"VALIDADE", ValueType::Date, 0, 0},
        {"ATIVO", ValueType::Logical, 0, 0},
        {"STATUS <> 9", ValueType::Logical, 0, 0},
    };
    // Worked: QTD_FRAC * QTD_FRAC has 2 + 2 = 4 decimals, and ten integer places plus the point
    // plus those four give width 15. Unary minus on QTD_FRAC likewise widens 8 to 13, keeping 2
    // decimals.
    for (const auto& c : cases) {
        Expression e = compile(c.expr);
        EXPECT_EQ(e.type(), c.type) << c.expr;
        EXPECT_EQ(e.text(), c.expr);
        // Width and decimals are only checked for numeric results.
        if (c.type == ValueType::Numeric) {
            EXPECT_EQ(e.width(), c.width) << c.expr;
            EXPECT_EQ(e.decimals(), c.decimals) << c.expr;
        }
    }
    EXPECT_DOUBLE_EQ(number("RECNO()"), kRecno);
    // QTD_FRAC * 2 + .5 is 2.5 * 2 + 0.5 = 5.5.
    EXPECT_DOUBLE_EQ(number("QTD_FRAC * 2 + .5"), 5.5);
}

// Integer fields written the usual way are copied as their own STR(); every other way of writing
// them must still read as the number they hold.
TEST_F(ExpressionTest, StrOfAnIntegerFieldIsTheStrOfItsValueWhateverItsBytes) {
    // Byte patterns for the six-byte field: leading zeros, trailing blanks, all blanks, a sign, a
    // fraction and a stray letter. Each must read the way parseNumber reads it.
    const char* stored[] = {"  1234", "     0", "999999", "001234", "1234  ", "  -123", "   1.5",
                            "      ", "  12a4", " +1234", "0     ", "    00"};
    // A separate one-field layout, its field at offset 1, for the 18-byte case below.
    Layout wide;
    wide.add("CODBAR", 'N', 18);
    // Works on a copy so the fixture record stays as built.
    std::vector<uint8_t> r = record;
    for (const char* bytes : stored) {
        std::memcpy(r.data() + layout["NR_PRODUTO"].offset, bytes, 6);
        // Worked: "  12a4" reads as 12 and so must show as "    12", and "   1.5" rounds half away
        // from zero to "     2".
        const std::string expected = formatStr(parseNumber(bytes), 6, 0);
        // Four ways of asking for the text: default STR, explicit STR with the field's own width,
        // evalStr on the bare field, and an STR with other width and decimals. All four must come
        // from the parsed value, not the raw bytes.
        EXPECT_EQ(compile("STR(NR_PRODUTO)").evalText(r.data(), kRecno), expected) << bytes;
        EXPECT_EQ(compile("STR(NR_PRODUTO, 6, 0)").evalText(r.data(), kRecno), expected) << bytes;
        EXPECT_EQ(compile("NR_PRODUTO").evalStr(r.data(), kRecno), expected) << bytes;
        EXPECT_EQ(compile("STR(NR_PRODUTO, 8, 1)").evalText(r.data(), kRecno), formatStr(parseNumber(bytes), 8, 1))
            << bytes;
    }
    // Past 15 digits a double no longer holds every integer: the value's STR, not the bytes.
    std::vector<uint8_t> w = wide.blankRecord();
    std::memcpy(w.data() + wide["CODBAR"].offset, "123456789012345678", 18);
    EXPECT_EQ(Expression("CODBAR", wide.fields()).evalStr(w.data(), 1), formatStr(123456789012345678.0, 18, 0));
    // evalStr on a numeric expression that is not a field uses its default width, which is ten for
    // RECNO().
    EXPECT_EQ(compile("RECNO()").evalStr(record.data(), kRecno), "        42");
}

// One compiled expression is evaluated on a record that changes between calls, so each result must
// reflect only the current bytes and record number.
TEST_F(ExpressionTest, ReevaluationOverManyRecordsReusesNoStaleText) {
    Expression text = compile("ALLTRIM(NOMELAB) + '/' + UPPER(SUBSTR(DESCRICAO, 1, 4)) + STR(RECNO(), 3)");
    const char* names[] = {"A", "LONGER NAME", "", "MID"};
    std::vector<uint8_t> r = layout.blankRecord();
    for (uint32_t i = 0; i < 4; ++i) {
        // At i = 2 the empty name must make ALLTRIM(NOMELAB) give "", so this write has to blank
        // out the longer name stored before it.
        setText(r.data(), layout["NOMELAB"], names[i]);
        setText(r.data(), layout["DESCRICAO"], i % 2 ? "abcdef" : "xy");
        // Worked for i = 0: the 50-byte field holding "xy" gives the four bytes "xy  ",
        // upper-cased to "XY  ", and STR(1, 3) is "  1", so the result is "A/XY    1".
        std::string expected = std::string(names[i]) + "/" + (i % 2 ? "ABCD" : "XY  ") + "  " + std::to_string(i + 1);
        EXPECT_EQ(text.evalText(r.data(), i + 1), expected);
    }
}

// Every compile error must begin with a fixed prefix quoting the expression and then contain the
// named fault. Positions in messages count from 1, so the ')' in "STATUS <> 9)" is at 12.
TEST_F(ExpressionTest, ErrorsQuoteTheExpressionAndNameTheFault) {
    struct Case {
        std::string expr;
        const char* fault;
    } cases[] = {
        {"", "expressão vazia"},
        {"   ", "expressão vazia"},
        {"DESCRICAO = 5", "tipos incompatíveis no operador ="},
        {"DESCRICAO == 5", "tipos incompatíveis no operador =="},
        {"NR_PRODUTO $ 'x'", "tipos incompatíveis no operador $"},
        {".T. + 1", "tipos incompatíveis no operador +"},
        {"VALIDADE + VALIDADE", "tipos incompatíveis no operador +"},
        {"DESCRICAO * 2", "tipos incompatíveis no operador *"},
        {"-DESCRICAO", "tipos incompatíveis no operador -"},
        {"VALIDADE = '20240115'", "tipos incompatíveis no operador ="},
        {"STATUS .and. .T.", "tipos incompatíveis no operador .AND."},
        {".T. .OR. 'x'", "tipos incompatíveis no operador .OR."},
        {"!STATUS", "tipo incompatível no operador !"},
        {".not. 'x'", "tipo incompatível no operador .NOT."},
        {"XYZ = 1", "campo desconhecido XYZ"},
        {"descricaox", "campo desconhecido DESCRICAOX"},
        {"OBS", "campo OBS de tipo M"},
        {"ALIAS->DESCRICAO", "alias desconhecido ALIAS"},
        {"FIELD->NADA", "campo desconhecido NADA"},
        {"FOO(1)", "função desconhecida FOO()"},
        {"EMPTY()", "número de argumentos errado em EMPTY()"},
        {"EMPTY(1, 2)", "número de argumentos errado em EMPTY()"},
        {"RECNO(1)", "número de argumentos errado em RECNO()"},
        {"SUBSTR(DESCRICAO)", "número de argumentos errado em SUBSTR()"},
        {"STR(1, 2, 3, 4)", "número de argumentos errado em STR()"},
        {"SUBSTR(1, 2)", "argumento 1 de SUBSTR() com tipo errado"},
        {"SUBSTR(DESCRICAO, '1')", "argumento 2 de SUBSTR() com tipo errado"},
        {"STR(DESCRICAO)", "argumento 1 de STR() com tipo errado"},
        {"UPPER(NR_PRODUTO)", "argumento 1 de UPPER() com tipo errado"},
        {"ALLTRIM(.T.)", "argumento 1 de ALLTRIM() com tipo errado"},
        {"DESCRICAO =", "fim inesperado"},
        {"STATUS <> 9 .and.", "fim inesperado"},
        {"(STATUS <> 9", "falta )"},
        {"STR(1, 2", "falta )"},
        {"STATUS <> 9)", "símbolo inesperado ) na posição 12"},
        {"1 2", "símbolo inesperado 2 na posição 3"},
        {"12AB", "símbolo inesperado 12A na posição 1"},
        {"STATUS .XOR. .T.", "símbolo inesperado .XOR na posição 8"},
        {"DESCRICAO[1]", "símbolo inesperado [ na posição 10"},  // '[' after an operand is no string
        {"STATUS ? 1", "símbolo inesperado ? na posição 8"},
        {"'abc", "texto sem fim a partir da posição 1"},
        {"DESCRICAO = [abc", "texto sem fim a partir da posição 13"},
        {"SUBSTR(DESCRICAO,,1)", "símbolo inesperado , na posição 18"},
        {std::string(300, '(') + "1" + std::string(300, ')'), "aninhamento excessivo"},
        {std::string(300, '-') + "1", "aninhamento excessivo"},
    };
    for (const auto& c : cases) {
        try {
            compile(c.expr);
            // Reaching this line means the bad expression compiled, which the test records as a
            // failure.
            ADD_FAILURE() << "compiled: " << c.expr;
        } catch (const ExpressionError& e) {
            // A long expression is quoted by its beginning only.
            std::string expected = "Expressão inválida \"" + (c.expr.size() <= 80 ? c.expr + "\": " : c.expr.substr(0, 80));
            std::string message = e.what();
            // Comparing only the prefix leaves the wording after the quote free, apart from the
            // fault found next.
            EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
}

// Arithmetic results print with the decimals the type rules give: division gives 2, and
// multiplication the sum of its operands' decimals. Worked: 2.5 * 0.5 has 3 decimals, and dividing
// by 2 gives 0.625 with 2 decimals, which rounds half away from zero to 0.63.
TEST_F(ExpressionTest, ArithmeticShowsClippersDecimals) {
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"STR(QTD_FRAC / 3)", "         0.83"},
        {"ALLTRIM(STR(10 / 4))", "2.50"},
        {"ALLTRIM(STR(NR_PRODUTO / 1234))", "1.00"},
        {"ALLTRIM(STR(QTD_FRAC * QTD_FRAC))", "6.2500"},
        {"ALLTRIM(STR(QTD_FRAC * 2))", "5.00"},
        {"ALLTRIM(STR(QTD_FRAC * 0.5 / 2))", "0.63"},
        {"STR(-NR_PRODUTO)", "     -1234"},
        {"ALLTRIM(STR(-NR_PRODUTO * 1000))", "-1234000"},
        {"ALLTRIM(STR(-QTD_FRAC))", "-2.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.expr), c.expected) << c.expr;
}

// Expressions an adversary writes: each either fails with a clear message or evaluates, and
// none exhausts the stack or takes time that grows with the square of its length.
TEST_F(ExpressionTest, HostileExpressionsFailClearlyOrEvaluate) {
    // Builds first followed by n - 1 copies of op + term, so the result holds n terms; reserving
    // up front keeps the 65000-step build linear.
    auto chain = [](const std::string& first, const std::string& op, const std::string& term, size_t n) {
        std::string e = first;
        e.reserve(first.size() + n * (op.size() + term.size()));
        for (size_t i = 1; i < n; ++i) e += op + term;
        return e;
    };
    // The numeric, logical and comparison chains of this length must be refused, while 900 added
    // terms in the last case must still compile.
    const size_t n = 65000;
    struct Case {
        const char* what;
        std::string expr;
        const char* fault;  // nullptr: compiles and evaluates
    } cases[] = {
        {"sum chain", chain("1", "+", "1", n), "níveis de operadores"},
        {"product chain", chain("QTD_FRAC", "*", "1", n), "níveis de operadores"},
        {"and chain", chain(".T.", " .AND. ", ".T.", n), "níveis de operadores"},
        {"comparison chain", chain(".T.", "=", ".T.", n), "níveis de operadores"},
        {"nested calls", chain("", "", "UPPER(", 300) + "'x'" + std::string(299, ')'), "aninhamento excessivo"},
        {"text sum chain", chain("'a'", "+", "'b'", n), nullptr},
        {"text minus chain", chain("'a  '", "-", "'b  '", n), nullptr},
        {"mixed text chain", chain("NOMELAB", "-", "APRESENT+'c'", n / 2), nullptr},
        {"deep but allowed", chain("1", "+", "1", 900), nullptr},
    };
    // Cases with a fault must throw it with a short message; the rest are compiled and evaluated.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fault != nullptr) {
            try {
                compile(c.expr);
                ADD_FAILURE() << "compiled";
            } catch (const ExpressionError& e) {
                std::string m = e.what();
                EXPECT_NE(m.find(c.fault), std::string::npos) << m.substr(0, 300);
                EXPECT_LT(m.size(), 300u) << "the message quotes the whole expression";
            }
            // A failed compile leaves nothing to evaluate.
            continue;
        }
        Expression e = compile(c.expr);
        // Only the "deep but allowed" case is numeric: 900 ones added give 900.
        if (e.type() == ValueType::Numeric) {
            EXPECT_EQ(e.evalNumber(record.data(), kRecno), 900);
            continue;
        }
        // evalText hands back a string_view, compared directly with the expected std::string
        // values below.
        std::string_view v = e.evalText(record.data(), kRecno);
        if (std::string(c.what) == "text minus chain") {
            // Every '-' moves the blanks on its left to the end.
            EXPECT_EQ(v, "a" + std::string(n - 1, 'b') + std::string(2 * n, ' '));
        } else if (std::string(c.what) == "text sum chain") {
            EXPECT_EQ(v, "a" + std::string(n - 1, 'b'));
        } else {
            // The chain is NOMELAB followed by n / 2 - 1 copies of "-APRESENT+'c'", each adding 30
            // + 1 bytes to NOMELAB's 12. The first ten bytes are "LAB ALFA" and then APRESENT's
            // two leading blanks, because the first '-' moves NOMELAB's four trailing blanks to
            // the end.
            EXPECT_EQ(v.size(), 12 + (n / 2 - 1) * 31);
            EXPECT_EQ(v.substr(0, 10), "LAB ALFA  ");
        }
    }
}

// A 100000-byte literal ending in a dangling .AND. fails at its end, yet the message stays under
// 300 characters and still quotes the start of the filter.
TEST_F(ExpressionTest, AHugeFilterIsQuotedByItsBeginningOnly) {
    const std::string filtro = "DESCRICAO = '" + std::string(100000, 'x') + "' .AND.";
    try {
        compile(filtro);
        ADD_FAILURE() << "compiled";
    } catch (const ExpressionError& e) {
        std::string m = e.what();
        EXPECT_LT(m.size(), 300u);
        EXPECT_NE(m.find("DESCRICAO = 'xxx"), std::string::npos) << m;
        EXPECT_NE(m.find("fim inesperado"), std::string::npos) << m;
    }
}

// Expressions in the shapes the program uses must compile; the final check shows a value too wide
// for its STR width turning into '*'.
TEST_F(ExpressionTest, ProgramExpressionsCompile) {
    const char* exprs[] = {
        "EDICAO",
        "RECNO()",
        "NR_PRODUTO",
        "PRINCATIVO + NR_PRODUTO",
        "NOMELAB + ALLTRIM(APRESENT) + NOMELAB + DESCRICAO + ALLTRIM(STR(NR_PRODUTO, 6, 0))",
        "STR(PRINCATIVO, 10, 0)  + DESCRICAO + APRESENT",
        "STR(STATUS, 1, 0) + STR(EDICAO, 1, 0) + DESCRICAO + NOMELAB + APRESENT",
    };
    for (const char* e : exprs) EXPECT_NO_THROW(compile(e)) << e;
    // STATUS, 1, fits width 1 as "1", but EDICAO, 338, needs three places, so STR(EDICAO, 1, 0)
    // gives "*".
    EXPECT_EQ(text("STR(STATUS, 1, 0) + STR(EDICAO, 1, 0)"), "1*");
}

}  // namespace
