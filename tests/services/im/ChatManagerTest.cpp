// What a client does with frames it did not expect: a hub (or whoever speaks
// for it) choosing where received files go or where they are fetched from; and
// where the session's credential is kept.

#include "services/im/ChatManager.hpp"

#include <gtest/gtest.h>

#include "platform/base/Files.hpp"
#include "platform/base/Keychain.hpp"
#include "services/im/store/ImStore.hpp"
#include "tests/services/im/ImTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace kovi::testing {
namespace {

namespace fs = std::filesystem;
using base::Value;
using im::ImBodyKind;

// Passes everything through to a real transport and lets the test push frames
// the hub never sent, as a hostile hub would.
class InjectingTransport : public im::Transport {
public:
    explicit InjectingTransport(std::shared_ptr<im::Transport> inner) : inner_(std::move(inner)) {}
    void setHandler(Handler handler) override {
        handler_ = handler;
        inner_->setHandler(std::move(handler));
    }
    Reply call(const Value& request) override { return inner_->call(request); }
    void callAsync(Value request, Done done) override { inner_->callAsync(std::move(request), std::move(done)); }
    void fetch(std::string address, std::function<void(base::Result<std::string>)> done) override {
        inner_->fetch(std::move(address), std::move(done));
    }
    void close() override { inner_->close(); }
    void inject(Value event) {
        if (handler_.onEvent) handler_.onEvent(std::move(event));
    }

private:
    std::shared_ptr<im::Transport> inner_;
    Handler handler_;
};

class ChatManagerTest : public HubTest, public ::testing::WithParamInterface<Link> {
protected:
    std::shared_ptr<InjectingTransport> link;
    std::shared_ptr<im::ImClient> client;
    std::shared_ptr<Recorder> chat = std::make_shared<Recorder>();
    fs::path dataDir = env.home() / "Library" / "bob-im";

    void TearDown() override {
        client.reset();
        HubTest::TearDown();
    }

    im::ImClient& signIn() {
        hub->createAccount("bob", "pw-bob");
        link = std::make_shared<InjectingTransport>(transport(GetParam()));
        im::ImClient::Options options;
        options.dataDir = dataDir;
        options.transport = link;
        client = std::make_shared<im::ImClient>(std::move(options));
        client->chatManager().addListener(chat);
        bool done = false;
        client->chatManager().login("bob", "pw-bob", [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e);
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return *client;
    }

    static Value attachment(const std::string& local, const std::string& remote, int state) {
        return Value{{"name", "x"}, {"local", local}, {"remote", remote}, {"length", 10}, {"state", state}};
    }

    void injectMessage(const std::string& id, int kind, Value file, Value thumb) {
        Value body{{"kind", kind}, {"file", std::move(file)}, {"thumb", std::move(thumb)}, {"duration", 2}};
        link->inject(Value{{"ev", "message"},
                           {"message",
                            {{"id", id}, {"from", "mallory"}, {"to", "bob"}, {"type", 0}, {"ts", 1}, {"bodies", {body}}}}});
    }

    bool isOwnPath(const std::string& path) const {
        return path.rfind((dataDir / "files").string(), 0) == 0;
    }
};

TEST_P(ChatManagerTest, ReceivedFilesOfEveryKindGoWhereTheClientNamesThemNeverWhereTheFrameSays) {
    signIn();
    const std::string hubAddress = hub->storeAttachment("hub-bytes");
    const fs::path victim = env.home() / "Documents" / "victim";
    constexpr int kDownloading = 0;
    struct Case {
        const char* id;
        ImBodyKind kind;
    } cases[] = {{"m-voice", ImBodyKind::Voice}, {"m-file", ImBodyKind::File}, {"m-image", ImBodyKind::Image},
                 {"m-video", ImBodyKind::Video}, {"m-text", ImBodyKind::Text}};
    int n = 0;
    for (const auto& c : cases) {
        auto target = victim.string() + std::to_string(n++);
        injectMessage(c.id, static_cast<int>(c.kind), attachment(target + "-file", hubAddress, kDownloading),
                      attachment(target + "-thumb", hubAddress, kDownloading));
    }
    ASSERT_TRUE(waitFor([&] { return chat->received.size() == std::size(cases); }));
    // Every download the messages started has ended.
    ASSERT_TRUE(waitFor([&] {
        for (const auto& m : chat->received) {
            for (const auto& body : m->messageBodies) {
                if (body.attachment.downloadState == im::ImDownloadState::Downloading ||
                    body.thumbnail.downloadState == im::ImDownloadState::Downloading) {
                    return false;
                }
            }
        }
        return true;
    }));
    settle();
    for (const auto& m : chat->received) {
        SCOPED_TRACE(m->messageId);
        for (const auto& body : m->messageBodies) {
            for (const auto* a : {&body.attachment, &body.thumbnail}) {
                if (!a->localPath.empty()) {
                    EXPECT_TRUE(isOwnPath(a->localPath)) << a->localPath;
                }
            }
        }
    }
    // Nothing was written where the frames pointed, though the voice came down.
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(fs::exists(victim.string() + std::to_string(i) + "-file"));
        EXPECT_FALSE(fs::exists(victim.string() + std::to_string(i) + "-thumb"));
    }
    auto voice = chat->received[0];
    EXPECT_EQ(voice->messageBodies[0].attachment.downloadState, im::ImDownloadState::Succeeded);
    EXPECT_EQ(base::Files::read(voice->messageBodies[0].attachment.localPath), "hub-bytes");
    // The stored copy holds the client's paths too.
    auto stored = client->chatManager()
                      .conversationForChatter("mallory", im::ImConversationType::Chat)
                      ->loadMessagesBefore(20, 0);
    for (const auto& m : stored) {
        for (const auto& body : m->messageBodies) {
            if (!body.thumbnail.localPath.empty()) {
                EXPECT_TRUE(isOwnPath(body.thumbnail.localPath));
            }
        }
    }
}

TEST_P(ChatManagerTest, AnAddressAwayFromTheConnectedHubIsNeverFetched) {
    FakeMarketServer elsewhere;
    elsewhere.onPath("/attachments/abc123", Reply::of("not from the hub"));
    signIn();
    const std::string foreign = elsewhere.baseUrl() + "/attachments/abc123";
    const std::string hubAddress = hub->storeAttachment("hub-bytes");
    // A real attachment id behind another host, and a path that leaves the hub's folder.
    const std::string lookalike = elsewhere.baseUrl() + hubAddress.substr(hubAddress.rfind('/'));
    const std::string escaping = hubAddress + "/../../x";
    injectMessage("m-voice", static_cast<int>(ImBodyKind::Voice), attachment("", foreign, 3), Value::object());
    injectMessage("m-image", static_cast<int>(ImBodyKind::Image), attachment("", lookalike, 3),
                  attachment("", escaping, 3));
    ASSERT_TRUE(waitFor([&] { return chat->received.size() == 2; }));
    settle();
    for (const auto& m : chat->received) {
        for (bool thumbnail : {false, true}) {
            bool done = false;
            im::ImErrorOpt error;
            auto finished = [&](const im::ImMessagePtr&, const im::ImErrorOpt& e) {
                error = e;
                done = true;
            };
            if (thumbnail) {
                client->chatManager().fetchMessageThumbnail(m, finished);
            } else {
                client->chatManager().fetchMessage(m, finished);
            }
            ASSERT_TRUE(waitFor([&] { return done; }));
            EXPECT_TRUE(error) << m->messageId << (thumbnail ? " thumbnail" : " file");
        }
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST_P(ChatManagerTest, AnAttachmentLargerThanTheHubTakesIsNotFetched) {
    signIn();
    const std::string largest = hub->storeAttachment(std::string(im::ImHub::kMaxAttachmentBytes, 'a'));
    const std::string larger = hub->storeAttachment(std::string(im::ImHub::kMaxAttachmentBytes + 1, 'b'));
    injectMessage("m-largest", static_cast<int>(ImBodyKind::Image), attachment("", largest, 3), Value::object());
    injectMessage("m-larger", static_cast<int>(ImBodyKind::Image), attachment("", larger, 3), Value::object());
    ASSERT_TRUE(waitFor([&] { return chat->received.size() == 2; }));
    settle();
    for (const auto& m : chat->received) {
        bool done = false;
        im::ImErrorOpt error;
        client->chatManager().fetchMessage(m, [&](const im::ImMessagePtr&, const im::ImErrorOpt& e) {
            error = e;
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done; }));
        const auto& file = m->messageBodies.front().attachment;
        if (m->messageId == "m-largest") {
            EXPECT_FALSE(error);
            EXPECT_EQ(file.fileLength, std::int64_t(im::ImHub::kMaxAttachmentBytes));
        } else {
            EXPECT_TRUE(error);
            EXPECT_EQ(file.downloadState, im::ImDownloadState::Failed);
            EXPECT_FALSE(base::Files::exists(file.localPath));
        }
    }
}

TEST_P(ChatManagerTest, TheSessionTokenLivesInTheCredentialStoreNotInTheMessagingDatabase) {
    auto& bob = signIn();
    settle();
    const auto file = im::ImStore::fileFor(dataDir, "org#app", "bob");
    auto& keychain = base::Keychain::standard();
    auto sessionEntries = [&] {
        auto stored = Value::parse(base::Files::read(keychain.file()).value_or("{}"));
        return stored.value("im.session", Value::object());
    };
    std::optional<std::string> token;
    auto saved = sessionEntries();
    for (const auto& [account, secret] : saved.items()) token = secret.get<std::string>();
    ASSERT_TRUE(token);
    ASSERT_FALSE(token->empty());
    for (const char* suffix : {"", "-wal", "-journal"}) {
        auto bytes = base::Files::read(file.string() + suffix).value_or("");
        EXPECT_EQ(bytes.find(*token), std::string::npos) << suffix;
    }

    // A store that an older version left with the token inside still resumes,
    // and the token moves out of it.
    bob.chatManager().setIsAutoLoginEnabled(true);
    client.reset();
    auto entries = sessionEntries();
    for (const auto& [account, secret] : entries.items()) keychain.remove("im.session", account);
    {
        auto store = im::ImStore::open(dataDir, "org#app", "bob");
        ASSERT_TRUE(store.ok());
        store.value()->settings().set("token", *token);
    }
    im::ImClient::Options options;
    options.dataDir = dataDir;
    options.transport = transport(GetParam());
    client = std::make_shared<im::ImClient>(std::move(options));
    client->applicationDidFinishLaunching(Value::object());
    ASSERT_TRUE(waitFor([&] { return client->chatManager().isConnected(); }));
    auto store = im::ImStore::open(dataDir, "org#app", "bob");
    ASSERT_TRUE(store.ok());
    EXPECT_FALSE(store.value()->settings().get("token"));
    EXPECT_NE(base::Files::read(keychain.file()).value_or("").find(*token), std::string::npos);

    // Logging off forgets it.
    bool off = false;
    client->chatManager().logoff(true, [&](const auto&, const auto&) { off = true; });
    ASSERT_TRUE(waitFor([&] { return off; }));
    EXPECT_EQ(base::Files::read(keychain.file()).value_or("").find(*token), std::string::npos);
}

// Every launch sets again what the last one set (fetching buddies, the app's
// key): that leaves the file alone, as each write costs the launch a wait on
// the disk, while a change is in the file at once, with the device it names.
TEST_F(HubTest, OnlyAChangedChatSettingRewritesTheClientsFile) {
    const fs::path dataDir = env.home() / "Library" / "carol-im";
    const fs::path file = dataDir / "client.json";
    auto start = [&] {
        im::ImClient::Options options;
        options.dataDir = dataDir;
        return std::make_shared<im::ImClient>(std::move(options));
    };
    auto first = start();
    first->chatManager().setIsAutoFetchBuddyList(true);
    const auto written = base::Files::read(file);
    ASSERT_TRUE(written);
    const auto device = Value::parse(*written).value("device", "");
    EXPECT_FALSE(device.empty());
    first.reset();

    // The same settings laid out another way: a rewrite would lay them out the client's way.
    const std::string ours = Value::parse(*written).dump(1);
    ASSERT_TRUE(base::Files::writeAtomic(file, ours));
    auto second = start();
    second->chatManager().setIsAutoFetchBuddyList(true);
    EXPECT_EQ(base::Files::read(file), ours);

    second->chatManager().setIsAutoFetchBuddyList(false);
    const auto changed = base::Files::read(file);
    ASSERT_TRUE(changed);
    EXPECT_FALSE(Value::parse(*changed)["autoFetchBuddies"].get<bool>());
    EXPECT_EQ(Value::parse(*changed).value("device", ""), device);
}

INSTANTIATE_TEST_SUITE_P(Transports, ChatManagerTest, ::testing::Values(Link::InProcess, Link::Loopback), linkName);

}  // namespace
}  // namespace kovi::testing
