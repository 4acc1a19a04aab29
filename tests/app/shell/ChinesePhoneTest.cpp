// The desktop phone stands in Hangzhou on a machine that may stand anywhere:
// its clock, the times its chats and orders show, and the platform's own
// words are China's, whatever the machine's zone and language.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "app/KoviStart.hpp"
#include "app/chat/NSDate+Category.hpp"
#include "app/foundation/DVUtils.hpp"
#include "platform/base/Locale.hpp"
#include "platform/base/TimeZone.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

// A machine in New York that speaks English, as the host's own settings.
class ChinesePhoneTest : public AppTest {
protected:
    ChinesePhoneTest() {
        if (const char* zone = std::getenv("TZ")) hostZone_ = zone;
        ::setenv("TZ", "America/New_York", 1);
        ::tzset();
        base::TimeZone::setCurrent("");
        base::Locale::setCurrent("en_US");
    }
    ~ChinesePhoneTest() override {
        if (hostZone_) {
            ::setenv("TZ", hostZone_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> hostZone_;
};

struct OneRow : ui::TableViewDataSource {
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "Row");
        return cell;
    }
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
};

TEST_F(ChinesePhoneTest, AChatsTimeAgreesWithTheOrderPlacedBesideItOnAMachineElsewhere) {
    ASSERT_EQ(base::TimeZone::current(), "America/New_York") << "the machine's own zone";
    kovi::stageChinesePhone();

    // The test's wall clock reads 12:00 in China; an order placed at 12:04:55
    // and a chat a quarter of an hour later.
    const std::int32_t ordered = 1433131200 + 4 * 60 + 55;
    const base::Date chatted(1433131200 + 19 * 60);
    EXPECT_EQ(DVUtils::getTimeWithTimeStmp(ordered), "2015.06.01 12:04:55");
    EXPECT_EQ(NSDateCategory::formattedTime(chatted), "12:19");
    EXPECT_EQ(ui::statusBarTime(chatted), "12:19") << "the status bar keeps the same clock";
    EXPECT_EQ(NSDateCategory::formattedTime(base::Date(1433131200 - 13 * 3600)), "昨天 23:00")
        << "China's day ends at China's midnight";
}

TEST_F(ChinesePhoneTest, ARowsSwipeOffersItsDeletionInChinese) {
    kovi::stageChinesePhone();
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto rows = std::make_shared<OneRow>();
    auto table = ui::makeView<ui::TableView>({0, 0, 320, 568});
    table->setDataSource(rows);
    window->addSubview(table);
    table->layoutIfNeeded();
    const auto row = ui::IndexPath::indexPathForRow(0, 0);
    ASSERT_TRUE(ui::testing::swipeLeft(*table, row));
    auto button = table->cellForRowAtIndexPath(row)->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "删除");
}

}  // namespace
}  // namespace kovi::testing
