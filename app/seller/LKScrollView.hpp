#pragma once
// The row of equal titles with a sliding underline heading the seller's
// on-sale lists. A tap selects a title, slides the underline under it and
// reports its index (also for the title already selected). It can follow a
// host's horizontal pager when the host forwards its scroll events. Drawing
// the view again keeps the title the member chose.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"

class LKScrollView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double kStripHeight = 45;
    static constexpr double kUnderlineHeight = 2;
    static constexpr double kSlideSeconds = 0.3;
    static constexpr double kSettleSeconds = 0.2;

    static std::shared_ptr<LKScrollView> scrollWithFrame(const gfx::Rect& frame, const std::vector<std::string>& names,
                                                         int flag);
    using ui::View::initWithFrame;
    void initWithFrame(const gfx::Rect& frame, const std::vector<std::string>& names, int flag);

    const std::vector<std::string>& xl_buttonNames() const { return xl_buttonNames_; }
    // Rebuilds the strip with title 0 selected.
    void setXl_buttonNames(const std::vector<std::string>& names);

    std::optional<gfx::Color> xl_buttonColorNormal;
    std::optional<gfx::Color> xl_buttonColorSelected;
    base::Callback<void(int index)> selectOrderEventClick;
    base::Callback<void(const std::string& title, int index)> selectedBlock;

    void addScroll1();
    void changed(ui::Button& button);
    // Selects a title as a tap would, without telling anyone (a list going
    // back to the tab of the rows it shows).
    void selectTitle(int index);

    void scrollViewWillBeginDragging(ui::ScrollView& pager) override;
    void scrollViewDidScroll(ui::ScrollView& pager) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& pager) override;

    const std::shared_ptr<ui::ScrollView>& scroll1() const { return scroll1_; }
    const std::shared_ptr<ui::View>& view2() const { return view2_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    // The title selected now, or -1 while none is.
    int selectedIndex() const;

private:
    gfx::Color normalColor() const { return xl_buttonColorNormal.value_or(gfx::Color::black()); }
    gfx::Color chosenColor() const { return xl_buttonColorSelected.value_or(gfx::Color::white()); }

    std::vector<std::string> xl_buttonNames_;
    std::shared_ptr<ui::ScrollView> scroll1_;
    std::shared_ptr<ui::View> view2_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    int x_ = 0;
    double x0_ = 0;
};
