/*
 * Lists the second-level classes of one kind of goods as a table of pictures. publishType, 1 to 3,
 * selects the kind and must be set before the view loads. viewDidLoad presents the terms, builds
 * the empty table and asks for the class tree; didGetClasses then fills array, names the pictures
 * and reloads. A tapped row leads to the publishing page, or for a video to the upload.
 */
#include "app/seller/QivNewPublishSelectClassViewController.hpp"

#include <cstdio>

#include "app/foundation/HUDHelper.hpp"
#include "app/seller/QivNewPublishSelectClassTableViewCell.hpp"
#include "app/seller/SellerSteps.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Screen.hpp"

namespace {

// The format takes the row's position, and the factor is the row height as a share of the screen
// width. At 320 wide the three kinds give rows 102, 179 and 86 high.
struct ClassKind {
    const char* pictureFormat;
    double heightFactor;
};

// By publishType 1 to 3.
const ClassKind kClassKinds[] = {{"gc_publish_draw_%d.png", 0.31875}, {"gc_publish_video_%d.png", 0.559375},
                       {"gc_publish_yc_%d.png", 0.26875}};

// The check guards the array access, as publishType counts from 1 and the table from 0. Other
// values give null, which callers have to test for.
const ClassKind* classKindOf(int publishType) {
    return publishType >= 1 && publishType <= 3 ? &kClassKinds[publishType - 1] : nullptr;
}

std::string classPictureName(const char* format, int position) {
    char name[64];
    // snprintf stops at the size of the buffer; position 4 in the first format gives
    // gc_publish_draw_4.png.
    std::snprintf(name, sizeof name, format, position);
    return name;
}

}  // namespace

void QivNewPublishSelectClassViewController::viewDidLoad() {
    setTitle("选择分类");
    setEdgesForExtendedLayout(ui::RectEdges::None);
    view()->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    loadQianyan();
    array.clear();
    tableView = ui::makeView<ui::TableView>({{}, view()->frame().size});
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(gfx::Color::clear());
    // The page owns the table, so the table refers back to it weakly.
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(tableView);
    tableView->registerClass<QivNewPublishSelectClassTableViewCell>(kCellIdentifier);
    auto self = weakSelf<QivNewPublishSelectClassViewController>();
    // Both callbacks hold the page weakly, because the reply may come after it was closed. On an
    // error the list stays empty and the message is shown.
    GoodsClassModel::getGoodsClass({}, base::bind(self, &QivNewPublishSelectClassViewController::didGetClasses),
                                   base::bind(self, [](QivNewPublishSelectClassViewController& s, const base::Error& e) {
                                       HUDHelper::addHUDInView(s.view(), e.message(), 1.5);
                                   }));
}

void QivNewPublishSelectClassViewController::loadQianyan() { qianyanVc = SellerSteps::presentTerms(*this); }

void QivNewPublishSelectClassViewController::didGetClasses(const std::shared_ptr<GoodsClassModel>& root) {
    if (!root || root->gc1.empty()) return;
    // The test above must come first, since pop_back on an empty vector is undefined.
    root->gc1.pop_back();
    const ClassKind* kind = classKindOf(publishType);
    // The server lists paintings, videos and originals first; a tree without
    // the kind's class leaves the list empty.
    if (!kind || static_cast<int>(root->gc1.size()) < publishType || !root->gc1[publishType - 1]) return;
    // For publishType 2 at least two top classes must remain after the pop, and the rows come from
    // gc1[1].
    array = root->gc1[publishType - 1]->gc2;
    for (std::size_t i = 0; i < array.size(); ++i) {
        // The name is written into the class object that the tree also points to. A null entry is
        // skipped but keeps its row, so picture numbers, counted from 0, still match row numbers.
        if (array[i]) array[i]->gc_publish_img = classPictureName(kind->pictureFormat, static_cast<int>(i));
    }
    // The table was put on screen while array was empty, so it has to be told to read the rows
    // again.
    tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> QivNewPublishSelectClassViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<QivNewPublishSelectClassTableViewCell>(kCellIdentifier, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& gc = array[static_cast<std::size_t>(indexPath.row)];
    // A reused cell may still hold another row's picture, so the image is set each time, to null
    // for a row without a class.
    cell->imgV->setImage(gc ? gfx::Image::named(gc->gc_publish_img) : nullptr);
    return cell;
}

std::optional<double> QivNewPublishSelectClassViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                               const ui::IndexPath&) {
    const ClassKind* kind = classKindOf(publishType);
    // A kind outside 1 to 3 falls back to a height of 44.
    return kind ? ui::Screen::mainScreen().bounds().width() * kind->heightFactor : 44.0;
}

void QivNewPublishSelectClassViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& indexPath) {
    const auto& gc = array.at(static_cast<std::size_t>(indexPath.row));
    // publishType counts from 1 but the page's ptype from 0, so an original goes from 3 to 2. Only
    // the video takes the way through the upload.
    switch (publishType) {
        case 1: jump2PImageWithClassModel(gc, 0); break;
        case 2: jump2PVideoWithClassModel(gc, 1); break;
        case 3: jump2PClothWithClassModel(gc, 2); break;
        default: break;
    }
}

void QivNewPublishSelectClassViewController::jump2PImageWithClassModel(const std::shared_ptr<GoodsClassModel>& gcm,
                                                                       int pType) {
    fillInfoVc = SellerSteps::pushPublishingPage(*this, gcm, pType);
}

void QivNewPublishSelectClassViewController::jump2PClothWithClassModel(const std::shared_ptr<GoodsClassModel>& gcm,
                                                                       int pType) {
    fillInfoVc = SellerSteps::pushPublishingPage(*this, gcm, pType);
}

void QivNewPublishSelectClassViewController::jump2PVideoWithClassModel(const std::shared_ptr<GoodsClassModel>& gcm,
                                                                       int pType) {
    pVideoVc = SellerSteps::pushVideoUpload(*this, gcm, pType);
}
