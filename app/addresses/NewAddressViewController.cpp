/*
 * Shows one address as a form and sends it to the server as an edit when motify is 1, otherwise as
 * a new address. model_ is the working record: the region picker writes into it through setAddress
 * as soon as a choice is complete, while the text fields are copied into it only by ok(), after
 * its checks pass. editAddress has to be called before the view loads, because the title and the
 * fields are filled from motify and model_ at that point. A successful save runs saved(), which
 * informs the opener and closes the form.
 */
#include "app/addresses/NewAddressViewController.hpp"

#include "app/addresses/AddressHUD.hpp"
#include "app/addresses/AddressRegionSteps.hpp"
#include "app/addresses/AddressViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

const gfx::Color kEditorBackground = gfx::Color::fromRGB(240, 239, 245);
const gfx::Color kEditorText = gfx::Color::fromRGB(51, 51, 51);
const gfx::Color kEditorHint = gfx::Color::fromRGB(170, 170, 170);
const gfx::Color kEditorLine = gfx::Color::fromRGB(235, 234, 240);
const gfx::Color kEditorGreen = gfx::Color(0.34, 0.70, 0.74, 1);
// Every position in the panel is a multiple of this; the panel has six rows, 264 points.
constexpr double kRowHeight = 44;
constexpr double kLabelWidth = 80;

// A region level as the picker's steps take it.
AddressModelPtr regionOf(int id, const std::string& name) {
    // Province, city and district all travel in area_id and area_name, the same two fields
    // setAddress reads from each level when the choice comes back.
    auto region = std::make_shared<AddressModel>();
    region->area_id = id;
    region->area_name = name;
    return region;
}

}  // namespace

// viewIfLoaded does not create the view, so an editor that was never shown has nothing to
// unregister; one that was shown undoes the registration made in viewDidLoad.
NewAddressViewController::~NewAddressViewController() {
    if (auto loaded = viewIfLoaded()) ui::KeyboardManager::sharedManager().unregisterView(*loaded);
}

// A null address leaves model_ null, and initDatas then starts from an empty record.
void NewAddressViewController::editAddress(const AddressModelPtr& address) {
    motify = 1;
    model_ = address ? std::make_shared<AddressModel>(*address) : nullptr;
}

// initView makes the fields, buttons and title label that initDatas and the title lines below
// write to, so it must stay first.
void NewAddressViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initView();
    initDatas();
    setTitle(motify == 1 ? "编辑收货地址" : "新增收货地址");
    titleLab->setText(title());
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<NewAddressViewController>(), &NewAddressViewController::backButtonClicked)));
    ui::KeyboardManager::sharedManager().registerView(view());
}

void NewAddressViewController::initView() {
    auto self = weakSelf<NewAddressViewController>();
    view()->setBackgroundColor(kEditorBackground);
    titleLab = AddressViewController::makeTitleLab();
    if (motify == 1) titleLab->setText("编辑收货地址");
    navigationItem()->setTitleView(titleLab);
    // The panel starts below the bar itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    const double w = view()->bounds().width();
    scrollVIew = ui::makeView<ui::ScrollView>(view()->bounds());
    scrollVIew->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(scrollVIew);
    auto bgView = ui::makeView({0, 74, w, kRowHeight * 6});
    bgView->setBackgroundColor(gfx::Color::white());
    scrollVIew->addSubview(bgView);

    // Each row but the first draws a line along its top edge, so lines appear only between rows.
    auto rowLabel = [&](int row, const char* text) {
        auto label = ui::makeView<ui::Label>({15, row * kRowHeight, kLabelWidth, kRowHeight});
        label->setText(text);
        label->setFont(gfx::Font::system(15));
        label->setTextColor(kEditorText);
        bgView->addSubview(label);
        if (row > 0) {
            auto line = ui::makeView({15, row * kRowHeight, w - 15, 1});
            line->setBackgroundColor(kEditorLine);
            bgView->addSubview(line);
        }
    };
    auto field = [&](int row, const char* label, const char* placeholder, ui::KeyboardType keyboard) {
        rowLabel(row, label);
        // A field 30 high starts 7 below the row's top, which centres it in 44. It runs from x =
        // 95 to w - 15.
        auto f = ui::makeView<CusTextField>({15 + kLabelWidth, row * kRowHeight + 7, w - 30 - kLabelWidth, 30});
        f->setPlaceholder(placeholder);
        f->setFont(gfx::Font::system(15));
        f->setTextColor(kEditorText);
        f->setKeyboardType(keyboard);
        f->setReturnKeyType(ui::ReturnKeyType::Done);
        // Sends the Return key to textFieldShouldReturn, which closes the keyboard.
        f->setDelegate(weakSelf<ui::TextFieldDelegate>());
        bgView->addSubview(f);
        return f;
    };
    peopletf = field(0, "收货人", "收货人姓名", ui::KeyboardType::Default);
    phoneTF = field(1, "手机号码", "手机和固话任选其一", ui::KeyboardType::NumberPad);
    telTF = field(2, "固定电话", "如 0571-88888888", ui::KeyboardType::NumberPad);

    rowLabel(3, "所在地区");
    // The three buttons share what is left after two gaps of 5. For w = 375 each is (375 - 30 - 80
    // - 10) / 3 = 85 wide, and they start at 95, 185 and 275, ending at 360, which is w - 15.
    const double regionWidth = (w - 30 - kLabelWidth - 10) / 3;
    // Takes the member function to run on a tap and binds it to the weak reference, so a button
    // does not keep its own screen alive.
    auto regionButton = [&](int index, void (NewAddressViewController::*action)()) {
        auto button = ui::makeView<ui::Button>(
            {15 + kLabelWidth + index * (regionWidth + 5), 3 * kRowHeight + 7, regionWidth, 30});
        button->titleLabel()->setFont(gfx::Font::system(14));
        button->setTitleColor(kEditorText, ui::ControlState::Normal);
        button->layer()->setBorderWidth(0.5);
        button->layer()->setBorderColor(kEditorLine);
        button->addAction(base::bind(self, action), ui::ControlEvents::TouchUpInside);
        bgView->addSubview(button);
        return button;
    };
    ProBtn = regionButton(0, &NewAddressViewController::selProvince);
    cityBtn = regionButton(1, &NewAddressViewController::selCity);
    couBtn = regionButton(2, &NewAddressViewController::selCou);
    streatTF = field(4, "详细地址", "街道、门牌号", ui::KeyboardType::Default);
    postTF = field(5, "邮政编码", "邮政编码", ui::KeyboardType::NumberPad);

    // The panel ends at 74 + 264 = 338, so the button starts at 368.
    okBtn = ui::makeView<ui::Button>({15, bgView->frame().maxY() + 30, w - 30, 44});
    okBtn->setBackgroundColor(kEditorGreen);
    okBtn->layer()->setCornerRadius(8);
    okBtn->setTitle("保存", ui::ControlState::Normal);
    okBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    okBtn->titleLabel()->setFont(gfx::Font::boldSystem(17));
    okBtn->addAction(base::bind(self, &NewAddressViewController::ok), ui::ControlEvents::TouchUpInside);
    scrollVIew->addSubview(okBtn);

    // A tap on the panel's surroundings closes the keyboard, which matters for the number pads, as
    // they have no Return key.
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction(base::bind(self, &NewAddressViewController::tapClicked));
    scrollVIew->addGestureRecognizer(tap);
}

void NewAddressViewController::initDatas() {
    // Both conditions are needed: edit mode may have been set with a null address.
    if (motify == 1 && model_) {
        peopletf->setText(model_->true_name);
        phoneTF->setText(model_->mob_phone);
        telTF->setText(model_->tel_phone);
        postTF->setText(model_->post_code);
        streatTF->setText(model_->address);
    } else {
        // From here on model_ is never null, and the region steps, showRegion and ok() use it
        // without a check.
        model_ = std::make_shared<AddressModel>();
    }
    showRegion();
    // The save button ends at 412, so the content is 452 high; on a lower screen the form scrolls.
    scrollVIew->setContentSize({view()->bounds().width(), okBtn->frame().maxY() + 40});
}

// An empty name shows the grey hint instead. The hint lives only on the button, so ok() tests the
// names in model_ and not the button titles.
void NewAddressViewController::showRegion() {
    auto show = [](ui::Button& button, const std::string& name, const char* hint) {
        button.setTitle(name.empty() ? hint : name, ui::ControlState::Normal);
        button.setTitleColor(name.empty() ? kEditorHint : kEditorText, ui::ControlState::Normal);
    };
    show(*ProBtn, model_->province_name, "省份");
    show(*cityBtn, model_->city_name, "城市");
    show(*couBtn, model_->area_name, "区县");
}

void NewAddressViewController::backBtn() { backButtonClicked(); }

void NewAddressViewController::backButtonClicked() { popScreen(*this); }

void NewAddressViewController::tapClicked() { view()->endEditing(true); }

bool NewAddressViewController::textFieldShouldReturn(ui::TextField&) {
    view()->endEditing(true);
    return true;
}

// The first level not chosen yet opens, or the district step once province and city are known.
void NewAddressViewController::selProvince() {
    auto step = std::make_shared<AddressProvinceViewController>();
    step->init();
    pushScreen(*this, step);
}

void NewAddressViewController::selCity() {
    // A city list needs its province, so without one the picker starts a level higher.
    if (model_->province_name.empty()) return selProvince();
    auto step = std::make_shared<AddressCityViewController>();
    step->init();
    step->setProvinceModel(regionOf(model_->province_id, model_->province_name));
    pushScreen(*this, step);
}

void NewAddressViewController::selCou() {
    // Falls back through selCity: with nothing chosen that passes on to selProvince, and with only
    // a province known it opens the city list.
    if (model_->province_name.empty() || model_->city_name.empty()) return selCity();
    auto step = std::make_shared<AddressDistrictViewController>();
    step->init();
    // The step gets fresh records built from model_, so it cannot change the address except
    // through setAddress.
    step->setProvinceModel(regionOf(model_->province_id, model_->province_name));
    step->setCityModel(regionOf(model_->city_id, model_->city_name));
    pushScreen(*this, step);
}

void NewAddressViewController::setAddress(const AddressModelPtr& province, const AddressModelPtr& city,
                                          const AddressModelPtr& area) {
    // All three levels or none: a partial choice would mix the new province with the old city or
    // district.
    if (!province || !city || !area) return;
    model_->province_id = province->area_id;
    model_->province_name = province->area_name;
    model_->city_id = city->area_id;
    model_->city_name = city->area_name;
    model_->area_id = area->area_id;
    model_->area_name = area->area_name;
    // The buttons exist only once the view has loaded; before that, initDatas will show the region
    // later.
    if (isViewLoaded()) showRegion();
}

// Has no delegate, since its single button needs no answer.
void NewAddressViewController::alert(const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", message, {}, std::string("确定"));
    alert->show();
}

// Reports only the first gap found and returns before model_ takes any text, so the member fixes
// one thing at a time.
void NewAddressViewController::ok() {
    view()->endEditing(true);
    if (peopletf->text().empty()) return alert("收货人姓名不能为空");
    // One number is enough: an empty mobile with a filled landline passes, and only both empty
    // stops the save.
    if (phoneTF->text().empty() && telTF->text().empty()) return alert("手机和固话任选其一");
    if (model_->province_name.empty() || model_->city_name.empty() || model_->area_name.empty()) {
        return alert("请选择地址");
    }
    if (postTF->text().empty()) return alert("请填写邮政编码");
    if (streatTF->text().empty()) return alert("请填写街道信息");

    model_->true_name = peopletf->text();
    model_->mob_phone = phoneTF->text();
    model_->tel_phone = telTF->text();
    model_->address = streatTF->text();
    model_->post_code = postTF->text();
    // The names are joined without separators: 浙江省, 杭州市 and 西湖区 become 浙江省杭州市西湖区.
    model_->area_info = model_->province_name + model_->city_name + model_->area_name;
    auto self = weakSelf<NewAddressViewController>();
    auto start = [] { address_hud::spinner("请求数据中"); };
    auto success = [self](const AddressModelPtr&) {
        if (auto editor = self.lock()) editor->saved();
    };
    // A refused save only shows the message; the form stays open with its entries, and saving can
    // be tried again.
    auto failure = [](const base::Error& error) { address_hud::text(error.message()); };
    // The mode decides, not the record's id.
    if (motify == 1) {
        AddressModel::editAddressWithkey(DataStore::curMemberKey(), model_, start, success, failure);
    } else {
        AddressModel::address_addWithkey(DataStore::curMemberKey(), model_, start, success, failure);
    }
}

// The opener is told first, so the book starts its reload before it is back in view. That reload
// uses the same HUD, so the result text is posted after it.
void NewAddressViewController::saved() {
    if (changeAddressInfoEvent) changeAddressInfoEvent();
    // Read before the pop, so nothing of the editor is needed once it has left the screen.
    const bool editing = motify == 1;
    popScreen(*this);
    address_hud::text(editing ? "修改成功" : "添加成功");
}
