#pragma once
// The live room's bottom bar: the keyboard button, the gift button (a
// viewer's) or the camera switch (the host's), and the close button.

#include <memory>

#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/View.hpp"

class QivMainVideoBottomView : public ui::View {
public:
    static constexpr int kHostType = 1;
    static constexpr int kViewerType = 2;

    // The bar as its nib lays it out, `width` wide.
    static std::shared_ptr<QivMainVideoBottomView> loadFromNib(double width);

    // Only the button's picture keeps the choice.
    void setGiftOrCameraType(int type);
    void bindKeyBoardBlock(base::Callback<void()> keyBoard,
                                                                base::Callback<void()> giftOrCamera,
                                                                base::Callback<void()> close);
    void keyBoardBtnClick();
    void giftOrCameraBtnClick();
    void closeBtnClick();

    std::shared_ptr<ui::Button> keyBoardBtn;
    std::shared_ptr<ui::Button> giftOrCameraBtn;
    std::shared_ptr<ui::Button> closeBtn;
    base::Callback<void()> keyBlock;
    base::Callback<void()> giftOrCameraBtnBlock;
    base::Callback<void()> closeBlock;
};
