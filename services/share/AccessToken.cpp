/*
 * Derives a token from a platform and user id by HMAC-SHA256 under the app key, and checks one by
 * deriving it again, so no issued token needs storing.
 */
#include "services/share/AccessToken.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace share {

std::string issueAccessToken(std::string_view appKey, std::string_view platform, std::string_view usid) {
    // The newline keeps ("ab", "c") and ("a", "bc") apart.
    std::string message;
    message.reserve(platform.size() + 1 + usid.size());
    message.append(platform).append(1, '\n').append(usid);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), appKey.data(), static_cast<int>(appKey.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length)) {
        return {};
    }
    static constexpr char kTokenHex[] = "0123456789abcdef";
    std::string token;
    token.reserve(length * 2);
    // Each byte gives two digits, high half first: 0xA7 becomes "a7", and the 32-byte digest 64
    // characters.
    for (unsigned int i = 0; i < length; ++i) {
        token += kTokenHex[digest[i] >> 4];
        token += kTokenHex[digest[i] & 0x0F];
    }
    return token;
}

bool isAccessTokenFor(std::string_view token, std::string_view appKey, std::string_view platform,
                      std::string_view usid) {
    if (usid.empty()) return false;
    std::string expected = issueAccessToken(appKey, platform, usid);
    // Sizes are compared first because CRYPTO_memcmp reads the same count from both buffers; its
    // running time does not depend on where they differ.
    return !expected.empty() && token.size() == expected.size() &&
           CRYPTO_memcmp(token.data(), expected.data(), expected.size()) == 0;
}

}  // namespace share
