/*
 * Checks the shared manager that keeps track of the one voice playing and that shows pictures in a
 * full-screen browser. prepareMessageAudioModel decides what a tap on a voice means, updates the
 * models involved and reports the change to a completion; stopMessageAudioModel ends playback. The
 * first play is also written to the client's store, which the tests read through a second
 * connection. Since the manager outlives each test, a test that starts a voice also stops it.
 */
#include "app/chat/MessageReadManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chat/IMChatAudioBubbleView.hpp"
#include "app/chat/IMCDDeviceManager.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/store/ImStore.hpp"
#include "services/im/store/MessageStore.hpp"
#include "tests/app/chat/ChatRowTestSupport.hpp"

namespace {

using im::ImMessageBody;
using kovi::testing::ChatRowTest;

class MessageReadManagerTest : public ChatRowTest {
protected:
    static MessageReadManager& manager() { return MessageReadManager::defaultManager(); }

    // A received voice kept in the client's store, as the chat screen loads it.
    std::shared_ptr<MessageModel> storedVoice(base::Value ext = nullptr, int seconds = 4) {
        auto m = message(false, {ImMessageBody::makeVoice("/v.amr", "audio", seconds)}, im::ImMessageType::Chat,
                         std::move(ext));
        EXPECT_TRUE(im::ImClient::shared().chatManager().insertMessage(m));
        return MessageModelManager::modelWithMessage(m);
    }
    // What the client's database holds, read past the client's own objects.
    base::Value storedExt(const MessageModel& model) {
        auto store = im::ImStore::open(env.home() / "Library" / "im", "org#app", "me");
        EXPECT_TRUE(store.ok());
        if (!store.ok()) return nullptr;
        auto found = store.value()->messages().find(model.messageId());
        return found ? found->ext : base::Value();
    }

    // One call of the completion: the voice that was stopped and the voice that was started,
    // either of them null when there was none.
    struct Told {
        std::shared_ptr<MessageModel> previous;
        std::shared_ptr<MessageModel> current;
    };
    std::vector<Told> told;
    // The returned function keeps a pointer to the fixture, so it must not be called after the
    // test has ended.
    MessageReadManager::UpdateViewCompletion recorder() {
        return [this](const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current) {
            told.push_back({previous, current});
        };
    }
};

TEST_F(MessageReadManagerTest, ATapStartsAVoiceASecondStopsItAndAnotherVoiceTakesOver) {
    auto first = storedVoice();
    auto second = storedVoice();
    struct Step {
        const char* name;
        std::shared_ptr<MessageModel> tapped;
        bool start;
        std::shared_ptr<MessageModel> previous;
        std::shared_ptr<MessageModel> current;
        bool firstPlaying;
        bool secondPlaying;
    };
    // Each tap works on what the step before left behind, so the order matters. Tapping the
    // playing voice returns false and reports it as previous with no current one. The restart has
    // no previous voice, because the stop cleared it. A takeover is reported in a single call that
    // names both.
    const std::vector<Step> steps = {
        {"start the first", first, true, nullptr, first, true, false},
        {"stop it", first, false, first, nullptr, false, false},
        {"start it again", first, true, nullptr, first, true, false},
        {"the second takes over", second, true, first, second, false, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        told.clear();
        EXPECT_EQ(manager().prepareMessageAudioModel(s.tapped, recorder()), s.start);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].previous, s.previous);
        EXPECT_EQ(told[0].current, s.current);
        EXPECT_EQ(first->isPlaying, s.firstPlaying);
        EXPECT_EQ(second->isPlaying, s.secondPlaying);
    }
    // The end of playback.
    EXPECT_EQ(manager().stopMessageAudioModel(), second);
    EXPECT_FALSE(second->isPlaying);
    EXPECT_FALSE(manager().audioMessageModel);
    EXPECT_EQ(manager().stopMessageAudioModel(), nullptr);

    // Anything but a voice is left alone, and the completion is not called.
    told.clear();
    auto text = model(false, {ImMessageBody::makeText("hi")});
    EXPECT_FALSE(manager().prepareMessageAudioModel(text, recorder()));
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(manager().prepareMessageAudioModel(nullptr, recorder()));
}

// The first play writes the mark to the store, and a model built again from the same message must
// respect it without writing again.
TEST_F(MessageReadManagerTest, TheFirstPlayMarksTheVoicePlayedForGoodAndLaterPlaysWriteNothing) {
    const base::Value partner{{"member_nick", "画家"}};
    struct Case {
        const char* name;
        base::Value ext;
        base::Value stored;
    };
    // The mark is added beside what the extension already holds: member_info must survive with its
    // content unchanged.
    const std::vector<Case> cases = {
        {"never seen", nullptr, base::Value{{"isPlayed", true}}},
        {"the partner's record beside it", base::Value{{"member_info", partner}},
         base::Value{{"member_info", partner}, {"isPlayed", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto voice = storedVoice(c.ext);
        EXPECT_FALSE(voice->isPlayed);
        // A null completion is allowed; the voice still starts and is still marked.
        ASSERT_TRUE(manager().prepareMessageAudioModel(voice, nullptr));
        EXPECT_TRUE(voice->isPlayed);
        EXPECT_EQ(storedExt(*voice), c.stored);
        // The voice is stopped first, so the tap on the reloaded model below is a plain start and
        // not a takeover.
        EXPECT_EQ(manager().stopMessageAudioModel(), voice);

        // A reloaded row keeps the mark; playing it again writes nothing.
        auto reloaded = MessageModelManager::modelWithMessage(voice->message);
        EXPECT_TRUE(reloaded->isPlayed);
        EXPECT_FALSE(reloaded->isPlaying);
        // A tracer put only into the message in memory. If the second play saved the extension
        // again, "written" would turn up in the store and the comparison below would fail.
        reloaded->message->ext["written"] = "no";
        ASSERT_TRUE(manager().prepareMessageAudioModel(reloaded, nullptr));
        EXPECT_EQ(storedExt(*voice), c.stored);
        manager().stopMessageAudioModel();
    }
}

// The bubble draws from the model's state, so the row is given its model again after each change
// and is checked only then.
TEST_F(MessageReadManagerTest, TheVoiceBubbleShowsTheDotUntilPlayedAndAnimatesWhilePlaying) {
    auto received = storedVoice(nullptr, 9);
    auto cell = row(received);
    auto bubble = std::dynamic_pointer_cast<IMChatAudioBubbleView>(cell->bubbleView);
    ASSERT_TRUE(bubble);
    EXPECT_FALSE(bubble->isReadView->isHidden());
    EXPECT_EQ(bubble->timeLabel->text(), "9'");
    EXPECT_FALSE(bubble->animationImageView->isAnimating());
    EXPECT_EQ(bubble->animationImageView->displayedImage(), gfx::Image::named("chat_receiver_audio_playing_full"));
    // Dot half above the bubble, centred on the label's right edge.
    EXPECT_EQ(bubble->isReadView->frame().origin.y, -5);
    EXPECT_EQ(bubble->isReadView->frame().midX(), bubble->timeLabel->frame().maxX());

    ASSERT_TRUE(manager().prepareMessageAudioModel(received, nullptr));
    cell->setMessageModel(received);
    EXPECT_TRUE(bubble->isReadView->isHidden());
    EXPECT_TRUE(bubble->animationImageView->isAnimating());
    ASSERT_EQ(bubble->animationImageView->animationImages().size(), 4u);
    // Four pictures in 1.0 second make 0.25 seconds each, so 0.3 seconds falls within the second
    // picture, index 1, which lasts until 0.5.
    EXPECT_EQ(bubble->animationImageView->animationDuration(), 1.0);
    // A quarter of a second shows the next picture.
    base::RunLoop::main().advance(0.3);
    EXPECT_EQ(bubble->animationImageView->displayedImage(), bubble->animationImageView->animationImages()[1]);

    manager().stopMessageAudioModel();
    cell->setMessageModel(received);
    // After the stop the still picture must be back, although the animation had already moved on
    // to another one.
    EXPECT_FALSE(bubble->animationImageView->isAnimating());
    EXPECT_EQ(bubble->animationImageView->displayedImage(), gfx::Image::named("chat_receiver_audio_playing_full"));

    // A sent voice never shows the dot.
    auto sent = model(true, {ImMessageBody::makeVoice("/v.amr", "audio", 3)});
    auto mine = std::dynamic_pointer_cast<IMChatAudioBubbleView>(row(sent, 100)->bubbleView);
    EXPECT_TRUE(mine->isReadView->isHidden());
    EXPECT_EQ(mine->animationImageView->displayedImage(), gfx::Image::named("chat_sender_audio_playing_full"));
    // A sent voice is laid out the other way round: the icon starts at 43 and the time label ends
    // 5 points to its left, at 38.
    EXPECT_EQ(mine->animationImageView->frame().origin.x, 81 - 5 - 25 - 8);
    EXPECT_EQ(mine->timeLabel->frame().maxX(), mine->animationImageView->frame().minX() - 5);
}

TEST_F(MessageReadManagerTest, PicturesOpenInTheBrowserAndNoPictureOpensNothing) {
    // The browser is presented over the window's root controller, so there has to be one before
    // the first call.
    auto root = std::make_shared<ui::ViewController>();
    root->init();
    window->setRootViewController(root);
    base::RunLoop::main().runUntilIdle();
    auto shot = gfx::Image::fromFile(picture("shot.png", {60, 40}));
    ASSERT_TRUE(shot);

    // A picture, an address and a text that is none: two pages.
    manager().showBrowserWithImages({shot, std::shared_ptr<gfx::Image>{},
                                     std::string("http://127.0.0.1:9/a.png"), std::string("看这里")});
    base::RunLoop::main().runUntilIdle();
    auto browser = manager().photoBrowser();
    EXPECT_EQ(browser->photoCount(), 2u);
    // The empty image and the plain text are skipped and the rest keep their order, so the address
    // given third becomes photos[1].
    ASSERT_EQ(manager().photos.size(), 2u);
    EXPECT_EQ(manager().photos[1].url, "http://127.0.0.1:9/a.png");
    EXPECT_EQ(root->presentedViewController(), manager().photoNavigationController());
    EXPECT_EQ(ui::testing::topViewController(), browser);
    EXPECT_TRUE(browser->displayActionButton());
    EXPECT_TRUE(browser->displayNavArrows());
    EXPECT_TRUE(browser->zoomPhotosToFill());
    EXPECT_EQ(manager().photoNavigationController()->modalTransitionStyle(),
              ui::ModalTransitionStyle::CrossDissolve);
    // Closing takes time, so the clock is moved on until the root presents nothing; the next call
    // then starts from a clean screen.
    browser->close();
    base::RunLoop::main().advance(1);
    ASSERT_FALSE(root->presentedViewController());

    // The same browser again, with the pictures of this call, from the first.
    manager().showBrowserWithImages({std::string("https://127.0.0.1:9/b.png")});
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(manager().photoBrowser(), browser);
    EXPECT_EQ(browser->photoCount(), 1u);
    EXPECT_EQ(browser->currentIndex(), 0u);
    browser->close();
    base::RunLoop::main().advance(1);

    // Not the pictures of the call before.
    manager().showBrowserWithImages({});
    // The list holds only an empty image and an ftp address, neither of which makes a page, so
    // nothing is presented. The photos are still replaced, which is why the list ends up empty and
    // does not keep the earlier address.
    manager().showBrowserWithImages({std::shared_ptr<gfx::Image>{}, std::string("ftp://x/y.png")});
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(manager().photos.empty());
}

}  // namespace
