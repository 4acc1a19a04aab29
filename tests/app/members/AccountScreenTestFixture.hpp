#pragma once
// The account screens as a person meets them: Kovi launched past its guide,
// the screen shown over the tabs as the root of an account flow, and typing and
// tapping through the test driver against the fake marketplace.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/QivModelNavController.hpp"
#include "app/members/QivPhoneFormViewController.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/shell/ShellTestFixture.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {

class AccountScreenTest : public ShellTest, protected ScreenSteps {
protected:
    // Kovi on its tabs, the first start's guide already seen.
    std::shared_ptr<QivRootViewController> launchToTabs() {
        base::UserDefaults::standard().setBool(true, "firstStart");
        auto tabs = launch();
        settle();
        // The home tab asks for its page at launch; what the account screens
        // send is counted from here on.
        EXPECT_TRUE(server.waitForRequests(1));
        EXPECT_TRUE(waitForReplies());
        server.clearRequests();
        return tabs;
    }

    // `screen` (made with init) as the root of a grey account flow over the tabs.
    template <class Screen>
    std::shared_ptr<Screen> presentAccountFlow(std::shared_ptr<Screen> screen = nullptr) {
        auto tabs = launchToTabs();
        if (!screen) {
            screen = std::make_shared<Screen>();
            screen->init();
        }
        QivModelNavController::presentFlow(*tabs, screen);
        settle();
        return screen;
    }

    // The mobile form of registration or the forgotten password.
    static void fillPhoneForm(QivPhoneFormViewController& screen, const std::string& number, const std::string& code,
                              const std::string& password, const std::string& again) {
        typeInto(*screen.userField, number);
        typeInto(*screen.codeField, code);
        typeInto(*screen.pwdField, password);
        typeInto(*screen.confpwdField, again);
    }

    // The form of the latest request with this act and op (storing a member
    // also tells the server the push id, so the latest request may be another).
    net::FormFields sentForm(const std::string& act, const std::string& op) const {
        auto all = server.requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->act() == act && it->op() == op) return it->form;
        }
        ADD_FAILURE() << "nothing sent to " << act << "/" << op;
        return {};
    }
    std::size_t sentCount(const std::string& op) const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) count += request.op() == op ? 1 : 0;
        return count;
    }

    static void snapshot(const std::string& name) { EXPECT_TRUE(screenMatchesSnapshot(name)); }
    // <name>_empty, <name>_filled (the mobile form) and <name>_email.
    static void snapshotForms(QivPhoneFormViewController& screen, const std::string& name) {
        snapshot(name + "_empty");
        fillPhoneForm(screen, "13912345678", "482133", "secret-27", "secret-27");
        screen.closeKeyBoard();
        settle();
        snapshot(name + "_filled");
        tapOn(*screen.mailBtn);
        typeInto(*screen.mailTextF, "lin@kovi.test");
        screen.closeKeyBoard();
        screen.mailTextF->resignFirstResponder();
        settle();
        snapshot(name + "_email");
    }
};

}  // namespace kovi::testing
