#pragma once
// The keys of the emoji keyboard: the faces in a grid of 8 columns and 5
// rows, a send key and a delete key in the last row. Taps go to the delegate.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/View.hpp"

class FacialViewDelegate {
public:
    virtual ~FacialViewDelegate() = default;
    virtual void selectedFacialView(const std::string& face) { (void)face; }
    virtual void deleteSelected(const std::optional<std::string>& text) { (void)text; }
    virtual void sendFace() {}
};

class FacialView : public ui::View {
public:
    static constexpr int kDeleteKeyTag = 10000;

    void initWithFrame(const gfx::Rect& frame) override;
    // Lays the keys out for the view's size; the page and the size are kept
    // for callers of the wider keyboard and not used.
    void loadFacialView(int page, gfx::Size size);
    const std::vector<std::string>& faces() const { return faces_; }

    void setDelegate(std::weak_ptr<FacialViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void selected(ui::Button& key);
    void sendAction(ui::Button& key);

private:
    std::vector<std::string> faces_;
    std::weak_ptr<FacialViewDelegate> delegate_;
};
