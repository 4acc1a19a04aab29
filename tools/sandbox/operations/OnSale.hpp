#pragma once
// Where a goods stands for its seller, which decides the seller's list it is
// on and whether buyers see it at all.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.hpp"

namespace sandbox {

enum class ReviewTab { None, AwaitingReview, OnSale, Sold, OffShelf };

// None for goods the seller deleted or the review refused.
ReviewTab reviewTab(const base::Value& goods);
// Shown in the catalogue, the home page and the search, and for sale: on
// sale, not sold out.
bool isListed(const base::Value& goods);

// Only a verified member publishes, edits or puts goods on sale; others are
// refused with kNotVerified.
bool isVerifiedSeller(const base::Value& member);
inline constexpr const char* kNotVerified = "您现在不是v认证会员，请您先到“个人设置”提交认证信息";

// The file an uploaded video is kept in (State::writeBlob), by the name its
// address carries; and whether a name from an address is one the sandbox gives.
std::string uploadedVideoBlob(const std::string& name);
bool isUploadedVideoName(const std::string& name);

class State;
// How long a movie runs, in seconds, from its header (an MP4 or QuickTime
// file's movie header); none when the bytes hold no such header whole.
std::optional<double> movieSeconds(std::string_view bytes);
// The running time a video list shows ("03:25", minutes and seconds) of the
// movie uploaded at `address`; empty when the address is not one of the
// sandbox's uploads or its length cannot be read.
std::string uploadedVideoTime(const State& state, const std::string& address);

}  // namespace sandbox
