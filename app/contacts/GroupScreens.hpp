#pragma once
// What the group screens share: their texts, a group's shown name, the grid
// of member tiles (five 60-point tiles to a line, one place kept after the
// last for the add tile), the back button, and the search over a loaded list
// whose results come back to the screen on the main queue.

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/contacts/ContactView.hpp"
#include "app/widgets/BaseTableViewCell.hpp"
#include "app/widgets/IMSearchBar.hpp"
#include "app/widgets/IMSearchDisplayController.hpp"
#include "app/widgets/RealtimeSearchUtil.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Action.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/ImTypes.hpp"

std::string groupText(std::string_view key);
// The subject, or the id while the group has no subject.
std::string shownGroupName(const im::ImGroup& group);

struct MemberGrid {
    static constexpr int kPerLine = 5;
    static constexpr double kTile = 60;
    // Lines for `count` tiles and the place after them.
    static int lines(std::size_t count) { return static_cast<int>((count + 1 + kPerLine - 1) / kPerLine); }
    static gfx::Rect tileFrame(std::size_t index);
    // The add tile in the first free place after `count` tiles.
    static gfx::Rect addTileFrame(std::size_t count);
    // Empties the grid and sizes it for `count` tiles: x 10, y 20, `width` less 20 wide.
    static void reset(ui::ScrollView& grid, double width, std::size_t count);
    // A tile with the chat user's name; its delete badge runs `remove` with its index.
    static std::shared_ptr<ContactView> tile(std::size_t index, const std::string& name,
                                             std::function<void(int)> remove);
};

// The chat screens' back bar item: a 44 x 44 button with the picture
// "back.png", sending `action` when tapped.
std::shared_ptr<ui::BarButtonItem> chatBackItem(ui::Action<ui::Control> action);
// Sets the screen's left bar button to that back button, popping the screen.
void setBackButton(ui::ViewController& screen);

// A row of a person or group list, reused by its identifier.
std::shared_ptr<BaseTableViewCell> listRowCell(ui::TableView& table, const char* identifier);
// The grey search bar over a group list.
std::shared_ptr<IMSearchBar> makeGroupSearchBar(double width, std::weak_ptr<ui::SearchBarDelegate> delegate);
// The results of a search among groups: each a 50-point row with the public
// or private picture and the subject; a tap deselects it, ends the bar's
// editing and hands the group to `chosen`.
std::shared_ptr<IMSearchDisplayController> makeGroupSearchDisplay(
    const std::shared_ptr<IMSearchBar>& bar, const std::shared_ptr<ui::ViewController>& contents,
    base::Callback<void(const im::ImGroup&)> chosen);

// Filters `entries` by the text each gives (`textOf`) and hands the matches,
// on the main queue, to `arrived` (bound to the screen, so a gone screen hears nothing).
template <class Record>
void searchLoadedList(const std::vector<Record>& entries, const std::string& searchText,
                      std::function<std::optional<std::string>(const Record&)> textOf,
                      base::Callback<void(std::shared_ptr<const RealtimeSearchUtil::Source>)> arrived) {
    auto source = std::make_shared<RealtimeSearchUtil::Source>(entries.begin(), entries.end());
    auto selector = [textOf](const std::any& entry) -> std::optional<std::string> {
        const auto* record = std::any_cast<Record>(&entry);
        return record ? textOf(*record) : std::nullopt;
    };
    // The source lives with the search: the screen's list may change meanwhile.
    RealtimeSearchUtil::currentUtil().realtimeSearchWithSource(
        source, searchText, selector, [arrived, source](std::shared_ptr<const RealtimeSearchUtil::Source> results) {
            if (!results) return;
            base::RunLoop::main().post([arrived, results]() mutable { arrived(results); });
        });
}

// The record at a row of the search results, or null.
template <class Record>
const Record* resultAt(const IMSearchDisplayController* display, const ui::IndexPath& indexPath) {
    if (!display || indexPath.row < 0 || indexPath.row >= static_cast<int>(display->resultsSource.size())) {
        return nullptr;
    }
    return std::any_cast<Record>(&display->resultsSource[static_cast<std::size_t>(indexPath.row)]);
}
