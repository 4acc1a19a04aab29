#pragma once
// A square avatar with a caption laid over its lower third: the chosen
// contacts of a selection strip and the member tiles of the group grids.

#include <memory>
#include <string>

#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class IMRemarkImageView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<gfx::Image> image);
    const std::string& remark() const { return remark_; }
    void setRemark(const std::string& remark);
    // A position kept for the view's owner.
    int index = 0;
    bool editing() const { return editing_; }
    virtual void setEditing(bool editing) { editing_ = editing; }

protected:
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> remarkLabel_;
    bool editing_ = false;

private:
    std::shared_ptr<gfx::Image> image_;
    std::string remark_;
};
