#pragma once
// Starts the real sandbox program for a test and points the app's API and web
// pages at it; fetches what it serves.
//
//   std::unique_ptr<ChildProcess> sandbox;
//   std::string origin = launchSandbox(sandbox, {.data = env.home() / "sandbox"});

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "app/foundation/QivConfig.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/sandbox/State.hpp"

namespace kovi::testing {

// The administrator secret of the hubs tests start sandboxes on (set it with
// ImHub::setAdministratorSecret): the sandbox opens members' chat accounts with
// it. One for the test program, made at random.
inline const std::string& sandboxHubSecret() {
    static const std::string secret = [] {
        std::random_device random;
        std::string hex;
        for (int i = 0; i < 4; ++i) {
            char part[9];
            std::snprintf(part, sizeof part, "%08x", random());
            hex += part;
        }
        return hex;
    }();
    return secret;
}

struct SandboxLaunch {
    std::filesystem::path data{};
    // The messaging hub the sample members' chat accounts are opened at, with
    // sandboxHubSecret().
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
    if (launch.hubPort) launch.settings.emplace("KOVI_IMD_ADMIN_SECRET", sandboxHubSecret());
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

// What the sandbox keeps in its data folder (the state's file and the journal
// beside it), running or not; null when it cannot be read (the test has failed then).
inline base::Value storedSandboxState(const std::filesystem::path& data) {
    std::string error;
    auto stored = sandbox::State::readStored(data / "state.json", error);
    EXPECT_TRUE(stored) << error;
    return stored ? std::move(*stored) : base::Value();
}

// The body at an address of the sandbox, or nothing when it fails.
inline std::optional<std::string> fetchFromSandbox(const std::string& url) {
    std::optional<std::string> body;
    bool failed = false;
    net::HttpClient::shared().get(url, [&](std::string b) { body = std::move(b); },
                                  [&](const net::HttpError&) { failed = true; });
    // The sandbox makes a video's clip on its first request: seconds under a sanitizer.
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return body || failed; }, 10 * kRealTimeAllowance));
    return body;
}

}  // namespace kovi::testing
