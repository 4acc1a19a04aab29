#pragma once
// A cell of the waterfall view. Cells are handed out again by their reuse
// identifier once they scroll away, so a cell class fills every subview it
// shows each time it is given a new item.

#include <memory>
#include <string>

#include "platform/ui/View.hpp"

class XXBWaterFlowView;

class XXBWaterFlowViewCell : public ui::View {
public:
    static constexpr const char* kDefaultIdentifier = "XXBWaterViewCell";

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // A free cell of that identifier from the view, or a new `Cell` carrying
    // the identifier; one identifier serves one cell class.
    template <class Cell = XXBWaterFlowViewCell>
    static std::shared_ptr<Cell> cellWithWaterFlowView(XXBWaterFlowView& view,
                                                       const std::string& identifier = kDefaultIdentifier);

private:
    std::string identifier_;
};
