#pragma once
// The key window with the status bar, compared with its stored picture.

#include <string_view>

#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace kovi::testing {

[[nodiscard]] inline ::testing::AssertionResult screenMatchesSnapshot(std::string_view name) {
    return matchesSnapshot(ui::testing::renderScreen(), name);
}

}  // namespace kovi::testing
