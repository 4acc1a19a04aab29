/*
 * Checks how a gift record turns into a dictionary and back, as it does when it travels as a
 * message extension. The first test fixes the names, order and types of the written fields and
 * then reads them into a new record. The second converts single values and lists through
 * getObjectInternal, which gives an empty optional when there is nothing to write.
 */
#include <gtest/gtest.h>

#include "app/QivCore/QivFunction.hpp"
#include "app/model/GiftModel.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class GiftModelTest : public kovi::testing::AppTest {};

TEST_F(GiftModelTest, AGiftTravelsAsAllThirteenFieldsAndComesBackTheSame) {
    auto sent = makeRecord<GiftModel>();
    sent->gift_name = "我送了1个玫瑰花";
    sent->gift_HXname = "$orvane_liwu_meiguihua$";
    sent->gift_image = "liwu_meiguihua";
    sent->gift_selected = 2;
    sent->gift_per_coin = 5;
    sent->gift_lianfa = 3;
    sent->play_rec_kovi = "1345";
    sent->member_nick = "林墨";
    sent->lianfa_hash = "15_1433131200";
    sent->fangjian_state = "000";
    sent->HX_userName = "kovi_15";

    auto ext = QivFunction::getObjectData(*sent);
    ASSERT_EQ(ext.size(), 13u);
    const char* order[] = {"gift_name",     "gift_HXname", "gift_image",        "gift_selected",
                           "gift_per_coin", "gift_lianfa", "gift_lianfa_start", "play_rec_kovi",
                           "member_avatar", "member_nick", "lianfa_hash",       "fangjian_state",
                           "HX_userName"};
    std::size_t i = 0;
    // The size check above keeps i within the array; the loop then fixes the order of the names as
    // well as their presence.
    for (const auto& [name, value] : ext.items()) EXPECT_EQ(name, order[i++]);
    EXPECT_TRUE(ext["gift_lianfa"].is_number_integer());
    // This field was never set on the record, yet it is written as a number. Unset text is
    // likewise written as "" instead of being left out.
    EXPECT_TRUE(ext["gift_lianfa_start"].is_number_integer());
    EXPECT_TRUE(ext["play_rec_kovi"].is_string());
    EXPECT_EQ(ext["member_avatar"], "");

    // Another client's extension may carry numbers as text.
    ext["gift_lianfa"] = "3";
    // Reading turns the text "3" back into the number 3, so writing the received record gives the
    // same dictionary as the sent one.
    auto received = makeRecord<GiftModel>(ext);
    EXPECT_EQ(QivFunction::getObjectData(*received), QivFunction::getObjectData(*sent));
}

TEST_F(GiftModelTest, OneValueConvertsAsItsFieldWould) {
    auto gift = makeRecord<GiftModel>();
    gift->gift_name = "玫瑰花";
    gift->gift_lianfa = 3;
    const std::vector<std::shared_ptr<GiftModel>> gifts{gift, nullptr, gift};
    const auto list = QivFunction::getObjectInternal(gifts);
    ASSERT_TRUE(list.has_value());
    // A missing element is left out rather than written as an empty record.
    EXPECT_EQ(*list, base::Value::array({QivFunction::getObjectData(*gift), QivFunction::getObjectData(*gift)}));
    EXPECT_EQ(QivFunction::getObjectInternal(gift), QivFunction::getObjectData(*gift));
    // A null record on its own gives no value at all, whereas inside the list above it only
    // shortened the result from three elements to two.
    EXPECT_FALSE(QivFunction::getObjectInternal(std::shared_ptr<GiftModel>()).has_value());
    EXPECT_EQ(QivFunction::getObjectInternal(std::string("礼物")), base::Value("礼物"));
    EXPECT_EQ(QivFunction::getObjectInternal(3), base::Value(3));
}

}  // namespace
