#pragma once
// The emoji keyboard the chat's input bar shows instead of the system
// keyboard: one page of faces with a send and a delete key. The input bar is
// its delegate: it appends a chosen face, deletes the last character of its
// text and sends.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/chat/FacialView.hpp"
#include "platform/ui/View.hpp"

class DXFaceDelegate {
public:
    virtual ~DXFaceDelegate() = default;
    // A face chosen (isDelete false), or the delete key (a text of none).
    virtual void selectedFacialView(const std::optional<std::string>& text, bool isDelete) = 0;
    virtual void sendFace() = 0;
};

class DXFaceView : public ui::View, public FacialViewDelegate {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<DXFaceDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DXFaceDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<FacialView>& facialView() const { return facialView_; }

    void selectedFacialView(const std::string& face) override;
    void deleteSelected(const std::optional<std::string>& text) override;
    void sendFace() override;

    // Whether the text is one of the keyboard's faces.
    bool stringIsFace(std::string_view text) const;
    // What the input holds after the delete key: the text without its last
    // whole character, so a face (or any emoji) is never cut in half.
    static std::string textAfterDelete(std::string_view text);

private:
    std::shared_ptr<FacialView> facialView_;
    std::weak_ptr<DXFaceDelegate> delegate_;
};
