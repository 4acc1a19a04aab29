#pragma once
// The header row the home page's banner and goods sections share: a round
// icon, a short separator, the title and a right-hand arrow, the whole row a
// button the section wires to its own action.

#include <memory>
#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class QivHomeSectionHeader : public ui::View {
public:
    static std::shared_ptr<QivHomeSectionHeader> headerWithTitle(const std::string& title, std::string_view iconName,
                                                                 double height);

    // Lays the row out across `width`: icon at 18, separator 8 points after
    // it, the title `titleGap` after that, the arrow 13 points from the right.
    void layoutAcross(double width, double titleGap);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& headerBtn() const { return headerBtn_; }

private:
    std::shared_ptr<ui::ImageView> iconImg_;
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> iconRightImg_;
    std::shared_ptr<ui::Button> headerBtn_;
};
