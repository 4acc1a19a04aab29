/*
 * Shows photos full screen, one zoomable page each, in a horizontally paging scroll view. The list
 * comes either from setPhotos or from a delegate, which replaces it whenever readPhotos runs.
 * photos_, pages_ and current_ belong together: after the list changes on a loaded view,
 * buildPages must run before showPage. Swipes come back through the scroll callbacks into
 * pageSettled, while buttons and code go through showPage; both end in updateControls. Controls
 * are created once, in viewDidLoad, according to the options set by then.
 */
#include "platform/ui/PhotoBrowser.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ZoomingPhotoView.hpp"

namespace ui {

namespace {

constexpr double kGlyphSize = 24;

// The toolbar's own small pictures, white, drawn once.
std::shared_ptr<gfx::Image> glyph(const std::function<void(gfx::Canvas&, const gfx::Color&)>& draw,
                                  double alpha) {
    gfx::Canvas canvas({kGlyphSize, kGlyphSize}, 2);
    draw(canvas, gfx::Color::fromWhite(1, alpha));
    return canvas.takeImage();
}

void leftArrow(gfx::Canvas& c, const gfx::Color& ink) {
    c.strokeLine({15, 4}, {7, 12}, ink, 2);
    c.strokeLine({7, 12}, {15, 20}, ink, 2);
}

void rightArrow(gfx::Canvas& c, const gfx::Color& ink) {
    c.strokeLine({9, 4}, {17, 12}, ink, 2);
    c.strokeLine({17, 12}, {9, 20}, ink, 2);
}

// A tray with an arrow leaving it upwards.
void shareGlyph(gfx::Canvas& c, const gfx::Color& ink) {
    c.strokeLine({8, 9}, {5, 9}, ink, 1.5);
    c.strokeLine({5, 9}, {5, 22}, ink, 1.5);
    c.strokeLine({5, 22}, {19, 22}, ink, 1.5);
    c.strokeLine({19, 22}, {19, 9}, ink, 1.5);
    c.strokeLine({19, 9}, {16, 9}, ink, 1.5);
    c.strokeLine({12, 2}, {12, 15}, ink, 1.5);
    c.strokeLine({8, 6}, {12, 2}, ink, 1.5);
    c.strokeLine({12, 2}, {16, 6}, ink, 1.5);
}

// Draws the same shape twice, solid and faint, so that disabling the button in updateControls is
// enough to dim it.
std::shared_ptr<Button> glyphButton(const gfx::Rect& frame, void (*draw)(gfx::Canvas&, const gfx::Color&),
                                    Action<Control> action) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(glyph(draw, 1), ControlState::Normal);
    button->setImage(glyph(draw, 0.3), ControlState::Disabled);
    button->addAction(std::move(action), ControlEvents::TouchUpInside);
    return button;
}

}  // namespace

std::vector<PhotoBrowser::Photo> PhotoBrowser::photosWithURLs(const std::vector<std::string>& urls) {
    std::vector<Photo> photos;
    photos.reserve(urls.size());
    // No picture is given, only the address, so buildPages takes its URL branch for each non-empty
    // entry.
    for (const auto& url : urls) photos.push_back({url, nullptr});
    return photos;
}

std::shared_ptr<PhotoBrowser> PhotoBrowser::present(const std::shared_ptr<ViewController>& presenter,
                                                    std::vector<Photo> photos, std::size_t startIndex,
                                                    base::Callback<void(std::size_t)> removed) {
    return present(presenter, std::make_shared<PhotoBrowser>(), std::move(photos), startIndex,
                   std::move(removed));
}

std::shared_ptr<PhotoBrowser> PhotoBrowser::present(const std::shared_ptr<ViewController>& presenter,
                                                    const std::shared_ptr<PhotoBrowser>& browser,
                                                    std::vector<Photo> photos, std::size_t startIndex,
                                                    base::Callback<void(std::size_t)> removed) {
    if (!presenter || !browser || photos.empty()) return nullptr;
    browser->init();
    // Set before presenting because viewDidLoad checks it to decide whether there is a delete
    // button.
    browser->removed_ = std::move(removed);
    browser->setPhotos(std::move(photos));
    // Comes after setPhotos because the index is limited by the number of photos.
    browser->setCurrentPhotoIndex(startIndex);
    return browser->presentFromViewController(presenter) ? browser : nullptr;
}

bool PhotoBrowser::presentFromViewController(const std::shared_ptr<ViewController>& presenter) {
    // The delegate's photos are read first, so that an empty list can be refused before anything
    // is presented.
    readPhotos();
    if (!presenter || photos_.empty()) return false;
    // Limits the index again, since it may have been set while the list was empty: 7 with three
    // photos becomes 2.
    setCurrentPhotoIndex(current_);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    presenter->presentViewController(sharedController(), true);
    return true;
}

PhotoBrowser::PhotoBrowser() = default;
PhotoBrowser::~PhotoBrowser() = default;

void PhotoBrowser::setPhotos(std::vector<Photo> photos) {
    photos_ = std::move(photos);
    // Keeps the index inside the new list: showing index 4 of five photos, a new list of two moves
    // it to 1.
    current_ = photos_.empty() ? 0 : std::min(current_, photos_.size() - 1);
    if (isViewLoaded()) {
        buildPages();
        showPage(current_);
    }
}

// Without a delegate the list is left as it is. This only refreshes photos_; the caller has to
// limit current_ and rebuild the pages.
void PhotoBrowser::readPhotos() {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    std::vector<Photo> photos;
    const std::size_t count = delegate->numberOfPhotosInPickerBrowser(*this);
    photos.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A missing photo still gets an empty entry, so that page numbers keep matching the
        // delegate's indexes.
        photos.push_back(delegate->photoBrowser_photoAtIndex(*this, i).value_or(Photo{}));
    }
    photos_ = std::move(photos);
}

void PhotoBrowser::reloadData() {
    readPhotos();
    // Hands the fresh list back through setPhotos to reuse its index limit and page rebuild. The
    // argument is taken by value, so the list is moved out before being moved back in.
    setPhotos(std::move(photos_));
}

void PhotoBrowser::setCurrentPhotoIndex(std::size_t index) {
    // With no photos yet the index is kept unlimited, to be limited once the list is known.
    current_ = photos_.empty() ? index : std::min(index, photos_.size() - 1);
    if (isViewLoaded()) showPage(current_);
}

void PhotoBrowser::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::black());
    const auto bounds = root->bounds();
    readPhotos();

    // The pager is added first so that the label, buttons and toolbar lie above it. It must also
    // exist before buildPages fills it.
    pager_ = makeView<ScrollView>(bounds);
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setShowsVerticalScrollIndicator(false);
    pager_->setBackgroundColor(gfx::Color::black());
    pager_->setDelegate(weakSelf<ScrollViewDelegate>());
    root->addSubview(pager_);
    buildPages();

    auto self = weakSelf<PhotoBrowser>();
    pageLabel_ = makeView<Label>({0, 28, bounds.width(), 24});
    pageLabel_->setTextColor(gfx::Color::white());
    pageLabel_->setFont(gfx::Font::system(16));
    pageLabel_->setTextAlignment(gfx::TextAlignment::Center);
    root->addSubview(pageLabel_);

    backButton_ =
        makeBarButton(BarButton::Back, {0, 20, 60, kBarHeight - 20}, base::bind(self, &PhotoBrowser::close));
    root->addSubview(backButton_);
    // Deleting is offered when someone listens for removals or editing is on, judged at the moment
    // the view loads.
    if (removed_ || editing_) {
        deleteButton_ = makeBarButton(BarButton::Delete, {bounds.width() - 60, 20, 60, kBarHeight - 20},
                                      base::bind(self, &PhotoBrowser::removeCurrentPhoto));
        root->addSubview(deleteButton_);
    }
    buildToolbar();
    // Last, because updateControls uses the page label and sets the state of the arrow buttons
    // made by buildToolbar.
    showPage(current_);
}

std::shared_ptr<Button> PhotoBrowser::makeBarButton(BarButton which, const gfx::Rect& frame,
                                                    Action<Control> action) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(which == BarButton::Back ? "返回" : "删除", ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ControlState::Normal);
    button->addAction(std::move(action), ControlEvents::TouchUpInside);
    return button;
}

void PhotoBrowser::buildToolbar() {
    // With both options off there is no toolbar and its buttons stay null, which is why
    // updateControls checks the arrows before using them.
    if (!displayActionButton_ && !displayNavArrows_) return;
    const auto bounds = view()->bounds();
    toolbar_ = makeView({0, bounds.height() - kToolbarHeight, bounds.width(), kToolbarHeight});
    toolbar_->setBackgroundColor(gfx::Color::fromWhite(0, 0.5));
    toolbar_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    auto self = weakSelf<PhotoBrowser>();
    const double middle = bounds.width() / 2;
    if (displayNavArrows_) {
        // On a width of 320 the arrows span 96 to 140 and 180 to 224, an even 20 on each side of
        // the middle.
        previousButton_ = glyphButton({middle - 64, 0, 44, kToolbarHeight}, leftArrow,
                                      base::bind(self, &PhotoBrowser::showPreviousPhoto));
        nextButton_ = glyphButton({middle + 20, 0, 44, kToolbarHeight}, rightArrow,
                                  base::bind(self, &PhotoBrowser::showNextPhoto));
        toolbar_->addSubview(previousButton_);
        toolbar_->addSubview(nextButton_);
    }
    if (displayActionButton_) {
        actionButton_ = glyphButton({bounds.width() - 54, 0, 44, kToolbarHeight}, shareGlyph,
                                    base::bind(self, &PhotoBrowser::actionButtonPressed));
        toolbar_->addSubview(actionButton_);
    }
    view()->addSubview(toolbar_);
}

// Throws away every page and makes new ones, one per photo, so pages_ and photos_ share their
// indexes. It leaves the scroll position to the showPage call that follows.
void PhotoBrowser::buildPages() {
    for (const auto& page : pages_) page->removeFromSuperview();
    pages_.clear();
    const auto bounds = view()->bounds();
    // With a width of 320 and three photos the content is 960 wide and the pages start at 0, 320
    // and 640.
    pager_->setContentSize({bounds.width() * static_cast<double>(photos_.size()), bounds.height()});
    auto self = weakSelf<PhotoBrowser>();
    for (std::size_t i = 0; i < photos_.size(); ++i) {
        auto page = makeView<ZoomingPhotoView>(
            {bounds.width() * static_cast<double>(i), 0, bounds.width(), bounds.height()});
        page->setZoomsToFill(zoomPhotosToFill_);
        page->setSingleTapAction(base::bind(self, &PhotoBrowser::close));
        if (!photos_[i].url.empty()) {
            page->setImageURL(photos_[i].url, photos_[i].image);
        } else {
            page->setImage(photos_[i].image);
        }
        pager_->addSubview(page);
        pages_.push_back(page);
    }
}

void PhotoBrowser::removeCurrentPhoto() {
    if (current_ >= photos_.size()) return;
    // Kept apart from current_ because it is used after the callbacks: as the index reported and
    // as the place to show next.
    const std::size_t removed = current_;
    // A delegate owns the list, so it is told to remove the photo and the list is read again;
    // otherwise the photo is erased here.
    if (auto delegate = delegate_.lock()) {
        delegate->photoBrowser_removePhotoAtIndex(*this, removed);
        readPhotos();
    } else {
        photos_.erase(photos_.begin() + static_cast<std::ptrdiff_t>(removed));
    }
    // Called after the list has changed, but with the index the photo had before.
    if (removed_) removed_(removed);
    if (photos_.empty()) {
        close();
        return;
    }
    buildPages();
    // The photo that moved into the gap is shown: removing index 1 of five stays on 1, and
    // removing index 4 falls back to 3.
    showPage(std::min(removed, photos_.size() - 1));
}

// Answers null for an index past the end, which the callers check for.
std::shared_ptr<ZoomingPhotoView> PhotoBrowser::pageAt(std::size_t index) const {
    return index < pages_.size() ? pages_[index] : nullptr;
}

std::shared_ptr<ImageView> PhotoBrowser::imageViewAt(std::size_t index) const {
    auto page = pageAt(index);
    return page ? page->imageView() : nullptr;
}

// Moves the pager to a page and records it as current. The index is not checked here, so callers
// must pass one within the list.
void PhotoBrowser::showPage(std::size_t index) {
    current_ = index;
    pager_->setContentOffset({pager_->bounds().width() * static_cast<double>(index), 0});
    updateControls();
}

void PhotoBrowser::updateControls() {
    pageLabel_->setHidden(photos_.size() < 2);
    // Counted from 1 for the reader: index 0 of three photos shows 1/3.
    pageLabel_->setText(std::to_string(current_ + 1) + "/" + std::to_string(photos_.size()));
    if (previousButton_) previousButton_->setEnabled(current_ > 0);
    // Written as an addition because size() - 1 would wrap around to a huge number on an empty
    // list.
    if (nextButton_) nextButton_->setEnabled(current_ + 1 < photos_.size());
}

void PhotoBrowser::showPreviousPhoto() {
    if (current_ > 0) showPage(current_ - 1);
}

void PhotoBrowser::showNextPhoto() {
    if (current_ + 1 < photos_.size()) showPage(current_ + 1);
}

void PhotoBrowser::actionButtonPressed() {
    auto sheet = std::make_shared<ActionSheet>();
    sheet->initWithTitle(std::nullopt, {}, kCancelTitle, std::nullopt, {kSaveTitle});
    auto self = weakSelf<PhotoBrowser>();
    // The photo shown when the sheet opens is remembered, so the choice applies to it even if
    // current_ changes before an answer.
    const std::size_t shown = current_;
    sheet->setHandler(base::bind(self, [shown](PhotoBrowser& browser, int index, ActionSheet& chosen) {
        // Every choice except the save button, cancel included, ends here.
        if (index != chosen.firstOtherButtonIndex()) return;
        auto page = browser.pageAt(shown);
        browser.savePhoto(page ? page->image() : nullptr);
    }));
    sheet->showInView(view());
}

void PhotoBrowser::savePhoto(const std::shared_ptr<gfx::Image>&) {}

// Works out the current page from where the pager came to rest. At width 320, an offset of 650 is
// 2.03 pages and rounds to index 2.
void PhotoBrowser::pageSettled() {
    const double width = pager_->bounds().width();
    if (width <= 0 || photos_.empty()) return;
    const double page = std::round(pager_->contentOffset().x / width);
    // Limited while still a double, because converting a negative value, from a pull past the
    // first page, to an unsigned type is undefined.
    current_ = static_cast<std::size_t>(std::clamp(page, 0.0, static_cast<double>(photos_.size() - 1)));
    updateControls();
}

void PhotoBrowser::scrollViewDidEndDecelerating(ScrollView&) { pageSettled(); }

void PhotoBrowser::scrollViewDidEndDragging(ScrollView&, bool decelerate) {
    // If the pager is still gliding, its offset is not final, and scrollViewDidEndDecelerating
    // does the work instead.
    if (!decelerate) pageSettled();
}

// Shared by the back button, a single tap on a page and the removal of the last photo. Does
// nothing when the browser is not presented.
void PhotoBrowser::close() {
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

}  // namespace ui
