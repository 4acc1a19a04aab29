#pragma once
// The row of every person, group, chat-room and robot list: a 34-point
// picture, the name beside it, a hairline along the bottom, and a long press
// anywhere on the row reported to a delegate with the row's index path.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/TableViewCell.hpp"

class BaseTableCellDelegate {
public:
    virtual ~BaseTableCellDelegate() = default;
    virtual void cellImageViewLongPressAtIndexPath(const ui::IndexPath& indexPath) = 0;
};

class BaseTableViewCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void layoutSubviews() override;

    std::weak_ptr<BaseTableCellDelegate> delegate;
    // Stored by the owning screen when it fills the row; none until then.
    std::optional<ui::IndexPath> indexPath;
    std::shared_ptr<ui::View> bottomLineView;

    void headerLongPress(ui::LongPressGestureRecognizer& recognizer);

private:
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
};
