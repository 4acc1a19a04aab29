#pragma once
// The one instance of a shared manager: made (make_shared, then init) on first
// use, and dropped by the tests' reset so that each test meets a fresh one.

#include <memory>
#include <string_view>

#include "platform/base/TestResets.hpp"

template <class T>
std::shared_ptr<T> sharedInstanceOf(std::string_view resetName) {
    static std::shared_ptr<T> instance;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset(resetName, [] { instance.reset(); }), true);
    if (!instance) {
        instance = std::make_shared<T>();
        instance->init();
    }
    return instance;
}
