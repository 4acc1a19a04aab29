/*
 * Loads RSA keys from PEM or Base64 text and signs or verifies SHA-1 digests with them through
 * OpenSSL. The key loaders pass through keep, which takes over the raw OpenSSL key, refuses what
 * is not usable RSA and wraps the rest in a shared handle. Signing and verifying work on raw bytes
 * in rsaSha1SignBytes and rsaSha1VerifyBytes; the other variants add Base64 or a key file around
 * these two. OpenSSL failures come back as an empty optional or false.
 */
#include "services/pay/RsaSha1.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/base/Base64.hpp"

namespace pay {

// Owns the one reference to the OpenSSL key. Copies of an RsaKey share this handle through its
// shared_ptr, and copying the handle itself is barred because two destructors would then free the
// same key.
struct RsaKey::Handle {
    explicit Handle(EVP_PKEY* key) : pkey(key) {}
    ~Handle() { EVP_PKEY_free(pkey); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    EVP_PKEY* pkey;
};

namespace {

struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MdContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct PkeyContextDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using Bio = std::unique_ptr<BIO, BioDeleter>;
using MdContext = std::unique_ptr<EVP_MD_CTX, MdContextDeleter>;
using PkeyContext = std::unique_ptr<EVP_PKEY_CTX, PkeyContextDeleter>;

// An empty pass phrase: a key that asks for one is refused rather than prompted for.
EVP_PKEY* readPrivatePem(BIO* bio) {
    return PEM_read_bio_PrivateKey(bio, nullptr, nullptr, const_cast<char*>(""));
}
EVP_PKEY* readPublicPem(BIO* bio) { return PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr); }

// The marker may stand anywhere, so text ahead of the PEM header does not turn the key into a
// Base64 one.
bool isPem(std::string_view text) { return text.find("-----BEGIN") != std::string_view::npos; }

// Reads the key as PEM, or else as Base64 DER.
template <typename PemReader, typename DerReader>
EVP_PKEY* readKey(std::string_view text, PemReader fromPem, DerReader fromDer) {
    if (isPem(text)) {
        Bio bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
        return bio ? fromPem(bio.get()) : nullptr;
    }
    auto der = base::base64::decode(text);
    if (!der || der->empty()) return nullptr;
    // The d2i readers advance the pointer they are given past what they have read, so they get a
    // local one.
    const auto* p = reinterpret_cast<const unsigned char*>(der->data());
    return fromDer(&p, static_cast<long>(der->size()));
}

// A private key whose parts do not belong together would sign nothing anyone can check.
bool consistent(EVP_PKEY* key) {
    PkeyContext ctx(EVP_PKEY_CTX_new(key, nullptr));
    // The check answers 1 for a sound key and 0 or a negative number otherwise, hence the
    // comparison with 1 rather than a plain truth test.
    return ctx && EVP_PKEY_check(ctx.get()) == 1;
}

// Takes ownership of `key` on every path: it is freed on refusal, or handed to `make`, whose
// handle frees it later. The callers pass `make` as a lambda because only RsaKey's own members can
// reach its private constructor and Handle.
std::optional<RsaKey> keep(EVP_PKEY* key, bool isPrivate, auto make) {
    if (!key) return std::nullopt;
    // The type is tested first, so the consistency check runs on RSA keys only.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || (isPrivate && !consistent(key))) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return make(key);
}

// Only a PEM file is read: BIO reads no further than the key, so a path that
// names something large costs no more than a key.
EVP_PKEY* readKeyFile(const std::filesystem::path& path, EVP_PKEY* (*fromPem)(BIO*)) {
    Bio bio(BIO_new_file(path.c_str(), "r"));
    return bio ? fromPem(bio.get()) : nullptr;
}

}  // namespace

std::optional<RsaKey> RsaKey::publicKey(std::string_view text) {
    auto* key = readKey(text, readPublicPem,
                        [](const unsigned char** p, long n) { return d2i_PUBKEY(nullptr, p, n); });
    // A public key carries no private parts to compare, so the consistency check is skipped.
    return keep(key, false, [](EVP_PKEY* k) { return RsaKey(std::make_shared<Handle>(k), false); });
}

std::optional<RsaKey> RsaKey::privateKey(std::string_view text) {
    // PKCS#8 and PKCS#1 are both told apart by the DER reader.
    auto* key = readKey(text, readPrivatePem,
                        [](const unsigned char** p, long n) { return d2i_AutoPrivateKey(nullptr, p, n); });
    return keep(key, true, [](EVP_PKEY* k) { return RsaKey(std::make_shared<Handle>(k), true); });
}

std::optional<RsaKey> RsaKey::publicKeyFile(const std::filesystem::path& path) {
    return keep(readKeyFile(path, readPublicPem), false,
                [](EVP_PKEY* k) { return RsaKey(std::make_shared<Handle>(k), false); });
}

std::optional<RsaKey> RsaKey::privateKeyFile(const std::filesystem::path& path) {
    return keep(readKeyFile(path, readPrivatePem), true,
                [](EVP_PKEY* k) { return RsaKey(std::make_shared<Handle>(k), true); });
}

// For RSA this is the modulus length in whole bytes: 256 for a 2048-bit key.
std::size_t RsaKey::size() const { return static_cast<std::size_t>(EVP_PKEY_get_size(handle_->pkey)); }

std::optional<std::string> rsaSha1Sign(const RsaKey& key, std::string_view message) {
    auto signature = rsaSha1SignBytes(key, message);
    if (!signature) return std::nullopt;
    return base::base64::encode(*signature);
}

bool rsaSha1Verify(const RsaKey& key, std::string_view message, std::string_view signatureBase64) {
    auto signature = base::base64::decode(signatureBase64);
    return signature && rsaSha1VerifyBytes(key, message, *signature);
}

std::optional<std::string> rsaSha1SignBytes(const RsaKey& key, std::string_view message) {
    // A public key is turned away by the flag set at loading, before OpenSSL is asked.
    if (!key.private_) return std::nullopt;
    MdContext ctx(EVP_MD_CTX_new());
    std::size_t length = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.handle_->pkey) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        return std::nullopt;
    }
    // The call above had no output buffer and only reported the greatest length a signature can
    // have; the next call does the signing.
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
        return std::nullopt;
    }
    // The second call stored the length really written, which may be below the reported maximum.
    signature.resize(length);
    return signature;
}

bool rsaSha1VerifyBytes(const RsaKey& key, std::string_view message, std::string_view signature) {
    if (signature.empty()) return false;
    MdContext ctx(EVP_MD_CTX_new());
    // A mismatch gives 0 and an error may give a negative number, so only exactly 1 counts as
    // verified.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.handle_->pkey) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

std::string base64EncodeData(std::string_view bytes) {
    // The block encoder takes an int's worth: whole groups of three bytes at a
    // time encode exactly as the whole would.
    constexpr std::size_t kChunk = 3 << 20;
    std::string text;
    // Rounds up to whole groups: 4 bytes give 4 * ((4 + 2) / 3) = 8 characters.
    text.reserve(4 * ((bytes.size() + 2) / 3));
    // A full chunk is 3145728 bytes, a multiple of three, and becomes 4194304 characters without
    // padding. Padding can thus arise in the last chunk only, and the joined text stays valid.
    // Empty input skips the loop and gives an empty text.
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
        const std::string_view chunk = bytes.substr(at, kChunk);
        // Four characters for every three bytes (rounded up), and the terminating zero.
        std::string encoded(4 * ((chunk.size() + 2) / 3) + 1, '\0');
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                            reinterpret_cast<const unsigned char*>(chunk.data()),
                                            static_cast<int>(chunk.size()));
        // The returned count leaves out the terminating zero, so none ends up between chunks.
        text.append(encoded.data(), static_cast<std::size_t>(std::max(written, 0)));
    }
    return text;
}

std::optional<std::string> base64DecodeText(std::string_view text) {
    // The decoder takes its length as an int, and a larger size would be cut by the cast below.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    std::string bytes(3 * ((text.size() + 3) / 4) + 1, '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0) return std::nullopt;
    // The block decoder writes a zero byte for each "=" of the padding.
    auto end = text.find_last_not_of(" \t\r\n");
    // The decoder ignores blanks at the end, so they must go before the padding is counted: in
    // "TWE=" followed by a newline the "=" would otherwise be missed and its zero byte kept.
    const std::string_view trimmed = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    std::size_t padding = 0;
    while (padding < 2 && padding < trimmed.size() && trimmed[trimmed.size() - 1 - padding] == '=') ++padding;
    // "TWE=" decodes to three bytes; one "=" takes off the last and leaves "Ma". The minimum keeps
    // the unsigned subtraction from wrapping below zero.
    bytes.resize(static_cast<std::size_t>(decoded) - std::min(padding, static_cast<std::size_t>(decoded)));
    return bytes;
}

bool rsaSha1SignWithKeyFile(std::string_view message, std::span<unsigned char> signature,
                            std::size_t& signatureLength, const std::filesystem::path& keyFile) {
    auto key = RsaKey::privateKeyFile(keyFile);
    // An RSA signature is never longer than the key's size, so this test also bounds the copy
    // below.
    if (!key || signature.size() < key->size()) return false;
    auto made = rsaSha1SignBytes(*key, message);
    if (!made) return false;
    // Both outputs are touched only after signing has succeeded.
    std::memcpy(signature.data(), made->data(), made->size());
    signatureLength = made->size();
    return true;
}

bool rsaSha1VerifyWithKeyFile(std::string_view message, std::span<const unsigned char> signature,
                              const std::filesystem::path& keyFile) {
    auto key = RsaKey::publicKeyFile(keyFile);
    return key && rsaSha1VerifyBytes(*key, message,
                                     {reinterpret_cast<const char*>(signature.data()), signature.size()});
}

bool rsaSha1VerifyText(std::string_view text, std::string_view signatureBase64,
                       const std::filesystem::path& keyFile) {
    // Decoding comes first, so a malformed signature is rejected without opening the key file.
    auto signature = base64DecodeText(signatureBase64);
    if (!signature) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(signature->data());
    return rsaSha1VerifyWithKeyFile(text, {bytes, signature->size()}, keyFile);
}

}  // namespace pay
