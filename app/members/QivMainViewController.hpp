#pragma once
// The signed-in member's own main page, first screen of the "个人主页" tab:
// the member's page as others see it, without following, with the messages
// hub (badged with the unread news) and sharing in the bar. It always shows
// whoever is signed in, reloads on every appearance and on
// "refleshMyPageView", and leaves the tab bar as it is.

#include <memory>

#include "app/members/MemberPageController.hpp"

namespace ui {
class Label;
}

class QivMainViewController : public MemberPageController {
public:
    static constexpr const char* kReloadNotification = "refleshMyPageView";
    static constexpr const char* kNoPostsText = "还未发布任何动态信息";

    void initWithMemberId(int memberId) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void loadingMemberData() override;
    std::shared_ptr<ui::BarButtonItem> rightButton() override;
    void talkMessage();
    // Asks for the news counters and shows their sum on the badge.
    void loadNewsCount();

    int memberId() const { return member_id(); }
    int count = 0;
    std::shared_ptr<ui::Button> rightBtn;
    std::shared_ptr<ui::Label> tipsLabel;
    std::shared_ptr<ui::Button> shareBtn;

protected:
    void showTitle(const MemberModel& member) override;
    void wireHeader(UserInfoView& header) override;
    bool loadsMemberAloud() const override { return false; }
    bool dynamicsUnderSpinner() const override { return count <= 1; }
    bool asksDynamicsOf(const MemberModel& member) const override;
    void dynamicsChanged() override;
    double keptHeight(double measured) const override { return measured; }
    double emptyCommentSeconds() const override { return 1.0; }
    void open(const std::shared_ptr<ui::ViewController>& screen) override;

private:
    void showNews();

    // The news of the last answer since the page appeared: a bar rebuilt after
    // the answer keeps its badge.
    int newsCount_ = 0;
    // The counters asked on this appearance have come.
    bool newsFresh_ = false;
};
