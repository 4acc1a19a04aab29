/*
 * Lays out a text box, two choices that exclude each other and a submit button, and posts the
 * result through EvaluationModel. A tap on a choice reaches goodBtn, which keeps the selected
 * button in lastButton_; okBtn checks the text and that button, then sends the text with a value
 * derived from the button's tag. sending_ blocks further submits from the moment of posting: a
 * failure clears it, a success leaves it set until the screen closes. The back button and a
 * successful post both end in backButtonClicked.
 */
#include "app/catalogue/BuyeEvaluationrViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/EvaluationModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

void BuyeEvaluationrViewController::viewDidLoad() {
    const double width = view()->bounds().width();
    view()->setBackgroundColor(gfx::Color::white());
    setTitle("买家评论");
    auto self = weakSelf<BuyeEvaluationrViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &BuyeEvaluationrViewController::backButtonClicked)));

    // Captures the local width by reference, so it may only be called within this method.
    auto rule = [&](double y) {
        auto line = ui::makeView<ui::View>({0, y, width, 1});
        line->setBackgroundColor(gfx::Color::lightGray());
        view()->addSubview(line);
    };
    rule(108);
    inputText_ = ui::makeView<XHMessageTextView>({30, 110, width - 60, 100});
    inputText_->setPlaceHolder("请您输入评价内容");
    inputText_->layer()->setCornerRadius(5);
    inputText_->setClipsToBounds(true);
    inputText_->layer()->setBorderWidth(1);
    inputText_->layer()->setBorderColor(gfx::Color::fromWhite(0.54));
    inputText_->setFont(gfx::Font::system(16));
    view()->addSubview(inputText_);
    const double ruleY = inputText_->frame().maxY();
    rule(ruleY);

    // The box ends at 110 + 100 = 210; the rule of 1 and a gap of 20 put the choices at 231, and
    // the submit button follows at 231 + 40 + 10 = 281.
    const double choiceY = ruleY + 1 + 20;
    praise_ = makeChoice({30, choiceY, 150, 40}, "好评", kPraiseTag);
    complaint_ = makeChoice({width - 170, choiceY, 150, 40}, "吐槽", kComplaintTag);

    submit_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    submit_->setFrame({width - 140, choiceY + 40 + 10, 110, 40});
    submit_->setBackgroundColor(gfx::Color::fromRGB(94, 185, 192));
    submit_->layer()->setCornerRadius(4);
    submit_->setClipsToBounds(true);
    submit_->setTitle("提交评论", ui::ControlState::Normal);
    submit_->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    submit_->titleLabel()->setFont(gfx::Font::system(18));
    submit_->addAction(base::bind(self, &BuyeEvaluationrViewController::okBtn), ui::ControlEvents::TouchUpInside);
    view()->addSubview(submit_);
}

// Makes one choice button and adds it to the view. The tag is more than a label: okBtn computes
// the posted value from it.
std::shared_ptr<ui::Button> BuyeEvaluationrViewController::makeChoice(const gfx::Rect& frame, const std::string& title,
                                                                      int tag) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTag(tag);
    button->setImage(gfx::Image::named("pinglun_unselected"), ui::ControlState::Normal);
    button->setImage(gfx::Image::named("pinglun_selected"), ui::ControlState::Selected);
    button->setTitle(title, ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(17));
    button->setTitleColor(gfx::Color::gray(), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::black(), ui::ControlState::Selected);
    // The picture and the title stand together at the button's left edge.
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    auto self = weakSelf<BuyeEvaluationrViewController>();
    // The button holds this action, so a strong pointer to itself in the lambda would be a cycle
    // that keeps it from being freed.
    auto weakButton = std::weak_ptr<ui::Button>(button);
    button->addAction(base::bind(self,
                                 [weakButton](BuyeEvaluationrViewController& s) {
                                     if (auto b = weakButton.lock()) s.goodBtn(*b);
                                 }),
                      ui::ControlEvents::TouchUpInside);
    view()->addSubview(button);
    return button;
}

// Works like a radio pair: the earlier choice is cleared before the new one is kept. Tapping the
// selected button again changes nothing, so a choice can be switched but not taken back.
void BuyeEvaluationrViewController::goodBtn(ui::Button& button) {
    if (lastButton_.get() == &button) return;
    if (lastButton_) lastButton_->setSelected(false);
    button.setSelected(true);
    lastButton_ = button.sharedSelf<ui::Button>();
}

void BuyeEvaluationrViewController::okBtn() {
    // A second tap while the evaluation is out, or while "评论成功" shows before
    // the screen closes, would post it twice.
    if (sending_) return;
    // Closes the keyboard before the checks, so this happens for a refused text as well as for a
    // sent one.
    inputText_->resignFirstResponder();
    const std::string text = inputText_->text();
    if (text.empty()) {
        HUDHelper::addHUDInView(view(), "请输入评论内容", kHintSeconds);
        return;
    }
    if (!lastButton_) {
        HUDHelper::addHUDInView(view(), "请选择好评或吐槽", kHintSeconds);
        return;
    }
    // Set only after both checks have passed; set earlier, a refused tap would block every later
    // submit.
    sending_ = true;
    auto self = weakSelf<BuyeEvaluationrViewController>();
    // The tag becomes the posted choice: "好评" gives 101 - 100 = 1 and "吐槽" gives 100 - 100 = 0.
    // Without goods the id goes out as 0.
    EvaluationModel::member_responds_addWithkey(
        DataStore::curMemberKey(), 0, text, lastButton_->tag() - kComplaintTag,
        resaultGoods ? resaultGoods->goods_id : 0, {},
        base::bind(self,
                   [](BuyeEvaluationrViewController& s, const std::string&) {
                       // sending_ stays true on purpose here, and the screen closes after the same
                       // 1.5 seconds that are given to the hint.
                       HUDHelper::addHUDInView(s.view(), "评论成功", kHintSeconds);
                       base::RunLoop::main().postAfter(
                           kHintSeconds, [&s] { s.backButtonClicked(); }, s.weakSelf<BuyeEvaluationrViewController>());
                   }),
        base::bind(self, [](BuyeEvaluationrViewController& s, const base::Error& error) {
            // Opens the form again, so the same text and choice can be sent once more.
            s.sending_ = false;
            HUDHelper::addHUDInView(s.view(), error.message(), kHintSeconds);
        }));
}

// The block is called before the pop and does not depend on a navigation controller being there.
// An unbound block is skipped.
void BuyeEvaluationrViewController::backButtonClicked() {
    if (block_) block_();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
