// Messages built by the sending helper, as the partner's client receives them
// from a messaging hub inside the process.

#include "app/chat/ChatSendHelper.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/chat/Emoji.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// Signs two clients, "me" and "partner", into one hub inside the process and sends messages from
// "me" to see what arrives. The sending helper is given no client, so the fixture installs "me" as
// the shared one before a test body runs. Tests check the message the helper returns, and where
// the content matters they pass it to delivered(), which pumps the main run loop until the
// partner's client holds the same message.
class ChatSendHelperTest : public kovi::testing::AppTest {
protected:
    ChatSendHelperTest() {
        me = client("me");
        partner = client("partner");
        im::ImClient::setShared(me);
    }
    // Clears the process-wide client so that the next test doesn't start with this one's.
    ~ChatSendHelperTest() override { im::ImClient::resetShared(); }

    // The account has to exist before the login, and each user gets a separate data directory so
    // the two clients don't share stored state.
    std::shared_ptr<im::ImClient> client(const std::string& user) {
        hub->createAccount(user, "pw");
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / user;
        options.transport = im::InProcessTransport::create(hub);
        auto c = std::make_shared<im::ImClient>(std::move(options));
        bool done = false;
        c->chatManager().login(user, "pw", [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e);
            done = true;
        });
        // The login answers through a callback that writes to the local flag, so the loop is run
        // here until it fires.
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return done; }));
        return c;
    }
    // The message as the partner holds it once delivered.
    im::ImMessagePtr delivered(const im::ImMessagePtr& sent) {
        EXPECT_TRUE(base::RunLoop::main().runUntil(
            [&] { return sent->deliveryState == im::ImDeliveryState::Delivered; }));
        auto conversation = partner->chatManager().conversationForChatter("me", im::ImConversationType::Chat);
        im::ImMessagePtr latest;
        // Delivery as seen by the sender is not enough, so this also waits for the partner's
        // conversation. Comparing ids keeps an earlier message from being taken for this one.
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] {
            latest = conversation->latestMessage();
            return latest && latest->messageId == sent->messageId;
        }));
        // After a timeout the caller gets an empty message, not null, so its check for one body
        // fails cleanly instead of dereferencing null.
        return latest && latest->messageId == sent->messageId ? latest : std::make_shared<im::ImMessage>();
    }

    // Initialized here because the constructor body already needs the hub to create accounts.
    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
    std::shared_ptr<im::ImClient> me;
    std::shared_ptr<im::ImClient> partner;
};

TEST_F(ChatSendHelperTest, TextGoesWithEmojiAsTheirCodesAndTheRestUnchanged) {
    const std::string smile = Emoji::emojiWithCode(0x1F60A);
    auto sent = ChatSendHelper::sendTextMessageWithString("你好" + smile + " & <b>", "partner",
                                                          im::ImMessageType::Chat, false, nullptr);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->messageType, im::ImMessageType::Chat);
    EXPECT_TRUE(sent->ext.is_null());
    auto got = delivered(sent);
    ASSERT_EQ(got->messageBodies.size(), 1u);
    // U+1F60A turns into the four characters "[):]", while the ampersand and the angle brackets
    // arrive unescaped.
    EXPECT_EQ(got->messageBodies.front().text, "你好[):] & <b>");
}

TEST_F(ChatSendHelperTest, APictureGoesAsImageJpgAtQualitySixTenthsWhateverItWas) {
    gfx::Canvas canvas({64, 48});
    canvas.fillRect({{0, 0}, {64, 48}}, gfx::Color::fromRGB(30, 120, 200));
    auto picture = canvas.image();
    auto sent = ChatSendHelper::sendImageMessageWithImage(picture, "partner", im::ImMessageType::Chat, false,
                                                          base::Value{{"em_robot_message", true}});
    ASSERT_TRUE(sent);
    const auto& body = sent->messageBodies.front();
    EXPECT_EQ(body.kind, im::ImBodyKind::Image);
    EXPECT_EQ(body.attachment.displayName, "image.jpg");
    EXPECT_DOUBLE_EQ(body.compressionQuality, 0.6);
    auto got = delivered(sent);
    ASSERT_EQ(got->messageBodies.size(), 1u);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(got->ext, (base::Value{{"em_robot_message", true}}));
    EXPECT_EQ(got->messageBodies.front().attachment.displayName, "image.jpg");
    // The bytes are a JPEG of the picture.
    ChatImageOptions options;
    options.compressionQuality = 0.6;
    auto bytes = ChatSendHelper::imageBytes(picture.get(), options);
    // Stops the test before the indexing below if too few bytes came back.
    ASSERT_GE(bytes.size(), 3u);
    // A JPEG starts with FF D8. Where char is signed, 0xFF would read as -1 and never equal 255,
    // hence the casts.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
    EXPECT_TRUE(ChatSendHelper::imageBytes(nullptr, options).empty());
}

TEST_F(ChatSendHelperTest, APlaceGoesWithItsThreeValues) {
    auto sent = ChatSendHelper::sendLocationLatitude(39.9042, 116.4074, "北京市东城区", "partner",
                                                     im::ImMessageType::Chat, false, nullptr);
    auto got = delivered(sent);
    ASSERT_EQ(got->messageBodies.size(), 1u);
    const auto& body = got->messageBodies.front();
    EXPECT_EQ(body.kind, im::ImBodyKind::Location);
    // Compared at double precision, so a coordinate narrowed to float on the way would fail.
    EXPECT_DOUBLE_EQ(body.latitude, 39.9042);
    EXPECT_DOUBLE_EQ(body.longitude, 116.4074);
    EXPECT_EQ(body.address, "北京市东城区");
}

TEST_F(ChatSendHelperTest, TheGroupFlagTwinsChooseAGroupOrAOneToOneMessage) {
    struct Case {
        bool isChatGroup;
        im::ImMessageType type;
    };
    for (const auto& c : {Case{true, im::ImMessageType::GroupChat}, Case{false, im::ImMessageType::Chat}}) {
        SCOPED_TRACE(c.isChatGroup);
        // A bool in this position picks the overload with the group flag, an ImMessageType the
        // other one. Only the returned message's type is read, so nothing here waits for delivery.
        EXPECT_EQ(ChatSendHelper::sendTextMessageWithString("t", "partner", c.isChatGroup, false, nullptr)->messageType,
                  c.type);
        EXPECT_EQ(ChatSendHelper::sendLocationLatitude(1, 2, "a", "partner", c.isChatGroup, false, nullptr)->messageType,
                  c.type);
        EXPECT_EQ(ChatSendHelper::sendVoice(im::ImMessageBody::makeVoice("/nowhere.amr", "audio", 2), "partner",
                                            c.isChatGroup, false, nullptr)
                      ->messageType,
                  c.type);
    }
}

}  // namespace
