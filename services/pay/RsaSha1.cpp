#include "services/pay/RsaSha1.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <utility>

#include "platform/base/Base64.hpp"

namespace pay {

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
using Bio = std::unique_ptr<BIO, BioDeleter>;
using MdContext = std::unique_ptr<EVP_MD_CTX, MdContextDeleter>;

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
    const auto* p = reinterpret_cast<const unsigned char*>(der->data());
    return fromDer(&p, static_cast<long>(der->size()));
}

std::optional<RsaKey> keep(EVP_PKEY* key, auto make) {
    if (!key) return std::nullopt;
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    return make(key);
}

}  // namespace

std::optional<RsaKey> RsaKey::publicKey(std::string_view text) {
    auto* key = readKey(
        text, [](BIO* bio) { return PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr); },
        [](const unsigned char** p, long n) { return d2i_PUBKEY(nullptr, p, n); });
    return keep(key, [](EVP_PKEY* k) { return RsaKey(std::make_shared<Handle>(k), false); });
}

std::optional<RsaKey> RsaKey::privateKey(std::string_view text) {
    // An empty pass phrase: a key that asks for one is refused rather than prompted for.
    // PKCS#8 and PKCS#1 are both told apart by the DER reader.
    auto* key = readKey(
        text, [](BIO* bio) { return PEM_read_bio_PrivateKey(bio, nullptr, nullptr, const_cast<char*>("")); },
        [](const unsigned char** p, long n) { return d2i_AutoPrivateKey(nullptr, p, n); });
    return keep(key, [](EVP_PKEY* k) { return RsaKey(std::make_shared<Handle>(k), true); });
}

std::optional<std::string> rsaSha1Sign(const RsaKey& key, std::string_view message) {
    if (!key.private_) return std::nullopt;
    MdContext ctx(EVP_MD_CTX_new());
    std::size_t length = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.handle_->pkey) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        return std::nullopt;
    }
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
        return std::nullopt;
    }
    signature.resize(length);
    return base::base64::encode(signature);
}

bool rsaSha1Verify(const RsaKey& key, std::string_view message, std::string_view signatureBase64) {
    auto signature = base::base64::decode(signatureBase64);
    if (!signature || signature->empty()) return false;
    MdContext ctx(EVP_MD_CTX_new());
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.handle_->pkey) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace pay
