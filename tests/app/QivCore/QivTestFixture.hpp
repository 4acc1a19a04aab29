#pragma once
// The app's test fixture: a clean app state (fresh home, defaults, credential
// store, manual clock, the app's singletons reset), a fake marketplace server
// the API points at, and a presenter that records alerts and toasts instead of
// drawing them.

#include <memory>
#include <string>
#include <vector>

#include "app/foundation/QivConfig.hpp"
#include "app/foundation/QivPresenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/net/HttpClient.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {

struct RecordedAlert {
    std::string title;
    std::string message;
    std::string button;
    bool operator==(const RecordedAlert&) const = default;
};

class RecordingPresenter final : public QivPresenter {
public:
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override {
        alerts.push_back({title, message, button});
    }
    void showToast(const std::string& text, double) override { toasts.push_back(text); }

    std::vector<RecordedAlert> alerts;
    std::vector<std::string> toasts;
};

class QivTest : public AppTest {
protected:
    QivTest() {
        QivConfig config;
        config.set("api_base", server.baseUrl());
        config.set("web_host", server.baseUrl());
        QivConfig::setShared(std::move(config));
        QivPresenter::install(presenter);
    }

    // Runs the main loop until `done` holds (replies arrive from the network thread).
    static bool runUntil(const std::function<bool()>& done, double seconds = 10.0) {
        return base::RunLoop::main().runUntil(done, seconds);
    }

    // Waits until every request sent so far has been answered and its answer
    // handled. The server seeing a request says nothing of when its answer
    // reaches the screen, so a test that reads the screen after a request
    // waits here rather than on the request count.
    static bool waitForReplies(double seconds = 10.0) {
        if (!net::HttpClient::shared().waitUntilSettled(seconds)) return false;
        base::RunLoop::main().runUntilIdle();
        return true;
    }

    FakeMarketServer server;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
};

}  // namespace kovi::testing
