#pragma once
// Shared objects created on first use (the cart screen, managers, the member
// session) register how to return to their first state once, when created; the
// test environment runs every registered reset before each test, so no test
// needs to know which singletons the code it drives has touched.

#include <functional>
#include <string_view>

namespace base {

// Registering the same name again replaces the earlier reset.
void registerTestReset(std::string_view name, std::function<void()> reset);
// Runs the registered resets in the order they were first registered.
void runTestResets();

}  // namespace base
