#pragma once
// The Alipay utilities' order signer: RSA (PKCS#1 v1.5) over SHA-1 with the
// merchant's private key, the signature in Base64 and escaped for the order
// string (every byte but letters, digits, "-", ".", "_" and "~" as %XX).
//
//   auto signer = pay::makeMerchantSigner(keyText);
//   auto sign = signer ? signer->signString(order) : std::nullopt;

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pay {

class DataSigner {
public:
    virtual ~DataSigner() = default;
    // The escaped signature of the text's bytes; absent when signing failed.
    virtual std::optional<std::string> signString(std::string_view text) const = 0;
};

// A signer over the private key in `privateKey` (PEM, or one-line Base64 as
// PKCS#8 or PKCS#1); none when the text holds no usable RSA private key.
std::unique_ptr<DataSigner> makeMerchantSigner(std::string_view privateKey);

}  // namespace pay
