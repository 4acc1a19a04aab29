// The chat screen's sending: text, pictures from the album or the camera,
// movies from the camera, voice from the talk button, places; and resending
// a message that failed.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <random>

#include "app/chat/ChatSendHelper.hpp"
#include "app/chat/ChatViewController.hpp"
#include "app/chat/DXRecordView.hpp"
#include "app/chat/IMCDDeviceManager.hpp"
#include "app/chat/IMChatBaseBubbleView.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/media/AssetExportSession.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr double kRecordButtonPauseSeconds = 1.0;

void showNoAccessAlert(const char* titleKey, const char* messageKey) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(base::localizedOr(titleKey, ""), base::localizedOr(messageKey, ""), {},
                         base::localizedOr("ok", ""));
    alert->show();
}

}  // namespace

base::Value ChatViewController::outgoingExt() const {
    if (!isRobot_) return nullptr;
    return base::Value{{kRobotExtKey, true}};
}

void ChatViewController::sendAndShow(const im::ImMessagePtr& message) { addMessage(message); }

void ChatViewController::sendTextMessage(const std::string& text) {
    sendAndShow(ChatSendHelper::sendTextMessageWithString(text, chatter_, messageType(), false, outgoingExt()));
}

void ChatViewController::sendImageMessage(const std::shared_ptr<gfx::Image>& image) {
    sendAndShow(ChatSendHelper::sendImageMessageWithImage(image, chatter_, messageType(), false, outgoingExt()));
}

void ChatViewController::sendAudioMessage(const im::ImMessageBody& voice) {
    sendAndShow(ChatSendHelper::sendVoice(voice, chatter_, messageType(), false, outgoingExt()));
}

void ChatViewController::sendVideoMessage(const im::ImMessageBody& video) {
    sendAndShow(ChatSendHelper::sendVideo(video, chatter_, messageType(), false, outgoingExt()));
}

void ChatViewController::sendLocationLatitude(double latitude, double longitude, const std::string& address) {
    sendAndShow(ChatSendHelper::sendLocationLatitude(latitude, longitude, address, chatter_, messageType(), false,
                                                     outgoingExt()));
}

void ChatViewController::didSendText(const std::string& text) {
    if (!text.empty()) sendTextMessage(text);
}

// --- Pictures and movies

void ChatViewController::moreViewPhotoAction(DXChatBarMoreView&) {
    presentPicker(media::ImagePickerSourceType::PhotoLibrary, {media::kMediaTypeImage});
}

void ChatViewController::moreViewTakePicAction(DXChatBarMoreView&) {
    auto status = media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video);
    if (media::isAccessRefused(status)) {
        showNoAccessAlert("setting.cameraNoAuthority", "setting.cameraAuthority");
        return;
    }
    if (status == media::AuthorizationStatus::NotDetermined) {
        // Asked now; the camera opens once the member agrees.
        media::CaptureDevice::requestAccessForMediaType(
            media::MediaType::Video, base::bind(weakSelf<ChatViewController>(), [](ChatViewController& s, bool granted) {
                if (granted) s.moreViewTakePicAction(*std::static_pointer_cast<DXChatBarMoreView>(s.chatToolBar->moreView));
            }));
        return;
    }
    presentPicker(media::ImagePickerSourceType::Camera, {media::kMediaTypeImage, media::kMediaTypeMovie});
}

void ChatViewController::presentPicker(media::ImagePickerSourceType source, std::vector<std::string> mediaTypes) {
    base::UserDefaults::standard().setBool(true, kShowPickerKey);
    keyBoardHidden();
    imagePicker = std::make_shared<media::ImagePickerController>();
    imagePicker->init();
    imagePicker->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    imagePicker->setDelegate(weakSelf<media::ImagePickerControllerDelegate>());
    imagePicker->setSourceType(source);
    imagePicker->setMediaTypes(std::move(mediaTypes));
    presentViewController(imagePicker, true);
    setIsInvisible(true);
}

void ChatViewController::dismissPicker() {
    if (!imagePicker) return;
    auto picker = imagePicker;
    picker->dismissViewControllerAnimated(true, [] {
        base::UserDefaults::standard().setBool(false, kShowPickerKey);
    });
}

void ChatViewController::hideImagePicker() {
    if (imagePicker) imagePicker->dismissViewControllerAnimated(true);
    setIsInvisible(false);
}

void ChatViewController::imagePickerController_didFinishPickingMediaWithInfo(media::ImagePickerController&,
                                                                             const media::PickedMediaInfo& info) {
    dismissPicker();
    // The screen comes back where it was, not at the bottom.
    isScrollToBottom_ = false;
    if (info.mediaType == media::kMediaTypeMovie) {
        sendPickedMovie(info.mediaURL.string());
    } else if (info.originalImage) {
        sendImageMessage(info.originalImage);
    }
    setIsInvisible(false);
}

void ChatViewController::imagePickerControllerDidCancel(media::ImagePickerController&) {
    base::UserDefaults::standard().setBool(false, kShowPickerKey);
    if (imagePicker) imagePicker->dismissViewControllerAnimated(true);
    setIsInvisible(false);
}

void ChatViewController::sendPickedMovie(const std::string& path) {
    convert2Mp4(path, base::bind(weakSelf<ChatViewController>(),
                                 [path](ChatViewController& screen, const std::optional<std::string>& mp4) {
                                     if (!mp4) {
                                         showHint(screen, base::localizedOr("message.videoConvertFail", ""));
                                         return;
                                     }
                                     // Only a finished copy replaces the picked file.
                                     std::error_code ec;
                                     if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
                                     screen.sendVideoMessage(im::ImMessageBody::makeVideo(*mp4, "video.mp4"));
                                 }));
}

void ChatViewController::convert2Mp4(const std::string& moviePath, Mp4Done done) {
    auto session = media::AssetExportSession::create(moviePath, media::kAssetExportPresetHighestQuality);
    if (!session) {
        done(std::nullopt);
        return;
    }
    std::filesystem::path output = moviePath;
    output.replace_extension("mp4");
    // A movie that is MP4 already (the desktop camera's) gets a copy of its
    // own: the export refuses to write over the file it reads.
    if (output == std::filesystem::path(moviePath)) output.replace_filename(output.stem().string() + "-sent.mp4");
    session->setOutputURL(output);
    session->setShouldOptimizeForNetworkUse(true);
    session->setOutputFileType(media::kFileTypeMPEG4);
    // The export runs off the main thread and reports there.
    session->exportAsynchronously([session, output, done] {
        const bool completed = session->status() == media::AssetExportStatus::Completed;
        base::WorkQueue::main().async([completed, output, done] {
            done(completed ? std::optional<std::string>(output.string()) : std::nullopt);
        });
    });
}

// --- Places

void ChatViewController::moreViewLocationAction(DXChatBarMoreView&) {
    keyBoardHidden();
    auto location = std::make_shared<LocationViewController>();
    location->initWithNibName();
    location->delegate = weakSelf<LocationViewDelegate>();
    isScrollToBottom_ = false;
    pushScreen(*this, location);
}

// --- Voice

std::string ChatViewController::voiceFileName() {
    static std::mt19937 random{std::random_device{}()};
    const auto seconds = static_cast<std::int32_t>(base::Date::now().timeIntervalSince1970());
    return std::to_string(seconds) + std::to_string(std::uniform_int_distribution<int>(0, 99999)(random));
}

bool ChatViewController::canRecord() {
    auto& session = media::AudioSession::sharedInstance();
    switch (session.recordPermission()) {
        case media::RecordPermission::Granted:
            return true;
        case media::RecordPermission::Denied:
            showNoAccessAlert("setting.microphoneNoAuthority", "setting.microphoneAuthority");
            return false;
        case media::RecordPermission::Undetermined:
            // The press that found it so asks, and records once the answer is yes.
            return false;
    }
    return false;
}

void ChatViewController::observeRecordingInterruptions() {
    auto& center = base::NotificationCenter::defaultCenter();
    auto owner = sharedSelf<ChatViewController>();
    auto self = weakSelf<ChatViewController>();
    center.addObserver(owner, ui::Application::kDidEnterBackgroundNotification,
                       base::bind(self, [](ChatViewController& screen, const base::Notification&) {
                           screen.recordingInterrupted();
                       }));
    center.addObserver(owner, media::AudioSession::kInterruptionNotification,
                       base::bind(self, [](ChatViewController& screen, const base::Notification& notification) {
                           const auto& info = notification.userInfo();
                           const auto type = info.is_object() ? info.find(media::AudioSession::kInterruptionTypeKey)
                                                              : info.end();
                           if (type != info.end() && *type == 1) screen.recordingInterrupted();
                       }));
}

void ChatViewController::recordingInterrupted() {
    if (chatToolBar) chatToolBar->cancelTouchRecord();
    // No finger will lift now: what was said so far is not sent.
    auto& device = IMCDDeviceManager::sharedInstance();
    if (device.isRecording()) device.cancelCurrentRecording();
}

void ChatViewController::didStartRecordingVoiceAction(ui::View& recordView) {
    auto& session = media::AudioSession::sharedInstance();
    if (session.recordPermission() == media::RecordPermission::Undetermined) {
        // The first press asks for the microphone: a yes while the finger is
        // still down records this press, or it would say 松开 发送 for nothing.
        std::weak_ptr<ui::View> overlay = recordView.sharedSelf<ui::View>();
        session.requestRecordPermission(
            base::bind(weakSelf<ChatViewController>(), [overlay](ChatViewController& screen, bool granted) {
                auto shown = overlay.lock();
                const bool held = screen.chatToolBar && screen.chatToolBar->recordButton->isTracking();
                if (granted && shown && held) screen.startRecording(*shown);
            }));
        return;
    }
    if (!canRecord()) return;
    startRecording(recordView);
}

void ChatViewController::startRecording(ui::View& recordView) {
    auto root = view();
    recordView.setCenter(root->bounds().center());
    root->addSubview(recordView.sharedSelf<ui::View>());
    root->bringSubviewToFront(recordView.sharedSelf<ui::View>());
    IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileName(voiceFileName(), {});
}

void ChatViewController::didCancelRecordingVoiceAction(ui::View&) {
    IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
}

void ChatViewController::didFinishRecoingVoiceAction(ui::View&) {
    // Without the microphone nothing started: there is no short recording to report.
    if (!IMCDDeviceManager::sharedInstance().isRecording()) return;
    IMCDDeviceManager::sharedInstance().asyncStopRecordingWithCompletion(base::bind(
        weakSelf<ChatViewController>(),
        [](ChatViewController& screen, std::optional<std::string> path, int duration,
           std::optional<base::Error> error) { screen.recordingFinished(path, duration, error); }));
}

void ChatViewController::recordingFinished(const std::optional<std::string>& path, int duration,
                                           const std::optional<base::Error>& error) {
    if (error || !path) {
        // A recording that could not be turned into a voice message was long enough.
        const bool convertFailed = error && error->code == kIMErrorWavToAmrFailed;
        showHudInView(*this, view(), base::localizedOr(convertFailed ? "error.convertFail" : "media.timeShort", ""));
        chatToolBar->recordButton->setEnabled(false);
        base::RunLoop::main().postAfter(kRecordButtonPauseSeconds,
                                        base::bind(weakSelf<ChatViewController>(), [](ChatViewController& screen) {
                                            hideHud(screen);
                                            screen.chatToolBar->recordButton->setEnabled(true);
                                        }));
        return;
    }
    sendAudioMessage(im::ImMessageBody::makeVoice(*path, "audio", duration));
}

// --- The account ended elsewhere

void ChatViewController::onLoginFromOtherDevice() {
    if (imagePicker && !imagePicker->mediaTypes().empty() && imagePicker->mediaTypes().front() == media::kMediaTypeMovie) {
        imagePicker->stopVideoCapture();
    }
}

void ChatViewController::onRemovedFromServer() { onLoginFromOtherDevice(); }

// --- Resending

void ChatViewController::resendMessageWithId(const std::string& messageId) {
    auto row = rowOfMessage(messageId);
    if (!row) return;
    const auto& model = std::get<std::shared_ptr<MessageModel>>(dataSource[*row]);
    if (!model->message) return;
    const auto state = model->message->deliveryState;
    if (state != im::ImDeliveryState::Failed && state != im::ImDeliveryState::Pending) return;
    im::ImClient::shared().chatManager().resendMessage(model->message);
    tableView->beginUpdates();
    tableView->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(*row), 0)},
                                      ui::TableViewRowAnimation::None);
    tableView->endUpdates();
}
