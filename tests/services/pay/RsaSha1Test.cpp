#include "services/pay/RsaSha1.hpp"

#include <sstream>
#include <vector>

#include "platform/base/Files.hpp"
#include "services/pay/MerchantSigner.hpp"

#include "tests/services/pay/PayTestSupport.hpp"
#include "tests/support/TestEnvironment.hpp"

using kovi::testing::fixturesDir;
using kovi::testing::fixtureText;

namespace {

// The Base64 body of a PEM text, on one line, as payment consoles hand keys out.
std::string oneLine(const std::string& pem) {
    std::string body;
    std::istringstream lines(pem);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("-----")) body += line;
    }
    return body;
}

TEST(RsaSha1Test, SignsAndVerifiesWithKeysGivenAsPemOrOneLine) {
    auto privatePem = fixtureText("pay/alipay_sandbox_private.pem");
    auto publicPem = fixtureText("pay/alipay_sandbox_public.pem");
    auto signer = pay::RsaKey::privateKey(oneLine(privatePem));
    ASSERT_TRUE(signer);
    EXPECT_TRUE(signer->isPrivate());
    for (const auto& text : {publicPem, oneLine(publicPem)}) {
        auto key = pay::RsaKey::publicKey(text);
        ASSERT_TRUE(key);
        std::string message = R"(out_trade_no="8305"&subject="夜色")";
        auto signature = pay::rsaSha1Sign(*signer, message);
        ASSERT_TRUE(signature);
        EXPECT_EQ(signature->size(), 172u);  // 128 bytes of a 1024-bit key
        EXPECT_TRUE(pay::rsaSha1Verify(*key, message, *signature));
        EXPECT_FALSE(pay::rsaSha1Verify(*key, message + " ", *signature));
        EXPECT_FALSE(pay::rsaSha1Verify(*key, message, "AAAA"));
        EXPECT_FALSE(pay::rsaSha1Sign(*key, message));  // a public key cannot sign
    }
    // PKCS#1 v1.5 is deterministic: the same text, the same signature.
    EXPECT_EQ(pay::rsaSha1Sign(*signer, "x"), pay::rsaSha1Sign(*pay::RsaKey::privateKey(privatePem), "x"));
}

TEST(RsaSha1Test, TextsThatHoldNoKeyOfTheKindGiveNone) {
    auto publicPem = fixtureText("pay/alipay_sandbox_public.pem");
    auto privatePem = fixtureText("pay/alipay_sandbox_private.pem");
    for (const std::string& text : {std::string(), std::string("not a key"), std::string("QUJD"),
                                    publicPem.substr(0, publicPem.size() / 2)}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(pay::RsaKey::publicKey(text));
        EXPECT_FALSE(pay::RsaKey::privateKey(text));
    }
    EXPECT_FALSE(pay::RsaKey::privateKey(publicPem));
    EXPECT_FALSE(pay::RsaKey::publicKey(privatePem));
}

std::string bytesOf(const std::vector<unsigned char>& bytes, std::size_t length) {
    return {reinterpret_cast<const char*>(bytes.data()), length};
}

std::span<const unsigned char> spanOf(std::string_view bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

TEST(RsaSha1Test, KeyFilesSignAndVerifyAndATamperedTextIsRefused) {
    const auto privateFile = fixturesDir() / "pay/alipay_sandbox_private.pem";
    const auto publicFile = fixturesDir() / "pay/alipay_sandbox_public.pem";
    const std::string message = R"(partner="2088"&out_trade_no="P1"&subject="夜色"&total_fee="12.50")";

    std::vector<unsigned char> signature(256);
    std::size_t length = 0;
    ASSERT_TRUE(pay::rsaSha1SignWithKeyFile(message, signature, length, privateFile));
    ASSERT_EQ(length, 128u);  // a 1024-bit key
    // The file's signature is the one the key in a text makes.
    auto textKey = pay::RsaKey::privateKey(fixtureText("pay/alipay_sandbox_private.pem"));
    ASSERT_TRUE(textKey);
    EXPECT_EQ(pay::base64EncodeData(bytesOf(signature, length)), pay::rsaSha1Sign(*textKey, message));

    const std::string good = bytesOf(signature, length);
    std::string flipped = good;
    flipped[5] = static_cast<char>(flipped[5] ^ 0x01);
    struct Case {
        const char* what;
        std::string text;
        std::string signature;
        bool verifies;
    };
    const Case cases[] = {
        {"as signed", message, good, true},
        {"a fee changed", R"(partner="2088"&out_trade_no="P1"&subject="夜色"&total_fee="0.01")", good, false},
        {"one character more", message + " ", good, false},
        {"a bit of the signature flipped", message, flipped, false},
        {"the signature cut short", message, good.substr(0, 64), false},
        {"no signature", message, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pay::rsaSha1VerifyWithKeyFile(c.text, spanOf(c.signature), publicFile), c.verifies);
        EXPECT_EQ(pay::rsaSha1VerifyText(c.text, pay::base64EncodeData(c.signature), publicFile), c.verifies);
    }
    EXPECT_FALSE(pay::rsaSha1VerifyText(message, "not base64!", publicFile));
    // Another key's signature of the same text.
    const auto otherFile = fixturesDir() / "pay/other_private.pem";
    ASSERT_TRUE(pay::rsaSha1SignWithKeyFile(message, signature, length, otherFile));
    EXPECT_FALSE(pay::rsaSha1VerifyWithKeyFile(message, {signature.data(), length}, publicFile));
}

TEST(RsaSha1Test, KeyFilesThatHoldNoKeyOfTheKindSignAndVerifyNothing) {
    kovi::testing::TestEnvironment environment;
    const std::filesystem::path home = base::Files::tmp() / "keys";
    ASSERT_TRUE(base::Files::makeDirectories(home));
    ASSERT_TRUE(base::Files::writeAtomic(home / "garbage.pem", "-----BEGIN PRIVATE KEY-----\nQUJD\n"));
    const auto privateFile = fixturesDir() / "pay/alipay_sandbox_private.pem";
    const auto publicFile = fixturesDir() / "pay/alipay_sandbox_public.pem";
    const std::string message = "out_trade_no=\"P1\"";

    std::vector<unsigned char> signature(256, 0xAA);
    std::size_t length = 7;
    const auto inconsistentFile = fixturesDir() / "pay/inconsistent_private.pem";
    EXPECT_FALSE(pay::RsaKey::privateKey(fixtureText("pay/inconsistent_private.pem")));
    const std::filesystem::path notKeys[] = {publicFile, inconsistentFile, home / "garbage.pem", home / "missing.pem",
                                             home};
    for (const auto& file : notKeys) {
        SCOPED_TRACE(file.string());
        EXPECT_FALSE(pay::rsaSha1SignWithKeyFile(message, signature, length, file));
        EXPECT_EQ(length, 7u);
    }
    // A buffer smaller than the key's size is never written past.
    std::vector<unsigned char> small(127, 0xAA);
    EXPECT_FALSE(pay::rsaSha1SignWithKeyFile(message, small, length, privateFile));
    EXPECT_EQ(small, std::vector<unsigned char>(127, 0xAA));

    ASSERT_TRUE(pay::rsaSha1SignWithKeyFile(message, signature, length, privateFile));
    for (const auto& file : {privateFile, home / "garbage.pem", home / "missing.pem"}) {
        SCOPED_TRACE(file.string());
        EXPECT_FALSE(pay::rsaSha1VerifyWithKeyFile(message, {signature.data(), length}, file));
    }
}

TEST(RsaSha1Test, Base64TextsDecodeToTheirBytesWithoutThePaddingsZeros) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {std::string("\0\xff\x10", 3), "AP8Q"},
        {"支付", "5pSv5LuY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pay::base64EncodeData(c.bytes), c.text);
        EXPECT_EQ(pay::base64DecodeText(c.text), c.bytes);
    }
    EXPECT_EQ(pay::base64DecodeText("Zg==\n"), "f");
    for (const char* broken : {"Zg=", "Z", "Zm9v!", "Zm 9v"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(pay::base64DecodeText(broken));
    }
}

TEST(RsaSha1Test, TheMerchantSignerEscapesItsSignatureForTheOrderString) {
    const std::string message = R"(out_trade_no="P1"&subject="夜色")";
    auto signer = pay::makeMerchantSigner(oneLine(fixtureText("pay/alipay_sandbox_private.pem")));
    ASSERT_TRUE(signer);
    auto sign = signer->signString(message);
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->find_first_of("+/="), std::string::npos) << *sign;
    auto key = pay::RsaKey::publicKey(fixtureText("pay/alipay_sandbox_public.pem"));
    ASSERT_TRUE(key);
    EXPECT_TRUE(pay::rsaSha1Verify(*key, message, net::percentDecode(*sign)));

    const std::string publicPem = fixtureText("pay/alipay_sandbox_public.pem");
    for (const std::string& text : {std::string(), publicPem, std::string("QUJD")}) {
        EXPECT_FALSE(pay::makeMerchantSigner(text));
    }
}

}  // namespace
