#pragma once
// Where a goods stands for its seller, which decides the seller's list it is
// on and whether buyers see it at all.

#include <string>

#include "platform/base/Value.hpp"

namespace sandbox {

enum class ReviewTab { None, AwaitingReview, OnSale, Sold, OffShelf };

// None for goods the seller deleted or the review refused.
ReviewTab reviewTab(const base::Value& goods);
// Shown in the catalogue, the home page and the search, and for sale: on
// sale, not sold out.
bool isListed(const base::Value& goods);

// The file an uploaded video is kept in (State::writeBlob), by the name its
// address carries; and whether a name from an address is one the sandbox gives.
std::string uploadedVideoBlob(const std::string& name);
bool isUploadedVideoName(const std::string& name);

}  // namespace sandbox
