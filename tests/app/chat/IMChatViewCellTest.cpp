/*
 * Checks chat rows from the outside: which identifier and bubble a message gets, how large row and
 * bubble are, where the parts stand and which event a tap sends. The table-driven layout tests
 * build a model for each case, let ChatRowTest place it in a row, compare frames and take the row
 * away again. Pictures and avatar data come from local test servers, so those tests run the main
 * loop until the replies are in before they look at the result. The two conversation tests stack
 * rows under a time row and compare the rendered image with a snapshot.
 */
#include "app/chat/IMChatViewCell.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/chat/IMChatAudioBubbleView.hpp"
#include "app/chat/IMChatImageBubbleView.hpp"
#include "app/chat/IMChatLocationBubbleView.hpp"
#include "app/chat/IMChatTextBubbleView.hpp"
#include "app/chat/IMChatTimeCell.hpp"
#include "app/chat/IMChatVideoBubbleView.hpp"
#include "app/model/RobotManager.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/support/snapshots/Snapshots.hpp"
#include "tests/app/chat/ChatRowTestSupport.hpp"

namespace {

using im::ImBodyKind;
using im::ImMessageBody;
using im::ImMessageType;
using kovi::testing::ChatRowTest;
using kovi::testing::FakeMarketServer;
using kovi::testing::Reply;

// The bubble is measured from the size stated here, so layout can be tested without an image file.
// A thumbnail path is needed only where the picture itself should be seen.
ImMessageBody pictureBody(ImBodyKind kind, gfx::Size size, const std::string& thumbnail = {}) {
    ImMessageBody body;
    body.kind = kind;
    body.size = {size.width, size.height};
    body.thumbnailSize = body.size;
    body.thumbnail.localPath = thumbnail;
    return body;
}

// A kind for which the cell makes no bubble, used to check the bare row.
ImMessageBody command() {
    ImMessageBody body = ImMessageBody::makeCommand("typing");
    return body;
}

// Adds nothing to ChatRowTest; it names the suite and is the type through which
// ConversationPicture reaches host and row().
class IMChatViewCellTest : public ChatRowTest {};

TEST_F(IMChatViewCellTest, EachSideAndKindHasItsOwnIdentifier) {
    struct Case {
        bool mine;
        ImMessageBody body;
        const char* identifier;
    };
    // The identifier is made of MessageCell, the side and the kind, so a row is not reused for a
    // message that needs another bubble. A command has no bubble, and its identifier ends after
    // the side.
    const std::vector<Case> cases = {
        {true, ImMessageBody::makeText("hi"), "MessageCellSenderText"},
        {false, pictureBody(ImBodyKind::Image, {4, 3}), "MessageCellReceiverImage"},
        {false, pictureBody(ImBodyKind::Video, {4, 3}), "MessageCellReceiverVideo"},
        {true, ImMessageBody::makeLocation(1, 2, "x"), "MessageCellSenderLocation"},
        {true, ImMessageBody::makeVoice("/v.amr", "audio", 3), "MessageCellSenderAudio"},
        {true, command(), "MessageCellSender"},
        {false, command(), "MessageCellReceiver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(IMChatViewBaseCell::cellIdentifierForMessageModel(*model(c.mine, {c.body})), c.identifier);
    }
}

TEST_F(IMChatViewCellTest, BubbleSizesAndRowHeights) {
    struct Case {
        const char* name;
        bool mine;
        ImMessageBody body;
        ImMessageType type;
        gfx::Size bubble;
        double rowHeight;
    };
    const auto chat = ImMessageType::Chat;
    // In a group the thin picture's row grows by 15, from 63 to 78, when it comes from someone
    // else. Mine stays at 63, as it carries no name.
    const auto group = ImMessageType::GroupChat;
    // In these cases a picture is scaled until its longer side is 120, and the bubble adds 21 to
    // the width and 16 to the height: 400 by 200 becomes 120 by 60, so the bubble is 141 by 76.
    // The row adds 33 more, which gives 109. A picture without a size counts as 120 by 120.
    const std::vector<Case> cases = {
        {"wide picture", false, pictureBody(ImBodyKind::Image, {400, 200}), chat, {141, 76}, 109},
        {"tall picture", false, pictureBody(ImBodyKind::Image, {200, 400}), chat, {81, 136}, 169},
        {"picture without a size", true, pictureBody(ImBodyKind::Image, {0, 0}), chat, {141, 136}, 169},
        {"wide video", true, pictureBody(ImBodyKind::Video, {400, 200}), chat, {141, 76}, 109},
        // 149 * 120 / 1200 + 16 = 30.9, counted as 30: the minimum wins.
        {"thin picture", false, pictureBody(ImBodyKind::Image, {1200, 149}), chat, {141, 30.9}, 63},
        {"thin picture of another in a group", false, pictureBody(ImBodyKind::Image, {1200, 149}), group, {141, 30.9}, 78},
        {"thin picture of mine in a group", true, pictureBody(ImBodyKind::Image, {1200, 149}), group, {141, 30.9}, 63},
        {"short address", false, ImMessageBody::makeLocation(31.2, 121.5, "外滩"), chat, {116, 111}, 144},
        {"long address", true,
         ImMessageBody::makeLocation(31.2, 121.5, "上海市黄浦区中山东一路外滩十八号大楼旁边的小广场"), chat, {151, 111},
         144},
        {"voice of a minute", false, ImMessageBody::makeVoice("/v.amr", "audio", 59), chat, {81, 41}, 74},
        {"voice of a second", true, ImMessageBody::makeVoice("/v.amr", "audio", 1), chat, {81, 41}, 74},
        {"no bubble", false, command(), chat, {0, 0}, 73},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = model(c.mine, {c.body}, c.type);
        // Asked with no table and before the cell is made, so the height has to follow from the
        // message alone.
        EXPECT_DOUBLE_EQ(IMChatViewCell::tableView_heightForRowAtIndexPath_withObject(nullptr, {}, *m), c.rowHeight);
        auto cell = row(m);
        // This case is the last in the table, so the row it leaves on the host disturbs no other.
        if (c.body.kind == ImBodyKind::Command) {
            EXPECT_FALSE(cell->bubbleView);
            continue;
        }
        ASSERT_TRUE(cell->bubbleView);
        // The tolerance absorbs rounding in scaled sizes such as the 14.9 points of the thin
        // picture.
        EXPECT_NEAR(cell->bubbleView->frame().width(), c.bubble.width, 1e-9);
        EXPECT_NEAR(cell->bubbleView->frame().height(), c.bubble.height, 1e-9);
        cell->removeFromSuperview();
    }
}

TEST_F(IMChatViewCellTest, AOneLineTextIsFortyPointsHighThoughItsRowCountsTheTextAlone) {
    auto m = model(false, {ImMessageBody::makeText("你好")});
    const double textHeight = IMChatTextBubbleView::textSize("你好").height;
    EXPECT_DOUBLE_EQ(IMChatTextBubbleView::heightForBubbleWithObject(*m), textHeight + 16);
    // The test has a point only while text and padding stay under 40: the bubble is then held at
    // 40, although heightForBubbleWithObject reports the smaller sum.
    ASSERT_LT(textHeight + 16, 40);
    auto cell = row(m);
    EXPECT_EQ(cell->bubbleView->frame().height(), 40);
    EXPECT_NEAR(cell->bubbleView->frame().width(), IMChatTextBubbleView::textSize("你好").width + 24, 1e-9);
}

TEST_F(IMChatViewCellTest, BubblesSitBesideTheAvatarAndNamesShowInGroupsOnly) {
    struct Case {
        const char* name;
        bool mine;
        ImMessageType type;
        gfx::Point bubbleOrigin;
        bool nameShown;
    };
    auto text = ImMessageBody::makeText("早上好");
    // The bubble is 24 points wider than its text. Mine ends at 270, 5 points short of the avatar
    // at 275, so its left edge depends on this width.
    const double sentWidth = IMChatTextBubbleView::textSize("早上好").width + 24;
    // Their bubble starts at 50, after an avatar from 5 to 45 and a gap of 5. Where the name
    // shows, the bubble moves down from 8 to 25.
    const std::vector<Case> cases = {
        {"theirs, one to one", false, ImMessageType::Chat, {50, 8}, false},
        {"theirs, in a group", false, ImMessageType::GroupChat, {50, 25}, true},
        {"theirs, in a chat room", false, ImMessageType::ChatRoom, {50, 25}, true},
        {"mine, one to one", true, ImMessageType::Chat, {275 - 5 - sentWidth, 8}, false},
        {"mine, in a group", true, ImMessageType::GroupChat, {275 - 5 - sentWidth, 8}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = model(c.mine, {text}, c.type);
        // Set in every case, so a hidden name is hidden because of the side or the chat type and
        // not for want of a name.
        m->nickName = "画家小王";
        auto cell = row(m);
        EXPECT_EQ(cell->headImageView->frame(), (gfx::Rect{c.mine ? 275.0 : 5.0, 8, 40, 40}));
        EXPECT_EQ(cell->headImageView->layer()->cornerRadius(), 20);
        EXPECT_NEAR(cell->bubbleView->frame().origin.x, c.bubbleOrigin.x, 1e-9);
        EXPECT_EQ(cell->bubbleView->frame().origin.y, c.bubbleOrigin.y);
        EXPECT_EQ(!cell->nameLabel->isHidden(), c.nameShown);
        if (c.nameShown) {
            EXPECT_EQ(cell->nameLabel->text(), "画家小王");
            EXPECT_EQ(cell->nameLabel->frame().origin, (gfx::Point{55, 8}));
        }
        // Only my own messages have a send state, so their rows lack this view altogether instead
        // of hiding it.
        EXPECT_EQ(static_cast<bool>(cell->activityView), c.mine);
        cell->removeFromSuperview();
    }
}

TEST_F(IMChatViewCellTest, TheSendStateShowsLeftOfTheBubble) {
    struct Case {
        const char* name;
        im::ImDeliveryState state;
        bool readAcked;
        bool container;
        bool spinner;
        bool retry;
        bool read;
    };
    // Failed and pending look alike, as both offer the retry button. Delivered but unread has
    // nothing to show, so the whole container is hidden.
    const std::vector<Case> cases = {
        {"sending", im::ImDeliveryState::Delivering, false, true, true, false, false},
        {"delivered", im::ImDeliveryState::Delivered, false, false, false, false, false},
        {"read", im::ImDeliveryState::Delivered, true, true, false, false, true},
        {"failed", im::ImDeliveryState::Failed, false, true, false, true, false},
        {"pending", im::ImDeliveryState::Pending, false, true, false, true, false},
    };
    // One cell for every state, as a reused row is.
    auto first = model(true, {ImMessageBody::makeText("在吗")});
    auto cell = row(first);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = model(true, {ImMessageBody::makeText("在吗")});
        m->message->deliveryState = c.state;
        m->message->isReadAcked = c.readAcked;
        cell->setMessageModel(m);
        // Layout has to run before the frames are read, because the new state changes the
        // container's width and with it its left edge.
        host->layoutAndDisplayIfNeeded();
        EXPECT_EQ(ui::testing::isVisible(*cell->activityView), c.container);
        if (!c.container) continue;
        EXPECT_EQ(cell->activtiy->isAnimating(), c.spinner);
        EXPECT_EQ(ui::testing::isVisible(*cell->retryButton), c.retry);
        EXPECT_EQ(ui::testing::isVisible(*cell->hasRead), c.read);
        const gfx::Rect bubble = cell->bubbleView->frame();
        const gfx::Rect state = cell->activityView->frame();
        // The container is as wide as what it shows: 20 points for the spinner or the retry
        // button, the label's own width for the read mark. Its right edge stays 5 points from the
        // bubble, so it grows to the left.
        const double width = c.read ? cell->hasRead->frame().width() : 20;
        EXPECT_EQ(state.width(), width);
        EXPECT_NEAR(state.maxX(), bubble.minX() - 5, 1e-9);
        EXPECT_NEAR(state.midY(), bubble.midY(), 1e-9);
    }
    EXPECT_EQ(cell->hasRead->text(), "已读");
    // Were the label not wider than 20, the read case above could not tell its width from the
    // fixed one.
    EXPECT_GT(cell->hasRead->frame().width(), 20);
}

TEST_F(IMChatViewCellTest, TheResendButtonAsksForTheRowsMessage) {
    auto m = model(true, {ImMessageBody::makeText("发不出去")});
    // Set before the row is built, since the retry button shows only for a failed or pending
    // message.
    m->message->deliveryState = im::ImDeliveryState::Failed;
    auto cell = row(m);
    ASSERT_TRUE(ui::testing::tap(*cell->retryButton));
    ASSERT_EQ(host->events.size(), 1u);
    EXPECT_EQ(host->events[0].name, "kResendButtonTapEventName");
    EXPECT_EQ(host->events[0].userInfo, (base::Value{{"kShouldResendCell", m->messageId()}}));
    EXPECT_TRUE(cell->canBecomeFirstResponder());
}

TEST_F(IMChatViewCellTest, EachBubbleSendsItsOwnEventWithTheMessage) {
    const std::string thumb = picture("thumb.png", {40, 30});
    struct Case {
        ImMessageBody body;
        const char* event;
    };
    // Pictures and videos share one event when the bubble itself is tapped. Text without a link
    // sends nothing.
    const std::vector<Case> cases = {
        {pictureBody(ImBodyKind::Image, {400, 300}, thumb), "kRouterEventImageBubbleTapEventName"},
        {pictureBody(ImBodyKind::Video, {400, 300}, thumb), "kRouterEventImageBubbleTapEventName"},
        {ImMessageBody::makeLocation(31.2, 121.5, "外滩"), "kRouterEventLocationBubbleTapEventName"},
        {ImMessageBody::makeVoice("/v.amr", "audio", 5), "kRouterEventAudioBubbleTapEventName"},
        {ImMessageBody::makeText("no links here"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.body.kind));
        host->events.clear();
        auto m = model(false, {c.body});
        auto cell = row(m);
        // Near the bubble's corner, away from a video's play button.
        const gfx::Rect bubble = cell->bubbleView->frame();
        // The frame is in the content view's coordinates, hence the conversion to the window's. At
        // 400 by 300 the bubble is 141 by 106 and the play button covers 45.5 to 95.5 across and
        // 28 to 78 down, so a point 16 right and 10 down misses it.
        ASSERT_TRUE(ui::testing::tap(*window, cell->contentView()->convertPoint_toView(
                                                   {bubble.minX() + 16, bubble.minY() + 10}, nullptr)));
        if (!c.event) {
            EXPECT_TRUE(host->events.empty());
        } else {
            ASSERT_EQ(host->events.size(), 1u);
            EXPECT_EQ(host->events[0].name, c.event);
            EXPECT_EQ(host->events[0].userInfo, (base::Value{{"message", m->messageId()}}));
        }
        cell->removeFromSuperview();
    }

    host->events.clear();
    auto film = model(false, {pictureBody(ImBodyKind::Video, {400, 300}, thumb)});
    auto cell = row(film);
    auto video = std::dynamic_pointer_cast<IMChatVideoBubbleView>(cell->bubbleView);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->videoPlayButton->frame(),
              (gfx::Rect{video->bounds().width() / 2 - 25, video->bounds().height() / 2 - 25, 50, 50}));
    ASSERT_TRUE(ui::testing::tap(*video->videoPlayButton));
    // Exactly one event: the button answers for itself, and the bubble's own tap event does not
    // come with it.
    ASSERT_EQ(host->events.size(), 1u);
    EXPECT_EQ(host->events[0].name, "kRouterEventChatCellVideoTapEventName");
}

TEST_F(IMChatViewCellTest, AReceivedPictureWithoutItsThumbnailComesFromTheHubOnly) {
    const std::string onHub = hub->storeAttachment(*base::Files::read(picture("remote.png", {30, 20})));
    // A working server with a real picture, so when the placeholder stays, the cause is that the
    // row did not ask and not that the download failed.
    FakeMarketServer elsewhere;
    elsewhere.onPath("/pictures/p.png", Reply::of(*base::Files::read(picture("other.png", {30, 20}))));
    struct Case {
        const char* name;
        std::string address;
        bool withThumbnailAddress;
        bool arrives;
    };
    const std::vector<Case> cases = {
        {"a thumbnail on the hub", onHub, true, true},
        {"only the picture on the hub", onHub, false, true},
        {"a thumbnail on another host", elsewhere.baseUrl() + "/pictures/p.png", true, false},
        {"only the picture on another host", elsewhere.baseUrl() + "/pictures/p.png", false, false},
    };
    const auto placeholder = gfx::Image::named("imageDownloadFail.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The local path leads to no picture, so the model starts without a thumbnail and the
        // bubble begins with the placeholder.
        auto body = pictureBody(ImBodyKind::Image, {300, 200}, "/nowhere/thumb.png");
        body.attachment.remotePath = c.address;
        if (c.withThumbnailAddress) body.thumbnail.remotePath = c.address;
        body.thumbnail.downloadState = im::ImDownloadState::NotStarted;
        auto m = model(false, {body});
        EXPECT_FALSE(m->thumbnailImage);
        auto cell = row(m);
        auto bubble = std::dynamic_pointer_cast<IMChatImageBubbleView>(cell->bubbleView);
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->imageView->image(), placeholder);
        // The message holds its own copy of the body, so progress has to be read there and not
        // from the local variable. Without a thumbnail address the full picture is fetched
        // instead, and its attachment carries the state.
        const auto& fetched = m->message->messageBodies.front();
        const auto& target = c.withThumbnailAddress ? fetched.thumbnail : fetched.attachment;
        // Waits until the transfer is over, whether it worked or not. The loop then runs until
        // idle, so that work still queued for the main loop, such as setting the image, is done
        // before the checks.
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [&] { return target.downloadState != im::ImDownloadState::Downloading; }));
        base::RunLoop::main().runUntilIdle();
        if (c.arrives) {
            ASSERT_NE(bubble->imageView->image(), placeholder);
            EXPECT_EQ(bubble->imageView->image()->size(), (gfx::Size{30, 20}));
            EXPECT_EQ(m->thumbnailImage, bubble->imageView->image());
            EXPECT_NE(target.localPath, "/nowhere/thumb.png") << "kept under the client's own name";
        } else {
            EXPECT_EQ(bubble->imageView->image(), placeholder);
        }
        cell->removeFromSuperview();
    }
    // Checked after the loop, so it covers both cases that name the other host: no request may
    // reach it, not even one whose reply is thrown away.
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST_F(IMChatViewCellTest, TheAvatarComesFromTheMarketplaceAndItsTapRunsTheBoundBlock) {
    // The reply has to be in place before the model and row are made, because the request goes out
    // without a further call from the test.
    server.on("goods", "gethxavatar",
              R"({"state":1,"datas":[{"member_id":"7","HX_userName":"partner","member_avatar":"http://127.0.0.1:1/a.png"}]})");
    auto m = model(false, {ImMessageBody::makeText("hi")});
    auto cell = row(m);
    ASSERT_TRUE(waitForReplies());
    auto asked = server.lastRequestFor("gethxavatar");
    ASSERT_TRUE(asked);
    // Searches the whole query, so the test does not depend on the order of its items.
    EXPECT_NE(std::find(asked->query.begin(), asked->query.end(), std::pair<std::string, std::string>{"HX_userName", "partner"}),
              asked->query.end());
    EXPECT_EQ(m->headImageURL, "http://127.0.0.1:1/a.png");

    // No block bound: a tap does nothing.
    EXPECT_TRUE(ui::testing::tap(*cell->headImageView));
    int taps = 0;
    cell->bindEnterUserMainWithBlock([&] { ++taps; });
    EXPECT_TRUE(ui::testing::tap(*cell->headImageView));
    EXPECT_EQ(taps, 1);
}

TEST_F(IMChatViewCellTest, AReusedVoiceRowShowsTheLengthOfItsNewMessage) {
    auto longer = model(false, {ImMessageBody::makeVoice("/v.amr", "audio", 12)});
    auto cell = row(longer);
    auto voice = std::dynamic_pointer_cast<IMChatAudioBubbleView>(cell->bubbleView);
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->timeLabel->text(), "12'");
    // voice still points to the bubble made for the first message, so the check below proves that
    // it was updated in place. A length of 0 must replace the 12 as well and not pass for a
    // missing value.
    cell->setMessageModel(model(false, {ImMessageBody::makeVoice("/v.amr", "audio", 0)}));
    EXPECT_EQ(voice->timeLabel->text(), "0'");
}

TEST_F(IMChatViewCellTest, TheTimeRowIsCentredGreyAndClear) {
    auto cell = std::make_shared<IMChatTimeCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "MessageCellTime");
    // No message, host or layout is involved: the time row must have its whole look right after
    // initWithStyle.
    EXPECT_EQ(cell->backgroundColor(), gfx::Color::clear());
    EXPECT_EQ(cell->textLabel()->textAlignment(), gfx::TextAlignment::Center);
    EXPECT_EQ(cell->textLabel()->font(), gfx::Font::system(14));
    EXPECT_EQ(cell->textLabel()->textColor(), gfx::Color::gray());
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
}

// Rows stacked as the chat table shows them, a time row first, the host cut
// to their height.
class ConversationPicture {
public:
    // The time row is placed by hand, because row() builds rows for messages only. It is 40 points
    // high, so the first message starts at 40.
    explicit ConversationPicture(IMChatViewCellTest& test) : test_(test) {
        auto time = std::make_shared<IMChatTimeCell>();
        time->initWithStyle(ui::TableViewCellStyle::Default, "MessageCellTime");
        time->textLabel()->setText("今天 上午9:41");
        time->setFrame({0, 0, 320, 40});
        test_.host->addSubview(time);
        y_ = 40;
    }
    // The row's top is y_, which then moves on by the height the row got: if the first message's
    // row is 109 high, the next starts at 149. The message's state must be set before this call,
    // because the row is built from it here.
    void add(const std::shared_ptr<MessageModel>& m) {
        auto cell = test_.row(m, y_);
        y_ += cell->frame().height();
    }
    // To be called after the last add. The host takes the summed height first, so that nothing is
    // cut off or left empty below, and layout then runs at that size before drawing.
    std::shared_ptr<gfx::Image> render() {
        test_.host->setFrame({0, 0, 320, y_});
        test_.host->layoutAndDisplayIfNeeded();
        return ui::render(*test_.host);
    }

private:
    // Held by reference, which works because the picture is a local of the test body and so ends
    // before the test does.
    IMChatViewCellTest& test_;
    double y_ = 0;
};

TEST_F(IMChatViewCellTest, AConversationOfEveryKindSentAndReceived) {
    // The models' other side is partner, and its menu below is drawn as a menu only if that name
    // is known as a robot.
    RobotManager::sharedInstance().addRobotsToMemory({{"partner", "小助手"}});
    const std::string wide = picture("wide.png", {160, 100});
    const std::string tall = picture("tall.png", {90, 160});
    ConversationPicture conversation(*this);

    conversation.add(model(false, {ImMessageBody::makeText("新作品在这里 http://kovi.cn/g/12 欢迎来看[):]")}));
    auto sentText = model(true, {ImMessageBody::makeText("好的，晚上看")});
    sentText->message->isReadAcked = true;
    conversation.add(sentText);
    // The body's text and the menu's title differ, so the snapshot tells which of the two is
    // drawn.
    conversation.add(model(false, {ImMessageBody::makeText("请选择")}, im::ImMessageType::Chat,
                           base::Value{{"em_robot_message", true},
                                       {"msgtype", {{"choice", {{"title", "请选择服务"}, {"list", {"查订单", "找客服"}}}}}}}));
    conversation.add(model(false, {pictureBody(ImBodyKind::Image, {1600, 1000}, wide)}));
    auto sentImage = model(true, {pictureBody(ImBodyKind::Image, {900, 1600}, tall)});
    // Still on its way, so the spinner stands beside this bubble; the failed place further down
    // shows the retry button.
    sentImage->message->deliveryState = im::ImDeliveryState::Delivering;
    conversation.add(sentImage);
    conversation.add(model(false, {pictureBody(ImBodyKind::Video, {1600, 1000}, wide)}));
    // A size but no thumbnail: the bubble still measures 141 by 91, from 1600 by 1000 scaled to
    // 120 by 75.
    conversation.add(model(true, {pictureBody(ImBodyKind::Video, {1600, 1000})}));
    conversation.add(model(false, {ImMessageBody::makeLocation(31.24, 121.49, "上海市黄浦区中山东一路外滩")}));
    auto sentPlace = model(true, {ImMessageBody::makeLocation(31.2286, 121.4753, "上海博物馆")});
    sentPlace->message->deliveryState = im::ImDeliveryState::Failed;
    conversation.add(sentPlace);
    conversation.add(model(false, {ImMessageBody::makeVoice("/v.amr", "audio", 12)}));
    conversation.add(model(true, {ImMessageBody::makeVoice("/v.amr", "audio", 3)}));
    // Rows are stacked, so a change in one row's height moves all rows under it and shows in the
    // snapshot.
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*conversation.render(), "chat/conversation_every_kind"));
}

TEST_F(IMChatViewCellTest, AGroupConversationNamesTheOtherSenders) {
    ConversationPicture conversation(*this);
    auto theirs = model(false, {ImMessageBody::makeText("大家看看这幅画")}, im::ImMessageType::GroupChat);
    theirs->nickName = "画家小王";
    conversation.add(theirs);
    auto voice = model(false, {ImMessageBody::makeVoice("/v.amr", "audio", 7)}, im::ImMessageType::GroupChat);
    voice->nickName = "收藏家";
    conversation.add(voice);
    auto mine = model(true, {ImMessageBody::makeText("很有味道")}, im::ImMessageType::GroupChat);
    // My message has a nickname too, so the snapshot would show it if names were not limited to
    // the other senders.
    mine->nickName = "我";
    conversation.add(mine);
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*conversation.render(), "chat/conversation_group"));
}

}  // namespace
