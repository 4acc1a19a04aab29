#pragma once
// One conversation of the list: the partner's avatar, the name and below it
// the latest message, that message's time at the top right, a red badge with
// the unread count over the avatar's corner and a thin line along the bottom.
// The list sets the values; the cell lays itself out from them on its next
// layout pass (the name shows at once).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/IndexPath.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"

class ChatListCell : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 60;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    static double tableView_heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath&) { return kRowHeight; }
    // The badge's font for a count; none while the badge is hidden.
    static std::optional<gfx::Font> badgeFontForCount(std::int64_t count);

    const std::string& name() const { return name_; }
    void setName(const std::string& name);

    std::string imageURL;
    std::shared_ptr<gfx::Image> placeholderImage;
    std::string detailMsg;
    std::string time;
    std::int64_t unreadCount = 0;
    // The partner of the conversation the cell shows now: a member lookup
    // answered later fills the cell only while it still shows that partner.
    std::string chatter;

    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& unreadLabel() const { return unreadLabel_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;

protected:
    void layoutSubviews() override;

private:
    void keepBadgeRed();

    std::string name_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> unreadLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::shared_ptr<ui::View> lineView_;
    // What the avatar was last asked to load, so a layout pass that changes
    // nothing starts no load.
    std::string loadedURL_;
    std::shared_ptr<gfx::Image> loadedPlaceholder_;
    bool loadedOnce_ = false;
};
