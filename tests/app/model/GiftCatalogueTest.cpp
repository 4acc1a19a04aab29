/*
 * Checks the fixed gift catalogue: the lookup from a chat token to its picture name and message
 * line, and the list of records built for the panel. The record test compares names and pictures
 * with the two lookups, so records and lookups cannot drift apart unnoticed.
 */
#include "app/model/GiftCatalogue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GiftCatalogueTest, TokensFindTheirPictureAndLineAndAnythingElseComesBackUnchanged) {
    struct Case {
        std::string text;
        std::string image;
        std::string line;
    };
    // Matching is exact. A capital letter, a trailing space, or the camera's picture name used as
    // if it were its token all miss, and a miss returns the input itself, for the empty text too.
    const std::vector<Case> cases = {
        {"$orvane_liwu_yao$", "liwu_yao", "我送了1个药"},
        {"$orvane_liwu_zhuan$", "liwu_zhuan", "我送了1个砖"},
        // The one gift whose picture is not named after its token.
        {"$orvane_liwu_danfanxiangji$", "liwu_xiangji", "我送了1个单反相机"},
        {"$Orvane_liwu_yao$", "$Orvane_liwu_yao$", "$Orvane_liwu_yao$"},
        {"$orvane_liwu_yao$ ", "$orvane_liwu_yao$ ", "$orvane_liwu_yao$ "},
        {"$orvane_liwu_xiangji$", "$orvane_liwu_xiangji$", "$orvane_liwu_xiangji$"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GiftCatalogue::imageNameForToken(c.text), c.image);
        EXPECT_EQ(GiftCatalogue::lineForToken(c.text), c.line);
    }
}

TEST(GiftCatalogueTest, TheNineRecordsComeInPanelOrderWithTheirPricesAndNoneSelected) {
    struct Expected {
        const char* token;
        int price;
    };
    const std::vector<Expected> expected = {
        {"$orvane_liwu_yao$", 1},       {"$orvane_liwu_aixin$", 1},         {"$orvane_liwu_meiguihua$", 5},
        {"$orvane_liwu_juhua$", 5},     {"$orvane_liwu_xiaohongbao$", 25},  {"$orvane_liwu_dahongbao$", 100},
        {"$orvane_liwu_dafeiji$", 400}, {"$orvane_liwu_danfanxiangji$", 500}, {"$orvane_liwu_zhuan$", 5},
    };
    auto records = GiftCatalogue::records();
    // The loop indexes expected by the position in records, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& gift = *records[i];
        SCOPED_TRACE(gift.gift_HXname);
        EXPECT_EQ(gift.gift_HXname, expected[i].token);
        EXPECT_EQ(gift.gift_per_coin, expected[i].price);
        // The value 1 stands for not selected and 2 for selected, so a fresh record does not start
        // at 0.
        EXPECT_EQ(gift.gift_selected, 1);
        // gift_name holds the whole message line, such as "我送了1个药", not the bare name of the gift.
        EXPECT_EQ(gift.gift_name, GiftCatalogue::lineForToken(gift.gift_HXname));
        EXPECT_EQ(gift.gift_image, GiftCatalogue::imageNameForToken(gift.gift_HXname));
        // Nothing of a giving yet.
        EXPECT_EQ(gift.gift_lianfa, 0);
        EXPECT_EQ(gift.lianfa_hash, "");
        EXPECT_EQ(gift.HX_userName, "");
    }
    // Each call makes new records: a selection in one panel is not another's.
    records[0]->gift_selected = 2;
    EXPECT_EQ(GiftCatalogue::records()[0]->gift_selected, 1);
}

}  // namespace
