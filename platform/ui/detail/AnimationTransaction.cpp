#include "platform/ui/detail/AnimationTransaction.hpp"

#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/base/TestResets.hpp"

namespace ui::detail {

namespace {

std::vector<AnimationTransaction>& stack() {
    static std::vector<AnimationTransaction> transactions;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::AnimationTransactions", [] { transactions.clear(); }), true);
    return transactions;
}

}  // namespace

void beginAnimationTransaction(AnimationTransaction transaction) { stack().push_back(std::move(transaction)); }

AnimationTransaction* currentAnimationTransaction() { return stack().empty() ? nullptr : &stack().back(); }

void commitAnimationTransaction() {
    if (stack().empty()) return;
    auto transaction = std::move(stack().back());
    stack().pop_back();
    // A change inside a nested block is a change of the enclosing one too.
    if (transaction.changedSomething && !stack().empty()) stack().back().changedSomething = true;
    if (!transaction.completion) return;
    auto& loop = base::RunLoop::main();
    auto completion = std::move(transaction.completion);
    if (!transaction.changedSomething) {
        loop.post([completion] { completion(true); });
        return;
    }
    loop.postAfter(std::max(0.0, transaction.delay) + std::max(0.0, transaction.duration),
                   [completion] { completion(true); });
}

void noteAnimatableChange() {
    if (!stack().empty()) stack().back().changedSomething = true;
}

void resetAnimationTransactions() { stack().clear(); }

}  // namespace ui::detail
