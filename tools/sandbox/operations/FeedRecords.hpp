#pragma once
// Art-circle posts as replies carry them (operations/Feed.cpp), for the
// operations that show posts beside something else: the member pages that
// list one member's posts, the news of comments and replies.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/State.hpp"

namespace sandbox {

// A kept comment with its author and, for a reply, the member answered.
base::Value shownComment(State& state, const base::Value& kept, const Request& request);
// A kept post with its author, pictures, goods, first comments and live show.
base::Value shownTrace(State& state, const base::Value& kept, const Request& request);
// The posts of `memberId`, newest first.
std::vector<const base::Value*> postsOf(State& state, const std::string& memberId);
// Whether a post's, comment's or live message's text is only white space.
inline bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }
// Posts of a list page.
inline constexpr std::size_t kPostPageSize = 10;

}  // namespace sandbox
