#include "xbase/index_build_plan.h"

#include <map>

namespace xbase {

namespace {

// What `whole` has before `tail`'s expression when it is some text, a '+' and that expression:
// its value is then that text followed by the tail's. Empty when it is not, or when a '-' (which
// moves blanks across the parts) could make it otherwise.
std::string textBefore(const std::string& whole, const std::string& tail) {
    if (tail.empty() || whole.size() <= tail.size() || whole.compare(whole.size() - tail.size(), tail.size(), tail) != 0 ||
        whole.find('-') != std::string::npos)
        return {};
    std::string head = whole.substr(0, whole.size() - tail.size());
    while (!head.empty() && head.back() == ' ') head.pop_back();
    if (head.empty() || head.back() != '+') return {};
    head.pop_back();
    while (!head.empty() && head.back() == ' ') head.pop_back();
    return head;
}

// Per key column, the column whose keys end its own (see BuildPlan::tailOf), and per such column
// the text before them. A tail is evaluated whole, never itself completed by another.
void findTails(const std::vector<FieldDef>& fields, BuildPlan& plan, std::vector<std::string>& heads) {
    const size_t n = plan.keyTexts.size();
    plan.tailOf.assign(n, -1);
    heads.assign(n, {});
    std::vector<bool> isTail(n, false);
    for (size_t b = 0; b < n; ++b) {
        if (isTail[b]) continue;
        for (size_t a = 0; a < n && plan.tailOf[b] < 0; ++a) {
            if (a == b || plan.tailOf[a] >= 0) continue;
            std::string head = textBefore(plan.keyTexts[b], plan.keyTexts[a]);
            if (head.empty()) continue;
            const Expression text(head, fields);
            const Expression tail(plan.keyTexts[a], fields);
            if (text.type() != ValueType::Character || tail.type() != ValueType::Character || text.longestText() == 0 ||
                text.longestText() != text.shortestText())
                continue;
            plan.tailOf[b] = static_cast<long>(a);
            heads[b] = std::move(head);
            isTail[a] = true;
        }
    }
}

}  // namespace

BuildPlan planIndexBuild(const std::vector<FieldDef>& fields, const std::vector<IndexRequest>& requests,
                         int threadCount) {
    BuildPlan plan;
    plan.threads.resize(threadCount);
    std::map<std::string, size_t> keyIndex, conditionIndex, conjunctIndex;
    for (const IndexRequest& r : requests) {
        auto [k, newKey] = keyIndex.emplace(r.keyExpression, plan.keyTexts.size());
        if (newKey) {
            Expression(r.keyExpression, fields);  // a bad key is reported before anything else
            plan.keyTexts.push_back(r.keyExpression);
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
    std::vector<std::string> heads;
    findTails(fields, plan, heads);
    for (size_t k = 0; k < plan.keyTexts.size(); ++k) {
        const std::string& evaluated = plan.tailOf[k] < 0 ? plan.keyTexts[k] : heads[k];
        for (BuildPlan::ThreadExpressions& t : plan.threads) t.keys.emplace_back(evaluated, fields);
    }
    return plan;
}

}  // namespace xbase
