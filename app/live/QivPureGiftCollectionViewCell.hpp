#pragma once
// One gift of the panel's grid: its picture, the selection mark in the corner
// and its price in dorlo under it.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class QivPureGiftCollectionViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kNotSelectedMark = "liwu_lian.png";
    static constexpr const char* kSelectedMark = "liwu_select.png";

    void initWithFrame(const gfx::Rect& frame) override;
    void bindGiftDataWithGm(const GiftModel& gift);
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> imv;
    std::shared_ptr<ui::ImageView> lianV;
    std::shared_ptr<ui::ImageView> dorloImgV;
    std::shared_ptr<ui::Label> label;
};
