/*
 * Checks how an address is split into parts and how single query values are read. Scheme and host
 * come out in lower case, and user info and port stay out of the host. The query is kept in its
 * escaped form until queryValue decodes one value.
 */
#include "platform/net/Url.hpp"

#include <gtest/gtest.h>

TEST(UrlTest, SplitsAddressesTheWayIncomingOnesAreRouted) {
    struct Case {
        std::string text, scheme, host, path, query, fragment;
    };
    const Case cases[] = {
        {"zsyrvojjgq://safepay/?%7B%22a%22%7D", "zsyrvojjgq", "safepay", "/", "%7B%22a%22%7D", ""},
        {"WXD930EA5D://Pay/?ret=0&req=3", "wxd930ea5d", "pay", "/", "ret=0&req=3", ""},
        {"tencent100000000://oauth?state=1", "tencent100000000", "oauth", "", "state=1", ""},
        {"http://user:pw@127.0.0.1:8600/a/b?x=1#top", "http", "127.0.0.1", "/a/b", "x=1", "top"},
        {"http://[::1]:8600/", "http", "[::1]", "/", "", ""},
        {"tel:10086", "tel", "", "10086", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = net::Url::parse(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->path, c.path);
        EXPECT_EQ(url->query, c.query);
        EXPECT_EQ(url->fragment, c.fragment);
    }
    // Each is refused for its scheme: missing, empty, starting with a digit or holding a space.
    for (const char* bad : {"", "no address", "://host", "1tel:10086", "a b://c"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(net::Url::parse(bad));
    }
}

TEST(UrlTest, QueryValuesAreDecodedAndTheFirstOfANameWins) {
    auto url = net::Url::parse("wb://oauth?name=%E5%B0%8F%E6%98%8E+A&name=second&empty=&code=200");
    ASSERT_TRUE(url);
    // The plus survives, as form-style spaces are not read here.
    EXPECT_EQ(url->queryValue("name"), "小明+A");
    // Present but empty gives empty text, while an absent name gives no value, so callers can tell
    // them apart.
    EXPECT_EQ(url->queryValue("empty"), "");
    EXPECT_EQ(url->queryValue("code"), "200");
    EXPECT_FALSE(url->queryValue("missing"));
}
