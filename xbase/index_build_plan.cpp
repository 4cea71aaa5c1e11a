#include "xbase/index_build_plan.h"

#include <map>

namespace xbase {

BuildPlan planIndexBuild(const std::vector<FieldDef>& fields, const std::vector<IndexRequest>& requests,
                         int threadCount) {
    BuildPlan plan;
    plan.threads.resize(threadCount);
    std::map<std::string, size_t> keyIndex, conditionIndex, conjunctIndex;
    for (const IndexRequest& r : requests) {
        auto [k, newKey] = keyIndex.emplace(r.keyExpression, plan.keyTexts.size());
        if (newKey) {
            plan.keyTexts.push_back(r.keyExpression);
            for (BuildPlan::ThreadExpressions& t : plan.threads) t.keys.emplace_back(r.keyExpression, fields);
        }
        long c = -1;
        if (!r.forExpression.empty()) {
            auto [it, newCondition] = conditionIndex.emplace(r.forExpression, plan.conditionConjuncts.size());
            if (newCondition) {
                const Expression condition(r.forExpression, fields);
                if (condition.type() != ValueType::Logical)
                    throw ExpressionError("Condição de índice não lógica: \"" + excerpt(r.forExpression) + "\"");
                std::vector<size_t>& own = plan.conditionConjuncts.emplace_back();
                for (const std::string& text : condition.conjuncts()) {
                    auto [j, newConjunct] = conjunctIndex.emplace(text, conjunctIndex.size());
                    if (newConjunct)
                        for (BuildPlan::ThreadExpressions& t : plan.threads) t.conjuncts.emplace_back(text, fields);
                    own.push_back(j->second);
                }
            }
            c = static_cast<long>(it->second);
        }
        plan.targets.push_back({k->second, c});
    }
    return plan;
}

}  // namespace xbase
