#pragma once
// The bar at the bottom of a list being edited: a check box with "全选" on the
// left (a tap anywhere left of the delete button flips it) and a black "删除"
// button on the right. The label's text is the state.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class QivSelectFooterDelegate {
public:
    virtual ~QivSelectFooterDelegate() = default;
    // True when everything is now selected.
    virtual void selectedBtClicked(bool allSelected) = 0;
    virtual void deleteBtClicked() = 0;
};

class QivSelectFooter : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    // True shows "取消全选" and the ticked box; false "全选" and the empty one.
    void resetView(bool allSelected);
    void selectedBtClicked();
    void deleteBtClicked();

    std::shared_ptr<QivSelectFooterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QivSelectFooterDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::ImageView>& selectedView() const { return selectedView_; }
    const std::shared_ptr<ui::Label>& triplable() const { return triplable_; }
    const std::shared_ptr<ui::Button>& selectedBt() const { return selectedBt_; }
    const std::shared_ptr<ui::Button>& deleteBt() const { return deleteBt_; }

private:
    // Weak: the list screen showing the footer is its delegate.
    std::weak_ptr<QivSelectFooterDelegate> delegate_;
    std::shared_ptr<ui::ImageView> selectedView_;
    std::shared_ptr<ui::Label> triplable_;
    std::shared_ptr<ui::Button> selectedBt_;
    std::shared_ptr<ui::Button> deleteBt_;
};
