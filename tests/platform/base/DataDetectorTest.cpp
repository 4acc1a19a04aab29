#include "platform/base/DataDetector.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using base::DataDetector;
using base::LinkMatch;

TEST(DataDetector, FindsAddressesWhereTheyAreWritten) {
    struct Case {
        std::string text;
        std::vector<LinkMatch> links;
    };
    const std::vector<Case> cases = {
        {"see http://kovi.cn/a?b=1 now", {{{4, 20}, "http://kovi.cn/a?b=1"}}},
        {"HTTPS://Kovi.cn/x.", {{{0, 17}, "HTTPS://Kovi.cn/x"}}},
        {"看看http://kovi.cn/a吧", {{{2, 16}, "http://kovi.cn/a"}}},
        {"(http://kovi.cn/wiki_(art))", {{{1, 25}, "http://kovi.cn/wiki_(art)"}}},
        {"go to www.kovi.art/paint, ok", {{{6, 18}, "http://www.kovi.art/paint"}}},
        {"kovi.cn and kovi.com:8080/x", {{{0, 7}, "http://kovi.cn"}, {{12, 15}, "http://kovi.com:8080/x"}}},
        {"mail me@kovi.cn!", {{{5, 10}, "mailto:me@kovi.cn"}}},
        {"mailto:a.b@kovi.cn", {{{0, 18}, "mailto:a.b@kovi.cn"}}},
        {"call tel:+86-10-1234 today", {{{5, 15}, "tel:+86-10-1234"}}},
        {"😊http://k.cn", {{{2, 11}, "http://k.cn"}}},
        // Not links: other schemes, unknown endings, names without a domain, a bare scheme.
        {"pay weixin://pay?x=1 or kovi://share", {}},
        {"file.txt report.doc v1.2", {}},
        {"http:// and https://", {}},
        {"tel:12", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DataDetector::links(c.text), c.links);
    }
}

TEST(DataDetector, AddressesInsideOtherWordsAreNotTakenApart) {
    // The tail of another scheme's address is not an http address of its own.
    for (const char* text : {"xhttp://kovi.cn", "weixin://kovi.cn", "alipays://platformapi?u=kovi.cn"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(DataDetector::links(text).empty());
    }
}

}  // namespace
