#include "app/widgets/PostActions.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/UIAlertView+Block.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/media/MoviePlayerController.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ViewController.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/share/ShareService.hpp"
#include "services/share/SharePlatforms.hpp"

namespace PostActions {

void share(const std::shared_ptr<ui::ViewController>& presenter, const std::string& text, const std::string& imageUrl,
           const std::string& url, const std::string& title) {
    if (!presenter) return;
    // Every setting of the service is made here, on the main thread, once the
    // picture has come: nothing writes them from another thread.
    base::Callback<void(const std::shared_ptr<gfx::Image>&)> openSheet = base::bind(
        std::weak_ptr<ui::ViewController>(presenter),
        [text, url, title](ui::ViewController& owner, const std::shared_ptr<gfx::Image>& image) {
            auto& service = share::ShareService::shared();
            for (const char* platform : {share::platform::kQQ, share::platform::kQzone,
                                         share::platform::kWechatSession, share::platform::kWechatTimeline}) {
                service.platformContent().setUrl(platform, url);
                service.platformContent().setTitle(platform, title);
                service.platformContent().setImage(platform, image);
            }
            service.presentShareSheet(owner.sharedSelf<ui::ViewController>(), service.configuration().appKey, text,
                                      image,
                                      {share::platform::kSina, share::platform::kTencentWeibo,
                                       share::platform::kWechatSession, share::platform::kWechatTimeline,
                                       share::platform::kQQ, share::platform::kQzone, share::platform::kEmail,
                                       share::platform::kSms});
        });
    if (imageUrl.empty()) {
        openSheet(nullptr);
        return;
    }
    // The downloader fetches and decodes off the main thread and answers on it;
    // a picture that cannot be had shares without one.
    ui::ImageDownloader::shared().loadImage(
        imageUrl, [openSheet](const std::shared_ptr<gfx::Image>& image, const std::optional<base::Error>&,
                              ui::ImageCacheType, const std::string&) { openSheet(image); });
}

void sharePost(const std::shared_ptr<ui::ViewController>& presenter, const SnsTracelogModel& post) {
    const auto& first = post.trace_images.empty() ? base::Value() : post.trace_images.front();
    const std::string imageUrl = post.trace_images.empty() ? post.live_pic
                                 : first.is_string()       ? first.get<std::string>()
                                                           : std::string();
    share(presenter, post.trace_content + " >>" + post.share_url, imageUrl, post.share_url, post.trace_content);
}

std::size_t commentTotal(const SnsTracelogModel& post) {
    return std::max(post.trace_comments.size(), static_cast<std::size_t>(std::max(post.trace_commentcount, 0)));
}

void addLocalComment(SnsTracelogModel& post, const std::string& text, const SnsCommentModelPtr& answered) {
    // The count goes first: the comments left out of the preview still count.
    post.trace_commentcount = static_cast<int>(commentTotal(post) + 1);
    auto comments = post.trace_comments;
    if (comments.size() > kKeptBeforeNewComment) comments.resize(kKeptBeforeNewComment);
    auto comment = std::make_shared<SnsCommentModel>();
    comment->init();
    auto member = DataStore::getCurMember();
    comment->trace_comments_member_info = member;
    comment->comment_membername = member ? member->member_nick : std::string();
    comment->comment_memberid = member ? member->member_id : 0;
    comment->comment_content = text;
    if (answered) {
        comment->taget_comment_id = answered->comment_id;
        comment->target_comment_member_info = answered->trace_comments_member_info;
    }
    comments.push_back(comment);
    post.trace_comments = comments;
}

void tellDeleted(int traceId) {
    base::NotificationCenter::defaultCenter().post(kPostDeletedNotification, base::Value{{"trace_id", traceId}});
}

void confirmDelete(const std::shared_ptr<ui::ViewController>& screen, const SnsTracelogModelPtr& post,
                   const std::string& working, base::Callback<void(const SnsTracelogModelPtr& post)> deleted) {
    if (!screen || !post) return;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("hello", "确认删除此动态？", {}, "取消", {"确定"});
    std::weak_ptr<ui::ViewController> weak = screen;
    showAlertViewWithCompleteBlock(
        *alert, base::bind(weak, [post, working, deleted](ui::ViewController& s, int index) {
            if (index != 1) return;
            auto owner = s.weakSelf<ui::ViewController>();
            SnsFriendModel::member_traces_delWithkey(
                DataStore::curMemberKey(), post->trace_id, RequestHUD::spinner(owner, working),
                RequestHUD::hidingSpinner(owner, [post, deleted](ui::ViewController&, const std::string&) {
                    deleted(post);
                    tellDeleted(post->trace_id);
                }),
                RequestHUD::failureText(owner));
        }));
}

void forward(const std::shared_ptr<ui::ViewController>& screen, const SnsTracelogModel& post) {
    if (!screen) return;
    std::weak_ptr<ui::ViewController> weak = screen;
    SnsFriendModel::member_trace_forwardWithkey(
        DataStore::curMemberKey(), post.trace_id,
        base::bind(weak, [](ui::ViewController& s) { HUDHelper::addHUDInView(s.view(), "正在转发"); }),
        base::bind(weak, [](ui::ViewController& s, const std::string&) { RequestHUD::showFailure(s, "转发成功"); }),
        RequestHUD::failureText(weak));
}

void joinLiveRoom(const std::shared_ptr<ui::ViewController>& owner, const MemberModelPtr& host,
                  const std::string& failureText,
                  base::Callback<void(const std::shared_ptr<ui::ViewController>& room)> opened) {
    if (!owner || !host) return;
    std::weak_ptr<ui::ViewController> weak = owner;
    im::ImClient::shared().groupManager().joinPublicGroup(
        host->member_groupid,
        [weak, host, failureText, opened](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) {
            base::RunLoop::main().post([weak, host, failureText, opened, group, error] {
                auto screen = weak.lock();
                if (!screen) return;
                HUDHelper::hideAllHUDsForView(screen->view(), false);
                if (error || !group) {
                    HUDHelper::addHUDInView(screen->view(), failureText, 1.5);
                    return;
                }
                auto room = ScreenDirectory::shared().liveRoom(host, group->groupId);
                if (!room) return;
                room->setHidesBottomBarWhenPushed(true);
                opened(room);
                pushScreen(*screen, room);
            });
        });
}

void openLivePost(const std::shared_ptr<ui::ViewController>& screen, const SnsTracelogModel& post,
                  std::weak_ptr<ui::AlertViewDelegate> replayDelegate, QivRecordBlock<MemberModel> entered) {
    if (!screen) return;
    if (post.is_live == 2) {
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle("温馨提示", "您观看的直播已经结束，是否进行回放", std::move(replayDelegate), "取消", {"回放"});
        alert->setTag(kReplayAlertTag);
        alert->show();
        return;
    }
    if (post.is_live != 1) return;
    const bool forwarded = post.trace_from == 9;
    std::weak_ptr<ui::ViewController> weak = screen;
    LiveShowModel::enterRoomWithkey(DataStore::curMemberKey(),
                                    forwarded ? post.trace_originalmemberid : post.trace_memberid,
                                    forwarded ? post.trace_originalid : post.trace_id,
                                    RequestHUD::spinner(weak, "正在进入..."), std::move(entered),
                                    RequestHUD::failureText(weak));
}

std::optional<std::string> recordingToReplay(ui::ViewController& screen, const SnsTracelogModel& post) {
    if (!post.live_url.empty()) return post.live_url;
    HUDHelper::addHUDInView(screen.view(), "后台录制失败了,呜呜呜...", 2.0);
    return std::nullopt;
}

void playRecording(ui::ViewController& presenter, const std::string& address,
                   base::Callback<void(const base::Notification&)> finished) {
    auto player = std::make_shared<media::MoviePlayerViewController>();
    player->init();
    player->initWithContentURL(address);
    player->moviePlayer()->setMovieSourceType(media::MovieSourceType::File);
    player->moviePlayer()->setShouldAutoplay(true);
    player->moviePlayer()->prepareToPlay();
    player->moviePlayer()->play();
    // A recording that cannot be read ends the player at once: without a word
    // the member would see a black screen come and go.
    std::weak_ptr<ui::ViewController> screen = presenter.sharedController();
    base::NotificationCenter::defaultCenter().addObserver(
        player, media::kMoviePlayerPlaybackDidFinishNotification,
        [screen](const base::Notification& note) {
            if (note.userInfoNumber(media::kMoviePlayerPlaybackDidFinishReasonUserInfoKey) !=
                static_cast<int>(media::MovieFinishReason::PlaybackError)) {
                return;
            }
            auto shown = screen.lock();
            if (!shown) return;
            const auto reason = note.userInfoValue(media::kMoviePlayerPlaybackErrorUserInfoKey);
            // Over the whole window: the screen's own reload on its return would take a HUD of its view away.
            showHint(*shown, reason.is_string() ? reason.get<std::string>() : "无法播放视频");
        },
        player->moviePlayer().get());
    if (finished) {
        base::NotificationCenter::defaultCenter().addObserver(player, media::kMoviePlayerPlaybackDidFinishNotification,
                                                              std::move(finished), player->moviePlayer().get());
    }
    media::presentMoviePlayerViewControllerAnimated(presenter, player);
}

}  // namespace PostActions
