#pragma once
// "提醒Ta看": the members the signed-in member follows, in sections by the
// first letter of their nick's pinyin, to tick those a new post reminds. A
// local search lays its results over the list; a search pick confirms at once.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Error.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class CusButton;
class CusSearchView;
class UserSearchTableView;
namespace ui {
class BarButtonItem;
}

class NoticeToUserViewControllerDelegate {
public:
    virtual ~NoticeToUserViewControllerDelegate() = default;
    // The members ticked, in the order they were ticked.
    virtual void selectedUserConfirm(const std::vector<SnsFriendModelPtr>& users) = 0;
};

class NoticeToUserViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate {
public:
    void viewDidLoad() override;
    void setDelegate(std::weak_ptr<NoticeToUserViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadingData();
    void loadingFinish();
    // The bar's "确定" (dark: a white title would vanish on the light bar).
    std::shared_ptr<ui::BarButtonItem> rightButtonWithTitle(const std::string& title);
    void editClicked();
    void backButtonClicked();
    void checkBtClicked(CusButton& button);
    void selectedData(const SnsFriendModelPtr& user);
    void searchLocal(const std::string& text);
    void closeKeyboard();
    // The choice as the publishing screens keep it: the followed members' ids
    // and their nicks, each joined by commas.
    struct JoinedChoice {
        std::string ids;
        std::string names;
    };
    static JoinedChoice joinedChoice(const std::vector<SnsFriendModelPtr>& users);
    // The section a nick falls into: the upper-case first letter of its
    // pinyin, or "#" for none or a digit.
    static std::string sectionKeyOf(const std::string& nick);

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(listGroupname.size()); }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 58; }
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&, int section) override;
    std::optional<double> tableView_heightForHeaderInSection(ui::TableView&, int) override { return 22; }
    std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override { return listGroupname; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& text) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::map<std::string, std::vector<SnsFriendModelPtr>> dataDict;
    std::vector<std::string> listGroupname;
    std::vector<SnsFriendModelPtr> selectedArray;
    std::shared_ptr<ui::TableView> mTableView;
    std::shared_ptr<UserSearchTableView> mSearchTableView;
    std::shared_ptr<CusSearchView> searchView;

private:
    void didLoad(const std::vector<SnsFriendModelPtr>& users);
    void didFail(const base::Error& error);
    void searchPick(const std::any& record);
    void flip(const SnsFriendModelPtr& user);
    SnsFriendModelPtr userAt(const ui::IndexPath& indexPath) const;

    std::weak_ptr<NoticeToUserViewControllerDelegate> delegate_;
};
