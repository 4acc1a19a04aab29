#pragma once
// The tag sheet of the goods lists by class: "全部" (tag 599) goes back to the
// whole top class, the sort tags 600 to 604 order the list. A tap hands the
// tag and the button's title to the one bound block; the sheet neither hides
// nor moves itself, its owner does.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/View.hpp"

class SelectedClassView : public ui::View {
public:
    static constexpr int kAllTag = 599;
    static constexpr int kFirstSortTag = 600;
    static constexpr double kHeight = 60;

    using Block = base::Callback<void(int tag, const std::string& title)>;

    void initWithFrame(const gfx::Rect& frame) override;
    // Replaces any block bound before.
    void bindSelectedTagWithBlock(Block block) { block_ = std::move(block); }
    void seletecdClassBtnClick(ui::Button& button);

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    std::shared_ptr<ui::Button> buttonWithTag(int tag) const;

private:
    Block block_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};
