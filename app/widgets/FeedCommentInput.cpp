#include "app/widgets/FeedCommentInput.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/model/DataStore.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/FeedCommentBar.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Text.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/ViewController.hpp"

std::shared_ptr<FeedCommentInput> FeedCommentInput::make(const std::shared_ptr<ui::ViewController>& screen, Texts texts,
                                                         Sent sent) {
    std::shared_ptr<FeedCommentInput> input(new FeedCommentInput(screen, std::move(texts), std::move(sent)));
    std::weak_ptr<FeedCommentInput> weak = input;
    auto parts = FeedCommentBar::make(screen->view()->bounds().width(), weak,
                                      base::bind(weak, &FeedCommentInput::send));
    input->container_ = std::move(parts.container);
    input->textView_ = std::move(parts.textView);
    FeedCommentBar::showInWindow(input->container_);

    const auto bounds = screen->view()->bounds();
    input->cover_ = ui::makeView<MarkView>({0, 0, bounds.width(), bounds.height()});
    input->cover_->setDelegate(weak);
    input->cover_->setHidden(true);
    screen->view()->addSubview(input->cover_);
    return input;
}

FeedCommentInput::FeedCommentInput(const std::shared_ptr<ui::ViewController>& screen, Texts texts, Sent sent)
    : screen_(screen), texts_(std::move(texts)), sent_(std::move(sent)) {}

FeedCommentInput::~FeedCommentInput() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (container_) container_->removeFromSuperview();
}

void FeedCommentInput::listen() {
    stopListening();
    FeedCommentBar::showInWindow(container_);
    auto& center = base::NotificationCenter::defaultCenter();
    auto self = shared_from_this();
    center.addObserver(self, ui::KeyboardWillShowNotification, base::bind(weak_from_this(), &FeedCommentInput::keyboardWillShow));
    center.addObserver(self, ui::KeyboardWillHideNotification, base::bind(weak_from_this(), &FeedCommentInput::keyboardWillHide));
}

void FeedCommentInput::stopListening() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(this, ui::KeyboardWillShowNotification);
    center.removeObserver(this, ui::KeyboardWillHideNotification);
}

void FeedCommentInput::hide() {
    textView_->resignFirstResponder();
    container_->removeFromSuperview();
}

void FeedCommentInput::keyboardWillShow(const base::Notification& note) {
    auto screen = screen_.lock();
    if (!screen) return;
    FeedCommentBar::keyboardWillShow(container_, *screen->view(), cover_, note);
}

void FeedCommentInput::keyboardWillHide(const base::Notification& note) {
    auto screen = screen_.lock();
    if (!screen) return;
    FeedCommentBar::keyboardWillHide(container_, *screen->view(), *cover_, note, texts_.restingDrop);
}

void FeedCommentInput::growingTextView_willChangeHeight(ui::GrowingTextView& view, double height) {
    FeedCommentBar::grow(*container_, view, height);
}

void FeedCommentInput::close() { textView_->resignFirstResponder(); }

// A comment on the post itself answers nobody: the bar keeps the screen's own
// placeholder rather than naming a member.
void FeedCommentInput::answer(const SnsCommentModelPtr& comment, const SnsTracelogModelPtr& post) {
    comment_ = comment;
    post_ = post;
    if (comment) {
        const auto& author = comment->trace_comments_member_info;
        std::string name = author ? author->member_nick : std::string();
        if (name.empty() && author) name = author->member_name;
        textView_->setPlaceholder("@" + name);
    } else {
        textView_->setPlaceholder(texts_.placeholder);
    }
    textView_->becomeFirstResponder();
}

void FeedCommentInput::send() {
    auto screen = screen_.lock();
    if (!screen) return;
    textView_->resignFirstResponder();
    const std::string text = base::text::trim(textView_->text());
    if (text.empty()) {
        HUDHelper::addHUDInView(screen->view(), kEmptyText, texts_.emptySeconds);
        return;
    }
    if (texts_.refusesOwnComments && comment_ && comment_->comment_memberid == DataStore::curMemberId()) {
        HUDHelper::addHUDInView(screen->view(), kOwnCommentText, 1.0);
        return;
    }
    if (!post_) return;
    std::weak_ptr<ui::ViewController> weakScreen = screen;
    SnsCommentModel::trace_comment_addWithmember_id(
        DataStore::curMemberId(), post_->trace_id, comment_ ? comment_->comment_id : 0, text,
        RequestHUD::spinner(weakScreen, texts_.sending),
        base::bind(weak_from_this(),
                   [weakScreen, post = post_, answered = comment_, text](FeedCommentInput& input,
                                                                         const std::string&) {
                       auto shown = weakScreen.lock();
                       if (!shown) return;
                       RequestHUD::hide(*shown);
                       if (input.sent_) input.sent_(post, text, answered);
                       input.textView_->setText("");
                   }),
        RequestHUD::failureText(weakScreen));
}
