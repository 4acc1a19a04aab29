#pragma once
// Goods search: key words in the navigation bar and four filters under it
// (class in up to three cascading lists, price range, city, date range). "确定"
// sends one search and pushes what was found: goods to the results grid,
// exhibitions to the exhibitions pager. Every choice lives as long as the
// screen, so coming back from the results starts from the same filters.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/catalogue/DatetimePickerView.hpp"
#include "app/catalogue/QivAreaView.hpp"
#include "app/model/AreaModel.hpp"
#include "app/model/CapCitiesGroup.hpp"
#include "app/model/GoodsClassModel.hpp"
#include "app/widgets/DropDownView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class QivSearchViewController : public ui::ViewController,
                                public ui::TextFieldDelegate,
                                public GoodsClassDelegate,
                                public AreaSelectDelegate,
                                public datetimeDelegate {
public:
    static constexpr int kClassMenuTag = 100;
    static constexpr int kPriceMenuTag = 101;
    static constexpr int kCityMenuTag = 102;
    static constexpr int kTimeMenuTag = 103;
    static constexpr int kExhibitionCategory = 3;
    static constexpr const char* kDefaultPriceLow = "0";
    static constexpr const char* kDefaultPriceUp = "1000000";
    static constexpr const char* kNoClassText = "至少选择一个分类";
    static constexpr const char* kNothingFoundText = "无搜索结果";
    // The keys of what the screen fetched once and keeps while it lives.
    static constexpr const char* kClassTreeKey = "categrory";
    static constexpr const char* kCitiesKey = "city";
    using CacheEntry = std::variant<GoodsClassModelPtr, CapCitiesGroupList>;

    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void clickMenu(ui::Button& button);
    void clickOK();
    void finishBtn();
    void tapClickBg();
    void hideDropView();
    void hidePriceView();
    void textFieldDidChange(ui::TextField& field);

    // Seconds since 1970 of the date, whole, as decimal text.
    static std::string parseParamDate(base::Date date);

    // Text field, class list, city list and date wheel callbacks.
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void getGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) override;
    void getSecondGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) override;
    void getThirdGoodsClassModel(const GoodsClassModelPtr& model, DropDownView& drop, int index) override;
    void getCityAreaModel(const AreaModelPtr& area) override;
    void getTimeInfo(const std::string& text, base::Date birthday) override;

    // 0: the two boxes edit prices; 1: dates.
    int curMenuType = 0;

    std::shared_ptr<ui::TextField> searchInputText;
    GoodsClassModelPtr resaultGoodsClass;
    int curCategory = 0;
    std::optional<std::string> goods_price_low;
    std::optional<std::string> goods_price_up;
    AreaModelPtr resaultAreaModel;
    std::optional<std::string> time_begin;
    std::optional<std::string> time_end;
    // 1 the begin box, 2 the end box.
    int curInput = 1;
    std::string datetitle;
    base::Date CurDate;

    std::array<std::shared_ptr<ui::Button>, 4> menuButtons;
    std::shared_ptr<DropDownView> firstDrop;
    std::shared_ptr<DropDownView> secondDrop;
    std::shared_ptr<DropDownView> thirdDrop;
    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::TextField> firstInputText;
    std::shared_ptr<ui::TextField> secondInputText;
    std::shared_ptr<QivAreaView> aras;
    std::shared_ptr<ui::View> maskView;
    std::shared_ptr<ui::View> selectPickerView1;
    std::shared_ptr<DatetimePickerView> birthday;
    std::shared_ptr<ui::Button> cancelBtn1;
    std::shared_ptr<ui::Button> okBtn1;
    std::shared_ptr<ui::Button> lastButton;
    // The class tree (its `gc1` is the first level) under kClassTreeKey and the
    // city groups under kCitiesKey, each kept once its request succeeded.
    std::map<std::string, CacheEntry> cache;

  private:
    void createMenu();
    void createPrice(const ui::Button& anchor);
    void creatCityView(const ui::Button& anchor);
    void createSelectDate();
    void showFirstClasses();
    void removeDrop(std::shared_ptr<DropDownView>& drop);
    void removeCityView();
    void selectMenu(const std::shared_ptr<ui::Button>& button);
    void setFilterMenusEnabled(bool enabled);
    void searchGoods();
    void searchExhibitions();
    void showAlert(const std::string& message);
    std::shared_ptr<ui::Button> menuButton(int tag) const { return menuButtons[static_cast<std::size_t>(tag - kClassMenuTag)]; }
    template <class T>
    const T* cached(const std::string& key) const {
        const auto found = cache.find(key);
        return found == cache.end() ? nullptr : std::get_if<T>(&found->second);
    }
};
