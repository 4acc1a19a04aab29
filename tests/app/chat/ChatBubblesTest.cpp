// Touching messages on the chat screen, through the hub's server on
// 127.0.0.1: the long-press menu by kind with copy and delete, voices played
// and stopped with the earpiece following a scripted proximity sensor,
// pictures, places, videos and links opened from their bubbles, robot menu
// items sent back, and avatars opening the sender's page.

#include "app/chat/ChatViewController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chat/IMChatBaseBubbleView.hpp"
#include "app/chat/IMChatImageBubbleView.hpp"
#include "app/chat/IMChatViewCell.hpp"
#include "app/chat/IMVoiceConverter.hpp"
#include "app/chat/MessageReadManager.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Files.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/MoviePlayerController.hpp"
#include "platform/media/Wav.hpp"
#include "platform/media/testing/TestMovie.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/MenuController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/chat/ChatScreenTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class ChatBubblesTest : public ChatScreenTest {
protected:
    ChatBubblesTest() : ChatScreenTest(HubLink::Loopback) {
        media::AudioOutput::setMode(media::AudioOutput::Mode::Silent);
    }

    static base::RunLoop& loop() { return base::RunLoop::main(); }
    static ui::MenuController& menu() { return ui::MenuController::sharedMenuController(); }

    // The cell of row `index`, scrolled into view and laid out.
    std::shared_ptr<IMChatViewCell> cellAt(std::size_t index) {
        const auto path = ui::IndexPath::indexPathForRow(static_cast<int>(index), 0);
        chat->tableView->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
        chat->tableView->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<IMChatViewCell>(chat->tableView->cellForRowAtIndexPath(path));
        if (cell) cell->layoutIfNeeded();
        return cell;
    }
    std::optional<std::size_t> rowOf(const std::function<bool(const MessageModel&)>& match) const {
        for (std::size_t i = 0; i < chat->dataSource.size(); ++i) {
            auto* model = std::get_if<std::shared_ptr<MessageModel>>(&chat->dataSource[i]);
            if (model && match(**model)) return i;
        }
        return std::nullopt;
    }
    std::size_t rowOfText(const std::string& text) {
        auto row = rowOf([&](const MessageModel& m) { return m.content == text; });
        EXPECT_TRUE(row) << text;
        return row.value_or(0);
    }
    std::size_t rowOfKind(im::ImBodyKind kind) {
        auto row = rowOf([&](const MessageModel& m) { return m.type == std::int64_t(kind); });
        EXPECT_TRUE(row) << int(kind);
        return row.value_or(0);
    }
    std::shared_ptr<MessageModel> modelAt(std::size_t row) const {
        return std::get<std::shared_ptr<MessageModel>>(chat->dataSource.at(row));
    }
    // Holds a finger on the row's bubble: the menu opens.
    std::vector<std::string> pressAndReadMenu(std::size_t row) {
        auto cell = cellAt(row);
        EXPECT_TRUE(cell && cell->bubbleView);
        if (!cell || !cell->bubbleView) return {};
        EXPECT_TRUE(ui::testing::longPress(*cell->bubbleView));
        settleChat();
        std::vector<std::string> titles;
        for (const auto& button : menu().itemButtons()) {
            titles.push_back(button->titleForState(ui::ControlState::Normal).value_or(""));
        }
        return titles;
    }
    bool tapMenu(const std::string& title) {
        for (const auto& button : menu().itemButtons()) {
            if (button->titleForState(ui::ControlState::Normal).value_or("") == title) {
                const bool tapped = ui::testing::tap(*button);
                settleChat();
                return tapped;
            }
        }
        ADD_FAILURE() << "no menu item " << title;
        return false;
    }

    std::string pictureBytes(gfx::Size size = {120, 90}) {
        gfx::Canvas canvas(size);
        canvas.fillRect({{0, 0}, size}, gfx::Color::fromRGB(90, 160, 80));
        return *canvas.image()->pngData();
    }
    // A voice of `seconds` as Bob's phone would record it.
    std::string voiceFile(const std::string& name, double seconds) {
        auto wav = base::Files::library() / (name + ".wav");
        auto amr = base::Files::library() / (name + ".amr");
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 8000), 0);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::int16_t(i % 40 < 20 ? 8000 : -8000);
        auto writer = media::WavWriter::create(wav, {});
        EXPECT_TRUE(writer && writer->append(samples) && writer->finish());
        EXPECT_EQ(IMVoiceConverter::wavToAmr(wav.string(), amr.string()), 0);
        return amr.string();
    }
};

TEST_F(ChatBubblesTest, TheMenuOffersCopyAndDeleteOnATextAndDeleteOnlyOnAPicture) {
    write(kBob, "那幅《山居图》还在吗？", kNoonMs - 3 * kOneMinute);
    write(kBob, im::ImMessageBody::makeImage(pictureBytes(), "p.png", 1.0), kNoonMs - 2 * kOneMinute);
    open(kBob);
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 2; }));

    EXPECT_EQ(pressAndReadMenu(rowOfText("那幅《山居图》还在吗？")), (std::vector<std::string>{"复制", "删除"}));
    EXPECT_TRUE(menu().isMenuVisible());
    EXPECT_TRUE(screenMatchesSnapshot("chat/message_menu"));
    ASSERT_TRUE(tapMenu("复制"));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>("那幅《山居图》还在吗？"));
    EXPECT_FALSE(menu().isMenuVisible());
    EXPECT_FALSE(chat->longPressIndexPath);

    EXPECT_EQ(pressAndReadMenu(rowOfKind(im::ImBodyKind::Image)), (std::vector<std::string>{"删除"}));
    // Starting to type takes the bubble's items away.
    ASSERT_TRUE(ui::testing::typeText(*chat->chatToolBar->inputTextView, "好"));
    EXPECT_TRUE(menu().menuItems().empty());
}

TEST_F(ChatBubblesTest, DeletingTheOnlyMessageUnderATimeTakesTheTimeAlongAndTheConversationForgetsIt) {
    // Two messages under one time, then one under its own.
    write(kBob, "第一条", kNoonMs - 10 * kOneMinute);
    write(kBob, "第二条", kNoonMs - 10 * kOneMinute + 20 * kOneSecond);
    write(kBob, "第三条", kNoonMs - 2 * kOneMinute);
    open(kBob);
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 3; }));
    const auto first = "[" + timeText(kNoonMs - 10 * kOneMinute) + "]";
    const auto last = "[" + timeText(kNoonMs - 2 * kOneMinute) + "]";
    ASSERT_EQ(rowTexts(), (std::vector<std::string>{first, "第一条", "第二条", last, "第三条"}));

    struct Step {
        std::string text;
        std::vector<std::string> after;
    };
    const Step steps[] = {
        {"第三条", {first, "第一条", "第二条"}},  // the last row under its own time
        {"第一条", {first, "第二条"}},           // one of two: the time stays
        {"第二条", {}},                          // the last one under it
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        pressAndReadMenu(rowOfText(step.text));
        ASSERT_TRUE(tapMenu("删除"));
        EXPECT_EQ(rowTexts(), step.after);
        EXPECT_EQ(chat->tableView->numberOfRowsInSection(0), static_cast<int>(step.after.size()));
        EXPECT_FALSE(chat->longPressIndexPath);
    }
    EXPECT_TRUE(chat->messages.empty());
    auto conversation = me->chatManager().conversationForChatter(kBob, im::ImConversationType::Chat);
    EXPECT_TRUE(conversation->loadMessagesBefore(10, 0).empty());
}

TEST_F(ChatBubblesTest, AVoicePlaysAndStopsAndTheEarpieceFollowsThePhoneAtTheEar) {
    write(kBob, im::ImMessageBody::makeVoice(voiceFile("first", 2.0), "audio", 2), kNoonMs - 2 * kOneMinute);
    write(kBob, im::ImMessageBody::makeVoice(voiceFile("second", 3.0), "audio", 3), kNoonMs - kOneMinute);
    open(kBob);
    ASSERT_TRUE(waitForRows([&] {
        return chat->messages.size() == 2 &&
               std::all_of(chat->messages.begin(), chat->messages.end(), [](const im::ImMessagePtr& m) {
                   return m->messageBodies.front().attachment.downloadState == im::ImDownloadState::Succeeded;
               });
    }));
    chat->reloadData();
    settleChat();
    auto& device = ui::Device::currentDevice();
    auto& session = media::AudioSession::sharedInstance();
    const auto firstRow = *rowOf([](const MessageModel& m) { return m.message->messageBodies.front().duration == 2; });
    const auto secondRow = *rowOf([](const MessageModel& m) { return m.message->messageBodies.front().duration == 3; });
    auto first = modelAt(firstRow);

    // Played for the first time: marked played, and its sender hears it was read.
    ASSERT_TRUE(ui::testing::tap(*cellAt(firstRow)->bubbleView));
    EXPECT_TRUE(chat->isPlayingAudio());
    EXPECT_TRUE(first->isPlaying);
    EXPECT_TRUE(first->isPlayed);
    EXPECT_TRUE(IMCDDeviceManager::sharedInstance().isPlaying());
    EXPECT_TRUE(device.isProximityMonitoringEnabled());
    ASSERT_TRUE(waitForRows([&] {
        auto sent = partner(kBob).chatManager().conversationForChatter("me", im::ImConversationType::Chat);
        auto list = sent->loadMessagesBefore(10, 0);
        return !list.empty() && list.front()->isReadAcked;
    }));

    // At the ear the earpiece plays; away from it the speaker again.
    device.sensorReportsProximity(true);
    EXPECT_EQ(session.category(), media::AudioSessionCategory::PlayAndRecord);
    EXPECT_TRUE(session.isActive());
    device.sensorReportsProximity(false);
    EXPECT_EQ(session.category(), media::AudioSessionCategory::Playback);
    EXPECT_TRUE(device.isProximityMonitoringEnabled()) << "the voice still plays";

    // Another voice stops the first; a second tap on it stops it.
    ASSERT_TRUE(ui::testing::tap(*cellAt(secondRow)->bubbleView));
    auto second = modelAt(secondRow);
    EXPECT_TRUE(second->isPlaying);
    EXPECT_FALSE(first->isPlaying);
    ASSERT_TRUE(ui::testing::tap(*cellAt(secondRow)->bubbleView));
    EXPECT_FALSE(second->isPlaying);
    EXPECT_FALSE(chat->isPlayingAudio());
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isPlaying());

    // Played to its end: the row stops, the sensor goes off.
    ASSERT_TRUE(ui::testing::tap(*cellAt(firstRow)->bubbleView));
    EXPECT_TRUE(chat->isPlayingAudio());
    loop().advance(2.2);
    settleChat();
    EXPECT_FALSE(chat->isPlayingAudio());
    EXPECT_FALSE(modelAt(firstRow)->isPlaying);
    EXPECT_FALSE(device.isProximityMonitoringEnabled());

    // Stopped from outside (a call coming in): the screen hears the sensor no more.
    ASSERT_TRUE(ui::testing::tap(*cellAt(firstRow)->bubbleView));
    chat->stopAudioPlayingWithChangeCategory(true);
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isPlaying());
    EXPECT_FALSE(device.isProximityMonitoringEnabled());
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().delegate());
}

TEST_F(ChatBubblesTest, BubblesOpenWhatTheyHoldAndARobotItemIsSentBack) {
    const auto clip = base::Files::library() / "clip.mp4";
    ASSERT_TRUE(media::testing::writeTestMovie(clip, 10, 10));
    write(kBob, "看这里 https://example.com/a", kNoonMs - 5 * kOneMinute);
    write(kBob, im::ImMessageBody::makeImage(pictureBytes({160, 120}), "p.png", 1.0), kNoonMs - 4 * kOneMinute);
    write(kBob, im::ImMessageBody::makeLocation(31.2286, 121.4753, "上海博物馆"), kNoonMs - 3 * kOneMinute);
    write(kBob, im::ImMessageBody::makeVideo(clip.string(), "video.mp4", 1), kNoonMs - 2 * kOneMinute);
    open(kBob);
    ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 4; }));

    // A picture: fetched whole, then shown full screen.
    chat->routerEventWithName(kRouterEventImageBubbleTapEventName,
                              {{"message", modelAt(rowOfKind(im::ImBodyKind::Image))->messageId()}});
    ASSERT_TRUE(waitForRows([&] { return MessageReadManager::defaultManager().photos.size() == 1; }));
    EXPECT_EQ(MessageReadManager::defaultManager().photos.front().image->pixelWidth(), 160);
    EXPECT_EQ(ui::testing::topViewController(), MessageReadManager::defaultManager().photoBrowser());
    MessageReadManager::defaultManager().photoBrowser()->close();
    ScreenSteps::letHudsGo();
    settleChat();

    // A place: the location screen on its point.
    chat->routerEventWithName(kRouterEventLocationBubbleTapEventName,
                              {{"message", modelAt(rowOfKind(im::ImBodyKind::Location))->messageId()}});
    settleChat();
    auto place = std::dynamic_pointer_cast<LocationViewController>(ui::testing::topViewController());
    ASSERT_TRUE(place);
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    settleChat();

    // A video: fetched, then played from its file.
    chat->routerEventWithName(kRouterEventChatCellVideoTapEventName,
                              {{"message", modelAt(rowOfKind(im::ImBodyKind::Video))->messageId()}});
    ASSERT_TRUE(waitForRows([&] {
        return std::dynamic_pointer_cast<media::MoviePlayerViewController>(chat->presentedViewController()) != nullptr;
    }));
    auto player = std::dynamic_pointer_cast<media::MoviePlayerViewController>(chat->presentedViewController());
    const auto& video = modelAt(rowOfKind(im::ImBodyKind::Video))->message->messageBodies.front().attachment;
    EXPECT_EQ(player->moviePlayer()->contentURL(), video.localPath);
    EXPECT_EQ(base::Files::read(video.localPath), base::Files::read(clip));
    media::dismissMoviePlayerViewControllerAnimated(*chat);
    settleChat();

    // A web link opens; a robot's menu item is sent as text.
    chat->routerEventWithName(kRouterEventTextURLTapEventName, {{"url", "https://example.com/a"}});
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(), "https://example.com/a");
    chat->routerEventWithName(kRouterEventMenuTapEventName, {{"text", "订单查询"}});
    ASSERT_TRUE(waitForRows([&] { return messageTexts().back() == "订单查询"; }));
}

TEST_F(ChatBubblesTest, AVideosBubbleShowsItsFirstPictureOnBothSides) {
    const auto clip = base::Files::library() / "clip.mp4";
    ASSERT_TRUE(media::testing::writeTestMovie(clip, 10, 10));
    write(kBob, im::ImMessageBody::makeVideo(clip.string(), "video.mp4"), kNoonMs - 2 * kOneMinute);
    open(kBob);
    // One of one's own, sent from the screen: it shows at once, its picture once made.
    clockMs->store(kNoonMs - kOneMinute);
    chat->sendVideoMessage(im::ImMessageBody::makeVideo(clip.string(), "video.mp4"));
    ASSERT_TRUE(waitForRows([&] {
        if (chat->messages.size() != 2) return false;
        for (auto row : {rowOf([](const MessageModel& m) { return !m.isSender; }),
                         rowOf([](const MessageModel& m) { return m.isSender; })}) {
            if (!row || !modelAt(*row)->thumbnailImage) return false;
        }
        return lastModel()->status() == int(im::ImDeliveryState::Delivered);
    }));

    // Each bubble shows the movie's first picture, the test pattern's bars, at the movie's proportions.
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "sent" : "received");
        auto row = rowOf([sent](const MessageModel& m) { return m.isSender == sent; });
        auto cell = cellAt(*row);
        auto bubble = std::dynamic_pointer_cast<IMChatImageBubbleView>(cell->bubbleView);
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->bounds().size, (gfx::Size{141, 288 * 120.0 / 352 + 16}));
        auto shown = bubble->imageView->image();
        ASSERT_TRUE(shown);
        EXPECT_NE(shown, gfx::Image::named("imageDownloadFail.png"));
        const auto white = shown->pixelAt(shown->pixelWidth() / 14, shown->pixelHeight() / 3);
        const auto cyan = shown->pixelAt(shown->pixelWidth() * 5 / 14, shown->pixelHeight() / 3);
        EXPECT_GT(white.r() + white.g() + white.b(), 2.7);
        EXPECT_LT(cyan.r(), 0.2);
        EXPECT_GT(cyan.g() + cyan.b(), 1.7);
    }
    EXPECT_TRUE(screenMatchesSnapshot("chat/video_bubbles"));
}

TEST_F(ChatBubblesTest, AnAvatarOpensTheSendersPageOrGoesBackToThePageTheChatCameFrom) {
    std::vector<int> opened;
    ScreenDirectory::shared().memberMainPageReturning = [&](int memberId) {
        opened.push_back(memberId);
        auto page = std::make_shared<ui::ViewController>();
        page->init();
        return page;
    };
    server.on("goods", "gethxavatar", lookupReply(kBob, "鲍勃"));
    write(kBob, "你好", kNoonMs - kOneMinute);
    for (const int clickCount : {0, 10}) {
        SCOPED_TRACE(clickCount);
        opened.clear();
        open(kBob);
        chat->clickCount = clickCount;
        ASSERT_TRUE(waitForRows([&] { return chat->messages.size() == 1; }));
        auto stack = chat->navigationController();
        ASSERT_TRUE(stack);
        const auto depth = stack->viewControllers().size();
        ASSERT_TRUE(ui::testing::tap(*cellAt(rowOfText("你好"))->headImageView));
        waitForReplies();
        settleChat();
        if (clickCount == 10) {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(stack->viewControllers().size(), depth - 1);
        } else {
            EXPECT_EQ(opened, (std::vector<int>{9}));
            EXPECT_EQ(stack->viewControllers().size(), depth + 1);
            EXPECT_TRUE(stack->topViewController()->hidesBottomBarWhenPushed());
        }
    }
}

}  // namespace
}  // namespace kovi::testing
