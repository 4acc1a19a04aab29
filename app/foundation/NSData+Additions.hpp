#pragma once
// Encryption of bytes with a caller's key text, lenient Base64 decoding and
// Base64 in "\r\n"-separated lines of 64 characters. Bytes are std::string.
//
// Encryption is AES-256-GCM: the key comes from the key text through
// PBKDF2-HMAC-SHA256 with a random salt, and the result is
// salt (16) | nonce (12) | cipher text | tag (16). Decryption checks the tag,
// so a wrong key or a changed byte gives nothing rather than garbage.

#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> AES256EncryptWithKey(std::string_view data, std::string_view key);
std::optional<std::string> AES256DecryptWithKey(std::string_view data, std::string_view key);

// Every character outside the alphabet ("=", blanks, breaks) is skipped; every
// 4 sextets give 3 bytes and a final 2 or 3 give 1 or 2. Non-ASCII text gives empty data.
std::string dataFromBase64String(std::string_view text);
std::string base64EncodedString(std::string_view data);
