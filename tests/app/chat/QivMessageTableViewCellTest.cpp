#include "app/chat/QivMessageTableViewCell.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GiftCatalogue.hpp"
#include "app/model/GiftModel.hpp"
#include "app/model/LiveRoomMessage.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Text.hpp"
#include "platform/media/VideoCapture.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Render.hpp"
#include "tests/app/chat/ChatRowTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using im::ImMessageBody;
using im::ImMessageType;
using kovi::testing::ChatRowTest;

const gfx::Color kWhite = gfx::Color::white();
const gfx::Color kGold = QivMessageTableViewCell::kNameColor;
const gfx::Color kBlue = QivMessageTableViewCell::kGiftColor;

base::Value arrival(const std::string& chatName, const char* state = LiveRoomMessage::kArrivalState) {
    auto who = makeRecord<MemberModel>();
    who->member_id = 15;
    who->member_nick = "林墨";
    who->HX_userName = chatName;
    return LiveRoomMessage::roomStateExt(*who, state);
}

base::Value gift(const std::string& chatName) {
    auto g = GiftCatalogue::record(GiftCatalogue::rows()[0], 2);
    g->gift_lianfa = 1;
    g->member_nick = "林墨";
    g->lianfa_hash = "15_1433131200";
    g->fangjian_state = "000";
    g->HX_userName = chatName;
    return LiveRoomMessage::giftExt(*g);
}

class QivMessageTableViewCellTest : public ChatRowTest {
protected:
    QivMessageTableViewCellTest() {
        auto me = makeRecord<MemberModel>();
        me->member_id = 9;
        me->key = "k";
        me->HX_userName = "me";
        DataStore::setCurMember(me);
    }

    std::shared_ptr<MessageModel> row(bool mine, const std::string& text, base::Value ext,
                                      const std::string& nick) {
        auto m = model(mine, {ImMessageBody::makeText(text)}, ImMessageType::GroupChat, std::move(ext));
        m->nickName = nick;
        return m;
    }
    std::shared_ptr<QivMessageTableViewCell> cell(const std::shared_ptr<MessageModel>& m) {
        auto c = std::make_shared<QivMessageTableViewCell>();
        c->initWithMessageModel(m, "messageCell");
        c->setFrame({0, 0, 320, QivMessageTableViewCell::tableView_heightForRowAtIndexPath_withObject(nullptr, {}, *m)});
        c->setMessageModel(m);
        return c;
    }
};

TEST_F(QivMessageTableViewCellTest, TheNameAndTheTextTakeTheColoursOfTheSenderAndTheKind) {
    struct Case {
        const char* name;
        bool mine;
        std::string text;
        base::Value ext;
        std::string nick;
        std::string line;
        gfx::Color nameColour;
        gfx::Color textColour;
    };
    const std::vector<Case> cases = {
        {"typed by another", false, "大家好", nullptr, "林墨", "林墨:大家好", kGold, kWhite},
        {"typed by me", true, "大家好", nullptr, "我", "我:大家好", kWhite, kWhite},
        {"another's arrival", false, "我进入了房间", arrival("partner"), "林墨", "林墨:我进入了房间", kGold, kGold},
        {"my arrival", true, "我进入了房间", arrival("me"), "我", "我:我进入了房间", kWhite, kWhite},
        {"another's gift", false, "我送了1个药", gift("partner"), "林墨", "林墨:我送了1个药", kGold, kBlue},
        {"my gift", true, "我送了1个药", gift("me"), "我", "我:我送了1个药", kWhite, kBlue},
        {"a gift whose body lies", false, "我送了1个大飞机", gift("partner"), "林墨", "林墨:我送了1个药", kGold,
         kBlue},
        {"an arrival in another's name", false, "我进入了房间", arrival("me"), "", "partner:我进入了房间", kGold,
         kWhite},
        {"a gift in another's name", false, "我送了1个药", gift("me"), "", "partner:我送了1个药", kGold, kWhite},
        {"no nickname: the chat name", false, "hi", nullptr, "", "partner:hi", kGold, kWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = cell(row(c.mine, c.text, c.ext, c.nick));
        const auto& line = shown->messageLabel->attributedText();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->string(), c.line);
        const std::size_t colon = base::text::length(c.line.substr(0, c.line.find(':')));
        EXPECT_EQ(line->attributesAt(0).color, c.nameColour);
        EXPECT_EQ(line->attributesAt(colon).color, c.nameColour);
        EXPECT_EQ(line->attributesAt(colon + 1).color, c.textColour);
        EXPECT_EQ(line->attributesAt(line->length() - 1).color, c.textColour);
        EXPECT_EQ(shown->messageLabel->frame().origin, (gfx::Point{20, 2}));
        EXPECT_EQ(shown->messageLabel->frame().width(), 230);
    }
}

TEST_F(QivMessageTableViewCellTest, ARowIsAsTallAsItsLinesAtSixteenPointsPlusSix) {
    auto oneLine = row(false, "大家好", nullptr, "林墨");
    // Fourteen of these fill a line of 230 points.
    std::string long_;
    for (int i = 0; i < 35; ++i) long_ += "好";
    auto threeLines = row(false, long_, nullptr, "林墨");
    const double one = QivMessageTableViewCell::tableView_heightForRowAtIndexPath_withObject(nullptr, {}, *oneLine);
    const double three =
        QivMessageTableViewCell::tableView_heightForRowAtIndexPath_withObject(nullptr, {}, *threeLines);
    const double lineHeight = one - 6;
    EXPECT_GT(lineHeight, 16);
    EXPECT_NEAR(three - 6, 3 * lineHeight, 0.01);
    // The label takes the line's height, two less than the row's spare.
    EXPECT_NEAR(cell(threeLines)->messageLabel->frame().height(), three - 4, 0.01);
}

TEST_F(QivMessageTableViewCellTest, GiftTokensReadAsTheirLines) {
    EXPECT_EQ(QivMessageTableViewCell::replaceHxGiftMessageWithStr("$orvane_liwu_zhuan$"), "我送了1个砖");
    EXPECT_EQ(QivMessageTableViewCell::replaceHxGiftMessageWithStr("hello"), "hello");
}

std::shared_ptr<ui::View> roomOver(const std::shared_ptr<ui::View>& screen,
                                   const std::vector<std::shared_ptr<MessageModel>>& rows,
                                   const std::function<std::shared_ptr<QivMessageTableViewCell>(
                                       const std::shared_ptr<MessageModel>&)>& cellFor) {
    double y = 0;
    for (const auto& m : rows) {
        auto c = cellFor(m);
        c->setBackgroundColor(gfx::Color::clear());
        gfx::Rect f = c->frame();
        f.origin.y = y;
        c->setFrame(f);
        y += f.height();
        screen->addSubview(c);
    }
    screen->layoutAndDisplayIfNeeded();
    return screen;
}

TEST_F(QivMessageTableViewCellTest, LinesStayReadableOverTheWhiteOfTheVideo) {
    // The test pattern's first bar is white: the lines run across it.
    media::TestPatternSource pattern(320, 270);
    auto screen = ui::makeView<ui::ImageView>({0, 0, 320, 270});
    screen->setImage(pattern.nextPicture());
    auto shown = roomOver(screen,
                          {row(false, "我进入了房间", arrival("partner"), "林墨"),
                           row(true, "大家好", nullptr, "我"), row(false, "我送了1个药", gift("partner"), "林墨"),
                           row(true, "我送了1个药", gift("me"), "我")},
                          [&](const auto& m) { return cell(m); });
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*shown), "live/room_message_cells_over_white"));
}

TEST_F(QivMessageTableViewCellTest, EveryKindOfRowOverTheVideo) {
    auto screen = ui::makeView<ui::View>({0, 0, 320, 270});
    screen->setBackgroundColor(gfx::Color::fromRGB(60, 75, 90));
    const std::vector<std::shared_ptr<MessageModel>> rows = {
        row(false, "我进入了房间", arrival("partner"), "林墨"),
        row(true, "我进入了房间", arrival("me"), "我"),
        row(false, "主播的画真好看[):]，请问这幅画是用什么颜料画的呀", nullptr, "林墨"),
        row(true, "谢谢", nullptr, "我"),
        row(false, "我送了1个药", gift("partner"), "林墨"),
        row(true, "我送了1个药", gift("me"), "我"),
        row(false, "我进入了房间", arrival("me"), ""),
        row(false, "我要走了，拜拜~", arrival("partner", LiveRoomMessage::kDepartureState), "林墨"),
    };
    roomOver(screen, rows, [&](const auto& m) { return cell(m); });
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*screen), "live/room_message_cells"));
}

}  // namespace
