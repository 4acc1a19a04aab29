#pragma once
// The row of one pending request: a picture, the applicant (or "group
// request") above the request's text, and the accept and refuse buttons at
// its right end, which report to a delegate with the row's index path.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/IndexPath.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class ApplyFriendCellDelegate {
public:
    virtual ~ApplyFriendCellDelegate() = default;
    virtual void applyCellAddFriendAtIndexPath(const ui::IndexPath& indexPath) = 0;
    virtual void applyCellRefuseFriendAtIndexPath(const ui::IndexPath& indexPath) = 0;
};

class ApplyFriendCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void layoutSubviews() override;

    // The row height for a request's text: 60 points, or the text's height
    // (14-point system font, 140 points wide) plus 40 when it is taller than 20.
    static double heightWithContent(const std::string& content);

    std::weak_ptr<ApplyFriendCellDelegate> delegate;
    ui::IndexPath indexPath;
    std::shared_ptr<ui::ImageView> headerImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::Button> addButton;
    std::shared_ptr<ui::Button> refuseButton;
    std::shared_ptr<ui::View> bottomLineView;

private:
    void addFriend();
    void refuseFriend();
};
