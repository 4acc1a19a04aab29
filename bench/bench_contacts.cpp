// The contact list's first draw with 5,000 buddies: the chat user signed in
// to a messaging hub inside the process, the buddy list stored as the hub's
// event delivers it, then the contacts screen opened in a window and the whole
// screen drawn once. Names are Chinese, as most members' are, from a few
// hundred characters. "first_draw_ms" is the process's CPU time from opening
// the screen to the drawn picture. As in the app, where the home page is drawn
// at start, the process has drawn one screen before ("first_picture_ms": the
// text engine's fonts, the status bar's clock and the bars' blur, made once a
// process) and sign-in has come to rest. One iteration only: a second draw
// would measure less than a member's first one (run the program three times
// for three figures).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/KoviStart.hpp"
#include "app/contacts/ContactsViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "bench/BenchMain.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/Window.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"

namespace {

constexpr int kBuddies = 5'000;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Two or three characters from common surnames and given names, a number
// where two would meet, and a few Latin names.
std::string buddyName(int i) {
    static const char* const kFamily[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙",
                                          "马", "朱", "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋"};
    static const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳",
                                         "杰", "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华",
                                         "墨", "雪", "梅", "兰", "竹", "菊", "松", "石", "山", "水", "云", "风"};
    if (i % 50 == 0) return "artist" + std::to_string(i);
    unsigned seed = static_cast<unsigned>(i) * 2654435761u;
    std::string name = kFamily[seed % std::size(kFamily)];
    name += kGiven[(seed >> 8) % std::size(kGiven)];
    if (seed % 3 != 0) name += kGiven[(seed >> 16) % std::size(kGiven)];
    return name + std::to_string(i % 97);
}

void BM_ContactListFirstDraw5000(benchmark::State& state) {
    const auto home = std::filesystem::temp_directory_path() / "kovi-bench-contacts";
    std::filesystem::remove_all(home);
    base::Files::setHome(home);
    auto& loop = base::RunLoop::main();
    kovi::registerScreens();

    auto hub = std::make_shared<im::ImHub>();
    hub->createAccount("me", "pw-me");
    im::ImClient::Options options;
    options.dataDir = home / "Library" / "me";
    options.transport = im::InProcessTransport::create(hub);
    auto client = std::make_shared<im::ImClient>(std::move(options));
    bool signedIn = false;
    client->chatManager().login("me", "pw-me", [&](const auto&, const im::ImErrorOpt& e) { signedIn = !e; });
    loop.runUntil([&] { return signedIn; }, 30);
    if (!signedIn) {
        state.SkipWithError("the chat user could not sign in");
        return;
    }
    // What sign-in set going (the hub's own, empty, buddy list among it) ends
    // before the list is stored, as it has long before a member opens the list.
    loop.runUntilIdle();
    im::ImClient::setShared(client);
    DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"member_nick", "林墨"}, {"HX_userName", "me"}}));

    auto window = ui::makeView<ui::Window>(ui::Screen::mainScreen().bounds());
    window->setBackgroundColor(gfx::Color::white());
    window->makeKeyAndVisible();
    gfx::Canvas canvas(ui::Screen::mainScreen().bounds().size, ui::Screen::mainScreen().scale());
    const auto showAndDraw = [&](const std::shared_ptr<ui::ViewController>& root) {
        auto nav = std::make_shared<ui::NavigationController>();
        nav->initWithRootViewController(root);
        window->setRootViewController(nav);
        loop.runUntilIdle();
        window->layoutAndDisplayIfNeeded();
        ui::drawScreen(canvas);
    };
    const double firstPictureStart = cpuSeconds();
    auto first = std::make_shared<ui::ViewController>();
    first->init();
    first->setTitle("首页");
    showAndDraw(first);
    const double firstPicture = cpuSeconds() - firstPictureStart;

    base::Value list = base::Value::array();
    for (int i = 0; i < kBuddies; ++i) list.push_back({{"username", buddyName(i)}});
    client->contactManager().onEvent("buddyRemoved", {{"from", "gone"}, {"list", list}});
    if (client->contactManager().buddyList().size() != std::size_t(kBuddies)) {
        state.SkipWithError("the buddy list was not stored");
        return;
    }

    std::shared_ptr<ContactsViewController> screen;
    double cpu = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        screen = std::make_shared<ContactsViewController>();
        screen->init();
        showAndDraw(screen);
        cpu = cpuSeconds() - start;
    }
    // What was drawn is the list of every buddy, the user among them.
    std::size_t rows = 0;
    for (const auto& section : screen->dataSource) rows += section.size();
    if (rows != std::size_t(kBuddies) + 1) state.SkipWithError("the list does not hold every buddy");
    state.counters["first_draw_ms"] = cpu * 1000;
    state.counters["first_picture_ms"] = firstPicture * 1000;
    state.counters["goal_ms"] = 100;
    window->setRootViewController(nullptr);
    screen.reset();
    im::ImClient::resetShared();
    loop.runUntilIdle();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_ContactListFirstDraw5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return kovi::bench::runAsTheAppRuns(argc, argv); }
