// A member's QR symbol and the scan rule every scanner follows: the text the
// symbol carries, how it is laid out in the picture, which scanned texts open
// which member and which open nothing.

#include "app/widgets/MemberQrCode.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/KoviStart.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/media/QRReaderController.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

class MemberQrCodeTest : public AppTest {
protected:
    // The directory as the app fills it again for the tests that follow.
    ~MemberQrCodeTest() override { kovi::registerScreens(); }
};

TEST_F(MemberQrCodeTest, TheSymbolCarriesTheMemberNumberAndScansBackToIt) {
    EXPECT_EQ(MemberQrCode::textForMember(12345), "12345");
    EXPECT_EQ(MemberQrCode::textForMember(7), "7");
    EXPECT_EQ(MemberQrCode::textForMember(-7), "-7");

    media::ImageScanner scanner;
    for (int member : {12345, 15, 2147483647}) {
        SCOPED_TRACE(member);
        auto image = MemberQrCode::imageForMember(member, 290);
        ASSERT_TRUE(image);
        auto symbols = scanner.scan(*image);
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_EQ(MemberQrCode::memberIdFromScan(symbols[0].data), member);
    }
}

TEST_F(MemberQrCodeTest, ModulesAreTheSideOverTheSymbolWidthPlusAQuietZoneOfThree) {
    // Five digits fit the smallest symbol, 21 modules: at 60 pixels each module
    // is 60 / 27 = 2.22 pixels and the quiet zone 6.67 pixels on every side.
    auto image = MemberQrCode::imageForMember(12345, 60);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 60);
    EXPECT_EQ(image->pixelHeight(), 60);
    const double module = 60.0 / 27.0;
    auto at = [&](int m) { return static_cast<int>((m + 3 + 0.5) * module); };
    // The finder patterns' corners are dark, the quiet zone around them clear.
    for (auto [row, column] : {std::pair{0, 0}, {0, 20}, {20, 0}, {6, 6}}) {
        EXPECT_GT(image->pixelAt(at(column), at(row)).alpha(), 0.5) << row << "," << column;
    }
    EXPECT_LT(image->pixelAt(at(1), at(1)).alpha(), 0.5) << "the ring inside the finder is light";
    for (int p : {0, 5, 54, 59}) {
        EXPECT_EQ(image->pixelAt(p, 30).alpha(), 0.0) << p;
        EXPECT_EQ(image->pixelAt(30, p).alpha(), 0.0) << p;
    }
    EXPECT_GT(image->pixelAt(7, 7).alpha(), 0.5) << "the first module starts at 6.67";

    EXPECT_FALSE(MemberQrCode::imageForMember(12345, 0));
}

TEST_F(MemberQrCodeTest, OnlyAWholeNumberNamesAMember) {
    struct Case {
        const char* scanned;
        std::optional<int> member;
    };
    const Case cases[] = {
        {"12345", 12345},
        {" 42 ", 42},
        {"\n42\r\n", 42},
        {"\t+42", 42},
        {"-3", -3},
        {"007", 7},
        {"2147483647", 2147483647},
        {"42a", std::nullopt},
        {"4 2", std::nullopt},
        {"42.0", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"http://kovi.example/member/42", std::nullopt},
        {"+", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"４２", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MemberQrCode::memberIdFromScan(c.scanned), c.member) << '"' << c.scanned << '"';
    }
}

TEST_F(MemberQrCodeTest, AScanClosesTheReaderAndOpensOnlyTheMemberItNames) {
    std::vector<int> opened;
    ScreenDirectory::shared().memberMainPage = [&opened](int memberId) {
        opened.push_back(memberId);
        auto page = std::make_shared<ui::ViewController>();
        page->init();
        return page;
    };
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto scanning = std::make_shared<ui::ViewController>();
    scanning->init();
    auto nav = ui::testing::pushOverFirstScreen(*window, scanning);

    struct Case {
        std::vector<std::string> scanned;
        std::vector<int> opens;
    };
    const Case cases[] = {
        {{" 42 "}, {42}},
        {{"42", "43"}, {42}},
        {{"42a"}, {}},
        {{"https://kovi.example/?member=42", "42"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scanned.empty() ? "(nothing)" : c.scanned.front());
        opened.clear();
        auto reader = std::make_shared<media::QRReaderController>();
        reader->init();
        scanning->presentViewController(reader, false);
        base::RunLoop::main().runUntilIdle();
        std::vector<media::Symbol> symbols;
        for (const auto& text : c.scanned) symbols.push_back({media::SymbolType::QRCode, text, 1});
        EXPECT_EQ(MemberQrCode::openScannedMember(*scanning, *reader, symbols), !c.opens.empty());
        for (int pass = 0; pass < 3; ++pass) base::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(scanning->presentedViewController()) << "the reader always goes";
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(nav->viewControllers().size(), c.opens.empty() ? 2u : 3u);
        nav->popToViewController(scanning, false);
        base::RunLoop::main().runUntilIdle();
    }
}

}  // namespace
}  // namespace kovi::testing
