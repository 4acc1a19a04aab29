/*
 * Draws the host's pill, the dorlo strip and a sideways row of avatars, and acts as data source
 * for that row. loadFromNib creates the views, and willMoveToSuperview finishes the row's setup
 * when the header is added to a parent. Data may be bound before that, because dataArr holds it
 * until the row asks. A change of items goes through setDataArr, which reloads the row, while the
 * people count is written to countLabel from outside.
 */
#include "app/live/QivMainVideoHeaderView.hpp"

#include "app/live/QivHXUserCollectionCell.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/Layer.hpp"

namespace {

constexpr gfx::Color kPillColor = gfx::Color::fromRGB(0, 0, 0, 0.4);
constexpr gfx::Color kDorloColor = gfx::Color::fromRGB(250, 196, 40);

}  // namespace

std::shared_ptr<QivMainVideoHeaderView> QivMainVideoHeaderView::loadFromNib(double width) {
    auto header = ui::makeView<QivMainVideoHeaderView>({0, 20, width, 110});
    // The host's pill: avatar, then the people count.
    header->headerBgView = ui::makeView<ui::View>({8, 5, 120, 45});
    header->headerBgView->setBackgroundColor(kPillColor);
    // Half the pill's height of 45, so both ends are half circles; the avatar on its left end gets
    // the same radius later.
    header->headerBgView->layer()->setCornerRadius(22.5);
    header->addSubview(header->headerBgView);
    header->headerImgV = ui::makeView<ui::ImageView>({8, 5, 45, 45});
    header->headerImgV->setBackgroundColor(gfx::Color::fromRGB(214, 220, 224));
    header->addSubview(header->headerImgV);
    header->headerDetailBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Same frame as the avatar and added after it, so this pictureless button lies on top and
    // takes the tap for the image.
    header->headerDetailBtn->setFrame({8, 5, 45, 45});
    header->headerDetailBtn->addAction(
        base::bind(std::weak_ptr<QivMainVideoHeaderView>(header), &QivMainVideoHeaderView::headerBtnClick),
        ui::ControlEvents::TouchUpInside);
    header->addSubview(header->headerDetailBtn);
    auto caption = ui::makeView<ui::Label>({60, 9, 64, 16});
    caption->setText("直播中");
    caption->setFont(gfx::Font::system(12));
    caption->setTextColor(gfx::Color::white());
    header->addSubview(caption);
    header->countLabel = ui::makeView<ui::Label>({60, 27, 64, 16});
    header->countLabel->setFont(gfx::Font::system(12));
    header->countLabel->setTextColor(gfx::Color::white());
    header->addSubview(header->countLabel);

    // The host's received dorlo, under the pill.
    header->dorloBgView = ui::makeView<ui::View>({8, 56, 120, 24});
    header->dorloBgView->setBackgroundColor(kPillColor);
    header->addSubview(header->dorloBgView);
    // Placed inside dorloBgView, so the frame counts from the strip's corner and not from the
    // header's.
    auto dorloTitle = ui::makeView<ui::Label>({10, 0, 40, 24});
    dorloTitle->setText("Dorlo");
    dorloTitle->setFont(gfx::Font::system(12));
    dorloTitle->setTextColor(gfx::Color::white());
    header->dorloBgView->addSubview(dorloTitle);
    header->dorloLabel = ui::makeView<ui::Label>({48, 0, 66, 24});
    header->dorloLabel->setFont(gfx::Font::boldSystem(13));
    header->dorloLabel->setTextColor(kDorloColor);
    header->dorloBgView->addSubview(header->dorloLabel);

    header->collectViewFV = std::make_shared<ui::CollectionViewFlowLayout>();
    header->collectionView = std::make_shared<ui::CollectionView>();
    // The row starts 8 points past the pill, which ends at 8 + 120 = 128, and takes the remaining
    // width: 239 points in a header 375 wide.
    header->collectionView->initWithFrame_collectionViewLayout({136, 0, width - 136, 55}, header->collectViewFV);
    header->addSubview(header->collectionView);
    return header;
}

void QivMainVideoHeaderView::willMoveToSuperview(const std::shared_ptr<ui::View>&) {
    // Items bound before the header was added are kept; only a value that is not an array yet
    // becomes an empty one.
    if (!dataArr.is_array()) dataArr = base::Value::array();
    headerImgV->layer()->setCornerRadius(22.5);
    headerImgV->setClipsToBounds(true);
    dorloBgView->setClipsToBounds(true);
    dorloBgView->layer()->setCornerRadius(12);
    setBackgroundColor(gfx::Color::clear());

    collectViewFV->setItemSize({50, 50});
    collectViewFV->setMinimumLineSpacing(0);
    collectViewFV->setMinimumInteritemSpacing(10);
    collectViewFV->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    // The row gets weak references to the header, which itself owns the row, so neither keeps the
    // other alive.
    collectionView->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    collectionView->setDelegate(weakSelf<ui::CollectionViewDelegate>());
    collectionView->setShowsVerticalScrollIndicator(false);
    collectionView->setBounces(false);
    collectionView->setBackgroundColor(gfx::Color::clear());
    // The class must be registered under this id before the row asks for a cell, since cellForItem
    // dequeues by the same id.
    collectionView->registerClass<QivHXUserCollectionCell>(kHXUserCellId);
}

// Rebinding replaces everything shown for the earlier host. The old picture is cleared first, so a
// host without an avatar, or a slow download, does not leave the previous face up. A null host
// shows a dorlo of 0 and no picture.
void QivMainVideoHeaderView::bindMemberM(
    const MemberModelPtr& host, const base::Value& items, base::Callback<void(const MemberModelPtr&)> clickHeader) {
    memberM = host;
    block = std::move(clickHeader);
    headerImgV->setImage(nullptr);
    if (host && !host->member_avatar.empty()) ui::setImageWithURL(headerImgV, host->member_avatar, nullptr);
    updateDorloCountWithStr(std::to_string(host ? host->member_rec_dorlo : 0));
    setDataArr(items);
}

// Anything but an array counts as an empty list, which lets the row's methods index dataArr freely
// after their own check.
void QivMainVideoHeaderView::setDataArr(const base::Value& items) {
    dataArr = items.is_array() ? items : base::Value::array();
    collectionView->reloadData();
}

void QivMainVideoHeaderView::updateDorloCountWithStr(const std::string& text) { dorloLabel->setText(text); }

// Passes on the bound host even when it is null, so the callback has to check for that.
void QivMainVideoHeaderView::headerBtnClick() {
    if (block) block(memberM);
}

int QivMainVideoHeaderView::collectionView_numberOfItemsInSection(ui::CollectionView&, int) {
    return dataArr.is_array() ? static_cast<int>(dataArr.size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell> QivMainVideoHeaderView::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& indexPath) {
    auto cell = view.dequeueReusableCell<QivHXUserCollectionCell>(kHXUserCellId, indexPath);
    // Cells are reused, so the colour and picture left by an earlier item are reset before this
    // item's avatar, if it has one, is requested.
    cell->imageView->setBackgroundColor(gfx::Color::blue());
    cell->imageView->setImage(nullptr);
    const std::size_t index = static_cast<std::size_t>(indexPath.item());
    // The index is checked against the current list, and an item that is no object or lacks a
    // non-empty text avatar keeps the plain circle.
    if (dataArr.is_array() && index < dataArr.size()) {
        const auto& item = dataArr[index];
        if (item.is_object()) {
            auto avatar = item.find("member_avatar");
            if (avatar != item.end() && avatar->is_string() && !avatar->template get_ref<const std::string&>().empty()) {
                ui::setImageWithURL(cell->imageView, avatar->template get<std::string>(), nullptr);
            }
        }
    }
    return cell;
}
