#pragma once
// The contact screens under test: "me" signed in to a messaging hub inside
// the process, partners on their own clients becoming buddies, and the
// screen in a navigation stack of the key window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "services/im/ContactManager.hpp"
#include "tests/app/chat/ChatListTestSupport.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"

namespace kovi::testing {

class ContactsTest : public ChatListTest {
protected:
    explicit ContactsTest(HubLink link = HubLink::InProcess) : ChatListTest(link) {}
    // `name` asks "me" to become a buddy and "me" accepts.
    void befriend(const std::string& name) {
        std::optional<std::string> heard;
        auto& other = partner(name);
        ASSERT_FALSE(other.contactManager().sendFriendRequest("me", "hi"));
        ASSERT_FALSE(me->contactManager().acceptFriendRequest(name));
        ASSERT_TRUE(runUntil([&] { return isBuddy(name); })) << name;
    }
    bool isBuddy(const std::string& name) const {
        for (const auto& b : me->contactManager().buddyList()) {
            if (b.username == name) return true;
        }
        return false;
    }
    template <class T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen) {
        ui::testing::pushOverFirstScreen(*window, screen);
        settle();
        return screen;
    }
    // Lets the answers and the screens settle.
    static void settle() {
        base::RunLoop::main().runUntilIdle();
        ScreenSteps::settle();
    }
    // The screen's own back button where it has one, else the bar's.
    static bool goBack() {
        auto top = ui::testing::topViewController();
        const bool own = top && top->navigationItem()->leftBarButtonItem();
        return own ? ui::testing::tapBarButton(ui::testing::BarSide::Left) : ui::testing::tapBack();
    }
    // Texts of the rows of a table, section by section.
    static std::vector<std::vector<std::string>> rowTexts(ui::TableView& table) {
        table.layoutIfNeeded();
        std::vector<std::vector<std::string>> sections;
        for (int s = 0; s < table.numberOfSections(); ++s) {
            std::vector<std::string> rows;
            for (int r = 0; r < table.numberOfRowsInSection(s); ++r) {
                auto cell = table.dataSource()->tableView_cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(r, s));
                rows.push_back(cell ? cell->textLabel()->text() : "?");
            }
            sections.push_back(rows);
        }
        return sections;
    }
};

}  // namespace kovi::testing
