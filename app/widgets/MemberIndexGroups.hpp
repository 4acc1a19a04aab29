#pragma once
// Follow relations filed by the first letter of their nick's pinyin, as the
// follow lists and the remind-members picker show them: sections sorted by
// key ("#" for no nick or a leading digit, so it comes first), records in the
// server's order within each, and the local search over what was filed.

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/ui/IndexPath.hpp"
#include "platform/ui/TextField.hpp"

class CusSearchView;

namespace MemberIndexGroups {

using Groups = std::map<std::string, std::vector<SnsFriendModelPtr>>;

// The upper-case first letter of the nick's pinyin, or "#" for none or a digit.
std::string sectionKeyOf(const std::string& nick);
// `groups` and `keys` rebuilt from the records (nulls left out).
void file(const std::vector<SnsFriendModelPtr>& records, Groups& groups, std::vector<std::string>& keys);
// The record at a row of the sectioned list, or null past its end.
SnsFriendModelPtr recordAt(const Groups& groups, const std::vector<std::string>& keys, const ui::IndexPath& indexPath);
int rowsIn(const Groups& groups, const std::vector<std::string>& keys, int section);
// Every filed record whose nick or the nick's pinyin holds `text`, case and
// all, as SnsFriendModelPtr in std::any for the search results table.
std::vector<std::any> search(const Groups& groups, const std::string& text);

// Where the grouped list starts: below the navigation bar and the search bar.
inline constexpr double kListTop = 64 + 42;
// The search bar below the navigation bar of `view`, holding the "搜索好友"
// field it answers with.
std::shared_ptr<CusSearchView> addSearchBar(ui::View& view, std::weak_ptr<ui::TextFieldDelegate> delegate);
// A section's header: its key on light grey.
std::shared_ptr<ui::View> makeSectionHeader(double width, const std::string& key);

}  // namespace MemberIndexGroups
