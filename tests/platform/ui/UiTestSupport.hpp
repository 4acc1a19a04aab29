#pragma once
// A key window of the screen's size for tests that touch or render views.

#include <filesystem>
#include <memory>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {

class UiTest : public AppTest {
protected:
    UiTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
    }

    static void runLoop() { base::RunLoop::main().runUntilIdle(); }

    std::shared_ptr<ui::Window> window;
};

}  // namespace kovi::testing
