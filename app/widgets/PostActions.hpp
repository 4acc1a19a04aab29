#pragma once
// What the art circle and the member pages do alike with a post: share it or
// a member's page to the social platforms, show a new comment under the post
// before the server is read again, join a live show's chat group and open the
// room, and play an ended show's recording.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"

namespace base {
class Notification;
}
namespace ui {
class AlertViewDelegate;
class ViewController;
}  // namespace ui

namespace PostActions {

// Comments of a post kept ahead of the one just written, until the post is read again.
inline constexpr std::size_t kKeptBeforeNewComment = 2;
// Comment lines under a post before the show-all button stands for the rest.
inline constexpr std::size_t kCommentLinesShown = 3;

// The share sheet over `presenter` with `text`, the picture at `imageUrl`
// (fetched off the main thread; none when it cannot be had) and, for QQ,
// Qzone and the two WeChat platforms, the link `url` titled `title`. The
// platforms: Sina, Tencent Weibo, WeChat session and moments, QQ, Qzone,
// e-mail and SMS.
void share(const std::shared_ptr<ui::ViewController>& presenter, const std::string& text, const std::string& imageUrl,
           const std::string& url, const std::string& title);
// A post's share: its text and public page, its first picture or else its
// live cover.
void sharePost(const std::shared_ptr<ui::ViewController>& presenter, const SnsTracelogModel& post);

// How many comments the post has: the server's count, or the comments it
// sent when they are more.
std::size_t commentTotal(const SnsTracelogModel& post);

// The post keeps its first comments and gets the signed-in member's `text`
// under them, naming whom it answers when it replies to `answered`; it counts
// one comment more.
void addLocalComment(SnsTracelogModel& post, const std::string& text,
                     const SnsCommentModelPtr& answered = nullptr);

// Posted once the server deleted a post, its "trace_id" in the user info:
// every list showing the post lets it go, not only the one it was deleted from.
inline constexpr const char* kPostDeletedNotification = "KoviPostDeletedNotification";
// Posts kPostDeletedNotification for the post `traceId`, which the server deleted.
void tellDeleted(int traceId);

// Asks "确认删除此动态？" over `screen`; on "确定" the post is deleted on the
// server under the spinner `working` and handed to `deleted` (then
// kPostDeletedNotification goes out); a refusal shows why.
void confirmDelete(const std::shared_ptr<ui::ViewController>& screen, const SnsTracelogModelPtr& post,
                   const std::string& working, base::Callback<void(const SnsTracelogModelPtr& post)> deleted);
// Forwards the post into the member's own circle, saying "正在转发", then
// "转发成功" or why not, over `screen`.
void forward(const std::shared_ptr<ui::ViewController>& screen, const SnsTracelogModel& post);

// Joins the live room's chat group of `host` (as entering handed it back)
// and pushes the room over `owner`, hiding the tab bar; a refused join shows
// `failureText` for 1.5 s. The room is handed to `opened` before the push.
void joinLiveRoom(const std::shared_ptr<ui::ViewController>& owner, const MemberModelPtr& host,
                  const std::string& failureText,
                  base::Callback<void(const std::shared_ptr<ui::ViewController>& room)> opened = {});

// The tag of the question whether to replay a show that has ended.
inline constexpr int kReplayAlertTag = 123;

// A live post tapped on `screen`. A show that has ended asks whether to
// replay it: an alert tagged kReplayAlertTag whose answer goes to
// `replayDelegate`. A show running now is entered (the original show when the
// post forwards one) under "正在进入...", the room's record handed to
// `entered`; a refusal shows why. Any other post does nothing.
void openLivePost(const std::shared_ptr<ui::ViewController>& screen, const SnsTracelogModel& post,
                  std::weak_ptr<ui::AlertViewDelegate> replayDelegate, QivRecordBlock<MemberModel> entered);
// The recording "回放" plays for `post`; none, with "后台录制失败了,呜呜呜..."
// over `screen` for 2 s, when the show left no recording.
std::optional<std::string> recordingToReplay(ui::ViewController& screen, const SnsTracelogModel& post);

// Plays a show's recording full screen over `presenter`; `finished` hears
// the player's end (the player goes away by itself when nobody dismisses it).
void playRecording(ui::ViewController& presenter, const std::string& address,
                   base::Callback<void(const base::Notification&)> finished = {});

}  // namespace PostActions
