#include "app/live/QivMainVideoHeaderView.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/live/QivHXUserCollectionCell.hpp"
#include "app/live/QivMainVideoBottomView.hpp"
#include "app/model/LiveRoomMessage.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

class QivMainVideoHeaderViewTest : public kovi::testing::AppTest {
protected:
    QivMainVideoHeaderViewTest() {
        screen = ui::makeView<ui::View>({0, 0, 320, 568});
        screen->setBackgroundColor(gfx::Color::fromRGB(60, 75, 90));
        header = QivMainVideoHeaderView::loadFromNib(320);
        screen->addSubview(header);
        bar = QivMainVideoBottomView::loadFromNib(320);
        gfx::Rect f = bar->frame();
        f.origin.y = 568 - f.height();
        bar->setFrame(f);
        screen->addSubview(bar);
        host = makeRecord<MemberModel>();
        host->member_id = 15;
        host->member_nick = "林墨";
    }

    std::shared_ptr<QivHXUserCollectionCell> avatar(int item) {
        header->collectionView->layoutAndDisplayIfNeeded();
        return std::dynamic_pointer_cast<QivHXUserCollectionCell>(
            header->collectionView->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem(item, 0)));
    }

    std::shared_ptr<ui::View> screen;
    std::shared_ptr<QivMainVideoHeaderView> header;
    std::shared_ptr<QivMainVideoBottomView> bar;
    MemberModelPtr host;
};

TEST_F(QivMainVideoHeaderViewTest, TheHostsAvatarOpensTheHostOnlyOnceBound) {
    std::vector<MemberModelPtr> opened;
    header->headerBtnClick();
    header->bindMemberM(host, base::Value::array(),
                                                      [&](const MemberModelPtr& m) { opened.push_back(m); });
    EXPECT_EQ(header->dorloLabel->text(), "0");
    header->headerBtnClick();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], host);
    header->updateDorloCountWithStr("1345");
    EXPECT_EQ(header->dorloLabel->text(), "1345");
}

TEST_F(QivMainVideoHeaderViewTest, TheRowShowsOneCircleAPersonBlueUntilAPictureComes) {
    LiveRoomMessage::Sender lin{"viewer", "林墨", "", 15};
    base::Value noAvatar = base::Value{{"HX_userName", "guest"}, {"member_nick", "客"}};
    header->bindMemberM(host, base::Value::array({lin.entry(), noAvatar, "host"}), {});
    ASSERT_EQ(header->collectionView->numberOfItemsInSection(0), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto cell = avatar(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->imageView->backgroundColor(), gfx::Color::blue());
        EXPECT_FALSE(cell->imageView->image());
        EXPECT_EQ(cell->imageView->frame(), (gfx::Rect{5, 5, 40, 40}));
    }
    header->setDataArr(base::Value::array({"host"}));
    EXPECT_EQ(header->collectionView->numberOfItemsInSection(0), 1);
}

TEST_F(QivMainVideoHeaderViewTest, TheBarsMiddleButtonIsTheHostsCameraOrAViewersGift) {
    struct Case {
        int type;
        const char* image;
    };
    for (const Case& c : std::vector<Case>{{1, "camera_exchange"}, {2, "zhibo_shang"}, {0, "zhibo_shang"},
                                           {7, "zhibo_shang"}}) {
        SCOPED_TRACE(c.type);
        bar->setGiftOrCameraType(c.type);
        EXPECT_EQ(bar->giftOrCameraBtn->imageForState(ui::ControlState::Normal), gfx::Image::named(c.image));
    }
    std::vector<std::string> taps;
    bar->keyBoardBtnClick();  // nothing bound yet
    bar->bindKeyBoardBlock([&] { taps.push_back("key"); },
                                                                [&] { taps.push_back("gift"); },
                                                                [&] { taps.push_back("close"); });
    bar->keyBoardBtnClick();
    bar->giftOrCameraBtnClick();
    bar->closeBtnClick();
    EXPECT_EQ(taps, (std::vector<std::string>{"key", "gift", "close"}));
}

TEST_F(QivMainVideoHeaderViewTest, TheHeaderAndTheBarOverTheVideo) {
    header->bindMemberM(host, base::Value::array({"a", "b", "c"}), {});
    header->countLabel->setText("3人");
    header->updateDorloCountWithStr("1345");
    bar->setGiftOrCameraType(QivMainVideoBottomView::kViewerType);
    screen->layoutAndDisplayIfNeeded();
    header->collectionView->layoutAndDisplayIfNeeded();
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*screen), "live/room_header_and_bar"));
}

}  // namespace
