// The panel of further message kinds: its buttons by kind and width, and the
// delegate's operations reached by tapping them.

#include "app/chat/DXChatBarMoreView.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace kovi::testing {
namespace {

// Writes a word for each call in the order received, so comparing heard checks both which
// operation a button reached and the sequence.
struct Listener : DXChatBarMoreViewDelegate {
    std::vector<std::string> heard;
    void moreViewTakePicAction(DXChatBarMoreView&) override { heard.push_back("camera"); }
    void moreViewPhotoAction(DXChatBarMoreView&) override { heard.push_back("photo"); }
    void moreViewLocationAction(DXChatBarMoreView&) override { heard.push_back("location"); }
    void moreViewAudioCallAction(DXChatBarMoreView&) override { heard.push_back("audioCall"); }
    void moreViewVideoCallAction(DXChatBarMoreView&) override { heard.push_back("videoCall"); }
};

// Knows only photos: the other buttons find nothing to call.
struct PhotoOnly : DXChatBarMoreViewDelegate {
    int photos = 0;
    void moreViewPhotoAction(DXChatBarMoreView&) override { ++photos; }
};

class DXChatBarMoreViewTest : public AppTest {
protected:
    // Makes a panel 46 points down the window. The height handed in can be replaced by
    // initWithFrame according to type, so tests read it back from the panel.
    std::shared_ptr<DXChatBarMoreView> panel(double width, int type, double height = 80) {
        auto p = std::make_shared<DXChatBarMoreView>();
        p->initWithFrame({0, 46, width, height}, type);
        window->addSubview(p);
        return p;
    }
    // A missing button answers a rectangle no real button has, so the comparison fails with a
    // readable difference instead of dereferencing null.
    static gfx::Rect frameOf(const std::shared_ptr<ui::Button>& button) {
        return button ? button->frame() : gfx::Rect(-1, -1, -1, -1);
    }

    std::shared_ptr<ui::Window> window = [] {
        auto w = ui::makeView<ui::Window>({0, 0, 375, 667});
        w->makeKeyAndVisible();
        return w;
    }();
};

TEST_F(DXChatBarMoreViewTest, ButtonsSitInFourEqualColumnsAndTheCallsOnlyInOneToOneChats) {
    struct Case {
        const char* what;
        double width;
        int type;
        double heightAfter;
        // Four 50-point buttons leave the width minus 200, split into five equal gaps. On 320
        // points a gap is 24, so columns start at 24, 98, 172 and 246; on 375 it is 35, giving 35,
        // 120, 205 and 290.
        std::vector<double> firstRowX;
        bool calls;
    };
    const Case cases[] = {
        {"one-to-one on 320 points", 320, 0, 150, {24, 98, 172, 246}, true},
        {"one-to-one on 375 points", 375, 0, 150, {35, 120, 205, 290}, true},
        {"group on 320 points", 320, 1, 80, {24, 98, 172}, false},
        {"another kind keeps its height", 320, 7, 120, {24, 98, 172}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Type 7 starts at 120, unlike the other cases, so a kept height can be told from one set
        // to 80 or 150.
        auto p = panel(c.width, c.type, c.type == 7 ? 120 : 80);
        EXPECT_EQ(p->frame(), gfx::Rect(0, 46, c.width, c.heightAfter));
        std::vector<std::shared_ptr<ui::Button>> row = {p->photoButton, p->locationButton, p->takePicButton};
        if (c.calls) row.push_back(p->audioCallButton);
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(frameOf(row[i]), gfx::Rect(c.firstRowX[i], 10, 50, 50)) << i;
        }
        if (c.calls) {
            // The fifth button wraps to the first column of a second row 70 points lower, which is
            // why the one-to-one panel needs 150 points.
            EXPECT_EQ(frameOf(p->videoCallButton), gfx::Rect(c.firstRowX[0], 80, 50, 50));
        } else {
            EXPECT_FALSE(p->audioCallButton);
            EXPECT_FALSE(p->videoCallButton);
        }
        EXPECT_FALSE(p->videoButton);
        p->removeFromSuperview();
    }
}

TEST_F(DXChatBarMoreViewTest, EachButtonTellsTheDelegateAndNothingHappensWithoutOne) {
    // The first round of taps has no delegate to tell. The taps must still succeed and nothing may
    // be stored up, since the listener set afterwards hears exactly five words.
    auto p = panel(320, 0);
    for (const auto& button : {p->photoButton, p->locationButton, p->takePicButton, p->audioCallButton, p->videoCallButton}) {
        ASSERT_TRUE(ui::testing::tap(*button));
    }
    auto listener = std::make_shared<Listener>();
    p->setDelegate(listener);
    for (const auto& button : {p->photoButton, p->locationButton, p->takePicButton, p->audioCallButton, p->videoCallButton}) {
        ASSERT_TRUE(ui::testing::tap(*button));
    }
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"photo", "location", "camera", "audioCall", "videoCall"}));

    auto photoOnly = std::make_shared<PhotoOnly>();
    p->setDelegate(photoOnly);
    for (const auto& button : {p->photoButton, p->locationButton, p->videoCallButton}) {
        ASSERT_TRUE(ui::testing::tap(*button));
    }
    // The location and video taps land in the delegate's default bodies, so one photo is counted
    // from three taps.
    EXPECT_EQ(photoOnly->photos, 1);
}

TEST_F(DXChatBarMoreViewTest, ThePanelsLookByKind) {
    auto host = ui::makeView<ui::View>({0, 0, 320, 240});
    host->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    auto chat = std::make_shared<DXChatBarMoreView>();
    chat->initWithFrame({0, 0, 320, 80}, 0);
    auto group = std::make_shared<DXChatBarMoreView>();
    // The one-to-one panel grows from 80 to 150 points, so the group's starts at 155, leaving a
    // 5-point strip between them.
    group->initWithFrame({0, 155, 320, 80}, 1);
    host->addSubview(chat);
    host->addSubview(group);
    EXPECT_TRUE(matchesSnapshot(ui::render(*host), "chat/more_panels"));
}

}  // namespace
}  // namespace kovi::testing
