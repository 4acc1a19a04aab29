#pragma once
// A VR exhibition's banner in the VR hall's grid.

#include <memory>

#include "app/model/VrExhibitionModel.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"

class QivVrCollectionViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kIdentifier = "vrCollcectCell";

    void initWithFrame(const gfx::Rect& frame) override;
    // Shows the exhibition's banner (nothing while it comes, or when it cannot).
    void bindGiftDataWithGm(const VrExhibitionModel& exhibition);

    std::shared_ptr<ui::ImageView> imv;

protected:
    void layoutSubviews() override;

private:
    void addAllViews();
};
