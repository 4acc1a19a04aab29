// The chat screen's message list: pages, time rows, row updates from the
// client's events, read receipts and read marks.

#include <algorithm>
#include <cstdlib>

#include "app/chat/ChatViewController.hpp"
#include "app/chat/IMChatTimeCell.hpp"
#include "app/chat/IMChatViewCell.hpp"
#include "app/chat/MessageModelManager.hpp"
#include "app/chat/NSDate+Category.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/ui/Application.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// Cells are registered and asked for under this one name; if the two uses differed, a scrolled-off
// time cell would never be found for reuse.
constexpr const char* kTimeCellIdentifier = "MessageCellTime";

// A row holds either time text or a message model, so callers that get false here go on to read
// the model with std::get.
bool isTimeRow(const ChatViewController::Row& row) { return std::holds_alternative<std::string>(row); }

// The client changes a shared message on main while the screen's queue would
// read it (an upload's address, the delivery state): the queue formats a copy
// taken on main, and the rows get the shared message back on main, where a
// row reads its state.
im::ImMessagePtr copyForQueue(const im::ImMessagePtr& message) { return std::make_shared<im::ImMessage>(*message); }

// Each message formats into one model row (after its time row, if any), so
// the models meet their messages in order.
void pointAtShared(std::vector<ChatViewController::Row>& rows, const std::vector<im::ImMessagePtr>& shared) {
    // Moves on model rows alone, so time rows do not use up a message. Rows [time, A, time, B]
    // with shared [a, b] give A to a and B to b. The two lists must come from the same messages in
    // the same order, without nulls, or models would point at the wrong message.
    std::size_t next = 0;
    for (auto& row : rows) {
        auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row);
        if (model && *model && next < shared.size()) (*model)->message = shared[next++];
    }
}

}  // namespace

// --- Rows

std::vector<ChatViewController::Row> ChatViewController::formatMessages(const std::vector<im::ImMessagePtr>& list) {
    // Messages must go through in list order, because formatMessage carries the time of the last
    // time row from one call to the next.
    std::vector<Row> rows;
    for (const auto& message : list) {
        for (auto& row : formatMessage(message)) rows.push_back(std::move(row));
    }
    return rows;
}

// Gives no row for null, otherwise one model row, preceded by a time row when the message lies far
// enough from the last time shown. It runs on the screen's queue and, through reloadData, on main,
// which is why the shared tag is read with load().
std::vector<ChatViewController::Row> ChatViewController::formatMessage(const im::ImMessagePtr& message) {
    std::vector<Row> rows;
    if (!message) return rows;
    // Either way: a partner's clock may run behind, so an older message
    // after a newer one gets its own time too.
    const std::int64_t stamp = message->timestamp;
    // The gap is measured from the last time row, not from the previous message, so a slow trickle
    // still gets a new time. If the gap were 60000, messages at 100000, 140000 and 170000 after a
    // tag of 100000 would give a time row to the last alone (70000 away). A tag reset to 0 gives
    // the next message of a present-day date its own time row.
    if (std::llabs(stamp - chatTagDateMs_.load()) > kTimeRowGapMs) {
        rows.emplace_back(NSDateCategory::formattedTime(
            NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(stamp))));
        chatTagDateMs_ = stamp;
    }
    rows.emplace_back(MessageModelManager::modelWithMessage(message));
    return rows;
}

// The names and pictures come from the delegate on the main thread, where it lives.
void ChatViewController::decorate(std::vector<Row>& rows) const {
    for (auto& row : rows) {
        if (auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row)) decorate(**model);
    }
}

// The user name stands in for the display name until the delegate supplies one; with the delegate
// gone, or no answer from it, that fallback stays.
void ChatViewController::decorate(MessageModel& model) const {
    model.nickName = model.username;
    auto delegate = delelgate.lock();
    if (!delegate) return;
    if (auto name = delegate->nickNameWithChatter(model.username)) model.nickName = *name;
    if (auto avatar = delegate->avatarWithChatter(model.username)) model.headImageURL = *avatar;
}

// Searches from the front and returns the first match, skipping time rows. The index holds only
// until dataSource next changes, so callers use it at once, and a found row can be read as a model
// without a further check.
std::optional<std::size_t> ChatViewController::rowOfMessage(const std::string& messageId) const {
    for (std::size_t i = 0; i < dataSource.size(); ++i) {
        auto* model = std::get_if<std::shared_ptr<MessageModel>>(&dataSource[i]);
        if (model && *model && (*model)->messageId() == messageId) return i;
    }
    return std::nullopt;
}

// The new model goes into dataSource before the table is told, since the table reads its cells
// from there. The row count stays the same, so a reload of the one row is enough.
void ChatViewController::replaceRow(std::size_t row, const std::shared_ptr<MessageModel>& model) {
    if (row >= dataSource.size()) return;
    dataSource[row] = model;
    tableView->beginUpdates();
    tableView->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(row), 0)},
                                      ui::TableViewRowAnimation::None);
    tableView->endUpdates();
}

// --- Loading

void ChatViewController::loadMoreMessagesFrom(std::int64_t timestampMs, int count, bool append) {
    if (!messageQueue_ || !conversation_) return;
    // Read on main and handed to the queue by value, because messages belongs to main. It is 0
    // when nothing is shown yet.
    const std::int64_t newestShown = messages.empty() || !messages.back() ? 0 : messages.back()->timestamp;
    // The page is made of the client's shared messages (those of rows shown,
    // or held elsewhere), which change on main: it is read here, and the
    // queue formats copies.
    std::vector<im::ImMessagePtr> page;
    std::vector<im::ImMessagePtr> copies;
    for (auto& message : conversation_->loadMessagesBefore(count, timestampMs)) {
        if (!message) continue;
        // The copy is taken before the move empties the pointer, and both lists grow together, so
        // copies[i] always matches page[i] when the rows are pointed back at the shared messages.
        copies.push_back(copyForQueue(message));
        page.push_back(std::move(message));
    }
    // An empty page leaves the list as it is, and the queue can rely on copies.back() existing.
    if (page.empty()) return;
    auto weak = weakSelf<ChatViewController>();
    // The queue runs only while the screen lives: its end waits for the queue.
    messageQueue_->async(
        [this, weak, page = std::move(page), copies = std::move(copies), append, newestShown]() mutable {
            auto rows = formatMessages(copies);
            // Formatting an older page leaves the tag at an old time, which would give the next
            // new message a needless time row. The tag is therefore moved to the newest message:
            // with 5000000 shown and a page ending at 2000000 it becomes 5000000.
            if (append) chatTagDateMs_ = std::max(newestShown, copies.back()->timestamp);
            base::WorkQueue::main().async(
                [weak, page = std::move(page), rows = std::move(rows), append]() mutable {
                    // Nothing holds the screen back once the queue's work is done, so it may be
                    // gone by the time main runs this; the page is then dropped.
                    auto screen = weak.lock();
                    if (!screen) return;
                    pointAtShared(rows, page);
                    screen->pageArrived(std::move(page), std::move(rows), append);
                });
        });
}

// Runs on main and either replaces the list or puts the page in front of it, then scrolls, fetches
// missing attachments and sends the read receipts due for the page. Unlike ackAndMark, it does not
// mark the conversation as read.
void ChatViewController::pageArrived(std::vector<im::ImMessagePtr> page, std::vector<Row> rows, bool append) {
    decorate(rows);
    // Counts the rows that were there before the page; it stays 0 when the list is replaced.
    std::size_t earlier = 0;
    if (!append) {
        messages = page;
        dataSource = std::move(rows);
    } else {
        messages.insert(messages.begin(), page.begin(), page.end());
        // The page may end on the very time text the list starts with.
        if (!dataSource.empty() && isTimeRow(dataSource.front())) {
            const auto& first = std::get<std::string>(dataSource.front());
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                if (isTimeRow(*it) && std::get<std::string>(*it) == first) {
                    // The list's own time row goes and the page's stays: page [10:00, A] before
                    // list [10:00, B] becomes [10:00, A, B].
                    dataSource.erase(dataSource.begin());
                    // The loop has to end here, since first refers into the row just erased.
                    break;
                }
            }
        }
        // Taken after the possible erase, so that the scroll target below is not one row off.
        earlier = dataSource.size();
        dataSource.insert(dataSource.begin(), std::make_move_iterator(rows.begin()),
                          std::make_move_iterator(rows.end()));
    }
    tableView->reloadData();
    // The index of the last row the page brought: 19 rows with 12 from before give 19 - 12 - 1 =
    // 6, which keeps the reader near the old place. On a replaced list it is the last row. The
    // casts to int let an empty list give -1 instead of wrapping round.
    const auto top = static_cast<int>(dataSource.size()) - static_cast<int>(earlier) - 1;
    if (top >= 0) {
        tableView->scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(top, 0), ui::TableViewScrollPosition::Top,
                                          false);
    }
    for (const auto& message : page) downloadMessageAttachments(message);
    std::vector<im::ImMessagePtr> due;
    for (const auto& message : page) {
        if (message && shouldAckMessage(*message, false)) due.push_back(message);
    }
    if (!due.empty()) sendHasReadResponseForMessages(due);
}

void ChatViewController::slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) {
    // The older page is formatted from its own start, so its first message should get a time row
    // whatever the tag was left at.
    chatTagDateMs_ = 0;
    if (!messages.empty() && messages.front()) loadMoreMessagesFrom(messages.front()->timestamp, kPageSize, true);
    // Ends the refresh sign at once; the page itself arrives later through the queue.
    refreshView.endRefresh();
}

void ChatViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (slimeView) slimeView->scrollViewDidScroll();
}

void ChatViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView) slimeView->scrollViewDidEndDraging();
}

// Builds the rows again from messages on main, so the shared messages can be formatted directly
// without copies. A hidden screen still gets its rows but sends no receipts and marks nothing.
void ChatViewController::reloadData() {
    chatTagDateMs_ = 0;
    dataSource = formatMessages(messages);
    decorate(dataSource);
    tableView->reloadData();
    if (isInvisible_) return;
    ackAndMark(messages);
}

// Receipts go out just for the messages that are due one, while the read mark covers the whole
// conversation, even when nothing was due.
void ChatViewController::ackAndMark(const std::vector<im::ImMessagePtr>& shown) {
    std::vector<im::ImMessagePtr> due;
    for (const auto& message : shown) {
        if (message && shouldAckMessage(*message, false)) due.push_back(message);
    }
    if (!due.empty()) sendHasReadResponseForMessages(due);
    if (conversation_) conversation_->markAllMessagesAsRead(true);
}

void ChatViewController::addMessage(const im::ImMessagePtr& message) {
    if (!message || !messageQueue_) return;
    // The message joins the list now but its row comes later, so for a while rowOfMessage finds
    // nothing for it.
    messages.push_back(message);
    auto weak = weakSelf<ChatViewController>();
    // The copy is made as the lambda is created, still on main; the shared message travels along
    // untouched until main gets it back.
    messageQueue_->async([this, weak, message, copy = copyForQueue(message)] {
        auto rows = formatMessage(copy);
        base::WorkQueue::main().async([weak, message, rows = std::move(rows)]() mutable {
            auto screen = weak.lock();
            if (!screen) return;
            pointAtShared(rows, {message});
            screen->decorate(rows);
            // There may be two rows here, a time row and the message after it.
            for (auto& row : rows) screen->dataSource.push_back(std::move(row));
            screen->tableView->reloadData();
            // Keeps the row index below from becoming -1.
            if (screen->dataSource.empty()) return;
            screen->tableView->scrollToRowAtIndexPath(
                ui::IndexPath::indexPathForRow(static_cast<int>(screen->dataSource.size()) - 1, 0),
                ui::TableViewScrollPosition::Bottom, true);
        });
    });
}

// Rebuilds the model of a message already shown, for instance once its thumbnail has arrived. It
// bypasses formatMessage, so it adds no time row and leaves the tag alone.
void ChatViewController::reloadTableViewDataWithMessage(const im::ImMessagePtr& message) {
    if (!message || message->conversationChatter != chatter_ || dataSource.empty() || !messageQueue_) return;
    auto weak = weakSelf<ChatViewController>();
    messageQueue_->async([weak, message, copy = copyForQueue(message)] {
        auto model = MessageModelManager::modelWithMessage(copy);
        base::WorkQueue::main().async([weak, model, message] {
            auto screen = weak.lock();
            if (!screen) return;
            // The row is looked up only now, because a page put in front while the queue was
            // formatting would have shifted an earlier index.
            auto row = screen->rowOfMessage(message->messageId);
            if (!row) return;
            // Swaps the queue's copy for the shared message before the row is shown, so that later
            // state changes reach it.
            model->message = message;
            screen->decorate(*model);
            screen->replaceRow(*row, model);
        });
    });
}

// Looks at the first body alone. Images and videos fetch just the thumbnail, voice the attachment
// itself.
void ChatViewController::downloadMessageAttachments(const im::ImMessagePtr& message) {
    if (!message || message->messageBodies.empty()) return;
    const auto& body = message->messageBodies.front();
    // Downloads already running or finished count as not missing, so calling this again for the
    // same message does not start them twice.
    auto missing = [](im::ImDownloadState state) {
        return state == im::ImDownloadState::Failed || state == im::ImDownloadState::NotStarted;
    };
    if ((body.kind == im::ImBodyKind::Image || body.kind == im::ImBodyKind::Video) &&
        missing(body.thumbnail.downloadState)) {
        fetchThumbnailOfMessage(message);
    } else if (body.kind == im::ImBodyKind::Voice && missing(body.attachment.downloadState)) {
        // No callback is passed; the row is refreshed from onAttachmentDownloadStateChanged when
        // it reports the voice attachment as done.
        im::ImClient::shared().chatManager().fetchMessage(message, {});
    }
}

void ChatViewController::fetchThumbnailOfMessage(const im::ImMessagePtr& message) {
    // The download may outlast the screen, so the callback holds it weakly and does nothing once
    // it is gone.
    auto weak = weakSelf<ChatViewController>();
    im::ImClient::shared().chatManager().fetchMessageThumbnail(
        message, [weak, message](const im::ImMessagePtr&, const im::ImErrorOpt& error) {
            auto screen = weak.lock();
            if (!screen) return;
            if (error) {
                showHint(*screen, base::localizedOr("message.thumImageFail", ""));
            } else {
                screen->reloadTableViewDataWithMessage(message);
            }
        });
}

void ChatViewController::scrollViewToBottom(bool animated) {
    if (!tableView) return;
    const double content = tableView->contentSize().height;
    const double frame = tableView->frame().height();
    // Content 1500 high in a frame of 600 scrolls to 900. Content that fits is left alone, as the
    // offset would be negative.
    if (content > frame) tableView->setContentOffset({0, content - frame}, animated);
}

// --- Receipts and read marks

bool ChatViewController::shouldAckMessage(const im::ImMessage& message, bool read) const {
    // The last argument says whether the screen is visible.
    return ChatNotices::readAckDue(message, read, !isInvisible_);
}

bool ChatViewController::shouldMarkMessageAsRead() const {
    // Only the background state rules marking out; an inactive but still foreground application
    // counts as reading.
    return ui::Application::sharedApplication().applicationState() != ui::ApplicationState::Background &&
           !isInvisible_;
}

void ChatViewController::sendHasReadResponseForMessages(const std::vector<im::ImMessagePtr>& list) {
    if (messageQueue_) ChatNotices::sendReadAcks(*messageQueue_, list);
}

void ChatViewController::markMessagesAsRead(const std::vector<im::ImMessagePtr>& list) {
    if (messageQueue_) ChatNotices::markMessagesRead(*messageQueue_, conversation_, list);
}

void ChatViewController::setIsInvisible(bool isInvisible) {
    // The flag is set before ackAndMark, which reads it through shouldAckMessage. Coming back into
    // view thus catches up on messages that arrived while the screen was hidden.
    isInvisible_ = isInvisible;
    if (isInvisible) return;
    ackAndMark(messages);
}

// --- The client's events

void ChatViewController::onDeliveryStateChanged(const im::ImMessagePtr& message, const im::ImErrorOpt&) {
    if (!message) return;
    auto row = rowOfMessage(message->messageId);
    if (!row) return;
    auto& model = std::get<std::shared_ptr<MessageModel>>(dataSource[*row]);
    // When the row holds the very object the client changed, the state is already there. Another
    // object with the same id needs it copied over, or the row would keep showing the old state.
    if (model->message && model->message != message) model->message->deliveryState = message->deliveryState;
    tableView->reloadData();
}

void ChatViewController::onReadReceiptReceived(const im::ImReceipt& receipt) {
    auto row = rowOfMessage(receipt.messageId);
    if (!row) return;
    auto& model = std::get<std::shared_ptr<MessageModel>>(dataSource[*row]);
    // Set on the message the row points at; the reload then draws it from there.
    if (model->message) model->message->isReadAcked = true;
    tableView->reloadData();
}

void ChatViewController::onAttachmentDownloadStateChanged(const im::ImMessagePtr& message,
                                                          const im::ImErrorOpt& error) {
    // A failed download leaves the row as it is.
    if (error || !message || message->messageBodies.empty()) return;
    const auto& body = message->messageBodies.front();
    const bool thumbnailDone = (body.kind == im::ImBodyKind::Image || body.kind == im::ImBodyKind::Video) &&
                               body.thumbnail.downloadState == im::ImDownloadState::Succeeded;
    const bool voiceDone =
        body.kind == im::ImBodyKind::Voice && body.attachment.downloadState == im::ImDownloadState::Succeeded;
    // The model was formatted before the file was there, so a finished download needs a fresh one,
    // not just a redraw. Other states and kinds are passed over.
    if (thumbnailDone || voiceDone) reloadTableViewDataWithMessage(message);
}

void ChatViewController::onThumbnailDownloadStateChanged(const im::ImMessagePtr& message,
                                                         const im::ImErrorOpt& error) {
    onAttachmentDownloadStateChanged(message, error);
}

void ChatViewController::onMessageReceived(const im::ImMessagePtr& message) {
    if (!message || message->conversationChatter != chatter_) return;
    // The row is added whether or not the screen is visible; receipt and read mark are each
    // decided separately. In the background the message can still be acknowledged without being
    // marked as read here.
    addMessage(message);
    if (shouldAckMessage(*message, false)) sendHasReadResponseForMessages({message});
    if (shouldMarkMessageAsRead()) markMessagesAsRead({message});
}

void ChatViewController::onCmdMessageReceived(const im::ImMessagePtr& message) {
    if (!message || message->conversationChatter != chatter_) return;
    // A command message shows a hint and gets no row.
    showHint(*this, base::localizedOr("receiveCmd", ""));
}

void ChatViewController::onServerRejectedMessage(const std::string& messageId, const std::string& chatter,
                                                 const im::ImError& error) {
    if (chatter != chatter_) return;
    // The hint does not wait for the row: a quick refusal may come before it shows.
    if (error.code == im::ImErrorCode::ForbiddenWords) {
        showHint(*this, base::localizedOr("message.forbiddenWords", ""),
                 50 - (chatToolBar ? chatToolBar->frame().height() : 0));
    }
    auto row = rowOfMessage(messageId);
    if (!row) return;
    // Held by its own pointer, because the model it came from is replaced below.
    auto message = std::get<std::shared_ptr<MessageModel>>(dataSource[*row])->message;
    if (!message) return;
    message->deliveryState = im::ImDeliveryState::Failed;
    // This runs on main, so the new model can be made from the shared message directly, with the
    // failed state already set.
    auto model = MessageModelManager::modelWithMessage(message);
    decorate(*model);
    replaceRow(*row, model);
}

void ChatViewController::onOfflineMessagesReceived(const std::vector<im::ImMessagePtr>& offlineMessages) {
    if (offlineMessages.empty()) return;
    if (shouldMarkMessageAsRead() && conversation_) conversation_->markAllMessagesAsRead(true);
    // The whole list is about to be replaced, so its time rows start afresh.
    chatTagDateMs_ = 0;
    // One past the current millisecond puts messages stamped right now before the bound. The count
    // covers what was shown plus what came in: 30 and 5 load 35, so the list does not shrink when
    // it is replaced.
    loadMoreMessagesFrom(base::Date::now().milliseconds() + 1,
                         static_cast<int>(messages.size() + offlineMessages.size()), false);
}

// --- The table

int ChatViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource.size());
}

std::shared_ptr<ui::TableViewCell> ChatViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A negative row has turned into a huge index by the cast, but the sign is tested first. A row
    // out of range gets a blank cell instead of a read past the end.
    if (indexPath.row < 0 || index >= dataSource.size()) return std::make_shared<ui::TableViewCell>();
    if (auto* time = std::get_if<std::string>(&dataSource[index])) {
        // The cast gives null both when no cell is waiting and when it is of another type; either
        // way a new one is made.
        auto cell = std::dynamic_pointer_cast<IMChatTimeCell>(table.dequeueReusableCellWithIdentifier(kTimeCellIdentifier));
        if (!cell) {
            cell = std::make_shared<IMChatTimeCell>();
            cell->initWithStyle(ui::TableViewCellStyle::Default, kTimeCellIdentifier);
        }
        cell->textLabel()->setText(*time);
        return cell;
    }
    const auto& model = std::get<std::shared_ptr<MessageModel>>(dataSource[index]);
    // The identifier depends on the model, so a reused cell was built for the same sort of
    // message.
    const std::string identifier = IMChatViewCell::cellIdentifierForMessageModel(*model);
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = std::make_shared<IMChatViewCell>();
        cell->initWithMessageModel(model, identifier);
        cell->setBackgroundColor(gfx::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // Done for new and reused cells alike, since a reused one still carries another row's message.
    cell->setMessageModel(model);
    // Bound again each time because the user name is captured by value and a reused cell would
    // open the previous row's user. The weak pointer keeps the cell from holding the screen.
    cell->bindEnterUserMainWithBlock(base::bind(weakSelf<ChatViewController>(),
                                                [chatUser = model->username](ChatViewController& screen) {
                                                    screen.enterUserMainOf(chatUser);
                                                }));
    return cell;
}

std::optional<double> ChatViewController::tableView_heightForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& indexPath) {
    const auto index = static_cast<std::size_t>(indexPath.row);
    // The bounds and the split between time and message rows must match those in
    // tableView_cellForRowAtIndexPath, or cells would get the wrong height.
    if (indexPath.row < 0 || index >= dataSource.size()) return 0.0;
    if (isTimeRow(dataSource[index])) return kTimeRowHeight;
    return IMChatViewCell::tableView_heightForRowAtIndexPath_withObject(
        &table, indexPath, *std::get<std::shared_ptr<MessageModel>>(dataSource[index]));
}
