#pragma once
// One member tile of the group and chat-room grids: the avatar with its
// caption and, in editing mode, a delete button at its top right.

#include <functional>
#include <memory>

#include "app/widgets/IMRemarkImageView.hpp"
#include "platform/ui/Button.hpp"

class ContactView : public IMRemarkImageView {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    void setEditing(bool editing) override;
    void deleteAction();

    // Given the tile's index; none until the owner sets it.
    std::function<void(int index)> deleteContact;
    const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }

private:
    std::shared_ptr<ui::Button> deleteButton_;
};
