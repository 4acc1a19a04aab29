#pragma once
// The RSA signer shipped with the Alipay library: PKCS#1 v1.5 signatures over
// SHA-1, Base64 in texts. Keys come from settings, either as PEM or as the
// one-line Base64 the payment consoles hand out (a public key as
// SubjectPublicKeyInfo, a private key as PKCS#8 or PKCS#1).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pay {

class RsaKey {
public:
    // Absent when the text holds no RSA key of that kind.
    static std::optional<RsaKey> publicKey(std::string_view text);
    static std::optional<RsaKey> privateKey(std::string_view text);

    bool isPrivate() const { return private_; }

private:
    friend std::optional<std::string> rsaSha1Sign(const RsaKey& key, std::string_view message);
    friend bool rsaSha1Verify(const RsaKey& key, std::string_view message, std::string_view signatureBase64);
    struct Handle;

    RsaKey(std::shared_ptr<Handle> handle, bool isPrivate) : handle_(std::move(handle)), private_(isPrivate) {}

    std::shared_ptr<Handle> handle_;
    bool private_ = false;
};

// The Base64 signature of `message`'s bytes; absent when `key` is not private.
std::optional<std::string> rsaSha1Sign(const RsaKey& key, std::string_view message);
// Whether `signatureBase64` (unescaped) signs `message` under `key`.
bool rsaSha1Verify(const RsaKey& key, std::string_view message, std::string_view signatureBase64);

}  // namespace pay
