// The chat screen's answers to touches on messages: links, voices (through
// the earpiece while the phone is at the ear), pictures, places and videos
// opened from their bubbles, robot menu items sent back, the sender's main
// page from an avatar, and the copy and delete menu of a long press.

#include <algorithm>

#include "app/chat/ChatViewController.hpp"
#include "app/chat/IMChatBaseBubbleView.hpp"
#include "app/chat/IMChatViewCell.hpp"
#include "app/chat/MessageLinkOpener.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/MoviePlayerController.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/MenuController.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// A member page opened from a chat goes back to it rather than opening
// another chat, and the other way round.
constexpr std::int32_t kOpenedFromTheOtherPage = 10;

// A missing key and a value that isn't a string both give an empty string, so callers need only
// one check for empty.
std::string stringOf(const base::Value& info, const char* key) {
    auto it = info.find(key);
    return it != info.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The pointer leads into the message's own list, so it holds only while that message lives and its
// bodies stay unchanged. A result that isn't null also proves that model.message is set, and the
// handlers below rely on that when they dereference it.
const im::ImMessageBody* firstBody(const MessageModel& model) {
    if (!model.message || model.message->messageBodies.empty()) return nullptr;
    return &model.message->messageBodies.front();
}

// The attachment's file on the phone: the message's, else the row's own.
std::string localPathOf(const MessageModel& model) {
    // The row's path is used only when the message has no body. A body whose path is empty still
    // wins, so callers test the result for empty.
    if (const auto* body = firstBody(model)) return body->attachment.localPath;
    return model.localPath;
}

// A row is a variant: a string is a time line, a shared MessageModel is a message.
bool holdsTime(const ChatViewController::Row& row) { return std::holds_alternative<std::string>(row); }

}  // namespace

// --- Events from the rows

std::shared_ptr<MessageModel> ChatViewController::modelOfEvent(const base::Value& userInfo) const {
    // Events carry a message id, and the row is looked up at the moment of the tap because rows
    // shift as messages come and go. std::get throws on a time row, so this depends on
    // rowOfMessage giving only rows that hold a message.
    auto row = rowOfMessage(stringOf(userInfo, "message"));
    if (!row) return nullptr;
    return std::get<std::shared_ptr<MessageModel>>(dataSource[*row]);
}

// Names not listed here are ignored. The bubble handlers may be given null when the message is no
// longer in the list, and each checks for it.
void ChatViewController::routerEventWithName(const std::string& name, const base::Value& userInfo) {
    if (name == kRouterEventTextURLTapEventName) {
        chatTextCellUrlPressed(stringOf(userInfo, "url"));
    } else if (name == kRouterEventAudioBubbleTapEventName) {
        chatAudioCellBubblePressed(modelOfEvent(userInfo));
    } else if (name == kRouterEventImageBubbleTapEventName) {
        chatImageCellBubblePressed(modelOfEvent(userInfo));
    } else if (name == kRouterEventLocationBubbleTapEventName) {
        chatLocationCellBubblePressed(modelOfEvent(userInfo));
    } else if (name == kRouterEventChatCellVideoTapEventName) {
        chatVideoCellPressed(modelOfEvent(userInfo));
    } else if (name == kResendButtonTapEventName) {
        resendMessageWithId(stringOf(userInfo, kShouldResendCell));
    } else if (name == kRouterEventMenuTapEventName) {
        const auto text = stringOf(userInfo, "text");
        if (!text.empty()) sendTextMessage(text);
    }
}

void ChatViewController::chatTextCellUrlPressed(const std::string& url) {
    if (!url.empty()) MessageLinkOpener::openURL(url);
}

// --- Voice

void ChatViewController::chatAudioCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    const auto* body = model ? firstBody(*model) : nullptr;
    if (!body) return;
    const auto state = body->attachment.downloadState;
    // A failed download is started again and the tap ends there. The callback is empty, so the
    // voice doesn't play by itself afterwards; it takes another tap.
    if (state == im::ImDownloadState::Failed) {
        showHint(*this, base::localizedOr("message.downloadingAudio", ""));
        im::ImClient::shared().chatManager().fetchMessage(model->message, {});
        return;
    }
    if (state == im::ImDownloadState::Downloading) {
        showHint(*this, base::localizedOr("message.downloadingAudio", ""));
        return;
    }
    if (model->type != static_cast<std::int64_t>(im::ImBodyKind::Voice)) return;
    // The read receipt comes after the download checks, so a voice that failed or is still on its
    // way isn't reported as heard.
    if (shouldAckMessage(*model->message, true)) sendHasReadResponseForMessages({model->message});

    auto weak = weakSelf<ChatViewController>();
    // The reader decides whether this tap starts playback and reports the voice before and the one
    // now. Either may need a redraw, so one of them is enough to reload the table. The screen is
    // held weakly because the reader is shared and can outlive it.
    const bool start = messageReadManager().prepareMessageAudioModel(
        model, [weak](const std::shared_ptr<MessageModel>& previous, const std::shared_ptr<MessageModel>& current) {
            auto screen = weak.lock();
            if ((previous || current) && screen && screen->tableView) screen->tableView->reloadData();
        });
    if (!start) {
        isPlayingAudio_ = false;
        return;
    }
    // Set before playback is requested, because the completion clears it. Set afterwards, it could
    // overwrite a completion that had already run.
    isPlayingAudio_ = true;
    auto& device = IMCDDeviceManager::sharedInstance();
    // The screen hears the sensor while its voice plays.
    device.setDelegate(weakSelf<IMCDDeviceManagerDelegate>());
    device.enableProximitySensor();
    // The error isn't looked at: a voice that ended and one that couldn't be played are tidied up
    // in the same way.
    device.asyncPlayingWithPath(localPathOf(*model), [weak](std::optional<base::Error>) {
        // The shared reader stops even when the screen has gone.
        MessageReadManager::defaultManager().stopMessageAudioModel();
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->tableView) screen->tableView->reloadData();
        screen->isPlayingAudio_ = false;
        IMCDDeviceManager::sharedInstance().disableProximitySensor();
    });
}

// At the ear the session switches to PlayAndRecord, which plays through the earpiece by default;
// away from it, Playback goes back to the speaker. The session is activated after the category is
// chosen.
void ChatViewController::proximitySensorChanged(bool isCloseToUser) {
    auto& session = media::AudioSession::sharedInstance();
    if (isCloseToUser) {
        (void)session.setCategory(media::AudioSessionCategory::PlayAndRecord);
    } else {
        (void)session.setCategory(media::AudioSessionCategory::Playback);
        // While a voice plays the sensor stays on, so lifting the phone to the ear again still
        // switches the sound. Once nothing plays, moving the phone away turns it off.
        if (!isPlayingAudio_) IMCDDeviceManager::sharedInstance().disableProximitySensor();
    }
    (void)session.setActive(true);
}

// The argument has no effect. The device is silenced and the delegate cleared first, so sensor
// changes no longer reach this screen; only then does the reader give up its current voice. If it
// had none, there is no row to redraw.
void ChatViewController::stopAudioPlayingWithChangeCategory(bool) {
    auto& device = IMCDDeviceManager::sharedInstance();
    device.stopPlaying();
    device.disableProximitySensor();
    device.setDelegate({});
    isPlayingAudio_ = false;
    auto stopped = messageReadManager().stopMessageAudioModel();
    if (!stopped) return;
    auto weak = weakSelf<ChatViewController>();
    // The redraw is queued and carries the message id, not a row number, since rows may move
    // before it runs. A message deleted in the meantime is simply not found.
    base::WorkQueue::main().async([weak, id = stopped->messageId()] {
        auto screen = weak.lock();
        if (!screen || !screen->tableView) return;
        if (auto row = screen->rowOfMessage(id)) {
            screen->tableView->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(*row), 0)},
                                                     ui::TableViewRowAnimation::None);
        }
    });
}

// --- Pictures, places, videos

void ChatViewController::showImageOfMessage(const im::ImMessagePtr& message, const std::string& localPath) {
    // The message may be null; the picture is then shown without a read receipt.
    if (message && shouldAckMessage(*message, true)) sendHasReadResponseForMessages({message});
    auto image = gfx::Image::fromFile(localPath);
    // Pictures, places and videos each clear this flag before they cover the list. Here it is
    // cleared even when the file turns out to be unreadable.
    isScrollToBottom_ = false;
    // A file that cannot be read shows nothing.
    if (image) messageReadManager().showBrowserWithImages({image});
}

void ChatViewController::chatImageCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    const auto* body = model ? firstBody(*model) : nullptr;
    if (!body) return;
    // The thumbnail decides what a tap does. With it in place, the tap opens the full picture or
    // fetches it first; without it, the tap only fetches the thumbnail, and the picture needs
    // another tap.
    const bool thumbnailThere = body->thumbnail.downloadState == im::ImDownloadState::Succeeded;
    if (body->kind == im::ImBodyKind::Image && thumbnailThere) {
        const auto path = localPathOf(*model);
        if (body->attachment.downloadState == im::ImDownloadState::Succeeded && !path.empty()) {
            showImageOfMessage(model->message, path);
            return;
        }
        showHudInView(*this, view(), base::localizedOr("message.downloadingImage", ""));
        auto weak = weakSelf<ChatViewController>();
        im::ImClient::shared().chatManager().fetchMessage(model->message, [weak](const im::ImMessagePtr& message, const im::ImErrorOpt& error) {
            auto screen = weak.lock();
            if (!screen) return;
            // The progress display goes away before the result is examined, so no outcome can
            // leave it standing.
            hideHud(*screen);
            // An error, a null message and a message without bodies all become an empty path, so
            // the one check below covers every failure.
            const std::string path =
                error || !message || message->messageBodies.empty() ? std::string()
                                                                     : message->messageBodies.front().attachment.localPath;
            if (path.empty()) {
                showHint(*screen, base::localizedOr("message.imageFail", ""));
                return;
            }
            screen->showImageOfMessage(message, path);
        });
        return;
    }
    // Videos are included because their bubble shows a thumbnail too. A video that already has one
    // does nothing here; playing belongs to chatVideoCellPressed.
    if ((body->kind == im::ImBodyKind::Image || body->kind == im::ImBodyKind::Video) && !thumbnailThere) {
        fetchThumbnailOfMessage(model->message);
    }
}

// The coordinates come from the model itself, so unlike the other bubbles a place needs no message
// body.
void ChatViewController::chatLocationCellBubblePressed(const std::shared_ptr<MessageModel>& model) {
    if (!model) return;
    isScrollToBottom_ = false;
    auto location = std::make_shared<LocationViewController>();
    location->initWithLocation({model->latitude, model->longitude});
    pushScreen(*this, location);
}

void ChatViewController::chatVideoCellPressed(const std::shared_ptr<MessageModel>& model) {
    const auto* body = model ? firstBody(*model) : nullptr;
    if (!body) return;
    const auto path = localPathOf(*model);
    // Both conditions are needed: a finished download and a path to play. Otherwise the whole
    // message is fetched and played from the callback.
    if (body->attachment.downloadState == im::ImDownloadState::Succeeded && !path.empty()) {
        if (shouldAckMessage(*model->message, true)) sendHasReadResponseForMessages({model->message});
        playVideoWithVideoPath(path);
        return;
    }
    showHudInView(*this, view(), base::localizedOr("message.downloadingVideo", ""));
    auto weak = weakSelf<ChatViewController>();
    im::ImClient::shared().chatManager().fetchMessage(
        model->message, [weak](const im::ImMessagePtr& message, const im::ImErrorOpt& error) {
            auto screen = weak.lock();
            if (!screen) return;
            hideHud(*screen);
            if (error || !message || message->messageBodies.empty()) {
                showHint(*screen, base::localizedOr("message.videoFail", ""));
                return;
            }
            // The receipt waits until the fetch has succeeded, so a video that couldn't be loaded
            // stays unacknowledged.
            if (screen->shouldAckMessage(*message, true)) screen->sendHasReadResponseForMessages({message});
            const auto& fetched = message->messageBodies.front().attachment.localPath;
            if (!fetched.empty()) screen->playVideoWithVideoPath(fetched);
        });

}

void ChatViewController::playVideoWithVideoPath(const std::string& path) {
    isScrollToBottom_ = false;
    auto player = std::make_shared<media::MoviePlayerViewController>();
    player->init();
    player->initWithContentURL(path);
    // The path is a file on the phone, so the player is told so before it prepares and needn't
    // work out whether it has a stream.
    player->moviePlayer()->setMovieSourceType(media::MovieSourceType::File);
    player->moviePlayer()->prepareToPlay();
    media::presentMoviePlayerViewControllerAnimated(*this, player);
}

// --- Avatars

void ChatViewController::enterUserMainOf(const std::string& chatUser) {
    if (chatUser.empty()) return;
    MemberModel::getHX_avatarWithHX_userName(
        chatUser, {},
        base::bind(weakSelf<ChatViewController>(),
                   [](ChatViewController& screen, const std::vector<MemberModelPtr>& members) {
                       // Tested when the answer arrives and before the members are looked at, so
                       // going back works even if the lookup found nobody.
                       if (screen.clickCount == kOpenedFromTheOtherPage) {
                           popScreen(screen, true);
                           return;
                       }
                       if (members.empty() || !members.front()) return;
                       auto page = ScreenDirectory::shared().memberMainPageReturning(members.front()->member_id);
                       if (!page) return;
                       // Has to be set before the push, because the navigation reads it while the
                       // page is being pushed.
                       page->setHidesBottomBarWhenPushed(true);
                       pushScreen(screen, page);
                   }),
        {});
}

// --- The long-press menu

void ChatViewController::addBubbleGestures() {
    // One recognizer sits on the whole table instead of one on each cell, so handleLongPress has
    // to work out the row from the touch point. The press must last half a second.
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->setMinimumPressDuration(0.5);
    press->addAction(base::bind(weakSelf<ChatViewController>(),
                                [](ChatViewController& screen, ui::GestureRecognizer& recognizer) {
                                    screen.handleLongPress(recognizer);
                                }));
    tableView->addGestureRecognizer(press);
}

void ChatViewController::handleLongPress(ui::GestureRecognizer& recognizer) {
    // A long press reports again when the finger moves and when it lifts. Acting only on Began
    // opens the menu once for each press.
    if (recognizer.state() != ui::GestureRecognizerState::Began || dataSource.empty()) return;
    auto indexPath = tableView->indexPathForRowAtPoint(recognizer.locationInView(tableView.get()));
    if (!indexPath || indexPath->row < 0 || static_cast<std::size_t>(indexPath->row) >= dataSource.size()) return;
    // A time row holds a string, so get_if gives null and no menu opens on it.
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource[static_cast<std::size_t>(indexPath->row)]);
    if (!model || !*model) return;
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(tableView->cellForRowAtIndexPath(*indexPath));
    if (!cell || !cell->bubbleView) return;
    // The menu is shown on behalf of the first responder, so the cell has to become that first.
    // The row is stored before the menu opens, because the copy and delete actions get no argument
    // and read it from there.
    cell->becomeFirstResponder();
    longPressIndexPath = indexPath;
    showMenuViewController(cell->bubbleView, *indexPath, (*model)->type);
}

void ChatViewController::showMenuViewController(const std::shared_ptr<ui::View>& bubble, const ui::IndexPath&,
                                                std::int64_t messageType) {
    auto& menu = ui::MenuController::sharedMenuController();
    auto weak = weakSelf<ChatViewController>();
    // Both items are built on first use and kept. They are bound to the screen weakly, so holding
    // them doesn't keep the screen alive.
    if (!copyMenuItem) {
        copyMenuItem =
            ui::MenuItem{base::localizedOr("copy", ""), base::bind(weak, &ChatViewController::copyMenuAction)};
    }
    if (!deleteMenuItem) {
        deleteMenuItem =
            ui::MenuItem{base::localizedOr("delete", ""), base::bind(weak, &ChatViewController::deleteMenuAction)};
    }
    // Only text can be copied; other kinds get delete alone. The menu is shared across the app, so
    // its items are set again for each press.
    if (messageType == static_cast<std::int64_t>(im::ImBodyKind::Text)) {
        menu.setMenuItems({*copyMenuItem, *deleteMenuItem});
    } else {
        menu.setMenuItems({*deleteMenuItem});
    }
    auto holder = bubble ? bubble->superview() : nullptr;
    if (!holder) return;
    // The bubble's frame is measured in its superview, so that view must go along with it. This is
    // also why a bubble without a superview gets no menu.
    menu.setTargetRect(bubble->frame(), holder);
    menu.setMenuVisible(true, true);
}

void ChatViewController::inputTextViewWillBeginEditing(XHMessageTextView&) {
    // The field shows the system's own menu, not the bubble's.
    ui::MenuController::sharedMenuController().setMenuItems({});
}

void ChatViewController::copyMenuAction() {
    // Row 0 is always a time row.
    if (longPressIndexPath && longPressIndexPath->row > 0 &&
        static_cast<std::size_t>(longPressIndexPath->row) < dataSource.size()) {
        if (const auto* model =
                std::get_if<std::shared_ptr<MessageModel>>(&dataSource[static_cast<std::size_t>(longPressIndexPath->row)])) {
            ui::Pasteboard::generalPasteboard().setString((*model)->content);
        }
    }
    // Forgotten whether or not anything was copied, so a later action can't act on an old press.
    longPressIndexPath.reset();
}

void ChatViewController::deleteMenuAction() {
    // Copied and cleared up front, so each early return below also leaves no old press behind.
    const auto pressed = longPressIndexPath;
    longPressIndexPath.reset();
    if (!pressed || pressed->row <= 0) return;
    const auto row = static_cast<std::size_t>(pressed->row);
    if (row >= dataSource.size()) return;
    const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource[row]);
    if (!model || !*model) return;
    // A copy of the shared pointer, not a reference, because the row that holds the model is
    // erased further down.
    const auto message = (*model)->message;
    if (message && conversation_) conversation_->removeMessageWithId(message->messageId);
    if (message) {
        // Compared by id, as the list may hold a different object for the same message.
        messages.erase(std::remove_if(messages.begin(), messages.end(),
                                      [&](const im::ImMessagePtr& m) { return m && m->messageId == message->messageId; }),
                       messages.end());
    }
    // A time row left with no message under it goes too.
    std::vector<std::size_t> gone{row};
    // row - 1 is valid because row 0 was turned away above. With time, A, time, B, deleting A (row
    // 1) also takes row 0, and deleting B (row 3) also takes row 2, since nothing follows it. With
    // time, A, B, deleting A takes only row 1, because B still needs the time.
    const bool timeAbove = holdsTime(dataSource[row - 1]);
    const bool timeOrEndBelow = row + 1 >= dataSource.size() || holdsTime(dataSource[row + 1]);
    // Inserted at the front to keep the indexes ascending; the erase below uses the first and last
    // as its bounds.
    if (timeAbove && timeOrEndBelow) gone.insert(gone.begin(), row - 1);
    std::vector<ui::IndexPath> paths;
    for (auto index : gone) paths.push_back(ui::IndexPath::indexPathForRow(static_cast<int>(index), 0));
    // The rows to go are one or two neighbours, so a single range covers them: for 0 and 1 it runs
    // from 0 up to, but not including, 2. The model pointer must not be used after this.
    dataSource.erase(dataSource.begin() + static_cast<std::ptrdiff_t>(gone.front()),
                     dataSource.begin() + static_cast<std::ptrdiff_t>(gone.back()) + 1);
    // The data shrinks before the table is told, because the table checks its new row count
    // against the data source when the update ends. The paths still name the rows as they were
    // before the deletion, which is what the table expects.
    tableView->beginUpdates();
    tableView->deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Fade);
    tableView->endUpdates();
}
