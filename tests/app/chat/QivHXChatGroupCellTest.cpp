/*
 * Checks the row used in a group conversation: its layout, its reuse identifier, its height and
 * its avatar. The height comes from a static function before the row is laid out, so the tests
 * compare that figure with the bubble's own height. The avatar address is fetched from the server
 * once the row has its model and is then kept in the model.
 */
#include "app/chat/QivHXChatGroupCell.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/chat/IMChatTextBubbleView.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/chat/ChatRowTestSupport.hpp"

namespace {

using im::ImMessageBody;
using im::ImMessageType;
using kovi::testing::ChatRowTest;

class QivHXChatGroupCellTest : public ChatRowTest {
protected:
    // Builds a row the way a table would: the identifier and the height come from the model first,
    // then the model is set. The layout pass at the end is needed before frames can be compared.
    std::shared_ptr<QivHXChatGroupCell> groupRow(const std::shared_ptr<MessageModel>& m) {
        auto cell = std::make_shared<QivHXChatGroupCell>();
        cell->initWithMessageModel(m, QivHXChatGroupCell::cellIdentifierForMessageModel(*m));
        cell->setFrame({0, 0, 320, QivHXChatGroupCell::tableView_heightForRowAtIndexPath_withObject(nullptr, {}, *m)});
        cell->setMessageModel(m);
        host->addSubview(cell);
        host->layoutAndDisplayIfNeeded();
        return cell;
    }
};

TEST_F(QivHXChatGroupCellTest, EveryRowSitsLeftWithItsBubbleBesideTheAvatar) {
    struct Case {
        const char* name;
        bool mine;
        ImMessageType type;
        bool nameShown;
        double minimum;
    };
    // The name is shown only above another member's group line, and it raises the least height
    // from 50 to 70.
    const std::vector<Case> cases = {
        {"another's group line", false, ImMessageType::GroupChat, true, 70},
        {"my group line", true, ImMessageType::GroupChat, false, 50},
        {"one to one", false, ImMessageType::Chat, false, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = model(c.mine, {ImMessageBody::makeText("早上好")}, c.type);
        m->nickName = "画家小王";
        auto cell = groupRow(m);
        // Own lines too: the room has no sides.
        EXPECT_EQ(cell->reuseIdentifier(), "MessageCellReceiverText");
        EXPECT_EQ(cell->headImageView->frame(), (gfx::Rect{5, 8, 40, 40}));
        EXPECT_EQ(cell->headImageView->layer()->cornerRadius(), 20);
        EXPECT_EQ(cell->bubbleView->frame().origin, (gfx::Point{50, 8}));
        EXPECT_EQ(!cell->nameLabel->isHidden(), c.nameShown);
        EXPECT_EQ(cell->nameLabel->textColor(), gfx::Color::orange());
        EXPECT_EQ(cell->nameLabel->font(), gfx::Font::system(18));
        if (c.nameShown) {
            EXPECT_EQ(cell->nameLabel->text(), "画家小王");
            const gfx::Rect name = cell->nameLabel->frame();
            EXPECT_EQ(name.origin.x, 5);
            EXPECT_EQ(name.width(), 180);
            // The name is centred on the avatar, whose middle is at 8 + 20 = 28.
            EXPECT_NEAR(name.midY(), 28, 1e-9);
        }
        // The bubble height is cut to whole points first. A bubble of 30.6 counts as 30, plus 25
        // is 55: with a minimum of 50 the row is 55 + 8 = 63 high, with 70 it is 78.
        const double bubble = std::trunc(QivHXChatGroupCell::bubbleViewHeightForMessageModel(*m));
        EXPECT_EQ(cell->frame().height(), std::max(c.minimum, bubble + 25) + 8);
        EXPECT_FALSE(cell->activityView);
        cell->removeFromSuperview();
    }
}

TEST_F(QivHXChatGroupCellTest, IdentifiersNameTheKindAndTallBubblesGrowTheRow) {
    // My own message gets a Receiver identifier too, since rows here do not change sides.
    EXPECT_EQ(QivHXChatGroupBaseCell::cellIdentifierForMessageModel(
                  *model(true, {ImMessageBody::makeLocation(1, 2, "x")}, ImMessageType::GroupChat)),
              "MessageCellReceiverLocation");
    EXPECT_EQ(QivHXChatGroupBaseCell::cellIdentifierForMessageModel(
                  *model(true, {ImMessageBody::makeVoice("/v.amr", "audio", 3)})),
              "MessageCellReceiverAudio");
    std::string longText;
    // Long enough to wrap, so that the bubble and not the minimum decides the height; the check
    // below makes sure of it.
    for (int i = 0; i < 60; ++i) longText += "好";
    auto m = model(false, {ImMessageBody::makeText(longText)}, ImMessageType::GroupChat);
    const double bubble = QivHXChatGroupCell::bubbleViewHeightForMessageModel(*m);
    EXPECT_EQ(bubble, IMChatTextBubbleView::heightForBubbleWithObject(*m));
    EXPECT_GT(bubble + 25, 70);
    EXPECT_EQ(QivHXChatGroupCell::tableView_heightForRowAtIndexPath_withObject(nullptr, {}, *m),
              std::trunc(bubble) + 25 + 8);
}

TEST_F(QivHXChatGroupCellTest, TheAvatarComesFromTheMarketplaceAndItsTapRunsTheBoundBlock) {
    // The reply is registered before the row exists, because showing the row is what sends the
    // request. HX_userName has to name the message's sender.
    server.on("goods", "gethxavatar",
              R"({"state":1,"datas":[{"member_id":"7","HX_userName":"partner","member_avatar":"http://127.0.0.1:1/a.png"}]})");
    auto m = model(false, {ImMessageBody::makeText("hi")}, ImMessageType::GroupChat);
    auto cell = groupRow(m);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(m->headImageURL, "http://127.0.0.1:1/a.png");
    // No block is bound yet: the tap is taken but runs nothing, and it is not made up for later,
    // so the count ends at 1.
    EXPECT_TRUE(ui::testing::tap(*cell->headImageView));
    int taps = 0;
    cell->bindEnterUserMainWithBlock([&] { ++taps; });
    EXPECT_TRUE(ui::testing::tap(*cell->headImageView));
    EXPECT_EQ(taps, 1);
}

}  // namespace
