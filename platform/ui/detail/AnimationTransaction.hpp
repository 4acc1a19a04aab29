#pragma once
// Bookkeeping of the block animations being declared. Model values change at
// once; a transaction only remembers whether anything animatable changed and
// when its completion is due.

#include <string>

#include "platform/base/Callback.hpp"
#include "platform/ui/AnimationOptions.hpp"

namespace ui::detail {

struct AnimationTransaction {
    std::string name;
    double duration = 0.2;
    double delay = 0.0;
    AnimationOptions options = 0;
    bool changedSomething = false;
    base::Callback<void(bool finished)> completion;
};

// Opens a transaction for the changes that follow.
void beginAnimationTransaction(AnimationTransaction transaction);
// The innermost open transaction, if any.
AnimationTransaction* currentAnimationTransaction();
// Closes the innermost transaction and schedules its completion: after delay
// plus duration when something changed, on the next pass otherwise.
void commitAnimationTransaction();
// Setters of animatable properties call this.
void noteAnimatableChange();
// Drops open transactions (tests start clean).
void resetAnimationTransactions();

}  // namespace ui::detail
