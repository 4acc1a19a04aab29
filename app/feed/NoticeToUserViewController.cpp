#include "app/feed/NoticeToUserViewController.hpp"

#include <algorithm>

#include "app/feed/SelectUserCell.hpp"
#include "app/feed/UserSearchTableView.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/CusSearchView.hpp"
#include "app/widgets/QivConfirmBarButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Text.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace {

constexpr double kPickerListTop = 106;
constexpr const char* kSelectUserCellIdentifier = "SelectUserCellIdentifier";

// The first character of a text, whole (a multi-byte one included).
std::string firstCharacter(const std::string& text) {
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(0, std::min(length, text.size()));
}

}  // namespace

std::string NoticeToUserViewController::sectionKeyOf(const std::string& nick) {
    const std::string first = firstCharacter(DVUtils::transformToPinyin(nick));
    if (first.empty() || DVUtils::isPureInt(first)) return "#";
    if (first.size() == 1) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(first[0]))));
    return first;
}

NoticeToUserViewController::JoinedChoice NoticeToUserViewController::joinedChoice(
    const std::vector<SnsFriendModelPtr>& users) {
    JoinedChoice choice;
    for (const auto& user : users) {
        if (!user) continue;
        // The followed member is the one reminded.
        choice.ids += "," + std::to_string(user->friend_tomid);
        choice.names += "," + user->member_nick;
    }
    if (!choice.ids.empty()) choice.ids.erase(0, 1);
    if (!choice.names.empty()) choice.names.erase(0, 1);
    return choice;
}

void NoticeToUserViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("提醒Ta看");
    view()->setBackgroundColor(gfx::Color::white());
    dataDict.clear();
    selectedArray.clear();
    auto self = weakSelf<NoticeToUserViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &NoticeToUserViewController::backButtonClicked)));
    navigationItem()->setRightBarButtonItem(
        QivConfirmBarButton::make(base::bind(self, &NoticeToUserViewController::editClicked), "确定").item);

    const double width = view()->frame().width();
    const double height = view()->frame().height();
    auto bar = ui::makeView<ui::View>({0, 64, width, 42});
    searchView = ui::makeView<CusSearchView>({12, 6, width - 29, 30});
    searchView->layer()->setBorderColor(gfx::Color::fromWhite(0.79));
    searchView->layer()->setBorderWidth(0.5);
    searchView->layer()->setCornerRadius(8);
    searchView->setPlaceholder("搜索好友");
    searchView->setFont(DVUtils::getFontWithPX(20));
    searchView->setReturnKeyType(ui::ReturnKeyType::Search);
    searchView->setDelegate(weakSelf<ui::TextFieldDelegate>());
    bar->addSubview(searchView);
    view()->addSubview(bar);

    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style({0, kPickerListTop, width, height - kPickerListTop}, ui::TableViewStyle::Plain);
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    mTableView->registerClass<SelectUserCell>(kSelectUserCellIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    mTableView->setHidden(true);
    mTableView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &NoticeToUserViewController::loadingData)));
    view()->addSubview(mTableView);

    mSearchTableView = std::make_shared<UserSearchTableView>();
    mSearchTableView->initWithFrame_style(mTableView->frame(), ui::TableViewStyle::Plain);
    mSearchTableView->setHidden(true);
    mSearchTableView->bindClickCellBlock(base::bind(self, &NoticeToUserViewController::searchPick));
    view()->addSubview(mSearchTableView);

    loadingData();
}

void NoticeToUserViewController::loadingData() {
    auto self = weakSelf<NoticeToUserViewController>();
    SnsFriendModel::member_attention_listWithkey(
        DataStore::curMemberKey(),
        base::bind(self, [](NoticeToUserViewController& s) { HUDHelper::addHUDProgressInView(s.view(), "加载中。。。"); }),
        base::bind(self, &NoticeToUserViewController::didLoad), base::bind(self, &NoticeToUserViewController::didFail));
}

void NoticeToUserViewController::didLoad(const std::vector<SnsFriendModelPtr>& users) {
    HUDHelper::hideHUDForView(view(), false);
    if (!users.empty()) mTableView->setHidden(false);
    dataDict.clear();
    for (const auto& user : users) {
        if (user) dataDict[sectionKeyOf(user->member_nick)].push_back(user);
    }
    listGroupname.clear();
    for (const auto& [key, list] : dataDict) listGroupname.push_back(key);
    std::sort(listGroupname.begin(), listGroupname.end());
    mTableView->reloadData();
    loadingFinish();
}

void NoticeToUserViewController::didFail(const base::Error& error) {
    HUDHelper::hideHUDForView(view(), false);
    HUDHelper::addHUDInView(view(), error.message());
    loadingFinish();
}

void NoticeToUserViewController::loadingFinish() {
    if (auto header = mTableView->refreshHeader()) header->endRefreshing();
}

int NoticeToUserViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(listGroupname.size())) return 0;
    return static_cast<int>(dataDict[listGroupname[static_cast<std::size_t>(section)]].size());
}

SnsFriendModelPtr NoticeToUserViewController::userAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(listGroupname.size())) return nullptr;
    const auto found = dataDict.find(listGroupname[static_cast<std::size_t>(indexPath.section)]);
    if (found == dataDict.end() || indexPath.row < 0 || indexPath.row >= static_cast<int>(found->second.size())) {
        return nullptr;
    }
    return found->second[static_cast<std::size_t>(indexPath.row)];
}

std::shared_ptr<ui::TableViewCell> NoticeToUserViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<SelectUserCell>(kSelectUserCellIdentifier, indexPath);
    cell->selectUserCellDelegate = {};
    cell->refleshData(userAt(indexPath), view()->frame().width(), 58, 0);
    // A reused row keeps one action.
    cell->checkBt->removeTarget(this);
    cell->checkBt->addTarget(sharedSelf<NoticeToUserViewController>(), &NoticeToUserViewController::checkBtClicked,
                             ui::ControlEvents::TouchUpInside);
    return cell;
}

std::optional<std::string> NoticeToUserViewController::tableView_titleForHeaderInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(listGroupname.size())) return std::nullopt;
    return listGroupname[static_cast<std::size_t>(section)];
}

std::shared_ptr<ui::View> NoticeToUserViewController::tableView_viewForHeaderInSection(ui::TableView& tableView,
                                                                                    int section) {
    auto header = ui::makeView<ui::View>({0, 0, tableView.frame().width(), 22});
    header->setBackgroundColor(gfx::Color::fromWhite(0.95));
    auto title = ui::makeView<ui::Label>({15, 0, tableView.frame().width() - 30, 22});
    title->setText(tableView_titleForHeaderInSection(tableView, section).value_or(""));
    title->setFont(DVUtils::getFontWithPX(24));
    title->setTextColor(gfx::Color::fromWhite(0.4));
    header->addSubview(title);
    return header;
}

void NoticeToUserViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    flip(userAt(indexPath));
}

void NoticeToUserViewController::checkBtClicked(CusButton& button) {
    const auto* user = std::any_cast<SnsFriendModelPtr>(&button.data());
    if (user) flip(*user);
}

void NoticeToUserViewController::flip(const SnsFriendModelPtr& user) {
    if (!user) return;
    user->checked = !user->checked;
    selectedData(user);
    mTableView->reloadData();
}

void NoticeToUserViewController::selectedData(const SnsFriendModelPtr& user) {
    auto found = std::find(selectedArray.begin(), selectedArray.end(), user);
    if (user->checked) {
        if (found == selectedArray.end()) selectedArray.push_back(user);
    } else if (found != selectedArray.end()) {
        selectedArray.erase(found);
    }
}

void NoticeToUserViewController::editClicked() {
    if (auto d = delegate_.lock()) d->selectedUserConfirm(selectedArray);
    popScreen(*this);
}

void NoticeToUserViewController::backButtonClicked() { popScreen(*this); }

bool NoticeToUserViewController::textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                                         const std::string& text) {
    searchLocal(base::text::replace(field.text(), range, text));
    return true;
}

bool NoticeToUserViewController::textFieldShouldReturn(ui::TextField&) {
    closeKeyboard();
    return true;
}

void NoticeToUserViewController::closeKeyboard() { searchView->resignFirstResponder(); }

void NoticeToUserViewController::searchLocal(const std::string& text) {
    if (text.empty()) {
        mTableView->setHidden(false);
        mSearchTableView->setHidden(true);
        return;
    }
    mTableView->setHidden(true);
    mSearchTableView->setHidden(false);
    std::vector<std::any> found;
    for (const auto& [key, users] : dataDict) {
        for (const auto& user : users) {
            if (user->member_nick.find(text) != std::string::npos ||
                DVUtils::transformToPinyin(user->member_nick).find(text) != std::string::npos) {
                found.emplace_back(user);
            }
        }
    }
    mSearchTableView->setDataArray(std::move(found));
    mSearchTableView->reloadData();
}

void NoticeToUserViewController::searchPick(const std::any& record) {
    const auto* user = std::any_cast<SnsFriendModelPtr>(&record);
    if (auto d = delegate_.lock()) {
        if (user && std::find(selectedArray.begin(), selectedArray.end(), *user) == selectedArray.end()) {
            selectedArray.push_back(*user);
        }
        d->selectedUserConfirm(selectedArray);
    }
    popScreen(*this);
}
