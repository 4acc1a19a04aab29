#include "app/contacts/GroupScreens.hpp"

#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

std::string groupText(std::string_view key) { return base::localizedOr(key, ""); }

std::string shownGroupName(const im::ImGroup& group) {
    return group.groupSubject.empty() ? group.groupId : group.groupSubject;
}

gfx::Rect MemberGrid::tileFrame(std::size_t index) {
    const auto line = static_cast<double>(index / kPerLine);
    const auto column = static_cast<double>(index % kPerLine);
    return {column * kTile, line * kTile, kTile, kTile};
}

gfx::Rect MemberGrid::addTileFrame(std::size_t count) {
    const auto place = tileFrame(count);
    return {place.origin.x + 5, place.origin.y + 10, 50, 50};
}

void MemberGrid::reset(ui::ScrollView& grid, double width, std::size_t count) {
    for (const auto& tile : std::vector<std::shared_ptr<ui::View>>(grid.subviews())) tile->removeFromSuperview();
    const int lineCount = lines(count);
    grid.setTag(lineCount);
    grid.setFrame({10, 20, width - 20, lineCount * kTile});
    grid.setContentSize({width - 20, lineCount * kTile});
}

std::shared_ptr<ContactView> MemberGrid::tile(std::size_t index, const std::string& name,
                                              std::function<void(int)> remove) {
    auto tile = ui::makeView<ContactView>(tileFrame(index));
    tile->index = static_cast<int>(index);
    tile->setImage(gfx::Image::named("chatListCellHead.png"));
    tile->setRemark(name);
    tile->deleteContact = std::move(remove);
    return tile;
}

std::shared_ptr<ui::BarButtonItem> chatBackItem(ui::Action<ui::Control> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 44, 44});
    button->setImage(gfx::Image::named("back.png"), ui::ControlState::Normal);
    button->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(button);
    return item;
}

void setBackButton(ui::ViewController& screen) {
    auto self = screen.weakSelf<ui::ViewController>();
    screen.navigationItem()->setLeftBarButtonItem(
        chatBackItem(base::bind(self, [](ui::ViewController& s) { popScreen(s, true); })));
}

std::shared_ptr<BaseTableViewCell> listRowCell(ui::TableView& table, const char* identifier) {
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = std::make_shared<BaseTableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, identifier);
    }
    return cell;
}

std::shared_ptr<IMSearchBar> makeGroupSearchBar(double width, std::weak_ptr<ui::SearchBarDelegate> delegate) {
    auto bar = ui::makeView<IMSearchBar>({0, 0, width, 44});
    bar->setDelegate(std::move(delegate));
    bar->setPlaceholder(groupText("search"));
    bar->setBackgroundColor(gfx::Color(0.747, 0.756, 0.751));
    return bar;
}

std::shared_ptr<IMSearchDisplayController> makeGroupSearchDisplay(
    const std::shared_ptr<IMSearchBar>& bar, const std::shared_ptr<ui::ViewController>& contents,
    base::Callback<void(const im::ImGroup&)> chosen) {
    auto display = std::make_shared<IMSearchDisplayController>();
    display->initWithSearchBar(bar, contents);
    display->searchResultsTableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    std::weak_ptr<IMSearchDisplayController> weak = display;
    display->cellForRowAtIndexPathCompletion = base::bind(
        weak, [](IMSearchDisplayController& d, ui::TableView& table, const ui::IndexPath& indexPath) {
            auto cell = listRowCell(table, "ContactListCell");
            const auto* group = resultAt<im::ImGroup>(&d, indexPath);
            cell->imageView()->setImage(
                gfx::Image::named(group && group->isPublic ? "groupPublicHeader" : "groupPrivateHeader"));
            cell->textLabel()->setText(group ? group->groupSubject : std::string());
            return std::shared_ptr<ui::TableViewCell>(cell);
        });
    display->heightForRowAtIndexPathCompletion =
        base::bind(weak, [](ui::TableView&, const ui::IndexPath&) { return 50.0; });
    std::weak_ptr<IMSearchBar> weakBar = bar;
    display->didSelectRowAtIndexPathCompletion = base::bind(
        weak, [chosen, weakBar](IMSearchDisplayController& d, ui::TableView& table,
                                const ui::IndexPath& indexPath) mutable {
            table.deselectRowAtIndexPath(indexPath, true);
            const auto* group = resultAt<im::ImGroup>(&d, indexPath);
            if (!group) return;
            const auto tapped = *group;
            if (auto searchBar = weakBar.lock()) searchBar->endEditing(true);
            chosen(tapped);
        });
    return display;
}
