/*
 * Builds the page where a member writes a suggestion and sends it. viewDidLoad lays out the panel,
 * text view, placeholder label and submit button, hangs the toolbar over the keyboard and
 * registers the page with the keyboard manager; the destructor takes that registration back. The
 * text view delegate methods keep the label in step with the text: hidden once editing begins,
 * shown again when editing ends with nothing typed. Submitting closes the keyboard, checks for
 * text and sends the request, whose success leaves the page the same way as the back button.
 */
#include "app/shell/QivFeedbackViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MbFeedbackModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

QivFeedbackViewController::~QivFeedbackViewController() {
    // Registration happens in viewDidLoad, so a page whose view never loaded has nothing to take
    // back.
    if (auto loaded = viewIfLoaded()) ui::KeyboardManager::sharedManager().unregisterView(*loaded);
}

void QivFeedbackViewController::viewDidLoad() {
    setTitle("反馈");
    view()->setBackgroundColor(gfx::Color::white());
    // The actions hold the page weakly: the page owns the buttons that keep them, and a strong
    // reference would close a cycle.
    auto self = weakSelf<QivFeedbackViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivFeedbackViewController::backButtonClicked)));
    double w = view()->frame().size.width;

    // The height 394 is provisional. Once the text view is in place, the panel is cut to its lower
    // edge plus 40: 20 + 260 + 40 = 320.
    textBgView = ui::makeView<ui::View>({0, 55, w, 394});
    textBgView->setBackgroundColor(gfx::Color::fromWhite(0.94));
    textBgView->setUserInteractionEnabled(true);
    view()->addSubview(textBgView);

    textView = ui::makeView<ui::TextView>({10, 20, w - 20, 260});
    textView->setDelegate(weakSelf<ui::TextViewDelegate>());
    textView->setScrollEnabled(false);
    textView->setFont(DVUtils::getFontWithPX(24));
    textView->layer()->setBorderWidth(1);
    textView->layer()->setBorderColor(gfx::Color::fromWhite(0.84));
    textBgView->addSubview(textView);
    gfx::Rect panel = textBgView->frame();
    textBgView->setFrame({panel.origin.x, panel.origin.y, w, textView->frame().maxY() + 40});
    setAutomaticallyAdjustsScrollViewInsets(false);

    // Serves as the placeholder. It is a sibling of the text view, added after it so that it lies
    // on top, and its position is in the panel's coordinates.
    tripsLable = ui::makeView<ui::Label>({12, 30, 200, 17});
    tripsLable->setBackgroundColor(gfx::Color::clear());
    tripsLable->setText("留下您的宝贵建议");
    tripsLable->setTextColor(gfx::Color::fromWhite(0.71));
    tripsLable->setFont(DVUtils::getFontWithPX(24));
    textBgView->addSubview(tripsLable);

    // Must follow the panel's final resize, as its top is read from there: 55 + 320 + 21 = 396. On
    // a width of 320 it starts at 113.5, which centres it.
    submitButton = ui::makeView<ui::Button>({(w - 93) / 2, textBgView->frame().maxY() + 21, 93, 31});
    submitButton->setTitle("确认提交", ui::ControlState::Normal);
    submitButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    submitButton->titleLabel()->setFont(DVUtils::getFontWithPX(24));
    submitButton->setBackgroundColor(gfx::Color::black());
    submitButton->addAction(base::bind(self, &QivFeedbackViewController::submitBtClick),
                            ui::ControlEvents::TouchUpInside);
    view()->addSubview(submitButton);

    toolbar = createToolbar();
    textView->setInputAccessoryView(toolbar);
    ui::KeyboardManager::sharedManager().registerView(view());
}

std::shared_ptr<QivDoneToolbar> QivFeedbackViewController::createToolbar() {
    return QivDoneToolbar::make(view()->frame().size.width, view());
}

// Needs the toolbar made in viewDidLoad, so it may be called only once the view has loaded.
void QivFeedbackViewController::textFieldDone() { toolbar->textFieldDone(); }

void QivFeedbackViewController::submitBtClick() {
    closeKeyBoard();
    if (textView->text().empty()) {
        HUDHelper::addHUDInView(view(), "请输入反馈内容", 1.0);
        return;
    }
    auto self = weakSelf<QivFeedbackViewController>();
    // The page is left from the success callback, not when the request is sent, so the text stays
    // on screen while the answer is pending.
    MbFeedbackModel::member_feedbackWithKey(
        DataStore::curMemberKey(), textView->text(),
        RequestHUD::spinner(self, "提交中。。。"),
        RequestHUD::hidingSpinner(self, [](QivFeedbackViewController& page, const std::string&) {
            page.backButtonClicked();
        }),
        RequestHUD::failureText(self));
}

void QivFeedbackViewController::closeKeyBoard() { textView->resignFirstResponder(); }

void QivFeedbackViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool QivFeedbackViewController::textViewShouldBeginEditing(ui::TextView&) {
    tripsLable->setHidden(true);
    return true;
}

bool QivFeedbackViewController::textViewShouldEndEditing(ui::TextView& view) {
    // With text present the label stays hidden, or it would be drawn over what the member wrote.
    if (view.text().empty()) tripsLable->setHidden(false);
    return true;
}

bool QivFeedbackViewController::textView_shouldChangeTextInRange(ui::TextView& view, base::text::Range,
                                                                 const std::string& text) {
    // The comparison is exact: a pasted text that has line breaks among other characters is not
    // taken for the return key and goes in unchanged.
    if (text == "\n") {
        view.resignFirstResponder();
        return false;
    }
    return true;
}

bool QivFeedbackViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

std::vector<std::shared_ptr<ui::View>> QivFeedbackViewController::inputViews() const {
    std::vector<std::shared_ptr<ui::View>> inputs;
    // Before viewDidLoad there is no panel, and the answer is an empty list.
    if (!textBgView) return inputs;
    for (const auto& subview : textBgView->subviews()) {
        // Looks at direct subviews only, not deeper ones. With the present layout it finds the
        // text view and passes over the label.
        if (dynamic_cast<ui::TextField*>(subview.get()) || dynamic_cast<ui::TextView*>(subview.get())) {
            inputs.push_back(subview);
        }
    }
    return inputs;
}
