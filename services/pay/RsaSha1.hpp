#pragma once
// The RSA signer shipped with the Alipay library: PKCS#1 v1.5 signatures over
// SHA-1, Base64 in texts. Keys come from settings, either as PEM or as the
// one-line Base64 the payment consoles hand out (a public key as
// SubjectPublicKeyInfo, a private key as PKCS#8 or PKCS#1).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pay {

class RsaKey {
public:
    // Absent when the text holds no RSA key of that kind; a private key must
    // also pass the key's consistency check.
    static std::optional<RsaKey> publicKey(std::string_view text);
    static std::optional<RsaKey> privateKey(std::string_view text);
    // The same from a PEM file.
    static std::optional<RsaKey> publicKeyFile(const std::filesystem::path& path);
    static std::optional<RsaKey> privateKeyFile(const std::filesystem::path& path);

    // The size of a signature in bytes.
    std::size_t size() const;

    bool isPrivate() const { return private_; }

private:
    friend std::optional<std::string> rsaSha1SignBytes(const RsaKey& key, std::string_view message);
    friend bool rsaSha1VerifyBytes(const RsaKey& key, std::string_view message, std::string_view signature);
    struct Handle;

    RsaKey(std::shared_ptr<Handle> handle, bool isPrivate) : handle_(std::move(handle)), private_(isPrivate) {}

    std::shared_ptr<Handle> handle_;
    bool private_ = false;
};

// The Base64 signature of `message`'s bytes; absent when `key` is not private.
std::optional<std::string> rsaSha1Sign(const RsaKey& key, std::string_view message);
// Whether `signatureBase64` (unescaped) signs `message` under `key`.
bool rsaSha1Verify(const RsaKey& key, std::string_view message, std::string_view signatureBase64);
// The same with the signature's bytes.
std::optional<std::string> rsaSha1SignBytes(const RsaKey& key, std::string_view message);
bool rsaSha1VerifyBytes(const RsaKey& key, std::string_view message, std::string_view signature);

// The signing functions of the Alipay utilities, over PEM key files.

// Standard alphabet, "=" padding, no line breaks.
std::string base64EncodeData(std::string_view bytes);
// The decoded bytes (the padding's zero bytes taken off); absent when the text
// is not Base64.
std::optional<std::string> base64DecodeText(std::string_view text);
// Signs `message` with the private key in `keyFile` into `signature`, which
// must hold the key's size in bytes, and sets `signatureLength`. False, with
// nothing written, when the file holds no RSA private key that passes the
// key's consistency check or the buffer is too small.
bool rsaSha1SignWithKeyFile(std::string_view message, std::span<unsigned char> signature,
                            std::size_t& signatureLength, const std::filesystem::path& keyFile);
// Whether `signature` signs `message` under the public key in `keyFile`.
bool rsaSha1VerifyWithKeyFile(std::string_view message, std::span<const unsigned char> signature,
                              const std::filesystem::path& keyFile);
// Whether `signatureBase64` signs the text's UTF-8 bytes under the public key in `keyFile`.
bool rsaSha1VerifyText(std::string_view text, std::string_view signatureBase64,
                       const std::filesystem::path& keyFile);

}  // namespace pay
