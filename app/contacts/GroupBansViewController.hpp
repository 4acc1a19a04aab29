#pragma once
// The users banned from a group, as a grid of avatars the owner releases
// them from: a long press shows the delete badges, a tap elsewhere hides
// them. Leaving after any release asked for tells the group detail, which
// rebuilds its own grid.

#include <memory>

#include "app/widgets/BaseViewController.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/ScrollView.hpp"
#include "services/im/ImTypes.hpp"

class GroupBansViewController : public BaseViewController {
public:
    void initWithGroup(const im::ImGroup& group);
    void viewDidLoad() override;

    void back();
    void fetchGroupBans();
    void refreshScrollView();
    void setScrollViewEditing(bool editing);
    // A tap on the view hides the badges; a long press on the grid shows them.
    void tapView(ui::GestureRecognizer& recognizer);
    void longPressAction(ui::GestureRecognizer& recognizer);
    void releaseBan(int index);

    im::ImGroup group;
    bool isUpdate = false;
    bool isEditing = false;
    const std::shared_ptr<ui::ScrollView>& scrollView();

private:
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
};
