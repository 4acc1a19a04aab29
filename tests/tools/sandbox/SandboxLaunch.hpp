#pragma once
// Starts the real sandbox program for a test and points the app's API and web
// pages at it.
//
//   std::unique_ptr<ChildProcess> sandbox;
//   std::string origin = launchSandbox(sandbox, {.data = env.home() / "sandbox"});

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/foundation/QivConfig.hpp"
#include "tests/support/ChildProcess.hpp"

namespace kovi::testing {

struct SandboxLaunch {
    std::filesystem::path data{};
    // The messaging hub the sample members' chat accounts are opened at.
    std::optional<int> hubPort{};
    // Settings beyond the sample password, which the tests leave unset.
    std::map<std::string, std::string> settings{};
    std::vector<std::string> arguments{};
};

// The sandbox's address, or "" when it did not start (the test has failed then).
inline std::string launchSandbox(std::unique_ptr<ChildProcess>& process, SandboxLaunch launch) {
    std::vector<std::string> argv = {KOVI_SANDBOX_PROGRAM, "--port", "0", "--data", launch.data.string()};
    if (launch.hubPort) {
        argv.push_back("--imd");
        argv.push_back("127.0.0.1:" + std::to_string(*launch.hubPort));
    }
    argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
    launch.settings.emplace("KOVI_SANDBOX_PASSWORD", "");
    process = std::make_unique<ChildProcess>(argv, launch.settings);
    auto listening = process->waitFor(std::regex(R"(listening on (http://127\.0\.0\.1:\d+))"), 30);
    EXPECT_TRUE(listening) << "the sandbox did not start";
    if (!listening) return "";
    std::string origin = (*listening)[1].str();
    QivConfig config;
    config.set("api_base", origin);
    config.set("web_host", origin);
    QivConfig::setShared(std::move(config));
    return origin;
}

}  // namespace kovi::testing
