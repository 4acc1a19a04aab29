/*
 * Builds an address form in which the region is typed into three plain fields, and saves it as an
 * edit or a new address depending on the record's address_id. initWithAddressModel must run before
 * the view loads, because viewDidLoad fills the fields from model_ at its end. The typed text
 * stays in the fields until submitBtClicked has found all six filled, and only then goes into
 * model_ and to the server. After a successful save the form closes and kAddressSaved is posted,
 * which is how other screens hear of it.
 */
#include "app/addresses/QivAddressAddViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

// Height of a label or field; the main rows advance by twice this, leaving a gap of one row.
constexpr double kFormRow = 24;
constexpr double kFormTop = 84;
constexpr double kFieldLeft = 113;
constexpr double kRegionWidth = 90;
constexpr double kFormSeconds = 1.0;

}  // namespace

// Works on a copy, so typing here leaves the caller's record alone. A null address means a new
// one, and model_ then stays null until the first submit that passes the checks.
void QivAddressAddViewController::initWithAddressModel(const AddressModelPtr& address) {
    ui::ViewController::init();
    model_ = address ? std::make_shared<AddressModel>(*address) : nullptr;
}

void QivAddressAddViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = weakSelf<QivAddressAddViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivAddressAddViewController::backButtonClicked)));
    setAutomaticallyAdjustsScrollViewInsets(false);
    const double w = view()->bounds().width();
    contentView = ui::makeView<ui::ScrollView>(view()->bounds());
    contentView->setBackgroundColor(gfx::Color::white());
    view()->addSubview(contentView);
    // An invisible button over the whole content closes the keyboard. It is added first so that it
    // lies beneath the fields and gets only the taps that miss them.
    auto closer = ui::makeView<ui::Button>(contentView->bounds());
    closer->setBackgroundColor(gfx::Color::clear());
    closer->addAction(base::bind(self, &QivAddressAddViewController::closeKeyBoard), ui::ControlEvents::TouchUpInside);
    contentView->addSubview(closer);

    const auto font = DVUtils::getFontWithPX(24);
    auto label = [&](gfx::Rect frame, const char* text) {
        auto l = ui::makeView<ui::Label>(frame);
        l->setText(text);
        l->setFont(font);
        l->setTextColor(gfx::Color::fromRGB(77, 77, 77));
        contentView->addSubview(l);
    };
    auto field = [&](gfx::Rect frame, ui::KeyboardType keyboard) {
        auto f = ui::makeView<CusTextField>(frame);
        f->setFont(font);
        f->layer()->setBorderColor(gfx::Color::fromWhite(0.8));
        f->layer()->setBorderWidth(0.5);
        f->setKeyboardType(keyboard);
        f->setReturnKeyType(ui::ReturnKeyType::Done);
        f->setDelegate(weakSelf<ui::TextFieldDelegate>());
        contentView->addSubview(f);
        return f;
    };
    // Leaves 23 on the right, the same as the labels' left margin: for w = 320 the field is 320 -
    // 113 - 23 = 184 wide.
    const double wide = w - kFieldLeft - 23;
    // Running top edge of the next row: name 84, phone 132, province 180, city 209, district 238,
    // details 287. The order of the calls below is therefore the order on screen.
    double y = kFormTop;
    label({23, y, 90, kFormRow}, "收货人:");
    addressNameField = field({kFieldLeft, y, wide, kFormRow}, ui::KeyboardType::Default);
    y += 2 * kFormRow;
    label({23, y, 90, kFormRow}, "联系电话:");
    phoneField = field({kFieldLeft, y, wide, kFormRow}, ui::KeyboardType::PhonePad);
    y += 2 * kFormRow;
    label({23, y, 90, kFormRow}, "地区:");
    // Captures y by reference and moves it on by 29, so each call places its field under the one
    // before.
    auto regionField = [&](const char* hint) {
        auto f = field({kFieldLeft, y, kRegionWidth, kFormRow}, ui::KeyboardType::Default);
        label({kFieldLeft + kRegionWidth + 5, y, 132, kFormRow}, hint);
        y += kFormRow + 5;
        return f;
    };
    provinceField = regionField("省份/直辖市");
    cityField = regionField("城市");
    areaField = regionField("县/区");
    y += 20;
    label({23, y, 90, kFormRow}, "详细地址:");
    detailField = field({kFieldLeft, y, wide, kFormRow}, ui::KeyboardType::Default);

    // Centred: for w = 320 it starts at (320 - 96) / 2 = 112. The last field ends at 311, so its
    // top is 328.
    submitButton = ui::makeView<ui::Button>({(w - 96) / 2, detailField->frame().maxY() + 17, 96, 37});
    submitButton->setTitle("保存", ui::ControlState::Normal);
    submitButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    submitButton->titleLabel()->setFont(DVUtils::getFontWithPX(30));
    submitButton->setBackgroundColor(gfx::Color(0.34, 0.70, 0.74, 1));
    submitButton->addAction(base::bind(self, &QivAddressAddViewController::submitBtClicked),
                            ui::ControlEvents::TouchUpInside);
    contentView->addSubview(submitButton);

    // The pairing of fields and members must match submitBtClicked: the phone is tel_phone, and
    // the district is area_info, not area_name. A different member on either side would lose the
    // text on the next edit.
    if (model_) {
        addressNameField->setText(model_->true_name);
        phoneField->setText(model_->tel_phone);
        provinceField->setText(model_->province_name);
        cityField->setText(model_->city_name);
        areaField->setText(model_->area_info);
        detailField->setText(model_->address);
    }
}

void QivAddressAddViewController::backButtonClicked() { popScreen(*this); }

void QivAddressAddViewController::closeKeyBoard() { view()->endEditing(true); }

bool QivAddressAddViewController::textFieldShouldReturn(ui::TextField&) {
    closeKeyBoard();
    return true;
}

void QivAddressAddViewController::submitBtClicked() {
    closeKeyBoard();
    // The order of this table is the order of the checks: with both name and city empty, only the
    // name is asked for. The raw pointers are borrowed from the screen's own fields for the length
    // of this call.
    const std::pair<const CusTextField*, const char*> required[] = {
        {addressNameField.get(), "请输入收货人"}, {phoneField.get(), "请输入联系人电话"},
        {provinceField.get(), "请输入省份/直辖市"}, {cityField.get(), "请输入城市"},
        {areaField.get(), "请输入区/县"},        {detailField.get(), "请输入详细地址"}};
    for (const auto& [field, text] : required) {
        if (field->text().empty()) {
            HUDHelper::addHUDInView(view(), text, kFormSeconds);
            return;
        }
    }
    // Made only after the checks, and kept: a second try after a failed save fills the same record
    // again.
    if (!model_) model_ = std::make_shared<AddressModel>();
    // Members without a field here, such as mob_phone and post_code, keep what the copied address
    // held.
    model_->true_name = addressNameField->text();
    model_->tel_phone = phoneField->text();
    model_->province_name = provinceField->text();
    model_->city_name = cityField->text();
    model_->area_info = areaField->text();
    model_->address = detailField->text();
    // The request's handlers get a weak reference, so a pending save does not keep a closed form
    // alive.
    auto self = weakSelf<QivAddressAddViewController>();
    auto start = RequestHUD::spinner(self, "保存中...");
    auto success = RequestHUD::hidingSpinner(
        self, [](QivAddressAddViewController& s, const AddressModelPtr&) { s.saved(); });
    auto failure = RequestHUD::failureText(self, kFormSeconds);
    // An id of 0 marks an address the server has not numbered yet, so it is added; a copy with id
    // 12 is sent as an edit.
    if (model_->address_id != 0) {
        AddressModel::editAddressWithkey(DataStore::curMemberKey(), model_, start, success, failure);
    } else {
        AddressModel::address_addWithkey(DataStore::curMemberKey(), model_, start, success, failure);
    }
}

// Reached only on success; a failed save leaves the form open with its text. The notice is posted
// after the pop, when the form has already been told to leave.
void QivAddressAddViewController::saved() {
    popScreen(*this);
    base::NotificationCenter::defaultCenter().post(kAddressSaved);
}
