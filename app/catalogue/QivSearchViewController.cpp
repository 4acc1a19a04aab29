/*
 * Collects search filters from four menus and a keyword box, then runs a goods search or an
 * exhibition search and opens what it finds. clickMenu swaps the panel under the menu row: class
 * lists, two boxes shared by prices and dates, or a city list. Panels are rebuilt at each opening,
 * so the picks live in the class, area, price and time fields rather than in the views.
 * curMenuType says what the two boxes mean at the moment, curCategory which branch of classes was
 * opened last. clickOK insists on a class, then lets curCategory choose the search.
 */
#include "app/catalogue/QivSearchViewController.hpp"

#include <algorithm>
#include <cmath>

#include "app/catalogue/AddViewController.hpp"
#include "app/catalogue/QivPaintCollectionViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/Money.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

const gfx::Color kSearchMenuTitle = gfx::Color::fromRGB(89, 87, 87);
const gfx::Color kSearchMenuSelected = gfx::Color::fromRGB(101, 200, 208);
const gfx::Color kSearchPanelGrey = gfx::Color::fromRGB(235, 235, 235);
constexpr double kSearchNavBottom = 64;
constexpr double kSearchMenuHeight = 36;
constexpr double kSearchMenuMinimumFont = 9;
constexpr double kSearchMenuTitleInset = 2;
constexpr double kSearchRowHeight = 36;
// Digits a price box takes.
constexpr std::size_t kSearchPriceDigits = 11;

double searchScreenWidth() { return ui::Screen::mainScreen().bounds().width(); }

// True for empty text as well, so a deletion, whose replacement is empty, gets past the price
// check.
bool searchAllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A bound left unset or emptied searches from the default bound.
std::string searchBound(const std::optional<std::string>& typed, const char* fallback) {
    // A box that was filled and then cleared leaves an empty string in the optional, not an unset
    // one, so both have to be tested.
    return typed && !typed->empty() ? *typed : fallback;
}

// Adds a framed box to the panel and returns the field inside it. The panel keeps the box; the
// caller needs the field, to read its text and recognise it in delegate calls. The field starts 4
// points in and takes the other 98 of the 102.
std::shared_ptr<ui::TextField> searchBox(double x, double y, const std::shared_ptr<ui::View>& panel) {
    auto box = ui::makeView<ui::ImageView>({x, y, 102, 23});
    box->setImage(gfx::Image::named("search4.png"));
    box->setBackgroundColor(gfx::Color::white());
    box->layer()->setCornerRadius(5);
    // Image views take no touches by default, and the field inside would then get none either.
    box->setUserInteractionEnabled(true);
    auto field = ui::makeView<ui::TextField>({4, 0, 98, 23});
    field->setFont(DVUtils::getFontWithPX(18));
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    box->addSubview(field);
    panel->addSubview(box);
    return field;
}

}  // namespace

void QivSearchViewController::init() {
    ui::ViewController::init();
    // Set here rather than in viewDidLoad, because it has to be in place when the screen is
    // pushed.
    setHidesBottomBarWhenPushed(true);
}

void QivSearchViewController::viewDidLoad() {
    // A reloaded view starts without a class tree or cities, so both are fetched afresh when their
    // menus open.
    cache.clear();
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivSearchViewController>();
    auto back = DVUtils::backButtonForTarget(base::bind(self, [](QivSearchViewController& s, ui::Control&) {
        popScreen(s);
    }));
    auto leftSpace = std::make_shared<ui::BarButtonItem>();
    leftSpace->initWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    leftSpace->setWidth(30);
    navigationItem()->setLeftBarButtonItems({back, leftSpace});

    auto ok = ui::Button::buttonWithType(ui::ButtonType::Custom);
    ok->setFrame({0, 0, 40, 40});
    ok->setTitle("确定", ui::ControlState::Normal);
    // A grey title vanishes on the grey bar.
    ok->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    ok->titleLabel()->setFont(DVUtils::getFontWithPX(25));
    ok->setTag(3);
    ok->addTarget(sharedSelf<QivSearchViewController>(), &QivSearchViewController::clickOK,
                  ui::ControlEvents::TouchUpInside);
    auto okItem = std::make_shared<ui::BarButtonItem>();
    okItem->initWithCustomView(ok);
    auto rightSpace = std::make_shared<ui::BarButtonItem>();
    rightSpace->initWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
    rightSpace->setWidth(20);
    navigationItem()->setRightBarButtonItems({okItem, rightSpace});

    const double width = searchScreenWidth();
    // Leaves 190 points of the bar to the items on both sides: the box is 130 wide on a 320-point
    // screen and 224 on a 414-point one.
    auto titleView = ui::makeView<ui::ImageView>({60, 10.5, width - 190, 23});
    auto box = gfx::Image::named("search1.png");
    // Wider screens stretch the box's picture but keep its right end whole.
    if (box && width > 375) box = box->resizable({0, 0, 0, 90});
    titleView->setImage(box);
    titleView->layer()->setCornerRadius(5);
    titleView->setClipsToBounds(true);
    titleView->setUserInteractionEnabled(true);
    // The words start past the box's magnifier.
    const double inset = titleView->frame().width() / 8;
    // In a 130-point box the inset is 16.25, and the field gets the remaining 113.75.
    searchInputText = ui::makeView<ui::TextField>({inset, 0, titleView->frame().width() - inset, 23});
    searchInputText->setPlaceholder("请输入关键字");
    searchInputText->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    searchInputText->setFont(DVUtils::getFontWithPX(18));
    searchInputText->setTextColor(gfx::Color::gray());
    // The price and date boxes use this same delegate, so its methods tell the fields apart by
    // address.
    searchInputText->setDelegate(weakSelf<ui::TextFieldDelegate>());
    titleView->addSubview(searchInputText);
    navigationItem()->setTitleView(titleView);

    createMenu();
    // Opens the class menu as a tap would. It has to follow createMenu, since the class list is
    // placed from the button's frame.
    clickMenu(*menuButton(kClassMenuTag));
}

void QivSearchViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false);
        nav->navigationBar()->setBarTintColor(gfx::Color::fromRGB(125, 125, 125));
    }
}

void QivSearchViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The field is null until viewDidLoad has made it.
    if (searchInputText) searchInputText->resignFirstResponder();
}

void QivSearchViewController::createMenu() {
    static const std::array<const char*, 4> kTitles = {"分类", "价格", "所在地", "时间"};
    // Four buttons and five gaps of 5 points fill the width. At 320 points each button is (320 -
    // 25) / 4 = 73.75 wide, and they start at 5, 83.75, 162.5 and 241.25.
    const double buttonWidth = (searchScreenWidth() - 25) / 4;
    for (std::size_t i = 0; i < kTitles.size(); ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({5 + (buttonWidth + 5) * static_cast<double>(i), kSearchNavBottom + 5, buttonWidth,
                          kSearchMenuHeight});
        button->setTitle(kTitles[i], ui::ControlState::Normal);
        button->setTitleColor(kSearchMenuTitle, ui::ControlState::Normal);
        button->setTitleColor(kSearchMenuSelected, ui::ControlState::Selected);
        button->titleLabel()->setFont(gfx::Font::system(14));
        // The tag follows the title's place in kTitles, so reordering the titles changes which
        // branch of clickMenu a button takes.
        const int tag = kClassMenuTag + static_cast<int>(i);
        if (tag == kPriceMenuTag || tag == kTimeMenuTag) {
            // A chosen range such as "1000-10000" reads whole in a smaller
            // font rather than cut in the middle.
            button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
            button->titleLabel()->setMinimumFontSize(kSearchMenuMinimumFont);
            button->setContentEdgeInsets({0, kSearchMenuTitleInset, 0, kSearchMenuTitleInset});
        }
        if (tag == kTimeMenuTag) {
            // Two dates on one line would be too small to read: the first
            // date and its hyphen stand over the second.
            button->titleLabel()->setNumberOfLines(2);
            button->titleLabel()->setBreaksLinesAfterHyphens(true);
            button->titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
        }
        button->setBackgroundColor(kSearchPanelGrey);
        button->setTag(tag);
        button->addTarget(sharedSelf<QivSearchViewController>(), &QivSearchViewController::clickMenu,
                          ui::ControlEvents::TouchUpInside);
        view()->addSubview(button);
        menuButtons[i] = button;
    }
}

// Keeps one menu lit at a time. The old button is cleared before the new one is lit, so choosing
// the lit one again leaves it lit.
void QivSearchViewController::selectMenu(const std::shared_ptr<ui::Button>& button) {
    if (lastButton) lastButton->setSelected(false);
    lastButton = button;
    lastButton->setSelected(true);
}

// Puts the chosen menu's panel in place of the others. The button is looked up by tag because
// selectMenu keeps a shared pointer, which the bare reference does not give.
void QivSearchViewController::clickMenu(ui::Button& sender) {
    auto button = menuButton(sender.tag());
    selectMenu(button);
    switch (sender.tag()) {
    case kClassMenuTag:
        // Overwriting firstDrop without this would leave the old list on screen with no pointer
        // left to remove it by.
        removeDrop(firstDrop);
        removeDrop(secondDrop);
        removeDrop(thirdDrop);
        firstDrop = ui::makeView<DropDownView>(
            {5, button->frame().maxY(), button->frame().width(), kSearchRowHeight});
        firstDrop->setDropType(0);
        firstDrop->setDelegete(weakSelf<GoodsClassDelegate>());
        view()->addSubview(firstDrop);
        if (cached<GoodsClassModelPtr>(kClassTreeKey)) {
            showFirstClasses();
        } else {
            // Bound weakly, so a request still under way does not keep the screen alive.
            GoodsClassModel::getGoodsClass(
                {},
                base::bind(weakSelf<QivSearchViewController>(),
                           [](QivSearchViewController& s, const GoodsClassModelPtr& tree) {
                               // A null tree is not stored, so the next tap on the menu asks
                               // again.
                               if (tree) s.cache[kClassTreeKey] = tree;
                               s.showFirstClasses();
                           }),
                {});
        }
        break;
    case kPriceMenuTag:
        // Set before createPrice, which reads it to choose the placeholders. While it is 0, typing
        // in the boxes is limited to digits and stored as price bounds.
        curMenuType = 0;
        hideDropView();
        createPrice(*button);
        removeCityView();
        break;
    case kCityMenuTag:
        // The city list is not removed here, because creatCityView drops an earlier one itself.
        hideDropView();
        hidePriceView();
        creatCityView(*button);
        break;
    case kTimeMenuTag:
        // The same two boxes now stand for dates: a tap on one opens the date picker instead of
        // the keyboard.
        curMenuType = 1;
        hideDropView();
        hidePriceView();
        createPrice(*button);
        removeCityView();
        break;
    default:
        break;
    }
}

void QivSearchViewController::showFirstClasses() {
    const auto* tree = cached<GoodsClassModelPtr>(kClassTreeKey);
    // Leaves everything as it is when there is no tree, when the tree has no first-level classes,
    // or when firstDrop is gone. The last case is a reply that comes after another menu was
    // opened; without the check it would close that menu's panel.
    if (!tree || (*tree)->gc1.empty() || !firstDrop) return;
    firstDrop->setTableArray((*tree)->gc1);
    hidePriceView();
    removeCityView();
}

// Takes the pointer by reference so that the caller's own field ends up null, which is how later
// code sees that the list is gone. A null pointer passes through unharmed.
void QivSearchViewController::removeDrop(std::shared_ptr<DropDownView>& drop) {
    if (drop) drop->removeFromSuperview();
    drop.reset();
}

void QivSearchViewController::hideDropView() {
    removeDrop(firstDrop);
    removeDrop(secondDrop);
    removeDrop(thirdDrop);
}

void QivSearchViewController::removeCityView() {
    if (aras) aras->removeFromSuperview();
    // A city reply that arrives later finds this null and leaves the views alone.
    aras.reset();
}

// Switches the price and city menus together. They are off while the exhibition category is
// chosen, whose request carries neither a price nor a city. The time menu stays on, since that
// request does send the dates.
void QivSearchViewController::setFilterMenusEnabled(bool enabled) {
    for (int tag : {kPriceMenuTag, kCityMenuTag}) {
        auto button = menuButton(tag);
        button->setEnabled(enabled);
        button->setTitleColor(enabled ? kSearchMenuTitle : gfx::Color::lightGray(), ui::ControlState::Normal);
    }
}

// Takes a pick from the first class list. The index becomes curCategory and decides the rest: 0 to
// 2 open a second list and wait for a class from it, while kExhibitionCategory settles the class
// at once.
void QivSearchViewController::getGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) {
    // Undoes what an earlier exhibition pick switched off; the exhibition branch below switches it
    // off again.
    setFilterMenusEnabled(true);
    removeDrop(secondDrop);
    removeDrop(thirdDrop);
    // Changes before a class of the new branch is picked. clickOK cannot pair it with the old
    // class, because branches 0 to 2 clear that class and the exhibition branch replaces it.
    curCategory = index;
    const auto frame = drop.frame();
    const double x = frame.maxX() + 5;
    switch (index) {
    case 0:
    case 1:
    case 2: {
        // The class of an earlier pick belongs to another branch: until a class
        // of this one is picked, there is none, and "确定" says so.
        resaultGoodsClass.reset();
        menuButton(kClassMenuTag)->setTitle("分类", ui::ControlState::Normal);
        const bool originals = index == 2;
        // Branch 2 halves the remaining width to leave room for a third list; the others give it
        // all to the second. At 320 points the first list is 73.75 wide and x is 83.75, so the
        // second gets (320 - 73.75 - 20) / 2 = 113.125 in branch 2 and 320 - 83.75 - 5 = 231.25
        // otherwise.
        const double width = originals ? (searchScreenWidth() - frame.width() - 20) / 2 : searchScreenWidth() - x - 5;
        secondDrop = ui::makeView<DropDownView>({x, frame.minY() + 5, width, kSearchRowHeight});
        secondDrop->setDropType(originals ? 2 : 1);
        secondDrop->setDelegete(weakSelf<GoodsClassDelegate>());
        view()->addSubview(secondDrop);
        secondDrop->setTableArray(model->gc2);
        break;
    }
    case kExhibitionCategory:
        // No further list follows, so the class is stored right away. The price bounds and the
        // city are cleared along with their menu titles, or the titles would go on showing filters
        // that no longer hold. The dates stay, because the exhibition search uses them.
        hideDropView();
        resaultAreaModel.reset();
        goods_price_low.reset();
        goods_price_up.reset();
        resaultGoodsClass = model;
        menuButton(kClassMenuTag)->setTitle(model->gc_name, ui::ControlState::Normal);
        menuButton(kPriceMenuTag)->setTitle("价格", ui::ControlState::Normal);
        menuButton(kCityMenuTag)->setTitle("所在地", ui::ControlState::Normal);
        setFilterMenusEnabled(false);
        break;
    default:
        break;
    }
}

// Opens the third list beside the second, with the same top and width. At 320 points the second
// ends at 83.75 + 113.125 = 196.875, so the third runs from 201.875 to 315, 5 points short of the
// edge. No class is stored yet.
void QivSearchViewController::getThirdGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int) {
    removeDrop(thirdDrop);
    const auto frame = drop.frame();
    thirdDrop = ui::makeView<DropDownView>({frame.maxX() + 5, frame.minY(), frame.width(), kSearchRowHeight});
    thirdDrop->setDropType(1);
    thirdDrop->setDelegete(weakSelf<GoodsClassDelegate>());
    view()->addSubview(thirdDrop);
    thirdDrop->setTableArray(model->gc3);
}

// Ends the choice of a class: the lists close, and the class goes into the field and onto its
// menu. curCategory is left alone, as it was set when the branch was opened and still has to
// choose the search in clickOK.
void QivSearchViewController::getSecondGoodsClassModel(const GoodsClassModelPtr& model, DropDownView&, int) {
    hideDropView();
    resaultGoodsClass = model;
    auto classButton = menuButton(kClassMenuTag);
    classButton->setTitle(model->gc_name, ui::ControlState::Normal);
    selectMenu(classButton);
}

// Builds the two-box panel for prices and dates alike, so curMenuType must be right before the
// call. The boxes are new and empty each time; bounds and dates chosen earlier stay in their own
// fields.
void QivSearchViewController::createPrice(const ui::Button& anchor) {
    hidePriceView();
    const double width = searchScreenWidth();
    bgView = ui::makeView<ui::View>({5, anchor.frame().maxY() + 5, width - 10, 39});
    bgView->setBackgroundColor(kSearchPanelGrey);
    firstInputText = searchBox(18, 8, bgView);
    // Each box stands 18 points from its end of the panel. At 320 points the panel is 310 wide, so
    // the second box starts at 310 - 18 - 102 = 190.
    secondInputText = searchBox(width - 10 - 18 - 102, 8, bgView);
    // Fills the space between the boxes but for 5 points at either end: at 320 points it is 310 -
    // 250 = 60 wide, from 125 to 185. Its top at 19 is close to the boxes' middle, 8 + 23 / 2 =
    // 19.5.
    auto line = ui::makeView<ui::View>({18 + 102 + 5, 19, width - 10 - 2 * (18 + 102 + 5), 1});
    line->setBackgroundColor(gfx::Color::lightGray());
    bgView->addSubview(line);
    for (const auto& field : {firstInputText, secondInputText}) {
        // The delegate is asked before an edit and can refuse it; the target below hears of text
        // that has already changed.
        field->setDelegate(weakSelf<ui::TextFieldDelegate>());
        field->addTarget(sharedSelf<QivSearchViewController>(), &QivSearchViewController::textFieldDidChange,
                         ui::ControlEvents::EditingChanged);
    }
    if (curMenuType == 0) {
        firstInputText->setPlaceholder("例如:9,25,30");
        secondInputText->setPlaceholder("例如:9,25,30");
    } else {
        firstInputText->setPlaceholder("例:2015/01/01");
        secondInputText->setPlaceholder("例:2015/01/23");
    }
    view()->addSubview(bgView);
}

// The fields give up the keyboard while they are still in the view, and only then is the panel
// dropped. textFieldDidChange and finishBtn test the nulled fields to see that the panel is
// closed. The stored prices and dates are not touched.
void QivSearchViewController::hidePriceView() {
    if (firstInputText) firstInputText->resignFirstResponder();
    if (secondInputText) secondInputText->resignFirstResponder();
    if (bgView) bgView->removeFromSuperview();
    bgView.reset();
    firstInputText.reset();
    secondInputText.reset();
}

bool QivSearchViewController::textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                                      const std::string& replacement) {
    // A newline counts as the end of typing and does not enter the text.
    if (replacement == "\n") {
        field.resignFirstResponder();
        return false;
    }
    // With the panel closed both pointers are null and match no field, so the keyword box is left
    // unrestricted.
    const bool priceBox = &field == firstInputText.get() || &field == secondInputText.get();
    if (!priceBox || curMenuType != 0) return true;
    if (!searchAllDigits(replacement)) return false;
    // Counts what remains once the replaced range is gone, then adds the new text. With 10 digits,
    // 3 of them selected, pasting 5 gives 7 + 5 = 12 and is refused, while pasting 4 gives 11 and
    // passes. The min keeps the unsigned subtraction from wrapping if the range is longer than the
    // text.
    const std::size_t kept = field.text().size() - std::min(range.length, field.text().size());
    return kept + replacement.size() <= kSearchPriceDigits;
}

bool QivSearchViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void QivSearchViewController::textFieldDidChange(ui::TextField& field) {
    // Dates do not come through here: finishBtn stores them as seconds, not as the text shown.
    if (curMenuType != 0 || !firstInputText || !secondInputText) return;
    // An emptied box stores an empty string, which searchBound later treats like an unset bound.
    if (&field == firstInputText.get()) goods_price_low = field.text();
    if (&field == secondInputText.get()) goods_price_up = field.text();
    // Shows both boxes as they stand, so 1000 with an empty second box reads "1000-".
    menuButton(kPriceMenuTag)
        ->setTitle(firstInputText->text() + "-" + secondInputText->text(), ui::ControlState::Normal);
}

// For a date box, returning false keeps the keyboard away and the picker opens instead. curInput
// notes which box was tapped, because finishBtn has no other way to know where the date belongs.
bool QivSearchViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    if (curMenuType != 1 || (&field != firstInputText.get() && &field != secondInputText.get())) return true;
    curInput = &field == firstInputText.get() ? 1 : 2;
    createSelectDate();
    return false;
}

void QivSearchViewController::createSelectDate() {
    // Clears a picker that is still open, so two masks cannot pile up.
    tapClickBg();
    const auto screen = ui::Screen::mainScreen().bounds();
    maskView = ui::makeView<ui::View>({0, 0, screen.width(), screen.height()});
    maskView->setBackgroundColor(gfx::Color::black());
    maskView->setAlpha(0.5);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The screen holds the mask and the mask holds this recognizer, so a strong reference here
    // would close a cycle.
    tap->addAction(base::bind(weakSelf<QivSearchViewController>(), [](QivSearchViewController& s) { s.tapClickBg(); }));
    maskView->addGestureRecognizer(tap);
    selectPickerView1 = ui::makeView<ui::View>({0, screen.height() - 230, screen.width(), 230});
    selectPickerView1->setBackgroundColor(gfx::Color::white());
    birthday = ui::makeView<DatetimePickerView>({0, 0, screen.width(), 230});
    birthday->setDelegate(weakSelf<datetimeDelegate>());
    birthday->initWithMode_withField(DatetimePickerView::kDateMode, nullptr);
    selectPickerView1->addSubview(birthday);
    // "完成" on wheels left as they open picks the date they show.
    datetitle = birthday->dateText();
    CurDate = birthday->date();
    // Serves as a display of the chosen date: no action is attached to it, and getTimeInfo renews
    // its title.
    cancelBtn1 = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cancelBtn1->setFrame({10, 0, 120, 39});
    cancelBtn1->setTitle(datetitle, ui::ControlState::Normal);
    cancelBtn1->setTitleColor(gfx::Color::fromRGB(101, 95, 142), ui::ControlState::Normal);
    selectPickerView1->addSubview(cancelBtn1);
    okBtn1 = ui::Button::buttonWithType(ui::ButtonType::Custom);
    okBtn1->setFrame({screen.width() - 70, 0, 60, 39});
    okBtn1->setTitle("完成", ui::ControlState::Normal);
    okBtn1->setTitleColor(gfx::Color::fromRGB(101, 95, 142), ui::ControlState::Normal);
    okBtn1->addTarget(sharedSelf<QivSearchViewController>(), &QivSearchViewController::finishBtn,
                      ui::ControlEvents::TouchUpInside);
    selectPickerView1->addSubview(okBtn1);
    auto line = ui::makeView<ui::View>({0, 39, screen.width(), 0.5});
    line->setBackgroundColor(gfx::Color::gray());
    selectPickerView1->addSubview(line);
    // The mask goes in first so that the panel lies above it. The other way round, the mask would
    // cover the wheels, and a tap meant for them would close the picker.
    view()->addSubview(maskView);
    view()->addSubview(selectPickerView1);
}

// Closes the picker without storing anything. datetitle and CurDate keep their values, which is
// why finishBtn can call this first and read them afterwards.
void QivSearchViewController::tapClickBg() {
    if (maskView) maskView->removeFromSuperview();
    if (selectPickerView1) selectPickerView1->removeFromSuperview();
    maskView.reset();
    selectPickerView1.reset();
    birthday.reset();
}

// Notes the picker's current date, as text and as a date. The filters stay as they were until
// finishBtn, so a tap on the mask abandons the choice.
void QivSearchViewController::getTimeInfo(const std::string& text, base::Date date) {
    datetitle = text;
    CurDate = date;
    if (cancelBtn1) cancelBtn1->setTitle(text, ui::ControlState::Normal);
}

std::string QivSearchViewController::parseParamDate(base::Date date) {
    // Whole seconds since 1970 as decimal text, with the fraction cut off: 86400.7 becomes
    // "86400".
    return std::to_string(static_cast<long long>(std::trunc(date.timeIntervalSince1970())));
}

void QivSearchViewController::finishBtn() {
    tapClickBg();
    // If the panel has gone, the date is dropped rather than stored with no box to show it.
    if (!firstInputText || !secondInputText) return;
    if (curInput == 1) {
        // The box shows the picker's text, while the search gets the same date in seconds.
        firstInputText->setText(datetitle);
        time_begin = parseParamDate(CurDate);
    } else {
        secondInputText->setText(datetitle);
        time_end = parseParamDate(CurDate);
    }
    if (curMenuType == 1) {
        // With just the first date chosen, the title ends in its hyphen.
        menuButton(kTimeMenuTag)
            ->setTitle(firstInputText->text() + "-" + secondInputText->text(), ui::ControlState::Normal);
    }
}

void QivSearchViewController::creatCityView(const ui::Button& anchor) {
    removeCityView();
    const auto screen = ui::Screen::mainScreen().bounds();
    const double top = anchor.frame().maxY() + 5;
    // Takes the rest of the screen below the menu row. The buttons end at 64 + 5 + 36 = 105, so
    // the list starts at 110 and is 458 high on a 568-point screen.
    aras = ui::makeView<QivAreaView>({5, top, screen.width() - 10, screen.height() - top});
    aras->setDelegate(weakSelf<AreaSelectDelegate>());
    view()->addSubview(aras);
    // Cached cities fill the list at once. Otherwise it is already on screen, still empty, while
    // the request runs.
    if (const auto* cities = cached<CapCitiesGroupList>(kCitiesKey)) {
        aras->setTableArray(*cities);
        return;
    }
    AreaModel::getAllCities({},
                            base::bind(weakSelf<QivSearchViewController>(),
                                       [](QivSearchViewController& s, const CapCitiesGroupList& groups) {
                                           // Stored even if the list was closed in the meantime,
                                           // so the next opening needs no request. The check on
                                           // aras then skips the filling.
                                           s.cache[kCitiesKey] = groups;
                                           if (s.aras) s.aras->setTableArray(groups);
                                       }),
                            {});
}

// Stores the picked area, closes the list and names the area on its menu. The goods search takes
// the id from here and sends 0 as long as nothing is picked.
void QivSearchViewController::getCityAreaModel(const AreaModelPtr& area) {
    resaultAreaModel = area;
    removeCityView();
    menuButton(kCityMenuTag)->setTitle(area->area_name, ui::ControlState::Normal);
}

void QivSearchViewController::showAlert(const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("", message, {}, "确定");
    alert->show();
}

// Starts the search that fits the chosen branch. Both searches read resaultGoodsClass without
// testing it, so the early return here is what keeps them from a null pointer.
void QivSearchViewController::clickOK() {
    if (!resaultGoodsClass) {
        showAlert(kNoClassText);
        return;
    }
    searchInputText->resignFirstResponder();
    // Goes up before the request starts; the success and failure callbacks of both searches take
    // it down again.
    showHudInView(*this, view(), "");
    if (curCategory == kExhibitionCategory) {
        searchExhibitions();
    } else {
        searchGoods();
    }
}

// Asks by keyword, class and dates, with an unset date sent as an empty string. Prices and city
// are not part of the request, though the pager receives them.
void QivSearchViewController::searchExhibitions() {
    auto self = weakSelf<QivSearchViewController>();
    GoodsModel::search_activity_listWithkey_words(
        searchInputText->text(), resaultGoodsClass->gc_id, time_begin.value_or(""), time_end.value_or(""), 1, 1,
        {},
        base::bind(self,
                   [](QivSearchViewController& s, const std::vector<ActivityModelPtr>& found) {
                       hideHud(s);
                       if (found.empty()) return;
                       auto pager = std::make_shared<AddViewController>();
                       pager->init();
                       pager->goodList = found;
                       pager->categoryType = kExhibitionCategory;
                       pager->key_words = s.searchInputText->text();
                       pager->gc_id = s.resaultGoodsClass->gc_id;
                       // An exhibition pick clears the bounds and the city and turns their menus
                       // off, so these normally come out as the default bounds and city 0.
                       pager->goods_price_low = searchBound(s.goods_price_low, kDefaultPriceLow);
                       pager->goods_price_up = searchBound(s.goods_price_up, kDefaultPriceUp);
                       pager->time_begin = s.time_begin.value_or("");
                       pager->time_end = s.time_end.value_or("");
                       pager->city_id = s.resaultAreaModel ? s.resaultAreaModel->area_id : 0;
                       pushScreen(s, pager);
                   }),
        base::bind(self, [](QivSearchViewController& s, const base::Error&) { hideHud(s); }));
}

void QivSearchViewController::searchGoods() {
    // Worked out once and captured by the reply, so the grid gets the same bounds and city as the
    // request even if the filters change while it runs.
    const std::string low = searchBound(goods_price_low, kDefaultPriceLow);
    const std::string up = searchBound(goods_price_up, kDefaultPriceUp);
    const int cityId = resaultAreaModel ? resaultAreaModel->area_id : 0;
    auto self = weakSelf<QivSearchViewController>();
    // The request takes the bounds as Money, the grid as text. A bound that yields no amount goes
    // out as a default Money instead of stopping the search.
    GoodsModel::search_goods_listWithkey_words(
        searchInputText->text(), resaultGoodsClass->gc_id, Money::fromLeadingYuan(low).value_or(Money{}),
        Money::fromLeadingYuan(up).value_or(Money{}), cityId, time_begin.value_or(""), time_end.value_or(""), 1, 1,
        {},
        base::bind(self,
                   [low, up, cityId](QivSearchViewController& s, const GoodsModelList& found) {
                       hideHud(s);
                       // With nothing found the screen stays, its filters as they were, so the
                       // user can change them and try again.
                       if (found.empty()) {
                           s.showAlert(kNothingFoundText);
                           return;
                       }
                       // Filled completely before the push, so the grid comes on screen with both
                       // the goods found and the filters behind them.
                       auto grid = std::make_shared<QivPaintCollectionViewController>();
                       grid->init();
                       grid->goodList = found;
                       grid->categoryType = s.curCategory;
                       grid->key_words = s.searchInputText->text();
                       grid->gc_id = s.resaultGoodsClass->gc_id;
                       grid->goods_price_low = low;
                       grid->goods_price_up = up;
                       grid->time_begin = s.time_begin.value_or("");
                       grid->time_end = s.time_end.value_or("");
                       grid->city_id = cityId;
                       grid->setHidesBottomBarWhenPushed(true);
                       pushScreen(s, grid);
                   }),
        base::bind(self, [](QivSearchViewController& s, const base::Error&) { hideHud(s); }));
}
