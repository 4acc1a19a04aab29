/*
 * Hashes text with OpenSSL's one-call digest and writes the bytes as hex; the public functions
 * differ only in the algorithm.
 */
#include "app/foundation/NSString+Password.hpp"

#include <openssl/evp.h>

#include <cstdio>

namespace {

std::string hexDigest(std::string_view text, const EVP_MD* kind) {
    text = text.substr(0, text.find('\0'));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A digest that fails gives "".
    if (EVP_Digest(text.data(), text.size(), digest, &size, kind, nullptr) != 1) return {};
    std::string out;
    out.reserve(size * 2);
    // Two digits and the terminator; byte 10 becomes "0a".
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        out += pair;
    }
    return out;
}

}  // namespace

std::string md5(std::string_view text) {
    return hexDigest(text, EVP_md5());
}

std::string sha1(std::string_view text) {
    return hexDigest(text, EVP_sha1());
}
