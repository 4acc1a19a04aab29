#pragma once
// One of a member's follow lists: "我关注的" (type 1, whom the member follows)
// or "关注我的" (any other type, who follows the member), in sections by the
// first letter of each nick's pinyin with an index at the side, and a field
// above that searches what was loaded. A row opens that member's page.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "app/widgets/MemberIndexGroups.hpp"
#include "platform/base/Error.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class CusSearchView;
class UserSearchTableView;

class QivFollowViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate {
public:
    static constexpr std::int32_t kFollowed = 1;
    static constexpr std::int32_t kFollowers = 2;
    static constexpr double kRowHeight = 58;

    void initWithType(std::int32_t type);
    void viewDidLoad() override;

    void loadingData();
    void loadingFinish();
    void searchLocal(const std::string& text);
    void closeKeyboard();

    int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(listGroupname.size()); }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override { return listGroupname; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& text) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::int32_t followType = 0;
    // The member whose list it is; 0 for the signed-in member.
    std::int32_t memberId = 0;
    MemberIndexGroups::Groups dataDict;
    std::vector<std::string> listGroupname;
    std::shared_ptr<ui::TableView> mTableView;
    std::shared_ptr<UserSearchTableView> mSearchTableView;
    std::shared_ptr<CusSearchView> searchView;

private:
    void didLoad(const std::vector<SnsFriendModelPtr>& records);
    void openMemberOf(const SnsFriendModelPtr& record);
    void openResult(const std::any& record);
};
