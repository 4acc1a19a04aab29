/*
 * Checks that a controller or view can hand out typed shared and weak pointers to itself, and that
 * a request it cannot meet throws a std::logic_error naming the classes involved. GoodsListScreen
 * supplies a second base, for the case where the pointer has to move within the object, and a
 * method to bind to a callback. thrownMessage turns a throw into text, so the error cases can sit
 * in one table and be compared by substring.
 */
#include "platform/ui/Responder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewController.hpp"
#include "platform/ui/ViewController.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// The data source base is there for the pointer conversion; its row answers are stubs, as no table
// is shown in these tests.
class GoodsListScreen : public ui::ViewController, public ui::TableViewDataSource {
public:
    std::vector<int> loaded;
    void didLoad(const std::vector<int>& goods) { loaded = goods; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                       const ui::IndexPath&) override {
        return nullptr;
    }
};

// What a programming error says, or "" when nothing was thrown.
template <typename F>
std::string thrownMessage(F&& ask) {
    // Another exception type is not caught here, so it fails the test instead of passing for a
    // message.
    try {
        ask();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

using ResponderTest = kovi::testing::AppTest;

TEST_F(ResponderTest, WeakSelfAndSharedSelfAreTypedWithNoCastAtTheCallSite) {
    auto screen = ui::makeController<GoodsListScreen>();
    using Screen = GoodsListScreen;
    static_assert(std::is_same_v<decltype(screen->sharedSelf<Screen>()), std::shared_ptr<Screen>>);
    static_assert(std::is_same_v<decltype(screen->weakSelf<Screen>()), std::weak_ptr<Screen>>);
    EXPECT_EQ(screen->sharedSelf<GoodsListScreen>(), screen);

    // An interface the screen implements sits elsewhere in the object: the pointer follows it.
    std::weak_ptr<ui::TableViewDataSource> source = screen->weakSelf<ui::TableViewDataSource>();
    // The static_cast applies the offset of the second base, so a pointer that merely kept the
    // controller's address would not match.
    EXPECT_EQ(source.lock().get(), static_cast<ui::TableViewDataSource*>(screen.get()));
    EXPECT_FALSE(source.expired());
    const GoodsListScreen& constant = *screen;
    // asBase is a second owner of the screen, which is why it is reset below before the weak
    // pointer can expire.
    std::shared_ptr<const ui::ViewController> asBase = constant.sharedSelf<ui::ViewController>();
    EXPECT_EQ(asBase.get(), screen.get());

    auto label = ui::makeView<ui::Label>();
    EXPECT_EQ(label->sharedSelf<ui::Label>(), label);
    EXPECT_EQ(label->sharedSelf<ui::View>(), label);

    // The short way to hand a screen to a callback is the safe one.
    base::Callback<void(const std::vector<int>&)> didLoad =
        base::bind(screen->weakSelf<GoodsListScreen>(), &GoodsListScreen::didLoad);
    didLoad({1, 2});
    EXPECT_EQ(screen->loaded, (std::vector<int>{1, 2}));
    std::weak_ptr<GoodsListScreen> watch = screen;
    screen.reset();
    asBase.reset();
    EXPECT_TRUE(watch.expired());
    didLoad({3});  // the screen is gone: nothing runs
}

TEST_F(ResponderTest, AWrongClassOrAnUnsharedObjectIsAClearProgrammingError) {
    auto screen = ui::makeController<GoodsListScreen>();
    auto label = ui::makeView<ui::Label>();
    // Lives on the stack, so no shared_ptr control block exists for it to share.
    ui::Label unshared;
    struct Case {
        const char* what;
        std::string message;
        std::vector<std::string> named;
    };
    // thrownMessage runs each lambda while this list is being built, so the messages are already
    // fixed when the loop starts.
    const std::vector<Case> cases = {
        {"a controller of another class",
         thrownMessage([&] { screen->weakSelf<ui::TableViewController>(); }),
         {"GoodsListScreen", "ui::TableViewController"}},
        {"a view of another class", thrownMessage([&] { label->sharedSelf<ui::Button>(); }),
         {"ui::Label", "ui::Button"}},
        {"an object no shared_ptr owns", thrownMessage([&] { unshared.sharedSelf<ui::Label>(); }),
         {"ui::Label", "no shared_ptr owns"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.message.empty());
        for (const auto& name : c.named) EXPECT_NE(c.message.find(name), std::string::npos) << c.message;
    }
}

}  // namespace
