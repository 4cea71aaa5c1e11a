#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/error.h"
#include "xbase/field.h"

namespace xbase {

enum class ValueType { Character, Numeric, Logical, Date };

// A malformed expression, an unknown field or function, or a type mismatch.
class ExpressionError : public Error {
public:
    using Error::Error;
};

// An xBase expression compiled against one record layout: parsed once, then evaluated per record
// without re-parsing. Clipper semantics: names and keywords without regard to case; strings in
// '...', "..." or [...]; a character '=', '<>', '<', '<=', '>', '>=' compares over the right
// operand's length (EXACT OFF), '==' compares exactly; '$' is case-sensitive.
// Not thread-safe: evaluation reuses buffers owned by the expression.
class Expression {
public:
    static constexpr size_t kUnbounded = SIZE_MAX;

    // Throws ExpressionError whose message quotes `text` and names the fault.
    Expression(std::string_view text, const std::vector<FieldDef>& fields);
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    const std::string& text() const;
    ValueType type() const;
    // Numeric results: the width and decimals that STR() without arguments would use
    // (a field's own width and decimals; 10 and 0 for RECNO()).
    int width() const;
    int decimals() const;
    // Character and Date: the most bytes evalText can return, whatever the record; kUnbounded
    // when the expression sets no limit.
    size_t longestText() const;
    // The fewest; a text of one length on every record has it as its longest.
    size_t shortestText() const;
    // The operands of the top-level .AND. chain, as texts in their order; the whole text (trimmed)
    // when the expression is no such chain, as with an .OR. or parentheses around it. Each is an
    // expression of its own, and a logical expression is true when all of its operands are:
    // callers with many conditions evaluate the operands they share once.
    std::vector<std::string> conjuncts() const;

    // Asks the processor to start loading the parts of `record` that an evaluation reads; scans
    // call it a few records ahead, since every record of a wide table lies on another page.
    void prefetch(const uint8_t* record) const;

    // `record` is the record's bytes (deletion flag first), `recno` its record number.
    // REQUIRES: the call matches type(). Text results stay valid until the next evaluation.
    bool evalLogical(const uint8_t* record, uint32_t recno);
    double evalNumber(const uint8_t* record, uint32_t recno);
    std::string_view evalText(const uint8_t* record, uint32_t recno);  // Character; Date as YYYYMMDD
    // The same, built in `room` when it has to be built at all (a field's value is returned where
    // it lies): a caller that keeps the value saves a copy. REQUIRES: room holds longestText() bytes.
    std::string_view evalTextInto(const uint8_t* record, uint32_t recno, char* room);
    // Numeric: STR() of the value at width() and decimals().
    std::string_view evalStr(const uint8_t* record, uint32_t recno);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace xbase
