#pragma once
// A row of the new comments or replies: who wrote it and when, what was
// written, a grey block with the post it was written on (its first picture
// and its title), then the post's comment lines.

#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class NewCommentCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void refleshData(const SnsCommentModelPtr& comment, double cellwidth, double cellheight, int type);

    // The picture standing for a post: its first small picture, else its first
    // picture, else its goods' picture; "" for none.
    static std::string postPicture(const SnsTracelogModel* post);
    // The height of the row `refleshData` lays out for `comment` at `width`,
    // its separator at the bottom.
    static double heightFor(const SnsCommentModel& comment, double width);

    std::shared_ptr<ui::ImageView> headView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::ImageView> sexView;
    std::shared_ptr<ui::Label> timeLable;
    std::shared_ptr<ui::Label> commentLable;
    std::shared_ptr<ui::View> traceView;
    std::shared_ptr<ui::Button> traceImgBt;
    std::shared_ptr<ui::Label> traceTitleLable;
    std::shared_ptr<ui::View> seplateView;

private:
    // The comment lines of the last fill, taken away by the next.
    std::vector<std::shared_ptr<ui::View>> commentLines_;
};
