// Any text as an expression over the seed catalogue's product table: compiling it and
// evaluating it on every record, as a key or a condition, must end in an ExpressionError at worst;
// a number's STR() text, however it is reached, is the STR() of its value; a condition is true
// exactly when all of its conjuncts are, each compiled on its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/process_setup.h"
#include "xbase/dbf.h"
#include "xbase/expression.h"
#include "xbase/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const xbase::DbfFile table(EZOV_FUZZ_TABLE);
    try {
        xbase::Expression e(std::string_view(reinterpret_cast<const char*>(data), size), table.fields());
        std::vector<xbase::Expression> conjuncts;
        if (e.type() == xbase::ValueType::Logical) {
            try {
                for (const std::string& text : e.conjuncts()) conjuncts.emplace_back(text, table.fields());
            } catch (const xbase::ExpressionError&) {
                std::abort();
            }
        }
        for (uint32_t r = 1; r <= table.recordCount(); ++r) {
            const uint8_t* record = table.record(r);
            e.prefetch(record);
            switch (e.type()) {
                case xbase::ValueType::Logical: {
                    bool all = true;
                    for (xbase::Expression& c : conjuncts) all = c.evalLogical(record, r) && all;
                    if (e.evalLogical(record, r) != all) std::abort();
                    break;
                }
                case xbase::ValueType::Numeric:
                    if (e.evalStr(record, r) != xbase::formatStr(e.evalNumber(record, r), e.width(), e.decimals()))
                        std::abort();
                    break;
                default:
                    (void)e.evalText(record, r);
                    break;
            }
        }
    } catch (const xbase::ExpressionError&) {
    }
    return 0;
}
