/*
 * Reads the private key once, so a signer exists only around a key that could be read; each call
 * then signs the text and escapes the signature.
 */
#include "services/pay/MerchantSigner.hpp"

#include "platform/net/UrlEncoding.hpp"
#include "services/pay/RsaSha1.hpp"

namespace pay {

namespace {

class RsaSha1Signer final : public DataSigner {
public:
    explicit RsaSha1Signer(RsaKey key) : key_(std::move(key)) {}

    std::optional<std::string> signString(std::string_view text) const override {
        auto signature = rsaSha1Sign(key_, text);
        // A failed signing stays absent instead of turning into an empty signature.
        if (!signature) return std::nullopt;
        return net::percentEncode(*signature);
    }

private:
    RsaKey key_;
};

}  // namespace

std::unique_ptr<DataSigner> makeMerchantSigner(std::string_view privateKey) {
    auto key = RsaKey::privateKey(privateKey);
    if (!key) return nullptr;
    return std::make_unique<RsaSha1Signer>(std::move(*key));
}

}  // namespace pay
