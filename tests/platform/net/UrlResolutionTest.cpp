/*
 * Checks how a reference found on a page becomes a full address and how the scheme is read out of
 * an address. One table runs against a fixed base, and two further calls try a base without a path
 * and a base that is no address. The scheme cases expect a lower-case name, or empty text when
 * there is none.
 */
#include "platform/net/UrlResolution.hpp"

#include <gtest/gtest.h>

TEST(UrlResolutionTest, ResolvesReferencesAgainstAPageAddressAsBrowsersDo) {
    struct Case {
        const char* reference;
        const char* resolved;
    };
    // The base and most rows are the standard's own examples (RFC 3986, 5.4).
    const char* base = "http://a/b/c/d;p?q";
    // Climbing past the root stops there: from /b/c/, ../../../g goes to /b/, to / and stays at /,
    // giving /g.
    const Case cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"HTTPS://Other/x/../y", "https://Other/y"},
        // Browsers drop the spaces around an address and line breaks inside it.
        {"  trace.html?id=3 \n", "http://a/b/c/trace.html?id=3"},
        {"tr\nace.html", "http://a/b/c/trace.html"},
        {"商品.html", "http://a/b/c/商品.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(net::resolveUrl(base, c.reference), c.resolved);
    }
    // The base has no path, so the merge has to supply the slash between host and page.
    EXPECT_EQ(net::resolveUrl("http://host", "page.html"), "http://host/page.html");
    // Without a usable base the reference comes back as it was.
    EXPECT_EQ(net::resolveUrl("not a base", "page.html"), "page.html");
}

TEST(UrlResolutionTest, NamesTheSchemeHoweverItIsSpelled) {
    EXPECT_EQ(net::urlScheme("http://a/b"), "http");
    EXPECT_EQ(net::urlScheme("HTTPS://a/b"), "https");
    EXPECT_EQ(net::urlScheme(" JavaScript:alert(1)"), "javascript");
    EXPECT_EQ(net::urlScheme("java\tscript:alert(1)"), "javascript");
    EXPECT_EQ(net::urlScheme("file:///etc/passwd"), "file");
    EXPECT_EQ(net::urlScheme("/relative/path"), "");
    // An inner space, unlike the tab above, is not dropped, so what precedes the colon is no
    // scheme.
    EXPECT_EQ(net::urlScheme("a b:c"), "");
}
