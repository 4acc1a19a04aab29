#pragma once
// A member's works of one kind as the member pages show them: the goods the
// member sells of that kind that buyers can see (on sale, not sold out), the
// newest first.

#include <string>
#include <vector>

#include "tools/sandbox/State.hpp"

namespace sandbox {

// `kind` as goodsKind numbers it: 1 painting, 2 video, 3 original.
std::vector<const base::Value*> memberWorks(State& state, const std::string& memberId, int kind);

}  // namespace sandbox
