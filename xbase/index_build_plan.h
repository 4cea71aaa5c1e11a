#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "xbase/expression.h"
#include "xbase/index_build.h"

namespace xbase {

// The first job of an index build: which keys and which conditions the scan evaluates, each once
// however many of the requested indexes share it.
struct BuildPlan {
    // One request's place in the plan.
    struct Target {
        size_t key;      // its key column
        long condition;  // its condition, -1 when none
    };
    // One scanning thread's compiled expressions (an expression reuses its buffers, so threads
    // cannot share one).
    struct ThreadExpressions {
        std::vector<Expression> keys;       // per key column
        std::vector<Expression> conjuncts;  // per operand of the conditions' .AND. chains
    };

    std::vector<std::string> keyTexts;  // per key column, its expression
    // Per key column, the column whose keys end its own (-1: none). A key that is a text of one
    // length followed by another key's expression ("STR(TABELA, 1, 0) + STR(TIPO, 1, 0) + " the
    // description's) has only that text evaluated and kept, and is sorted from the other's order.
    std::vector<long> tailOf;
    // Per condition, its operands: the conditions share them ((STATUS <> 9) is in most of them).
    std::vector<std::vector<size_t>> conditionConjuncts;
    std::vector<Target> targets;             // per request
    std::vector<ThreadExpressions> threads;  // per scanning thread
};

// The plan of `requests` over a table of `fields`, compiled for `threadCount` threads. Throws
// ExpressionError for a bad key or condition, or one that is not logical, before any record is read.
BuildPlan planIndexBuild(const std::vector<FieldDef>& fields, const std::vector<IndexRequest>& requests,
                         int threadCount);

}  // namespace xbase
