#pragma once
// An input bar at the foot of a 320 x 568 key window, told its heights and
// sent texts by a listener, and the keyboard moving as the system tells it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {

template <typename Delegate>
struct BarListener : Delegate {
    void didChangeFrameToHeight(double height) override { heights.push_back(height); }
    void didSendText(const std::string& text) override { sent.push_back(text); }
    std::vector<double> heights;
    std::vector<std::string> sent;
};

template <typename Bar, typename Listener>
class ToolBarTest : public AppTest {
protected:
    // Made `initialHeight` high: the bar keeps its input row's height at least.
    explicit ToolBarTest(double initialHeight) {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        bar = ui::makeView<Bar>({0, 568 - 46, 320, initialHeight});
        bar->delegate = listener;
        window->addSubview(bar);
        window->layoutAndDisplayIfNeeded();
    }

    // The keyboard moving between two frames, as the system tells it.
    void keyboard(const gfx::Rect& from, const gfx::Rect& to) {
        ui::KeyboardInfo info{from, to, 0.25, 7};
        base::NotificationCenter::defaultCenter().post(ui::KeyboardWillChangeFrameNotification, info.toUserInfo());
        base::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Bar> bar;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

}  // namespace kovi::testing
