// Two clients talking through the hub, over each transport.

#include <fstream>

#include "platform/base/Files.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/MovieAsset.hpp"
#include "platform/media/testing/TestMovie.hpp"
#include "services/im/Wire.hpp"
#include "services/im/store/ImStore.hpp"
#include "services/im/store/MessageStore.hpp"
#include "tests/services/im/ImTestSupport.hpp"

namespace kovi::testing {
namespace {

using im::ImBodyKind;
using im::ImDeliveryState;
using im::ImMessageBody;
using im::ImMessageType;

// Sends messages from one client through the hub to another and checks the result in three places:
// the receiver's recorder, the message objects the sender keeps, and the stores on disk. A sent
// message is a shared object whose state goes on changing after sendMessage returns, so tests hold
// on to it and read it again once the matching event is in. Several tests then restart a client,
// cut its connection or sign in late, to see what survives.
class ConversationTest : public HubTest, public ::testing::WithParamInterface<Link> {
protected:
    // Alice comes online and writes to `to`: its shared object of her text.
    im::ImMessagePtr aTextFromAlice(Device& to) {
        // The device passed in must be online and must not have received anything yet, since the
        // wait asks for exactly one message. The failure is an EXPECT because GoogleTest's ASSERT
        // macros cannot be used in a function that returns a value. The null result lets the
        // caller's own ASSERT stop the test instead.
        auto& alice = online(GetParam(), "alice");
        alice.chatManager().sendMessage(alice.chatManager().buildMessage(to.user, {ImMessageBody::makeText("hi")},
                                                                         ImMessageType::Chat, false, nullptr));
        EXPECT_TRUE(waitFor([&] { return to.chat->received.size() == 1; }));
        return to.chat->received.empty() ? nullptr : to.chat->received[0];
    }
};

// Every JSON type an extension can hold, nested too.
base::Value everyJsonType() {
    // The awkward values are the point. 9007199254740993 is 2^53 + 1, which a double cannot hold,
    // so a detour through floating point would change its last digit. 2.0 must not come back as 2,
    // nor a null entry go missing.
    return base::Value{{"text", "文字"},
                       {"int", 42},
                       {"negative", -7},
                       {"big", 9007199254740993LL},
                       {"real", 0.1},
                       {"wholeReal", 2.0},
                       {"yes", true},
                       {"no", false},
                       {"nothing", nullptr},
                       {"list", {1, "two", 3.5, false, nullptr}},
                       {"dict", {{"member_id", "12"}, {"nested", {{"deep", {1, 2}}}}}},
                       {"empty", base::Value::object()}};
}

std::string writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The folder may not exist yet in a fresh home, and the write needs it.
    base::Files::makeDirectories(path.parent_path());
    EXPECT_TRUE(base::Files::writeAtomic(path, bytes));
    return path.string();
}

// The start of a tiny PNG: enough for the size to be read.
std::string pngBytes() {
    // The length is given because the bytes contain zeros, at which a string built from a plain
    // literal would end. It counts the 8-byte signature, 4 for the chunk length, 4 for its name
    // and 13 of header data, 29 in all. The header says 3 wide and 2 high, the size the image test
    // expects.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x03\0\0\0\x02\x08\x02\0\0\0", 29);
    return png + std::string(64, '\x11');
}

// Sends one message of each kind with the same extension, then looks at what is particular to each
// kind: voices download by themselves, images when asked, and locations carry their values in the
// body.
TEST_P(ConversationTest, ExchangesEveryMessageKindWithExtensionsIntact) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    auto ext = everyJsonType();
    // AMR bytes must arrive untouched, zero bytes included.
    std::string amr = std::string("#!AMR\n", 6) + std::string("\0\x3c\x91\x17\x16\xbe", 6) + std::string(300, '\x7f');
    auto voicePath = writeFile(env.home() / "tmp" / "voice.amr", amr);
    auto videoPath = writeFile(env.home() / "tmp" / "clip.mp4", std::string(2048, 'v'));

    struct Case {
        const char* name;
        ImMessageBody body;
    };
    std::vector<Case> cases = {
        {"text", ImMessageBody::makeText("你好 👋")},
        {"image", ImMessageBody::makeImage(pngBytes(), "image.jpg", 0.6)},
        {"voice", ImMessageBody::makeVoice(voicePath, "audio", 3)},
        {"video", ImMessageBody::makeVideo(videoPath, "video.mp4", 5)},
        {"location", ImMessageBody::makeLocation(31.2304, 121.4737, "上海市")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = alice.chatManager().buildMessage("bob", {c.body}, ImMessageType::Chat, false, ext);
        auto sent = alice.chatManager().sendMessage(m);
        // The very object that was built comes back, so m can be watched below for its later
        // states.
        EXPECT_EQ(sent, m);
        // Still on its way when the call returns, in process too: the outcome is reported only
        // while waitFor runs.
        EXPECT_EQ(sent->deliveryState, ImDeliveryState::Delivering);
        auto before = bob.chat->received.size();
        // The delivery list keeps the reports of earlier cases. Being non-empty is therefore not
        // enough, and the last report must be the one for m.
        ASSERT_TRUE(waitFor([&] { return bob.chat->received.size() > before && !alice.chat->delivery.empty() &&
                                         alice.chat->delivery.back().first == m; }));
        EXPECT_EQ(m->deliveryState, ImDeliveryState::Delivered);
        EXPECT_FALSE(alice.chat->delivery.back().second);
        auto got = bob.chat->received.back();
        EXPECT_EQ(got->messageId, m->messageId);
        EXPECT_EQ(got->from, "alice");
        // A conversation is named after the other party. Alice addressed the message to bob, but
        // on his side it belongs to alice.
        EXPECT_EQ(got->conversationChatter, "alice");
        EXPECT_EQ(got->ext, ext);
        // Compares the written form as well, where a change of number type such as 2.0 to 2 shows
        // even if the two values count as equal.
        EXPECT_EQ(got->ext.dump(), ext.dump());
        ASSERT_EQ(got->messageBodies.size(), 1u);
        EXPECT_EQ(got->messageBodies[0].kind, c.body.kind);
    }
    settle();
    // Gives the first received message of a kind, or null if there is none. Each kind was sent
    // once, so the first is also the only one.
    auto byKind = [&](ImBodyKind kind) {
        for (auto& m : bob.chat->received) {
            if (m->messageBodies[0].kind == kind) return m;
        }
        return im::ImMessagePtr();
    };
    // The voice came down by itself, byte for byte.
    auto voice = byKind(ImBodyKind::Voice);
    // No fetch was asked for, so reaching Succeeded shows that the download started on its own.
    ASSERT_TRUE(waitFor([&] { return voice->messageBodies[0].attachment.downloadState == im::ImDownloadState::Succeeded; }));
    EXPECT_EQ(base::Files::read(voice->messageBodies[0].attachment.localPath), amr);
    EXPECT_EQ(voice->messageBodies[0].duration, 3);
    // The local path is the library's own, never the sender's file name.
    EXPECT_EQ(voice->messageBodies[0].attachment.localPath.find("voice"), std::string::npos);

    auto image = byKind(ImBodyKind::Image);
    // This size was read from the header in pngBytes(), as makeImage was not given one.
    EXPECT_EQ(image->messageBodies[0].size, (im::ImSize{3, 2}));
    if (GetParam() == Link::Loopback) {
        // rfind from position 0 can match only at the very start, so this is a test for the
        // prefix. The port after it varies and is left out.
        EXPECT_EQ(image->messageBodies[0].attachment.remotePath.rfind("http://127.0.0.1:", 0), 0u);
    }
    bool fetched = false;
    bob.chatManager().fetchMessage(image, [&](const im::ImMessagePtr&, const im::ImErrorOpt& e) {
        EXPECT_FALSE(e);
        fetched = true;
    });
    // The local file is read next, so the fetch has to be over first.
    ASSERT_TRUE(waitFor([&] { return fetched; }));
    EXPECT_EQ(base::Files::read(image->messageBodies[0].attachment.localPath), pngBytes());

    auto location = byKind(ImBodyKind::Location);
    EXPECT_DOUBLE_EQ(location->messageBodies[0].latitude, 31.2304);
    EXPECT_EQ(location->messageBodies[0].address, "上海市");

    // What was received is also what the store gives back.
    auto conv = bob.chatManager().conversationForChatter("alice", im::ImConversationType::Chat);
    // A time of 0 sets no upper limit. Up to 20 of the newest messages are asked for, and the five
    // that were sent come back.
    auto stored = conv->loadMessagesBefore(20, 0);
    ASSERT_EQ(stored.size(), cases.size());
    for (auto& m : stored) EXPECT_EQ(m->ext, ext);
}

TEST_P(ConversationTest, AVideoGoesWithAThumbnailOfItsFirstPicture) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    // The name matters: the check on the thumbnail's path below looks for "clip" in it.
    const auto clip = env.home() / "tmp" / "clip.mp4";
    base::Files::makeDirectories(clip.parent_path());
    ASSERT_TRUE(media::testing::writeTestMovie(clip, 10, 10));  // 352 x 288

    auto m = alice.chatManager().buildMessage("bob", {ImMessageBody::makeVideo(clip.string(), "video.mp4")},
                                              ImMessageType::Chat, false, nullptr);
    alice.chatManager().sendMessage(m);
    // Two independent events on two devices, the message at bob and the thumbnail notice at alice,
    // so both are waited for.
    ASSERT_TRUE(waitFor([&] { return !bob.chat->received.empty() && !alice.chat->thumbnails.empty(); }));
    EXPECT_EQ(alice.chat->thumbnails.front(), m) << "the sender hears of its thumbnail";

    // At the sender: a picture a bubble can show whole, from a file the library named.
    const auto& sent = m->messageBodies.front();
    EXPECT_EQ(sent.thumbnail.downloadState, im::ImDownloadState::Succeeded);
    EXPECT_EQ(sent.size, (im::ImSize{352, 288}));
    // The width shrinks from 352 to 240 and the height by the same factor: 288 x 240 / 352 is
    // 196.4, which becomes 196.
    EXPECT_EQ(sent.thumbnailSize, (im::ImSize{240, 196}));
    EXPECT_EQ(sent.thumbnail.localPath.find("clip"), std::string::npos);
    auto thumbnail = gfx::Image::fromFile(sent.thumbnail.localPath);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixelWidth(), 240);
    EXPECT_EQ(thumbnail->pixelHeight(), 196);
    // The movie's first picture, made smaller: the same colours at the same places.
    auto first = media::loadMovie(clip.string(), 1);
    ASSERT_TRUE(first.ok());
    const auto& picture = *first.value().frames.front().image;
    // The points are in thumbnail pixels, spread over the width with one further down. Each is
    // scaled back to the movie's size: (120, 180) becomes (176, 264) after the fractions are cut
    // off.
    for (const auto& [x, y] : {std::pair{20, 60}, {60, 60}, {100, 60}, {140, 60}, {200, 60}, {120, 180}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const auto want = picture.pixelAt(int(x * 352 / 240.0), int(y * 288 / 196.0));
        const auto got = thumbnail->pixelAt(x, y);
        // Shrinking blends neighbouring pixels, so the colours are only required to be close.
        EXPECT_NEAR(got.r(), want.r(), 0.1);
        EXPECT_NEAR(got.g(), want.g(), 0.1);
        EXPECT_NEAR(got.b(), want.b(), 0.1);
    }

    // At the receiver: the same thumbnail comes down by itself, the movie waits to be asked for.
    auto got = bob.chat->received.front();
    ASSERT_TRUE(waitFor([&] { return got->messageBodies[0].thumbnail.downloadState == im::ImDownloadState::Succeeded; }));
    // Equal bytes mean that bob got alice's own thumbnail file, not a picture made again on his
    // side.
    EXPECT_EQ(base::Files::read(got->messageBodies[0].thumbnail.localPath), base::Files::read(sent.thumbnail.localPath));
    EXPECT_EQ(got->messageBodies[0].size, (im::ImSize{352, 288}));
    EXPECT_EQ(got->messageBodies[0].thumbnailSize, (im::ImSize{240, 196}));
    EXPECT_EQ(got->messageBodies[0].attachment.downloadState, im::ImDownloadState::NotStarted);
}

TEST_P(ConversationTest, ReadReceiptsReachTheSenderOfOneToOneMessages) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    auto m = alice.chatManager().sendMessage(
        alice.chatManager().buildMessage("bob", {ImMessageBody::makeText("hi")}, ImMessageType::Chat, false, nullptr));
    ASSERT_TRUE(waitFor([&] { return !bob.chat->received.empty(); }));
    bob.chatManager().sendReadAck(*bob.chat->received.back());
    ASSERT_TRUE(waitFor([&] { return !alice.chat->receipts.empty(); }));
    EXPECT_EQ(alice.chat->receipts[0].messageId, m->messageId);
    EXPECT_EQ(alice.chat->receipts[0].from, "bob");
    // The receipt also marks the object alice got back from sendMessage, so a screen holding it
    // sees the change without loading it again.
    EXPECT_TRUE(m->isReadAcked);
    // A second acknowledgement of the same message is not sent again.
    bob.chatManager().sendReadAck(*bob.chat->received.back());
    // An extra receipt would arrive late if at all. Settling first gives it time to be counted.
    settle();
    EXPECT_EQ(alice.chat->receipts.size(), 1u);
}

TEST_P(ConversationTest, UnreadCountsFallWithReadMarksAndSurviveARestart) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    // Has to be set before the client goes away: the relaunched one is never told to log in and
    // must find this on disk.
    bob.chatManager().setIsAutoLoginEnabled(true);
    for (int i = 0; i < 3; ++i) {
        alice.chatManager().sendMessage(alice.chatManager().buildMessage(
            "bob", {ImMessageBody::makeText("m" + std::to_string(i))}, ImMessageType::Chat, false, nullptr));
    }
    ASSERT_TRUE(waitFor([&] { return bob.chat->received.size() == 3; }));
    auto conv = bob.chatManager().conversationForChatter("alice", im::ImConversationType::Chat);
    EXPECT_EQ(conv->unreadMessagesCount(), 3);
    // Marking one of the three by its id leaves two unread. That number is looked for again after
    // the relaunch.
    EXPECT_TRUE(conv->markMessageWithId(bob.chat->received[0]->messageId, true));
    EXPECT_EQ(conv->unreadMessagesCount(), 2);
    // The sender's own messages never count as unread.
    EXPECT_EQ(alice.chatManager().conversationForChatter("bob", im::ImConversationType::Chat)->unreadMessagesCount(), 0);

    // Relaunch: a new client on the same folder resumes with its token.
    bob.client.reset();
    // Made only after the old client is released, so that two clients never work on bob's folder
    // at once.
    auto relaunched = makeClient(GetParam(), "bob");
    relaunched->applicationDidFinishLaunching(base::Value::object());
    // Name and unread count are read before any wait for the connection. They must come from what
    // was stored, not from the hub.
    auto info = relaunched->chatManager().loginInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["username"], "bob");
    auto again = relaunched->chatManager().conversationForChatter("alice", im::ImConversationType::Chat);
    EXPECT_EQ(again->unreadMessagesCount(), 2);
    again->markAllMessagesAsRead(true);
    EXPECT_EQ(again->unreadMessagesCount(), 0);
    // Comes last because the connection is set up in the background. No login call was made, so it
    // has to be the automatic one.
    ASSERT_TRUE(waitFor([&] { return relaunched->chatManager().isConnected(); }));
}

// The live room marks messages read from a background queue while the screen
// reads the same message objects on main: the store changes at once, the
// shared object only on main.
TEST_P(ConversationTest, AReadMarkFromABackgroundQueueReachesTheSharedMessageOnMain) {
    auto& bob = online(GetParam(), "bob");
    auto message = aTextFromAlice(bob);
    ASSERT_TRUE(message);
    auto conv = bob.chatManager().conversationForChatter("alice", im::ImConversationType::Chat);
    ASSERT_FALSE(message->isRead);

    // Starts as true, so that the false expected below can only have come from the read on the
    // queue.
    bool readOnTheQueue = true;
    auto queue = base::WorkQueue::makeSerial("test.read-marks");
    queue->sync([&] {
        conv->markMessageWithId(message->messageId, true);
        readOnTheQueue = message->isRead;  // main waits in sync: nothing else touches it now
    });
    EXPECT_FALSE(readOnTheQueue);
    // Read with no wait in between: the store has to have the mark by the time the queue's work is
    // done.
    EXPECT_EQ(conv->unreadMessagesCount(), 0);
    // Main was blocked during the sync, so the object's own update could not run there. waitFor
    // lets main carry on and apply it.
    EXPECT_TRUE(waitFor([&] { return message->isRead; }));
}

// A chat screen stores a voice's first mark from its queue, made on its own
// copy of the message: the store takes it at once, the shared object on main.
TEST_P(ConversationTest, AnExtensionStoredFromABackgroundQueueReachesTheSharedMessageOnMain) {
    auto& bob = online(GetParam(), "bob");
    auto message = aTextFromAlice(bob);
    ASSERT_TRUE(message);
    // The text was built with a null extension. Checking that first makes sure the value seen
    // later came from the update.
    ASSERT_TRUE(message->ext.is_null());

    // A copy of the message itself, not of the pointer. Setting ext on it leaves the shared object
    // as it was, so only the client can bring the change over.
    im::ImMessage copy = *message;
    copy.ext = base::Value{{"isPlayed", false}};
    base::Value extOnTheQueue;
    auto queue = base::WorkQueue::makeSerial("test.ext-marks");
    queue->sync([&] {
        EXPECT_TRUE(bob.chatManager().updateMessageExtToDB(copy));
        extOnTheQueue = message->ext;  // main waits in sync: nothing else touches it now
    });
    EXPECT_TRUE(extOnTheQueue.is_null());
    EXPECT_TRUE(waitFor([&] { return message->ext == copy.ext; }));

    // What the database holds, read past the client's own objects.
    auto store = im::ImStore::open(env.home() / "Library" / "bob", "org#app", "bob");
    ASSERT_TRUE(store.ok());
    // Looked up by id in a second store opened on bob's folder. The shared object already has the
    // new extension, so it could not show whether the write reached the disk.
    auto stored = store.value()->messages().find(message->messageId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ext, copy.ext);
}

TEST_P(ConversationTest, LoadsTwentyMessagesOlderThanATimeOldestFirst) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    std::vector<im::ImMessagePtr> sent;
    // Each text is the message's index, which lets the page below be checked by its first and last
    // number.
    for (int i = 0; i < 30; ++i) {
        sent.push_back(alice.chatManager().sendMessage(alice.chatManager().buildMessage(
            "bob", {ImMessageBody::makeText(std::to_string(i))}, ImMessageType::Chat, false, nullptr)));
    }
    ASSERT_TRUE(waitFor([&] { return bob.chat->received.size() == 30; }));
    auto conv = bob.chatManager().conversationForChatter("alice", im::ImConversationType::Chat);
    // The limit itself is left out: before message 25 there are 0 to 24, and the newest 20 of
    // those are 5 to 24. The time is taken from alice's object but applied to bob's store, so both
    // sides must agree on it. If 24 had the same time as 25, it would drop out too.
    auto page = conv->loadMessagesBefore(20, sent[25]->timestamp);
    ASSERT_EQ(page.size(), 20u);
    EXPECT_EQ(page.front()->messageBodies[0].text, "5");
    EXPECT_EQ(page.back()->messageBodies[0].text, "24");
    EXPECT_TRUE(std::is_sorted(page.begin(), page.end(),
                               [](const auto& a, const auto& b) { return a->timestamp < b->timestamp; }));
    EXPECT_EQ(conv->latestMessage()->messageBodies[0].text, "29");
}

TEST_P(ConversationTest, MessagesToAnOfflineUserArriveAtItsNextLoginWithTheOfflineEvents) {
    auto& alice = online(GetParam(), "alice");
    // Bob gets an account but no client yet, so the hub has someone to keep the messages for.
    hub->createAccount("bob", "pw-bob");
    for (auto text : {"one", "two"}) {
        alice.chatManager().sendMessage(
            alice.chatManager().buildMessage("bob", {ImMessageBody::makeText(text)}, ImMessageType::Chat, false, nullptr));
    }
    // Alice's reports come although bob is away: delivered here means that the hub has taken the
    // message.
    ASSERT_TRUE(waitFor([&] { return alice.chat->delivery.size() == 2; }));
    EXPECT_EQ(hub->offlineCount("bob"), 2u);
    // The device is made without signing in, so its recorder is already there when the login
    // brings the waiting messages.
    auto& bob = device(GetParam(), "bob");
    login(bob);
    ASSERT_TRUE(waitFor([&] { return bob.chat->has("offlineDone"); }));
    EXPECT_EQ(bob.chat->events.front(), "willOffline");
    ASSERT_EQ(bob.chat->offline.size(), 2u);
    EXPECT_TRUE(bob.chat->offline[0]->isOfflineMessage);
    EXPECT_EQ(bob.chat->offline[1]->messageBodies[0].text, "two");
    // Waiting messages are reported apart from live ones, so none may show up in both lists.
    EXPECT_TRUE(bob.chat->received.empty());
    EXPECT_TRUE(waitFor([&] { return hub->offlineCount("bob") == 0; })) << "kept, they leave the hub";
}

// What waited for a member once came in one frame, however large: past the
// frame limit it was dropped whole with the connection.
TEST_P(ConversationTest, WhatWaitedArrivesInFramesThatFitAndLeavesTheHubOnceKept) {
    hub->createAccount("bob", "pw-bob");
    // 60 KiB of filler for each message. Three writers with 15 each make 45 x 61,440 = 2,764,800
    // bytes, while one message alone still has to be small enough for the hub to take.
    const std::string words(60 * 1024, 'w');
    std::size_t sent = 0;
    for (const char* friendName : {"alice", "carol", "dave"}) {
        hub->addSampleFriends("bob", friendName);
        auto& writer = online(GetParam(), friendName);
        for (int i = 0; i < 15; ++i) {
            writer.chatManager().sendMessage(writer.chatManager().buildMessage(
                "bob", {ImMessageBody::makeText(friendName + std::to_string(i) + words)}, ImMessageType::Chat, false,
                nullptr));
        }
        ASSERT_TRUE(waitFor([&] { return writer.chat->delivery.size() == 15; }));
        // A refused message would leave fewer waiting than were counted, so each report is checked
        // here, where the writer is still known.
        for (const auto& [message, error] : writer.chat->delivery) EXPECT_FALSE(error) << friendName;
        sent += 15;
    }
    ASSERT_EQ(hub->offlineCount("bob"), sent);

    auto& bob = device(GetParam(), "bob");
    login(bob);
    ASSERT_TRUE(waitFor([&] { return bob.chat->has("offlineDone"); }));
    EXPECT_TRUE(waitFor([&] { return hub->offlineCount("bob") == 0; }));
    // Gives surplus frames or a second offlineDone time to arrive, as the counts below are meant
    // to be exact.
    settle();
    const auto frames = std::count(bob.chat->events.begin(), bob.chat->events.end(), "offline");
    // One "offline" event stands for one frame. The filler alone, divided by the frame limit and
    // rounded down, gives the fewest frames that could carry it. Names and wrapping only add to
    // that, so this is a lower bound and not an exact count.
    EXPECT_GE(frames, static_cast<long>(sent * words.size() / im::ImHub::kWaitingFrameBytes));
    EXPECT_EQ(std::count(bob.chat->events.begin(), bob.chat->events.end(), "willOffline"), 1);
    EXPECT_EQ(std::count(bob.chat->events.begin(), bob.chat->events.end(), "offlineDone"), 1);
    EXPECT_EQ(bob.chat->events.front(), "willOffline");
    ASSERT_EQ(bob.chat->offline.size(), sent);
    // The order holds across frames: the writers took turns, alice first and dave last. Both
    // "alice0" and "dave14" are six characters long, so one cut length serves for both.
    EXPECT_EQ(bob.chat->offline.front()->messageBodies[0].text.substr(0, 6), "alice0");
    EXPECT_EQ(bob.chat->offline.back()->messageBodies[0].text.substr(0, 6), "dave14");
}

TEST_P(ConversationTest, RefusedMessagesFailWithTheServiceError) {
    auto& alice = online(GetParam(), "alice");
    online(GetParam(), "bob");
    // The word is found inside a longer text: 这是违禁词 contains 违禁 and is refused whole.
    hub->setForbiddenWords({"违禁"});
    struct Case {
        const char* name;
        std::string text;
        int code;
    };
    // The oversized text is a single byte over the limit, which pins the limit itself and not just
    // some large size.
    for (const auto& c : {Case{"forbidden word", "这是违禁词", im::ImErrorCode::ForbiddenWords},
                          Case{"oversized", std::string(im::ImHub::kMaxMessageBytes + 1, 'x'),
                               im::ImErrorCode::MessageTooLarge}}) {
        SCOPED_TRACE(c.name);
        // Both lists are emptied for each case, so that entry 0 belongs to the message sent next.
        alice.chat->delivery.clear();
        alice.chat->rejected.clear();
        auto m = alice.chatManager().sendMessage(
            alice.chatManager().buildMessage("bob", {ImMessageBody::makeText(c.text)}, ImMessageType::Chat, false, nullptr));
        // A refusal is reported twice, as the error of the delivery and as a rejected message.
        // Both have to come, with the same code.
        ASSERT_TRUE(waitFor([&] { return !alice.chat->delivery.empty() && !alice.chat->rejected.empty(); }));
        EXPECT_EQ(m->deliveryState, ImDeliveryState::Failed);
        EXPECT_EQ(alice.chat->delivery[0].second->code, c.code);
        EXPECT_EQ(alice.chat->rejected[0].code, c.code);
    }
}

TEST_P(ConversationTest, ALoginElsewhereRaisesTheOtherDeviceEventAndEndsTheSession) {
    auto& alice = online(GetParam(), "alice");
    hub->loginElsewhere("alice");
    ASSERT_TRUE(waitFor([&] { return alice.chat->has("otherDevice"); }));
    // The session is over, so the login is forgotten at once. A dropped connection, tested next,
    // keeps it.
    EXPECT_FALSE(alice.chatManager().loginInfo());
    bool done = false;
    // There is no session left to leave, so the logoff itself reports an error. A failed ASSERT in
    // here ends only the callback; done then stays false, and the wait below fails the test.
    alice.chatManager().logoff(false, [&](const auto&, const im::ImErrorOpt& e) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->code, 1002);
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
}

TEST_P(ConversationTest, ReconnectsByItselfAfterTheConnectionDrops) {
    auto& alice = online(GetParam(), "alice");
    hub->dropConnection("alice");
    ASSERT_TRUE(waitFor([&] { return alice.chat->has("willReconnect"); }));
    EXPECT_EQ(alice.chat->states.back(), im::ImConnectionState::Disconnected);
    // Still named while it reconnects.
    EXPECT_TRUE(alice.chatManager().loginInfo());
    // Two seconds on the test clock bring the first attempt. It has to fail, because the hub does
    // not let alice back until restoreConnection.
    base::RunLoop::main().advance(2.0);
    ASSERT_TRUE(waitFor([&] { return alice.chat->has("reconnectFailed"); }));
    hub->restoreConnection("alice");
    // The next attempt falls within these four seconds. The connection is restored before the
    // clock moves, or this one would fail as well.
    base::RunLoop::main().advance(4.0);
    ASSERT_TRUE(waitFor([&] { return alice.chat->has("reconnected"); }));
    EXPECT_TRUE(alice.chatManager().isConnected());
}

// Runs each test above once per transport; linkName supplies the suffix that tells the two runs
// apart.
INSTANTIATE_TEST_SUITE_P(Transports, ConversationTest, ::testing::Values(Link::InProcess, Link::Loopback), linkName);

}  // namespace
}  // namespace kovi::testing

TEST(WireTest, NumbersPastTheIntegerRangeClampInsteadOfConverting) {
    const struct {
        const char* json;
        std::int64_t expected;
    } cases[] = {
        {R"({"n": 1.6e24})", std::numeric_limits<std::int64_t>::max()},
        {R"({"n": -1.6e24})", std::numeric_limits<std::int64_t>::min()},
        {R"({"n": 42.9})", 42},
        {R"({"n": "7"})", -1},
    };
    for (const auto& c : cases) {
        // The -1 is the fallback for a value that is not a number. The string "7" gives -1 because
        // it is not parsed, while 42.9 is a number and loses its fraction.
        EXPECT_EQ(im::wire::num(base::Value::parse(c.json), "n", -1), c.expected) << c.json;
    }
}
