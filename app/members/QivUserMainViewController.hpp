#pragma once
// Any member's main page, pushed with the member's number from goods, feeds,
// lists, chats and live rooms: the member's profile, résumé, works and
// dynamics, following, a private message, the follow lists, the series and
// sharing. Shown for the signed-in member it offers the messages hub, the QR
// card and the personal settings instead. It reloads the member every time it
// comes on screen.

#include "app/members/MemberPageController.hpp"

class QivUserMainViewController : public MemberPageController {
public:
    // Opened from a one-to-one chat or a live room: the private message goes back.
    static constexpr int kFromChat = 10;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    std::shared_ptr<ui::BarButtonItem> rightButton() override;
    void backButtonClicked();
    void chatMessageBtnClick();
    // Follows or unfollows by what the follow button reads.
    void addUser(ui::Button& sender);

    int memberId() const { return member_id(); }
    int clickCount = 0;

protected:
    void showTitle(const MemberModel& member) override;
    void wireHeader(UserInfoView& header) override;
    bool loadsMemberAloud() const override { return true; }
    bool dynamicsUnderSpinner() const override { return true; }
    bool asksDynamicsOf(const MemberModel&) const override { return true; }
    double keptHeight(double measured) const override { return static_cast<int>(measured); }
    double emptyCommentSeconds() const override { return 1.5; }
};
