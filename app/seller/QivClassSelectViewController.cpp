/*
 * Runs a chain of drop-downs in which a choice on one level builds the next. createFirstDrop loads
 * the class tree, getGoodsClassModel stores the chosen index in publishType and makes the second
 * drop, and getThirdGoodsClassModel adds a third beside it. getSecondGoodsClassModel receives the
 * final class and opens the next page by publishType, so the top class must have been chosen
 * before. A new choice on a higher level discards the drops below it.
 */
#include "app/seller/QivClassSelectViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/seller/SellerSteps.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

void QivClassSelectViewController::viewDidLoad() {
    setTitle("选择分类");
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivClassSelectViewController>(), &QivClassSelectViewController::testclick)));
    view()->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    const double width = ui::Screen::mainScreen().bounds().width();
    classButton = ui::makeView<ui::Button>({10, 300, width - 20, 40});
    // The button gets no action here; getSecondGoodsClassModel finds it by this tag and writes the
    // class name on it.
    classButton->setTag(kClassButtonTag);
    classButton->setTitleColor(gfx::Color::fromRGB(53, 53, 53), ui::ControlState::Normal);
    classButton->titleLabel()->setFont(gfx::Font::system(15));
    view()->addSubview(classButton);
    loadQianyan();
    createFirstDrop();
}

void QivClassSelectViewController::loadQianyan() { qianyanVc = SellerSteps::presentTerms(*this); }

// Callers pass type 0 for the first drop, 2 for a second drop that a third one follows, and 1 for
// the last drop of a chain. The page owns its drops, so they get only a weak delegate.
std::shared_ptr<DropDownView> QivClassSelectViewController::makeDrop(const gfx::Rect& frame, int dropType) {
    auto drop = ui::makeView<DropDownView>(frame);
    drop->setDropType(dropType);
    drop->setDelegete(weakSelf<GoodsClassDelegate>());
    return drop;
}

// Takes the member itself by reference, so the reset empties it and later checks see that the drop
// is gone. An empty member is fine, which spares callers a test.
void QivClassSelectViewController::removeDrop(std::shared_ptr<DropDownView>& drop) {
    if (drop) drop->removeFromSuperview();
    drop.reset();
}

void QivClassSelectViewController::createFirstDrop() {
    removeDrop(firstDrop);
    removeDrop(secondDrop);
    removeDrop(thirdDrop);
    const double width = ui::Screen::mainScreen().bounds().width();
    firstDrop = makeDrop({5, 64, width / 4, 36}, 0);
    GoodsClassModel::getGoodsClass(
        {},
        base::bind(weakSelf<QivClassSelectViewController>(),
                   [](QivClassSelectViewController& s, const GoodsClassModelPtr& root) {
                       if (!root || !s.firstDrop) return;
                       // Works on a copy, so dropping the last entry leaves the loaded tree as it
                       // was.
                       auto top = root->gc1;
                       if (!top.empty()) top.pop_back();
                       s.firstDrop->setTableArray(top);
                       // The first drop joins the view only once it has its rows; when the load
                       // fails, none appears.
                       s.view()->addSubview(s.firstDrop);
                   }),
        {});
}

void QivClassSelectViewController::getGoodsClassModel(const GoodsClassModelPtr& gcm, DropDownView& drop, int index) {
    removeDrop(secondDrop);
    removeDrop(thirdDrop);
    // The position of the top class doubles as the kind of goods, counted from 0, and decides in
    // getSecondGoodsClassModel which page opens.
    curCategory = publishType = index;
    const double width = ui::Screen::mainScreen().bounds().width();
    const gfx::Rect first = drop.frame();
    if (index == 0 || index == 1 || index == 2) {
        // On a screen 320 wide the first drop is 80 wide and ends at 85. For index 2 the second
        // gets (320 - 80 - 20) / 2 = 110 and spans 90 to 200, leaving 205 to 315 for the third.
        // Otherwise it gets 225 and reaches 315 alone.
        const double secondWidth = index == 2 ? (width - first.width() - 20) / 2 : width - first.width() - 15;
        secondDrop = makeDrop({first.maxX() + 5, first.minY() + 5, secondWidth, 36}, index == 2 ? 2 : 1);
        if (gcm) secondDrop->setTableArray(gcm->gc2);
        view()->addSubview(secondDrop);
    } else if (index == 3) {
        // This class has no further level here: the drops close and the class is kept, but no page
        // opens.
        hideDropView();
        resaultGoodsClass = gcm;
    }
}

void QivClassSelectViewController::getThirdGoodsClassModel(const GoodsClassModelPtr& gcm, DropDownView& drop, int) {
    removeDrop(thirdDrop);
    const gfx::Rect second = drop.frame();
    // Width and top come from the second drop, which was already sized to leave room for this one.
    thirdDrop = makeDrop({second.maxX() + 5, second.minY(), second.width(), 36}, 1);
    if (gcm) thirdDrop->setTableArray(gcm->gc3);
    view()->addSubview(thirdDrop);
}

void QivClassSelectViewController::getSecondGoodsClassModel(const GoodsClassModelPtr& gcm, DropDownView&, int) {
    resaultGoodsClass = gcm;
    switch (publishType) {
        case 0: jump2PImageWithClassModel(gcm, 0); break;
        case 1: jump2PVideoWithClassModel(gcm, 1); break;
        case 2: jump2PClothWithClassModel(gcm, 2); break;
        default: break;
    }
    // The cast gives null when no view has the tag or it isn't a button, and the title is then
    // left alone.
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view()->viewWithTag(kClassButtonTag))) {
        button->setTitle(gcm ? gcm->gc_name : "", ui::ControlState::Normal);
    }
}

// Only closes the drops; they stay in the view and in their members, unlike after removeDrop.
void QivClassSelectViewController::hideDropView() {
    for (const auto& drop : {firstDrop, secondDrop, thirdDrop}) {
        if (drop) drop->hidesDropDownView();
    }
}

void QivClassSelectViewController::jump2PImageWithClassModel(const GoodsClassModelPtr& gcm, int pType) {
    fillInfoVc = SellerSteps::pushPublishingPage(*this, gcm, pType);
}

void QivClassSelectViewController::jump2PClothWithClassModel(const GoodsClassModelPtr& gcm, int pType) {
    fillInfoVc = SellerSteps::pushPublishingPage(*this, gcm, pType);
}

void QivClassSelectViewController::jump2PVideoWithClassModel(const GoodsClassModelPtr& gcm, int pType) {
    pVideoVc = SellerSteps::pushVideoUpload(*this, gcm, pType);
}

void QivClassSelectViewController::testclick() { popScreen(*this); }
