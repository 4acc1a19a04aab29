#pragma once
// The comment input a screen of posts owns, whole: the bar of FeedCommentBar
// in the key window, riding with the keyboard while the screen hears it and
// growing with its text; the cover over the screen that closes the keyboard
// on a tap; whom the member answers (a post, or one comment of it); and the
// sending, under the screen's spinner, of what was typed.
//
//   input_ = FeedCommentInput::make(sharedSelf<Screen>(), {"请输入评论内容", "评论中..."},
//                                   base::bind(weakSelf<Screen>(), &Screen::commentSent));
//   ...
//   input_->answer(comment, post);   // the keyboard rises with "@name" in the bar
//
// The screen calls listen() when it shows and stopListening() when it goes;
// the bar leaves the window with the input.

#include <memory>
#include <optional>
#include <string>

#include "app/model/ModelForward.hpp"
#include "app/widgets/MarkView.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/GrowingTextView.hpp"

namespace base {
class Notification;
}
namespace ui {
class ViewController;
}

class FeedCommentInput : public ui::GrowingTextViewDelegate,
                         public MarkViewDelegate,
                         public std::enable_shared_from_this<FeedCommentInput> {
public:
    static constexpr const char* kEmptyText = "请输入评论内容";
    static constexpr const char* kOwnCommentText = "不能对自己的评论进行回复";

    struct Texts {
        // The bar's placeholder for a comment on the post itself (until then
        // the bar keeps its own).
        std::string placeholder;
        // The spinner's text while a comment goes to the server.
        std::string sending;
        // How long the hint for an empty text stays.
        double emptySeconds = 1.0;
        // Whether answering one's own comment is refused before anything is sent.
        bool refusesOwnComments = false;
        // How far below the bottom less its height the bar's top rests while
        // the keyboard is down, leaving a grown bar partly in sight; unset,
        // the whole bar goes below the window.
        std::optional<double> restingDrop = std::nullopt;
    };
    // What the screen does with a comment the server took: `post` is the post
    // it went under, `text` what was sent (trimmed), `answered` the comment it
    // replies to (null for a comment on the post itself).
    using Sent = base::Callback<void(const SnsTracelogModelPtr& post, const std::string& text,
                                     const SnsCommentModelPtr& answered)>;

    // The input of `screen`, whose view is loaded: the cover over the view,
    // hidden, and the bar out of sight in the key window.
    static std::shared_ptr<FeedCommentInput> make(const std::shared_ptr<ui::ViewController>& screen, Texts texts,
                                                  Sent sent);
    ~FeedCommentInput() override;

    // The bar follows the keyboard from now on (and is back in the window).
    void listen();
    void stopListening();
    // The bar leaves the window and the keyboard falls.
    void hide();

    // The member comments on `post` (no comment) or answers `comment` under
    // it: the bar names whom, and the keyboard rises.
    void answer(const SnsCommentModelPtr& comment, const SnsTracelogModelPtr& post);
    // Sends the typed text as the comment; a text of blanks is refused with
    // a hint and nothing is sent. The bar empties once the server took it.
    void send();
    void close();

    const std::shared_ptr<ui::View>& container() const { return container_; }
    const std::shared_ptr<ui::GrowingTextView>& textView() const { return textView_; }
    const std::shared_ptr<MarkView>& cover() const { return cover_; }
    const SnsTracelogModelPtr& post() const { return post_; }
    const SnsCommentModelPtr& comment() const { return comment_; }

    void markViewClicked() override { close(); }
    void growingTextView_willChangeHeight(ui::GrowingTextView& view, double height) override;

private:
    FeedCommentInput(const std::shared_ptr<ui::ViewController>& screen, Texts texts, Sent sent);
    void keyboardWillShow(const base::Notification& note);
    void keyboardWillHide(const base::Notification& note);

    std::weak_ptr<ui::ViewController> screen_;
    Texts texts_;
    Sent sent_;
    std::shared_ptr<ui::View> container_;
    std::shared_ptr<ui::GrowingTextView> textView_;
    std::shared_ptr<MarkView> cover_;
    SnsTracelogModelPtr post_;
    SnsCommentModelPtr comment_;
};
