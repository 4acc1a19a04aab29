#pragma once
// The live room's header over the video: the host's round avatar (a tap
// opens the host's page), the dorlo the host received, the number of people
// in the room and a row of their avatars. It shows what the room gives it.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivMainVideoHeaderView : public ui::View,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate {
public:
    static constexpr const char* kHXUserCellId = "kHXUserCellId";

    // The header as its nib lays it out, `width` wide.
    static std::shared_ptr<QivMainVideoHeaderView> loadFromNib(double width);

    // The host, the row's items (member entries, or chat names that show a
    // plain circle) and what a tap on the host's avatar does.
    void bindMemberM(const MemberModelPtr& host, const base::Value& items,
                                                   base::Callback<void(const MemberModelPtr&)> clickHeader);
    void setDataArr(const base::Value& items);
    void updateDorloCountWithStr(const std::string& text);
    void headerBtnClick();

    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;
    int collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::ImageView> headerImgV;
    std::shared_ptr<ui::View> headerBgView;
    std::shared_ptr<ui::Button> headerDetailBtn;
    std::shared_ptr<ui::View> dorloBgView;
    std::shared_ptr<ui::Label> dorloLabel;
    std::shared_ptr<ui::Label> countLabel;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::CollectionViewFlowLayout> collectViewFV;
    MemberModelPtr memberM;
    base::Callback<void(const MemberModelPtr&)> block;
    base::Value dataArr;
};
