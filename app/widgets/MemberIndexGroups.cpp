#include "app/widgets/MemberIndexGroups.hpp"

#include <algorithm>
#include <cctype>

#include "app/foundation/DVUtils.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusSearchView.hpp"
#include "platform/ui/Label.hpp"

namespace {

// The first character of a text, whole (a multi-byte one included).
std::string firstCharacter(const std::string& text) {
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(0, std::min(length, text.size()));
}

}  // namespace

namespace MemberIndexGroups {

std::string sectionKeyOf(const std::string& nick) {
    const std::string first = firstCharacter(DVUtils::transformToPinyin(nick));
    if (first.empty() || DVUtils::isPureInt(first)) return "#";
    if (first.size() == 1) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(first[0]))));
    return first;
}

void file(const std::vector<SnsFriendModelPtr>& records, Groups& groups, std::vector<std::string>& keys) {
    groups.clear();
    for (const auto& record : records) {
        if (record) groups[sectionKeyOf(record->member_nick)].push_back(record);
    }
    // The map keeps its keys in plain string order: "#" before the letters.
    keys.clear();
    for (const auto& [key, list] : groups) keys.push_back(key);
}

SnsFriendModelPtr recordAt(const Groups& groups, const std::vector<std::string>& keys, const ui::IndexPath& indexPath) {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(keys.size())) return nullptr;
    const auto found = groups.find(keys[static_cast<std::size_t>(indexPath.section)]);
    if (found == groups.end() || indexPath.row < 0 || indexPath.row >= static_cast<int>(found->second.size())) {
        return nullptr;
    }
    return found->second[static_cast<std::size_t>(indexPath.row)];
}

int rowsIn(const Groups& groups, const std::vector<std::string>& keys, int section) {
    if (section < 0 || section >= static_cast<int>(keys.size())) return 0;
    const auto found = groups.find(keys[static_cast<std::size_t>(section)]);
    return found == groups.end() ? 0 : static_cast<int>(found->second.size());
}

std::vector<std::any> search(const Groups& groups, const std::string& text) {
    std::vector<std::any> found;
    for (const auto& [key, records] : groups) {
        for (const auto& record : records) {
            if (record->member_nick.find(text) != std::string::npos ||
                DVUtils::transformToPinyin(record->member_nick).find(text) != std::string::npos) {
                found.emplace_back(record);
            }
        }
    }
    return found;
}

std::shared_ptr<CusSearchView> addSearchBar(ui::View& view, std::weak_ptr<ui::TextFieldDelegate> delegate) {
    const double width = view.frame().width();
    auto bar = ui::makeView<ui::View>({0, 64, width, 42});
    auto field = ui::makeView<CusSearchView>({12, 6, width - 29, 30});
    field->layer()->setBorderColor(gfx::Color::fromWhite(0.79));
    field->layer()->setBorderWidth(0.5);
    field->layer()->setCornerRadius(8);
    field->setPlaceholder("搜索好友");
    field->setFont(DVUtils::getFontWithPX(20));
    field->setReturnKeyType(ui::ReturnKeyType::Search);
    field->setDelegate(std::move(delegate));
    bar->addSubview(field);
    view.addSubview(bar);
    return field;
}

std::shared_ptr<ui::View> makeSectionHeader(double width, const std::string& key) {
    auto header = ui::makeView<ui::View>({0, 0, width, 22});
    header->setBackgroundColor(gfx::Color::fromWhite(0.95));
    auto title = ui::makeView<ui::Label>({15, 0, width - 30, 22});
    title->setText(key);
    title->setFont(DVUtils::getFontWithPX(24));
    title->setTextColor(gfx::Color::fromWhite(0.4));
    header->addSubview(title);
    return header;
}

}  // namespace MemberIndexGroups
