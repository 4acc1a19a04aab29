#pragma once
// One chat group: its users as a grid of avatars, its id, its size against
// its limit, and the ways to its settings, its subject and (for the owner)
// its ban list. The owner adds users (up to the limit), removes or bans one
// with a long press on the avatar, and dissolves the group; a member leaves
// it, and adds users where the group lets members invite; anyone clears the
// group's messages from the chat below.

#include <memory>
#include <string>
#include <vector>

#include "app/contacts/ContactView.hpp"
#include "app/widgets/IMChooseViewController.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableViewController.hpp"
#include "services/im/ImListeners.hpp"
#include "services/im/ImTypes.hpp"

class ChatGroupDetailViewController : public ui::TableViewController,
                                      public IMChooseViewDelegate,
                                      public ui::ActionSheetDelegate,
                                      public im::ChatListener {
public:
    enum class OccupantType { Member, Owner };

    ~ChatGroupDetailViewController() override;
    void initWithGroupId(const std::string& groupId);
    void initWithGroup(const im::ImGroup& group);
    void viewDidLoad() override;

    void fetchGroupInfo();
    void reloadDataSource();
    void refreshScrollView();
    void refreshFooterView();
    void groupBansChanged();
    void addContact();
    void deleteContactBegin(ui::GestureRecognizer& press);
    void clearAction();
    void dissolveAction();
    void exitAction();
    // Removes the user at `index` of the grid from the group.
    void removeOccupant(int index);

    im::ImGroup chatGroup;
    std::vector<std::string> dataSource;
    OccupantType occupantType = OccupantType::Member;
    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::shared_ptr<ui::Button>& addButton() {
        scrollView();
        return addButton_;
    }
    const std::shared_ptr<ui::View>& footerView();
    const std::shared_ptr<ui::Button>& clearButton() {
        footerView();
        return clearButton_;
    }
    const std::shared_ptr<ui::Button>& dissolveButton() {
        footerView();
        return dissolveButton_;
    }
    const std::shared_ptr<ui::Button>& exitButton() {
        footerView();
        return exitButton_;
    }
    std::shared_ptr<ContactView> selectedContact;

    // IMChooseViewDelegate
    std::optional<bool> viewController_didFinishSelectedSources(IMChooseViewController&,
                                                                const std::vector<std::any>& sources) override;
    // ui::ActionSheetDelegate
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    void actionSheetCancel(ui::ActionSheet&) override { selectedContact.reset(); }
    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    void banOccupant(int index);
    void occupantChanged(int index, const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error);

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Button> addButton_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::Button> clearButton_;
    std::shared_ptr<ui::Button> dissolveButton_;
    std::shared_ptr<ui::Button> exitButton_;
    std::shared_ptr<ui::ActionSheet> sheet_;
};
