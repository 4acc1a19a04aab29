#include "services/pay/RsaSha1.hpp"

#include <sstream>

#include "tests/services/pay/PayTestSupport.hpp"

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

}  // namespace
