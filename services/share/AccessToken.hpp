#pragma once
// The access token a platform hands over with a login: an HMAC-SHA256 of the
// platform and the account's user id under the share service's app key, so
// whoever holds the key (the marketplace server) can tell a token the platform
// issued for that user id from one made up or taken from another account.

#include <string>
#include <string_view>

namespace share {

// Lower-case hex, 64 characters.
std::string issueAccessToken(std::string_view appKey, std::string_view platform, std::string_view usid);
// Compared in constant time; an empty user id never has a valid token.
bool isAccessTokenFor(std::string_view token, std::string_view appKey, std::string_view platform,
                      std::string_view usid);

}  // namespace share
