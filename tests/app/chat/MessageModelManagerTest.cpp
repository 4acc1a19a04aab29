/*
 * Builds client messages by hand, turns them into row models with modelWithMessage and checks the
 * fields the chat screen reads. The fixture installs a shared client whose transport is a hub in
 * the same process, so login and storage need no network. A test that cares who sent a message
 * must sign in first, because the sender is compared with the account signed in. For a voice
 * message the conversion also writes to the message and to the client's store, so the last test
 * checks those as well.
 */
#include "app/chat/MessageModelManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/ImConversation.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using im::ImBodyKind;
using im::ImMessageBody;
using im::ImMessageType;

class MessageModelManagerTest : public kovi::testing::AppTest {
protected:
    // The hub is declared at the end of the class, but its initializer runs before this
    // constructor body, so the transport is given a live hub. The client must be in place before a
    // test signs in or builds a model.
    MessageModelManagerTest() {
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / "im";
        options.transport = im::InProcessTransport::create(hub);
        im::ImClient::setShared(std::make_shared<im::ImClient>(std::move(options)));
    }
    // The client is shared by the whole process, so it is dropped here; otherwise an account
    // signed in by one test would outlive it.
    ~MessageModelManagerTest() override { im::ImClient::resetShared(); }

    // Login answers through a callback, so the main run loop is turned until the answer has
    // arrived. The account has to exist on the hub beforehand, with the same password.
    void signIn(const std::string& user) {
        hub->createAccount(user, "pw");
        bool done = false;
        im::ImClient::shared().chatManager().login(user, "pw", [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e);
            done = true;
        });
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }));
    }

    // Fills a delivered, read message with a fresh id. Callers choose both sender fields
    // separately, so a test can set them against each other. A one-to-one message belongs to the
    // conversation "partner", and a group or chat room message to "group1".
    static im::ImMessagePtr message(const std::string& from, const std::string& groupSender, ImMessageType type,
                                    std::vector<ImMessageBody> bodies, base::Value ext = nullptr) {
        auto m = std::make_shared<im::ImMessage>();
        m->messageId = "m" + std::to_string(++count());
        m->conversationChatter = type == ImMessageType::Chat ? "partner" : "group1";
        m->from = from;
        m->to = "partner";
        m->groupSenderName = groupSender;
        m->messageType = type;
        m->messageBodies = std::move(bodies);
        m->ext = std::move(ext);
        // The same time for each message, so a test that loads from the store can count from it.
        m->timestamp = 1433131200000;
        m->isRead = true;
        m->deliveryState = im::ImDeliveryState::Delivered;
        return m;
    }
    // The counter lives as long as the process, so ids go on as m1, m2, m3 across tests and do not
    // repeat.
    static int& count() {
        static int n = 0;
        return n;
    }

    // A small picture file, as the client keeps a thumbnail.
    std::string picture(const std::string& name) {
        // The file has to be a real picture, since the model loads it and the tests check that an
        // image came out.
        gfx::Canvas canvas({8, 6}, 1);
        canvas.fillRect({{0, 0}, {8, 6}}, gfx::Color::red());
        auto path = base::Files::library() / name;
        EXPECT_TRUE(canvas.image()->writePNG(path));
        return path.string();
    }

    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
};

// One to one, the sender is the from field; in a group or chat room, from is not the member, and
// groupSenderName decides.
TEST_F(MessageModelManagerTest, TheSenderIsComparedByTheFieldOfTheConversationKind) {
    signIn("me");
    struct Case {
        const char* name;
        const char* from;
        const char* groupSender;
        ImMessageType type;
        bool isSender;
        const char* username;
    };
    // Two rows put "me" in the field that must be ignored, so reading the wrong one turns isSender
    // around. The last row shows that names are compared with case: "Me" is not "me".
    const std::vector<Case> cases = {
        {"mine, one to one", "me", "", ImMessageType::Chat, true, "me"},
        {"theirs, one to one", "partner", "me", ImMessageType::Chat, false, "partner"},
        {"mine in a group", "group1", "me", ImMessageType::GroupChat, true, "me"},
        {"theirs in a group, though the sender field is mine", "me", "other", ImMessageType::GroupChat, false, "other"},
        {"mine in a chat room", "room", "me", ImMessageType::ChatRoom, true, "me"},
        {"a name differing in case", "Me", "", ImMessageType::Chat, false, "Me"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text carries the code "[):]", which the model's content must show as an emoji, while
        // the rest of the text stays as it was.
        auto model = MessageModelManager::modelWithMessage(
            message(c.from, c.groupSender, c.type, {ImMessageBody::makeText("[):] hi")}));
        EXPECT_EQ(model->isSender, c.isSender);
        EXPECT_EQ(model->username, c.username);
        EXPECT_EQ(model->messageType, std::int64_t(c.type));
        EXPECT_EQ(model->type, std::int64_t(ImBodyKind::Text));
        EXPECT_EQ(model->content, "😊 hi");
        EXPECT_TRUE(model->isRead);
        EXPECT_FALSE(model->isPlaying);
        // The conversion leaves the nickname and the avatar address unset, and a row has to cope
        // with that.
        EXPECT_TRUE(model->nickName.empty());
        EXPECT_FALSE(model->headImageURL);
    }
}

// The message is from "me", which would count as sent after signIn("me"); without an account there
// is nothing to match.
TEST_F(MessageModelManagerTest, WithNoOneSignedInNothingIsSent) {
    auto model = MessageModelManager::modelWithMessage(message("me", "", ImMessageType::Chat, {ImMessageBody::makeText("x")}));
    EXPECT_FALSE(model->isSender);
}

// status() and messageId() read the message each time, so a change made after the model was built
// shows through it. This lets a row follow a delivery that fails later.
TEST_F(MessageModelManagerTest, StatusAndIdFollowTheMessage) {
    auto m = message("me", "", ImMessageType::Chat, {ImMessageBody::makeText("x")});
    auto model = MessageModelManager::modelWithMessage(m);
    EXPECT_EQ(model->status(), std::int64_t(im::ImDeliveryState::Delivered));
    m->deliveryState = im::ImDeliveryState::Failed;
    m->messageId = "changed";
    EXPECT_EQ(model->status(), std::int64_t(im::ImDeliveryState::Failed));
    EXPECT_EQ(model->messageId(), "changed");
}

// The same picture body is converted twice, once as received and once as sent, because the
// direction decides which fields are filled. Video, location and a message without bodies follow.
TEST_F(MessageModelManagerTest, PicturesLocationsAndEmptyMessages) {
    signIn("me");
    auto thumb = picture("thumb.png");
    ImMessageBody image;
    image.kind = ImBodyKind::Image;
    image.size = {640, 480};
    image.thumbnailSize = {160, 120};
    image.attachment.localPath = "/nowhere/full.jpg";
    image.attachment.remotePath = "http://127.0.0.1:1/chatfiles/abc";
    image.thumbnail.localPath = thumb;

    // A received picture offers its remote address and the thumbnail read from disk; the full
    // image stays empty.
    auto received = MessageModelManager::modelWithMessage(message("partner", "", ImMessageType::Chat, {image}));
    EXPECT_EQ(received->imageRemoteURL, "http://127.0.0.1:1/chatfiles/abc");
    EXPECT_FALSE(received->image);
    ASSERT_TRUE(received->thumbnailImage);
    EXPECT_EQ(received->size, (gfx::Size{640, 480}));
    EXPECT_EQ(received->thumbnailSize, (gfx::Size{160, 120}));
    EXPECT_EQ(received->localPath, "/nowhere/full.jpg");

    // A sent picture has no remote address but does have an image, even though localPath names a
    // file that is not there.
    auto sent = MessageModelManager::modelWithMessage(message("me", "", ImMessageType::Chat, {image}));
    EXPECT_FALSE(sent->imageRemoteURL);
    EXPECT_TRUE(sent->image);

    // Only the size and the thumbnail file are set. The thumbnail size therefore falls back to 320
    // by 240, localPath becomes the thumbnail's path, and one picture serves as both image and
    // thumbnail.
    ImMessageBody video;
    video.kind = ImBodyKind::Video;
    video.size = {320, 240};
    video.thumbnail.localPath = thumb;
    auto film = MessageModelManager::modelWithMessage(message("partner", "", ImMessageType::Chat, {video}));
    EXPECT_EQ(film->size, (gfx::Size{320, 240}));
    EXPECT_EQ(film->thumbnailSize, (gfx::Size{320, 240}));
    EXPECT_EQ(film->localPath, thumb);
    EXPECT_TRUE(film->image);
    EXPECT_EQ(film->image, film->thumbnailImage);

    auto place = MessageModelManager::modelWithMessage(
        message("partner", "", ImMessageType::Chat, {ImMessageBody::makeLocation(31.23, 121.47, "上海市黄浦区")}));
    EXPECT_EQ(place->address, "上海市黄浦区");
    EXPECT_DOUBLE_EQ(place->latitude, 31.23);
    EXPECT_DOUBLE_EQ(place->longitude, 121.47);

    // A message without bodies still yields a model, with type 0 and no body, so callers must
    // check messageBody before using it.
    auto empty = MessageModelManager::modelWithMessage(message("partner", "", ImMessageType::Chat, {}));
    EXPECT_EQ(empty->type, 0);
    EXPECT_FALSE(empty->messageBody);
}

TEST_F(MessageModelManagerTest, AVoiceMessageIsMarkedUnplayedOnceAndKeepsItsMark) {
    signIn("me");
    auto& chat = im::ImClient::shared().chatManager();
    auto voice = ImMessageBody::makeVoice("/nowhere/v.amr", "audio", 7);
    voice.attachment.remotePath = "http://127.0.0.1:1/chatfiles/v";

    auto bare = message("partner", "", ImMessageType::Chat, {voice});
    // The message is stored before it is converted, because the mark made during conversion has to
    // reach an existing record.
    ASSERT_TRUE(chat.insertMessage(bare));
    // The message came without an extension, so the conversion itself writes isPlayed as false
    // into it.
    auto first = MessageModelManager::modelWithMessage(bare);
    EXPECT_FALSE(first->isPlayed);
    EXPECT_EQ(first->time, 7);
    EXPECT_EQ(first->localPath, "/nowhere/v.amr");
    EXPECT_EQ(first->remotePath, "http://127.0.0.1:1/chatfiles/v");
    ASSERT_TRUE(first->chatVoice);
    EXPECT_EQ(bare->ext, base::Value::object({{"isPlayed", false}}));
    // The mark reached the client's store.
    auto conversation = chat.conversationForChatter("partner", ImMessageType::Chat);
    // One past the message's own time, so that the message falls before the limit and is loaded.
    auto stored = conversation->loadMessagesBefore(20, bare->timestamp + 1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->ext, base::Value::object({{"isPlayed", false}}));

    struct Case {
        const char* name;
        base::Value ext;
        bool played;
    };
    // The number 1 counts as played just as true does. An extension holding only other keys reads
    // as unplayed and does not gain an isPlayed key; only a message with no extension at all is
    // marked.
    const std::vector<Case> cases = {
        {"played", base::Value::object({{"isPlayed", true}}), true},
        {"played as a number", base::Value::object({{"isPlayed", 1}}), true},
        {"not played", base::Value::object({{"isPlayed", false}}), false},
        {"other keys only", base::Value::object({{"member_info", {{"member_nick", "画家"}}}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = message("partner", "", ImMessageType::Chat, {voice}, c.ext);
        auto model = MessageModelManager::modelWithMessage(m);
        EXPECT_EQ(model->isPlayed, c.played);
        EXPECT_EQ(m->ext, c.ext) << "an extension that exists is left as it is";
    }
}

}  // namespace
