/*
 * Encrypts data under a text key with AES-256-GCM, and converts bytes to and from Base64.
 * Encryption writes salt, nonce, ciphertext and tag into one string, and decryption splits it by
 * the same offsets and derives the same key from the stored salt. The two directions share the
 * size constants and deriveKey, so they must change together. Failures give nullopt, not partial
 * output.
 */
#include "app/foundation/NSData+Additions.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "app/foundation/Base64Alphabet.hpp"

namespace {

// These sizes and the iteration count are not stored with the data, so changing one makes earlier
// output undecryptable.
constexpr int kSaltSize = 16;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr int kKeySize = 32;
constexpr int kIterations = 100000;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool deriveKey(std::string_view key, const unsigned char* salt, unsigned char* out) {
    return PKCS5_PBKDF2_HMAC(key.data(), static_cast<int>(key.size()), salt, kSaltSize, kIterations, EVP_sha256(),
                             kKeySize, out) == 1;
}

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::optional<std::string> AES256EncryptWithKey(std::string_view data, std::string_view key) {
    // GCM adds no padding, so the ciphertext is as long as the data: 5 bytes become 16 + 12 + 5 +
    // 16 = 49.
    std::string out(kSaltSize + kNonceSize + data.size() + kTagSize, '\0');
    auto* salt = reinterpret_cast<unsigned char*>(out.data());
    auto* nonce = salt + kSaltSize;
    auto* body = nonce + kNonceSize;
    unsigned char derived[kKeySize];
    // Salt and nonce lie side by side, so one call fills all 28 bytes. Fresh ones each time make
    // equal inputs encrypt differently.
    if (RAND_bytes(salt, kSaltSize + kNonceSize) != 1 || !deriveKey(key, salt, derived)) return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int tail = 0;
    // The nonce length is never set because 12 bytes is GCM's default. The tag exists only after
    // the final step, so it is fetched last.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, derived, nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), body, &written, bytes(data), static_cast<int>(data.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), body + written, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, body + written + tail) != 1) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> AES256DecryptWithKey(std::string_view data, std::string_view key) {
    // Anything under 44 bytes cannot hold salt, nonce and tag, and would make bodySize negative
    // below.
    if (data.size() < static_cast<std::size_t>(kSaltSize + kNonceSize + kTagSize)) return std::nullopt;
    const auto* salt = bytes(data);
    const auto* nonce = salt + kSaltSize;
    const auto* body = nonce + kNonceSize;
    const int bodySize = static_cast<int>(data.size()) - kSaltSize - kNonceSize - kTagSize;
    unsigned char tag[kTagSize];
    // Copied because the control call takes a non-const pointer.
    std::copy(body + bodySize, body + bodySize + kTagSize, tag);
    unsigned char derived[kKeySize];
    if (!deriveKey(key, salt, derived)) return std::nullopt;
    std::string out(static_cast<std::size_t>(bodySize), '\0');
    auto* plain = reinterpret_cast<unsigned char*>(out.data());
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int tail = 0;
    // The tag has to be set before the final step, which checks it. A wrong key or altered data
    // fails there, and the plaintext already written to out is dropped.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, derived, nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), plain, &written, body, bodySize) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain + written, &tail) != 1) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

std::string dataFromBase64String(std::string_view text) {
    return base64_alphabet::decode(text, base64_alphabet::Padding::Skipped);
}

std::string base64EncodedString(std::string_view data) {
    constexpr std::size_t kLineBytes = 48;  // 64 characters
    std::string out;
    // Four characters per started group of 3 bytes plus two per line break: 100 bytes reserve 4 x
    // 34 + 2 x 2 = 140.
    out.reserve(4 * ((data.size() + 2) / 3) + 2 * (data.size() / kLineBytes));
    for (std::size_t i = 0; i < data.size(); i += 3) {
        // Breaking before a group leaves no trailing break: 48 bytes give one line, 49 give two.
        // kLineBytes must stay a multiple of 3, or i would skip some boundaries.
        if (i > 0 && i % kLineBytes == 0) out += "\r\n";
        base64_alphabet::encodeGroup(out, data.substr(i, 3));
    }
    return out;
}
