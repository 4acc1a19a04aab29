/*
 * Keeps the chosen photos in `assets` and serves them as table rows, as browser pages and as a
 * hand-over to the caller. Pictures come in through append, from the camera callback or
 * pickerViewControllerDoneAsstes, and leave through photoBrowser_removePhotoAtIndex; both reload
 * the table, since rows are counted and filled straight from the list. Row, browser and deletion
 * indices are therefore one number, the position in `assets`. dataImage has to be set before
 * returnPuslishInfoView runs, or nothing is handed over.
 */
#include "app/feed/PicutreMainViewController.hpp"

#include "app/foundation/QivPhotoBrowser.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/Transition.hpp"

namespace {

constexpr double kListPadding = 20;

}  // namespace

void PicutreMainViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    params = {{"padding", "20"}, {"topPadding", "0"}};
    // Both bar buttons hold the page weakly: the page owns its navigation item and so the buttons,
    // and a strong reference back would keep it alive for good.
    auto self = weakSelf<PicutreMainViewController>();
    auto choose = std::make_shared<ui::BarButtonItem>();
    choose->initWithTitle("选择照片", ui::BarButtonItemStyle::Done,
                          base::bind(self, &PicutreMainViewController::selectPhotos));
    navigationItem()->setRightBarButtonItem(choose);
    auto back = std::make_shared<ui::BarButtonItem>();
    back->initWithTitle("返回发布页面", ui::BarButtonItemStyle::Done,
                        base::bind(self, &PicutreMainViewController::returnPuslishInfoView));
    navigationItem()->setLeftBarButtonItem(back);
    tableView()->reloadData();
}

// tableView_ is weak because the page's view owns the table once it is added; if that table is
// gone, the next read builds another.
std::shared_ptr<ui::TableView> PicutreMainViewController::tableView() {
    if (auto table = tableView_.lock()) return table;
    const auto bounds = view()->bounds();
    auto table = std::make_shared<ui::TableView>();
    // On a page 320 by 480 the table starts at x 20 and is 280 wide and 460 high.
    table->initWithFrame_style({kListPadding, 0, bounds.width() - 2 * kListPadding, bounds.height() - kListPadding},
                               ui::TableViewStyle::Plain);
    table->setBackgroundColor(gfx::Color::white());
    table->setDataSource(weakSelf<ui::TableViewDataSource>());
    table->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(table);
    tableView_ = table;
    return table;
}

// Makes a new camera for one round of picking and keeps it in cameraVc in place of the last one.
// handOver travels with the callback: false just adds the pictures, true also passes the whole
// list on.
std::shared_ptr<media::CameraController> PicutreMainViewController::prepareCamera(bool handOver) {
    auto camera = std::make_shared<media::CameraController>();
    camera->init();
    camera->startCameraOrPhotoFileWithViewController(
        weakSelf<ui::ViewController>(),
        base::bind(weakSelf<PicutreMainViewController>(),
                   [handOver](PicutreMainViewController& s, const std::vector<media::PickedPhoto>& picked) {
                       // Added first, because returnPuslishInfoView reads the list as it stands at
                       // that moment.
                       s.append(picked);
                       if (handOver) s.returnPuslishInfoView();
                   }));
    cameraVc = camera;
    return camera;
}

void PicutreMainViewController::selectPhotos() { presentViewController(prepareCamera(false), true); }

// prepareCamera runs before the choice, so the library opens on a camera that already has its
// callback. A currentSelctFun other than 0 or 1 opens nothing.
void PicutreMainViewController::loadSelectFunc() {
    auto camera = prepareCamera(true);
    if (currentSelctFun == 1) {
        camera->showPhotoLibrary();
    } else if (currentSelctFun == 0) {
        presentViewController(camera, true);
    }
}

// An entry with an asset is stored as the asset even if it carries an image too, so that both the
// thumbnail and the full-screen picture can be read from it later. An entry with neither is
// skipped.
void PicutreMainViewController::append(const std::vector<media::PickedPhoto>& picked) {
    for (const auto& photo : picked) {
        if (photo.asset) {
            assets.emplace_back(*photo.asset);
        } else if (photo.image) {
            assets.emplace_back(photo.image);
        }
    }
    tableView()->reloadData();
}

void PicutreMainViewController::pickerViewControllerDoneAsstes(const std::vector<media::PickedPhoto>& picked) {
    append(picked);
}

// Builds the views in list order and leaves `assets` as it is, so another call hands over the same
// items again. Leaving the page is not done here.
void PicutreMainViewController::returnPuslishInfoView() {
    if (!dataImage) return;
    ImageViews views;
    for (const auto& item : assets) {
        auto imageView = ui::makeView<ui::ImageView>();
        if (const auto* asset = std::get_if<media::Asset>(&item)) {
            imageView->setImage(asset->thumbnail());
        } else if (const auto* image = std::get_if<std::shared_ptr<gfx::Image>>(&item)) {
            imageView->setImage(*image);
        }
        views.push_back(std::move(imageView));
    }
    dataImage(views.empty() ? std::nullopt : std::optional<ImageViews>(std::move(views)));
}

// Erasing moves the later items down by one: with three items, removing 1 turns item 2 into item
// 1, so the table is reloaded to match.
void PicutreMainViewController::photoBrowser_removePhotoAtIndex(std::size_t index) {
    if (index >= assets.size()) return;
    assets.erase(assets.begin() + static_cast<std::ptrdiff_t>(index));
    tableView()->reloadData();
}

int PicutreMainViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(assets.size());
}

std::shared_ptr<ui::TableViewCell> PicutreMainViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, kCellIdentifier);
    }
    cell->setBackgroundColor(gfx::Color::clear());
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A negative row has become a huge unsigned number above, so this one test covers both ends of
    // the list.
    if (row >= assets.size()) return cell;
    if (const auto* address = std::get_if<std::string>(&assets[row])) {
        ui::setImageWithURL(cell->imageView(), *address, gfx::Image::named(kPlaceholder));
    } else {
        // A reused cell may still be loading the address of its former row; without the cancel
        // that picture could arrive late and replace this one.
        ui::cancelCurrentImageLoad(*cell->imageView());
        cell->imageView()->setImage(shownImage(row));
    }
    return cell;
}

// The picture an item can give at once; an address gives null, since its picture has to be loaded
// first.
std::shared_ptr<gfx::Image> PicutreMainViewController::shownImage(std::size_t row) const {
    if (row >= assets.size()) return nullptr;
    if (const auto* asset = std::get_if<media::Asset>(&assets[row])) return asset->thumbnail();
    if (const auto* image = std::get_if<std::shared_ptr<gfx::Image>>(&assets[row])) return *image;
    return nullptr;
}

void PicutreMainViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto browser = std::make_shared<QivPhotoBrowser>();
    browser->init();
    browser->setEditing(true);
    browser->setCurrentPhotoIndex(static_cast<std::size_t>(indexPath.row));
    browser->setDelegate(weakSelf<ui::PhotoBrowserDelegate>());
    if (browser->presentFromViewController(sharedSelf<PicutreMainViewController>())) pickerBrowser = browser;
}

std::size_t PicutreMainViewController::numberOfPhotosInPickerBrowser(ui::PhotoBrowser&) {
    return assets.size();
}

std::optional<ui::PhotoBrowser::Photo> PicutreMainViewController::photoBrowser_photoAtIndex(ui::PhotoBrowser&,
                                                                                          std::size_t index) {
    if (index >= assets.size()) return std::nullopt;
    if (const auto* asset = std::get_if<media::Asset>(&assets[index])) {
        return ui::PhotoBrowser::Photo{{}, asset->fullScreenImage()};
    }
    if (const auto* address = std::get_if<std::string>(&assets[index])) {
        // The row's picture stands in until the full one comes.
        auto cell =
            tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(static_cast<int>(index), 0));
        // The cell is null when the row is not on screen, and the photo then starts without a
        // picture.
        return ui::PhotoBrowser::Photo{*address, cell ? cell->imageView()->image() : nullptr};
    }
    return ui::PhotoBrowser::Photo{{}, shownImage(index)};
}

void PicutreMainViewController::photoBrowser_removePhotoAtIndex(ui::PhotoBrowser&, std::size_t index) {
    photoBrowser_removePhotoAtIndex(index);
}

// The red view comes in over the page's own content, not in the page's place:
// the page stays on its stack, so going back still takes both away.
void PicutreMainViewController::touchesBegan(const ui::Touch&) {
    auto page = view();
    auto red = ui::makeView<ui::View>(page->bounds());
    red->setBackgroundColor(gfx::Color::red());
    red->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // The transition is put on the layer before the red view is added, so that it covers this
    // change.
    page->layer()->addAnimation(ui::Transition::animation(), "transition");
    page->addSubview(red);
}
