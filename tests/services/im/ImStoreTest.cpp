// The local store against a trivial in-memory model, and its handling of
// files it cannot use.

#include <map>
#include <random>

#include "platform/base/Files.hpp"
#include "services/im/Wire.hpp"
#include "services/im/store/ImStore.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

using im::ImMessage;
using im::ImStore;

class ImStoreTest : public AppTest {
protected:
    std::filesystem::path dir() { return env.home() / "Library" / "im"; }
    std::unique_ptr<ImStore> open(const std::string& user = "alice") {
        auto store = ImStore::open(dir(), "org#app", user);
        EXPECT_TRUE(store.ok());
        return store.ok() ? std::move(store).value() : nullptr;
    }
};

TEST_F(ImStoreTest, AgreesWithAMapModelThroughRandomOperationsAndReopening) {
    std::mt19937 random(7);
    std::map<std::string, ImMessage> model;
    auto store = open();
    const std::vector<std::string> chatters = {"bob", "carol", "group-1"};
    int next = 0;
    for (int step = 0; step < 1500; ++step) {
        int op = static_cast<int>(random() % 100);
        if (step == 700) store = open();  // reopen midway: everything must still be there
        if (op < 45 || model.empty()) {
            ImMessage m;
            m.messageId = "m" + std::to_string(next++);
            m.conversationChatter = chatters[random() % chatters.size()];
            bool outgoing = random() % 3 == 0;
            m.from = outgoing ? "alice" : m.conversationChatter;
            m.to = outgoing ? m.conversationChatter : "alice";
            m.timestamp = 1000 + static_cast<std::int64_t>(random() % 500);
            m.isRead = outgoing || random() % 2 == 0;
            m.messageBodies.push_back(im::ImMessageBody::makeText("t" + std::to_string(step)));
            if (random() % 2) m.ext = base::Value{{"n", step}, {"f", step % 3 == 0}};
            ASSERT_TRUE(store->messages().insert(m));
            model[m.messageId] = m;
            continue;
        }
        auto it = model.begin();
        std::advance(it, random() % model.size());
        const std::string id = it->first;
        if (op < 60) {
            ASSERT_TRUE(store->messages().setRead(id, true));
            it->second.isRead = true;
        } else if (op < 70) {
            base::Value ext{{"isPlayed", true}, {"step", step}};
            ASSERT_TRUE(store->messages().updateExt(id, ext));
            it->second.ext = ext;
        } else if (op < 80) {
            ASSERT_TRUE(store->messages().remove(id));
            model.erase(it);
        } else if (op < 85) {
            auto chatter = chatters[random() % chatters.size()];
            store->messages().markAllRead(chatter);
            for (auto& [k, m] : model) {
                if (m.conversationChatter == chatter) m.isRead = true;
            }
        } else {
            auto stored = store->messages().find(id);
            ASSERT_TRUE(stored);
            EXPECT_EQ(*stored, it->second);
        }
        if (step % 50 == 0) {
            for (const auto& chatter : chatters) {
                int unread = 0;
                std::vector<const ImMessage*> all;
                for (const auto& [k, m] : model) {
                    if (m.conversationChatter != chatter) continue;
                    if (!m.isRead && m.from != "alice") ++unread;
                    all.push_back(&m);
                }
                EXPECT_EQ(store->messages().unreadCount(chatter), unread);
                std::int64_t before = 1250;
                std::vector<const ImMessage*> older;
                for (auto* m : all) {
                    if (m->timestamp < before) older.push_back(m);
                }
                std::stable_sort(older.begin(), older.end(), [](auto* a, auto* b) {
                    return a->timestamp != b->timestamp ? a->timestamp < b->timestamp
                                                        : std::stoi(a->messageId.substr(1)) < std::stoi(b->messageId.substr(1));
                });
                if (older.size() > 20) older.erase(older.begin(), older.end() - 20);
                auto page = store->messages().loadBefore(chatter, before, 20);
                ASSERT_EQ(page.size(), older.size());
                for (std::size_t i = 0; i < page.size(); ++i) EXPECT_EQ(page[i], *older[i]);
            }
        }
    }
}

// A store written before texts had their own column: every message's bodies
// as JSON. Opening it must keep every message as it read before, move only
// the lone plain texts, and leave a store that later versions open as usual.
TEST_F(ImStoreTest, OpensAStoreOfTheFirstVersionAndMovesOnlyLonePlainTexts) {
    auto image = im::ImMessageBody::makeImageFile("/home/kovi/files/1.jpg", "image.jpg");
    image.attachment.remotePath = "http://127.0.0.1:7600/files/a1";
    image.size = {1080, 1440};
    struct Case {
        std::string bodies;
        bool moves;
    };
    auto stored = [](std::vector<im::ImMessageBody> bodies) { return im::wire::bodiesToJson(bodies).dump(); };
    const std::vector<Case> cases = {
        {stored({im::ImMessageBody::makeText("这幅画还在吗？")}), true},
        {stored({im::ImMessageBody::makeText("\"引号\" \\ \n 🎨\t")}), true},
        {stored({im::ImMessageBody::makeText("")}), true},
        {R"([{"text":"顺序","kind":1}])", true},
        {stored({im::ImMessageBody::makeCommand("revoke")}), false},
        {stored({image}), false},
        {stored({im::ImMessageBody::makeText("a"), im::ImMessageBody::makeText("b")}), false},
        {stored({}), false},
        // What the reader of bodies makes of these is not a lone text.
        {R"([{"kind":1,"text":"a","file":{"name":"x.jpg"}}])", false},
        {R"([{"kind":1,"text":"a","text":"b"}])", false},
        {R"([{"kind":1.0,"text":"a"}])", false},
        {R"([{"kind":1,"text":"a\u0000b"}])", false},
        {R"([{"kind":1,"text":7}])", false},
        {R"([{"kind":1,"text":"a"})", false},
    };
    const auto path = ImStore::fileFor(dir(), "org#app", "alice");
    base::Files::makeDirectories(dir());
    {
        auto db = im::sql::Db::open(path);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db.value()
                        .exec(R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO meta VALUES ('owner', 'alice'), ('schema', '1');
CREATE TABLE messages (
  seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, chatter TEXT NOT NULL, type INTEGER NOT NULL,
  sender TEXT NOT NULL, receiver TEXT NOT NULL, group_sender TEXT NOT NULL, ts INTEGER NOT NULL,
  outgoing INTEGER NOT NULL, delivery INTEGER NOT NULL, is_read INTEGER NOT NULL, read_acked INTEGER NOT NULL,
  offline INTEGER NOT NULL, encrypted INTEGER NOT NULL, bodies TEXT NOT NULL, ext TEXT NOT NULL);)sql")
                        .ok());
        auto insert = db.value().prepare(
            "INSERT INTO messages (id, chatter, type, sender, receiver, group_sender, ts, outgoing, delivery, "
            "is_read, read_acked, offline, encrypted, bodies, ext) "
            "VALUES (?1, 'bob', 0, 'bob', 'alice', '', ?2, 0, 2, 1, 0, 0, 0, ?3, '{\"member_info\":{\"n\":1}}')");
        ASSERT_TRUE(insert.ok());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            auto use = insert.value().use();
            insert.value()
                .bind(1, "m" + std::to_string(i))
                .bind(2, static_cast<std::int64_t>(1000 + i))
                .bind(3, cases[i].bodies);
            ASSERT_TRUE(insert.value().run().ok());
        }
    }
    auto expected = [&](std::size_t i) {
        ImMessage m;
        m.messageId = "m" + std::to_string(i);
        m.conversationChatter = "bob";
        m.from = "bob";
        m.to = "alice";
        m.timestamp = static_cast<std::int64_t>(1000 + i);
        m.deliveryState = im::ImDeliveryState::Delivered;
        m.isRead = true;
        m.messageBodies = im::wire::bodiesFromText(cases[i].bodies);
        m.ext = base::Value{{"member_info", {{"n", 1}}}};
        return m;
    };
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening ? "opened again" : "first opening");
        auto store = open();
        ASSERT_TRUE(store);
        // The messages of the earlier version only, not those added since.
        auto page = store->messages().loadBefore("bob", 5000, 100);
        ASSERT_EQ(page.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].bodies);
            EXPECT_EQ(page[i], expected(i));
            EXPECT_EQ(store->messages().find(page[i].messageId), expected(i));
        }
        ImMessage fresh = expected(0);
        fresh.messageId = "new" + std::to_string(opening);
        fresh.timestamp = 5000 + opening;
        ASSERT_TRUE(store->messages().insert(fresh));
        EXPECT_EQ(store->messages().latest("bob"), fresh);
    }
    auto db = im::sql::Db::open(path);
    ASSERT_TRUE(db.ok());
    auto row = db.value().prepare("SELECT text_body IS NOT NULL, bodies FROM messages WHERE id=?1");
    ASSERT_TRUE(row.ok());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].bodies);
        auto use = row.value().use();
        row.value().bind(1, "m" + std::to_string(i));
        ASSERT_TRUE(row.value().step());
        EXPECT_EQ(row.value().int64(0) != 0, cases[i].moves);
        EXPECT_EQ(row.value().text(1), cases[i].moves ? std::string() : cases[i].bodies);
    }
    auto schema = db.value().prepare("SELECT value FROM meta WHERE key='schema'");
    ASSERT_TRUE(schema.ok() && schema.value().step());
    EXPECT_EQ(schema.value().text(0), "2");
}

TEST_F(ImStoreTest, NamesItsFileFromAHashNeverTheUserName) {
    auto store = open("张三/../alice");
    auto name = store->path().filename().string();
    EXPECT_EQ(name.find("alice"), std::string::npos);
    EXPECT_EQ(store->path().parent_path(), dir());
    EXPECT_NE(ImStore::fileFor(dir(), "org#app", "a"), ImStore::fileFor(dir(), "org#app", "b"));
}

TEST_F(ImStoreTest, SetsAsideAFileItCannotUseAndStartsAfresh) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
    };
    std::vector<Case> cases = {
        {"not a database", [](const auto& path) { base::Files::writeAtomic(path, std::string(8192, 'x')); }},
        {"another user's database",
         [this](const auto& path) {
             auto other = ImStore::open(env.home() / "other", "org#app", "mallory");
             ASSERT_TRUE(other.ok());
             auto source = other.value()->path();
             other.value().reset();
             std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = ImStore::fileFor(dir(), "org#app", "alice");
        base::Files::makeDirectories(dir());
        std::filesystem::remove(path);
        c.spoil(path);
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->conversations().all().size(), 0u);
        ImMessage m;
        m.messageId = "x";
        m.conversationChatter = "bob";
        EXPECT_TRUE(store->messages().insert(m));
        bool setAside = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir())) {
            setAside |= entry.path().filename().string().find(".broken-") != std::string::npos;
        }
        EXPECT_TRUE(setAside);
        store.reset();
        for (const auto& entry : std::filesystem::directory_iterator(dir())) std::filesystem::remove(entry.path());
    }
}

TEST_F(ImStoreTest, KeepsConversationExtensionsGroupsContactsAndSettings) {
    auto ext = base::Value{{"member_info", {{"member_id", "7"}, {"member_nick", "小明"}, {"vip", true}}}};
    {
        auto store = open();
        store->conversations().save({"bob", im::ImConversationType::Chat, ext});
        im::ImGroup g = im::ImGroup::groupWithId("g1");
        g.groupSubject = "画友";
        g.bans = {"eve"};
        store->groups().save(g);
        store->contacts().replaceBuddies({im::ImBuddy{"bob", im::ImBuddyFollowState::Both, false}});
        store->contacts().replaceBlocked({"eve"});
        store->contacts().replaceRobots({im::ImRobot{"bot", "Helper"}});
        store->settings().set("token", "t-1");
    }
    auto store = open();
    ASSERT_EQ(store->conversations().all().size(), 1u);
    EXPECT_EQ(store->conversations().find("bob")->ext, ext);
    EXPECT_EQ(store->groups().find("g1")->groupSubject, "画友");
    EXPECT_EQ(store->groups().find("g1")->bans, std::vector<std::string>{"eve"});
    EXPECT_EQ(store->contacts().buddies().at(0).followState, im::ImBuddyFollowState::Both);
    EXPECT_EQ(store->contacts().blocked(), std::vector<std::string>{"eve"});
    EXPECT_EQ(store->contacts().robots().at(0).nickname, "Helper");
    EXPECT_EQ(store->settings().get("token"), base::Value("t-1"));
}

}  // namespace
}  // namespace kovi::testing
