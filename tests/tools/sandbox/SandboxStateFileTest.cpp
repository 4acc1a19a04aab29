// The sandbox's state on disk: its file and the journal of changes beside it.
// A change writes what it changed whatever the state holds; every kind of
// change comes back from the journal exactly; a journal line cut short by a
// kill is ignored and cut off, a journal that follows another file is never
// replayed; and the real program, killed with SIGKILL at varied moments of a
// stream of changes, starts again on its folder with every change it answered.

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"
#include "tests/tools/sandbox/SandboxWire.hpp"
#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/Service.hpp"
#include "tools/sandbox/State.hpp"
#include "tools/sandbox/operations/Operations.hpp"

namespace kovi::testing {
namespace {

std::string stateFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void replaceStateFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Bytes this process has handed to write() so far.
long long bytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "wchar:") return value;
    }
    return -1;
}

class SandboxStateFileTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        file = env.home() / "sandbox" / "state.json";
        sandbox::addAllOperations(registry);
        open();
    }

    void open() {
        service.reset();
        state.reset();
        sandbox::State::Options options;
        options.seedDir = KOVI_SANDBOX_SEED_DIR;
        options.file = file;
        options.samplePassword = "kovi2016";
        std::string error;
        state = sandbox::State::open(options, error);
        ASSERT_TRUE(state) << error;
        service = std::make_unique<sandbox::Service>(*state, registry, services);
        service->setLog([](const std::string&) {});
    }

    base::Value stored() const {
        std::string error;
        auto value = sandbox::State::readStored(file, error);
        EXPECT_TRUE(value) << error;
        return value ? *value : base::Value();
    }

    // linmo's unpaid order of zhouruoxi's video course, to the default
    // address: its number, or "" when refused.
    std::string placeOrder(const std::string& key) {
        sandbox::Request request;
        request.method = "POST";
        request.act = "member_buy";
        request.op = "buy_step2";
        request.params = {{"key", key}, {"ifcart", "0"}, {"cart_id", "30102|1"}, {"address_id", "31"}};
        const auto reply = base::Value::parse(service->api(request).body, nullptr, false);
        return reply.is_object() && reply.value("state", 0) == 1 ? reply["datas"].value("order_sn", "") : "";
    }

    // The key of linmo's new session, saved.
    std::string signIn() {
        const auto key = state->signIn(*state->memberByLogin("linmo"));
        EXPECT_TRUE(state->save());
        return key;
    }

    std::filesystem::path file;
    sandbox::Registry registry;
    sandbox::Services services;
    std::unique_ptr<sandbox::State> state;
    std::unique_ptr<sandbox::Service> service;
};

bool holdsOrder(const base::Value& root, const std::string& orderSn) {
    for (const auto& order : root.value("orders", base::Value::array())) {
        if (order.value("order_sn", "") == orderSn) return true;
    }
    return false;
}

// An order on the seed's state and on one grown by 4 MB of others'
// evaluations: the second writes no more than the first. When every change
// wrote the whole state again, the second wrote the 4 MB.
TEST_F(SandboxStateFileTest, AChangeWritesWhatItChangedHoweverLargeTheStateHasGrown) {
    std::vector<long long> written;
    for (const bool grown : {false, true}) {
        if (grown) {
            auto& evaluations = state->list("evaluations");
            for (int i = 0; i < 4000; ++i) {
                evaluations.push_back({{"geval_id", std::to_string(900000 + i)},
                                       {"geval_frommemberid", "16"},
                                       {"geval_content", std::string(1000, 'a' + i % 26)}});
            }
            ASSERT_TRUE(state->save());
        }
        const auto key = signIn();
        placeOrder(key);  // the first order of a state may add its counters
        const auto before = bytesWritten();
        const auto orderSn = placeOrder(key);
        written.push_back(bytesWritten() - before);
        ASSERT_FALSE(orderSn.empty());
        EXPECT_TRUE(holdsOrder(stored(), orderSn)) << "the order is on disk";
        std::filesystem::remove_all(file.parent_path());
        open();
    }
    ASSERT_GT(written[0], 0);
    EXPECT_LT(written[1], 2 * written[0] + 1024) << "on the seed's state " << written[0] << " bytes, on the grown one "
                                                 << written[1];
}

// Each kind of change a save meets, saved on its own: what the file and the
// journal hold afterwards is the state in memory, the order of every part and
// member included; then the state opened again from them.
TEST_F(SandboxStateFileTest, EveryKindOfChangeComesBackFromTheJournalExactly) {
    auto& s = *state;
    auto memberOf = [&](const char* login) { return s.memberByLogin(login); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a record added to a list", [&] { s.list("favorites").push_back({{"member_id", "15"}, {"goods_id", "20540"}}); }},
        {"a record changed in place", [&] { (*s.find("goods", "goods_id", "20511"))["goods_click"] = "7"; }},
        {"two records apart changed in one save",
         [&] {
             auto& goods = s.list("goods");
             goods.front()["goods_salenum"] = "3";
             goods.back()["goods_salenum"] = "4";
         }},
        {"several records added", [&] {
             for (int i = 0; i < 5; ++i) s.list("favorites").push_back({{"member_id", "16"}, {"goods_id", std::to_string(i)}});
         }},
        {"a record removed from the middle",
         [&] {
             auto& favorites = s.list("favorites");
             favorites.erase(favorites.begin() + 2);
         }},
        {"one removed and one added in one save",
         [&] {
             auto& favorites = s.list("favorites");
             favorites.erase(favorites.begin() + 1);
             favorites.push_back({{"member_id", "17"}, {"goods_id", "1"}});
         }},
        {"records found and changed, and records added at the end",
         [&] {
             (*s.find("orders", "order_id", "8004"))["order_state"] = "0";
             s.find("orders", "order_id", "8001");
             s.append("orders", {{"order_id", "9999"}})["order_state"] = "10";
             s.append("orders", {{"order_id", "9998"}});
             (*memberOf("chenyizhou"))["member_sex"] = "1";
         }},
        {"a record added to a list that was not there", [&] { s.append("brand_new_list", {{"a", 1}}); }},
        {"a list emptied", [&] { s.list("cart").clear(); }},
        {"object members added, changed and removed",
         [&] {
             s.nextNumber("cart_id", 500);
             s.nextNumber("pay_sn", 10);
             s.object("counters").erase("cart_id");
         }},
        {"sessions begun",
         [&] {
             s.signIn(*memberOf("linmo"));
             s.signIn(*memberOf("chenyizhou"));
         }},
        {"a member taken out and put back last",
         [&] {
             auto& sessions = s.object("sessions");
             const auto first = sessions.begin().key();
             auto value = sessions[first];
             sessions.erase(first);
             sessions[first] = value;
         }},
        {"new parts", [&] {
             s.list("brand_new").push_back(1);
             s.object("another")["a"] = base::Value::array({1, "二"});
         }},
        {"a part gone", [&] { s.root().erase("brand_new"); }},
        {"a part of another kind", [&] { s.root()["another"] = "文字"; }},
        {"a member's text past plain ASCII", [&] { (*memberOf("linmo"))["member_truename"] = "林墨 \"引号\"\n换行"; }},
        {"a change larger than the file", [&] {
             s.list("feedback").push_back({{"content", std::string(400000, 'x')}});
         }},
        {"a change after that", [&] { (*memberOf("linmo"))["member_sex"] = "2"; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        ASSERT_TRUE(s.save()) << what;
        ASSERT_EQ(stored(), s.read()) << what;
    }
    const auto journal = sandbox::State::journalOf(file);
    const auto journalSize = std::filesystem::exists(journal) ? std::filesystem::file_size(journal) : 0;
    s.list("goods");
    EXPECT_TRUE(s.save());
    EXPECT_EQ(std::filesystem::exists(journal) ? std::filesystem::file_size(journal) : 0, journalSize)
        << "a save where nothing changed writes nothing";
    const auto inMemory = s.read();
    open();
    EXPECT_EQ(state->read(), inMemory);
}

// A line of the journal cut at any byte, as a kill in the middle of its write
// leaves it: the state comes back without that change alone, and the next
// change follows the last whole line.
TEST_F(SandboxStateFileTest, ALastJournalLineCutShortIsIgnoredAndCutOffBeforeTheNext) {
    const auto journal = sandbox::State::journalOf(file);
    const auto key = signIn();
    ASSERT_FALSE(placeOrder(key).empty());
    const auto beforeLast = state->read();
    const auto lineStart = std::filesystem::file_size(journal);
    const auto lastOrder = placeOrder(key);
    ASSERT_FALSE(lastOrder.empty());
    const auto whole = stateFileBytes(journal);
    ASSERT_GT(whole.size(), lineStart);
    for (auto cut = lineStart; cut < whole.size(); ++cut) {
        // Every byte near either end of the line, and a sample of the rest.
        if (cut - lineStart > 48 && whole.size() - cut > 48 && cut % 29 != 0) continue;
        replaceStateFile(journal, whole.substr(0, cut));
        ASSERT_EQ(stored(), beforeLast) << "cut at " << cut << " of " << whole.size();
    }
    replaceStateFile(journal, whole.substr(0, lineStart + (whole.size() - lineStart) / 2));
    open();
    EXPECT_EQ(state->read(), beforeLast);
    const auto nextOrder = placeOrder(key);
    ASSERT_FALSE(nextOrder.empty());
    const auto now = stored();
    EXPECT_EQ(now, state->read());
    EXPECT_TRUE(holdsOrder(now, nextOrder));
    EXPECT_EQ(now["orders"].size(), beforeLast["orders"].size() + 1) << "the order cut short is not there";
}

// The file rewritten by someone else (by hand, or a kill after a new file
// was renamed in but before the old journal went): the journal follows the
// file that was there before and is never replayed onto this one.
TEST_F(SandboxStateFileTest, AJournalOfAnotherFileIsNotReplayed) {
    const auto key = signIn();
    ASSERT_FALSE(placeOrder(key).empty());
    ASSERT_TRUE(std::filesystem::exists(sandbox::State::journalOf(file)));
    auto edited = base::Value::parse(stateFileBytes(file));
    for (auto& goods : edited["goods"]) goods["goods_storage"] = "0";
    replaceStateFile(file, edited.dump());
    EXPECT_EQ(stored(), edited);
    open();
    EXPECT_EQ(state->read(), edited);
    (*state->find("goods", "goods_id", "30102"))["goods_storage"] = "5";
    ASSERT_TRUE(state->save());
    EXPECT_EQ(stored(), state->read()) << "the next change starts a journal of this file";
}

// A save that cannot be written counts for nothing: the change is undone
// from what was saved, and the next save writes it again whole.
TEST_F(SandboxStateFileTest, ASaveThatCannotBeWrittenIsUndoneAndTheNextOneWritesEverything) {
    const auto journal = sandbox::State::journalOf(file);
    signIn();
    const auto saved = state->read();
    const auto aside = file.parent_path() / "journal.aside";
    std::filesystem::rename(journal, aside);
    std::filesystem::create_directories(journal / "x");
    state->list("favorites").push_back({{"member_id", "15"}, {"goods_id", "40201"}});
    EXPECT_FALSE(state->save());
    EXPECT_TRUE(state->revertToSaved());
    EXPECT_EQ(state->read(), saved);
    std::filesystem::remove_all(journal);
    std::filesystem::rename(aside, journal);
    state->list("favorites").push_back({{"member_id", "15"}, {"goods_id", "40215"}});
    ASSERT_TRUE(state->save());
    EXPECT_EQ(stored(), state->read());
}

// The real program killed with SIGKILL while a stream of changes runs: after
// a handful of answers, after many, across the journal being written anew.
// Each time the folder holds a whole state with every change that was
// answered, and the program starts on it again.
class SandboxStateKillTest : public AppTest {};

TEST_F(SandboxStateKillTest, KilledAtAnyMomentItStartsAgainWithEveryAnsweredChange) {
    const auto data = env.home() / "sandbox";
    const auto file = data / "state.json";
    const std::vector<std::string> toggled = {"20511", "20498", "20533", "20540", "20552", "30102", "40201"};
    std::set<std::string> answeredOrders;
    for (const int moment : {1, 2, 5, 11, 23, 40, 67, 101, 150}) {
        SCOPED_TRACE("killed after " + std::to_string(moment) + " answers");
        std::unique_ptr<ChildProcess> sandbox;
        const auto origin = launchSandbox(sandbox, {.data = data});
        ASSERT_FALSE(origin.empty());
        std::string key;
        {
            SandboxWire wire(sandboxPort(origin));
            auto login = wire.post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}, {"client", "ios"}});
            ASSERT_TRUE(login && login->state() == 1);
            key = login->datas().value("key", "");
        }
        // What is on disk now is where the stream's expectations start.
        std::string error;
        auto start = sandbox::State::readStored(file, error);
        ASSERT_TRUE(start) << error;
        std::map<std::string, bool> favorite;
        for (const auto& goods : toggled) favorite[goods] = false;
        for (const auto& entry : (*start)["favorites"]) {
            if (entry.value("member_id", "") == "15" && favorite.count(entry.value("goods_id", ""))) {
                favorite[entry.value("goods_id", "")] = true;
            }
        }
        auto cartQuantity = [](const base::Value& root) {
            for (const auto& line : root.value("cart", base::Value::array())) {
                if (line.value("member_id", "") == "15" && line.value("goods_id", "") == "30102") {
                    return std::stoll(line.value("goods_num", "0"));
                }
            }
            return 0LL;
        };
        long long cart = cartQuantity(*start);
        // Set by the stream; read once it has ended.
        std::atomic<int> answered = 0;
        std::string inFlight;  // the goods or "cart" of a change sent and never answered
        std::thread stream([&] {
            SandboxWire wire(sandboxPort(origin));
            for (int i = 0;; ++i) {
                std::optional<WireAnswer> answer;
                const auto& goods = toggled[static_cast<std::size_t>(i / 3) % toggled.size()];
                switch (i % 3) {
                    case 0:
                        inFlight = "order";
                        answer = wire.post("member_buy", "buy_step2",
                                           {{"key", key}, {"ifcart", "0"}, {"cart_id", "30102|1"}, {"address_id", "31"}});
                        if (answer && answer->state() == 1) answeredOrders.insert(answer->datas().value("order_sn", ""));
                        break;
                    case 1:
                        inFlight = goods;
                        answer = wire.post("member_favorites", favorite[goods] ? "favorites_del" : "favorites_add",
                                           {{"key", key}, {"goods_id", goods}});
                        if (answer && answer->state() == 1) favorite[goods] = !favorite[goods];
                        break;
                    default:
                        inFlight = "cart";
                        answer = wire.post("member_cart", "cart_add", {{"key", key}, {"goods_id", "30102"}, {"quantity", "1"}});
                        if (answer && answer->state() == 1) ++cart;
                        break;
                }
                if (!answer) return;
                if (answer->state() != 1) {
                    ADD_FAILURE() << "refused: " << answer->body;
                    return;
                }
                inFlight.clear();
                ++answered;
            }
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60) * kRealTimeAllowance;
        while (answered < moment && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_TRUE(sandbox->signal(SIGKILL));
        stream.join();
        EXPECT_EQ(sandbox->wait(), 128 + SIGKILL);
        ASSERT_GE(answered, moment);

        auto after = sandbox::State::readStored(file, error);
        ASSERT_TRUE(after) << error;
        for (const auto& orderSn : answeredOrders) EXPECT_TRUE(holdsOrder(*after, orderSn)) << orderSn;
        std::map<std::string, bool> stored;
        for (const auto& entry : (*after)["favorites"]) {
            if (entry.value("member_id", "") == "15") stored[entry.value("goods_id", "")] = true;
        }
        for (const auto& [goods, is] : favorite) {
            if (goods != inFlight) {
                EXPECT_EQ(stored[goods], is) << goods;
            }
        }
        const auto storedCart = cartQuantity(*after);
        EXPECT_TRUE(storedCart == cart || (inFlight == "cart" && storedCart == cart + 1))
            << "cart " << storedCart << ", answered " << cart;
    }
    std::unique_ptr<ChildProcess> sandbox;
    const auto origin = launchSandbox(sandbox, {.data = data});
    ASSERT_FALSE(origin.empty());
    SandboxWire wire(sandboxPort(origin));
    auto login = wire.post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}, {"client", "ios"}});
    ASSERT_TRUE(login && login->state() == 1);
    auto list = wire.post("member_order", "order_list",
                          {{"key", login->datas().value("key", "")}, {"order_state", "10"}, {"curpage", "1"}});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->state(), 1) << list->body;
}

// A second sandbox once started on a folder the first was writing: each
// wrote state.json and its journal over the other's, and a cart line the
// first had answered was gone once both stopped.
TEST_F(SandboxStateKillTest, ASecondSandboxOnAFolderInUseIsRefusedAndTheFirstsStateIsKept) {
    const auto data = env.home() / "sandbox";
    std::unique_ptr<ChildProcess> first;
    const auto origin = launchSandbox(first, {.data = data});
    ASSERT_FALSE(origin.empty());
    SandboxWire wire(sandboxPort(origin));
    auto login = wire.post("login", "index", {{"username", "linmo"}, {"password", "kovi2016"}, {"client", "ios"}});
    ASSERT_TRUE(login && login->state() == 1);
    const std::string key = login->datas().value("key", "");
    // Each on a connection of its own: a kept-alive one may have idled out meanwhile.
    auto cartAdd = [&](const char* goods) {
        SandboxWire fresh(sandboxPort(origin));
        auto added = fresh.post("member_cart", "cart_add", {{"key", key}, {"goods_id", goods}, {"quantity", "1"}});
        return added && added->state() == 1;
    };
    ASSERT_TRUE(cartAdd("20540"));

    const std::vector<std::vector<std::string>> seconds = {{}, {"--reset"}};
    for (const auto& extra : seconds) {
        SCOPED_TRACE(extra.empty() ? "a plain start" : "a start with --reset");
        std::vector<std::string> argv = {KOVI_SANDBOX_PROGRAM, "--port", "0", "--data", data.string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ChildProcess second(argv, {{"KOVI_SANDBOX_PASSWORD", ""}});
        auto refused = second.waitFor(std::regex(R"(another sandbox \(process (\d+)\) is using the data folder (.*);)"),
                                      10 * kRealTimeAllowance);
        ASSERT_TRUE(refused) << "the second sandbox was not refused";
        EXPECT_EQ((*refused)[1].str(), std::to_string(first->pid()));
        EXPECT_EQ((*refused)[2].str(), data.string());
        EXPECT_EQ(second.wait(10 * kRealTimeAllowance), 1);
        for (const auto& line : second.lines()) EXPECT_EQ(line.find("listening"), std::string::npos) << line;
    }

    // The first goes on answering and keeping what it answers.
    ASSERT_TRUE(cartAdd("20552"));
    first->stop();
    std::string error;
    auto kept = sandbox::State::readStored(data / "state.json", error);
    ASSERT_TRUE(kept) << error;
    std::set<std::string> lines;
    for (const auto& line : kept->value("cart", base::Value::array())) {
        if (line.value("member_id", "") == "15") lines.insert(line.value("goods_id", ""));
    }
    EXPECT_EQ(lines, (std::set<std::string>{"20540", "20552"}));
    // Its lock went with it: the folder is free for the next sandbox.
    std::unique_ptr<ChildProcess> next;
    EXPECT_FALSE(launchSandbox(next, {.data = data}).empty());
}

}  // namespace
}  // namespace kovi::testing
