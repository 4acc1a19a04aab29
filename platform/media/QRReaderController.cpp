/*
 * Runs a loop of camera frames from a repeating timer: each tick shows a frame and, when no scan
 * is pending, sends it to a worker queue, whose result returns to the main queue. The timer
 * doubles as the scanning state, so stopping it also voids a result still on its way. Callbacks
 * hold the controller weakly and do nothing once it is gone, so neither a timer nor a scan keeps a
 * closed screen alive.
 */
#include "platform/media/QRReaderController.hpp"

#include "platform/base/WorkQueue.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/detail/Widgets.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

namespace media {

void QRReaderDelegate::readerControllerDidCancel(QRReaderController& reader) {
    reader.dismissViewControllerAnimated(true);
}

QRReaderController::QRReaderController() = default;

QRReaderController::~QRReaderController() { timer_.invalidate(); }

void QRReaderController::loadView() {
    auto bounds = ui::Screen::mainScreen().bounds();
    auto root = ui::makeView<ui::View>(bounds);
    root->setBackgroundColor(gfx::Color::black());

    preview_ = ui::makeView<ui::ImageView>({0, 0, bounds.width(), bounds.height() - 54});
    preview_->setContentMode(ui::ContentMode::AspectFill);
    preview_->setClipsToBounds(true);
    root->addSubview(preview_);

    // The window to hold the symbol in, over a dimmed preview.
    double side = bounds.width() - 100;
    // On a 320 x 568 screen this is a 220-point square at y = (514 - 220) / 2 = 147, centred above
    // the 54-point bar. It only guides the member's aim: scanFrame() passes on the whole frame.
    auto window = ui::makeView<ui::View>({50, (bounds.height() - 54 - side) / 2, side, side});
    window->layer()->setBorderWidth(2);
    window->layer()->setBorderColor(gfx::Color::fromRGB(80, 200, 90));
    root->addSubview(window);

    auto bar = ui::makeView<ui::View>({0, bounds.height() - 54, bounds.width(), 54});
    bar->setBackgroundColor(gfx::Color::fromWhite(0.1));
    auto cancel = detail::textButton({10, 9, 60, 36}, "取消", gfx::Color::white());
    // The button lives in this controller's own view, so a strong reference here would be a cycle.
    std::weak_ptr<ViewController> weak = sharedController();
    cancel->addAction(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<QRReaderController>(weak.lock())) self->cancel();
        },
        ui::ControlEvents::TouchUpInside);
    bar->addSubview(cancel);
    root->addSubview(bar);
    setView(root);
}

void QRReaderController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    std::weak_ptr<ViewController> weak = sharedController();
    // The answer may come after the screen has gone, hence the visibility check. The direct call
    // below serves a camera that is already allowed; whichever comes second finds the timer
    // running and returns.
    detail::askForCameraOnce([weak] {
        auto self = std::static_pointer_cast<QRReaderController>(weak.lock());
        if (self && self->isVisible()) self->startScanning();
    });
    startScanning();
}

void QRReaderController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    timer_.invalidate();
}

void QRReaderController::startScanning() {
    // Keeps a second timer from starting, and keeps the screen idle when it reappears after a
    // result was delivered.
    if (timer_.isValid() || delivered_ || !Camera::shared().canCapture()) return;
    std::weak_ptr<ViewController> weak = sharedController();
    timer_ = base::Timer::scheduled(kScanInterval, true, [weak] {
        if (auto self = std::static_pointer_cast<QRReaderController>(weak.lock())) self->scanFrame();
    });
}

void QRReaderController::scanFrame() {
    auto frame = Camera::shared().frame(kFramePixels);
    if (preview_) preview_->setImage(frame);
    // The preview moves at every tick, but only one scan is pending at a time; frames that arrive
    // meanwhile are dropped, not queued, so a slow scan builds up no backlog.
    if (inFlight_ || !frame) return;
    inFlight_ = true;
    std::weak_ptr<ViewController> weak = sharedController();
    // The scanner is captured by value, so changing symbologies on the main thread cannot disturb
    // a running scan; the change counts from the next frame.
    base::WorkQueue::global().async([weak, scanner = scanner_, frame] {
        auto symbols = scanner.scan(*frame);
        base::WorkQueue::main().async([weak, symbols = std::move(symbols), frame]() mutable {
            auto self = std::static_pointer_cast<QRReaderController>(weak.lock());
            if (self) self->didScan(std::move(symbols), frame);
        });
    });
}

void QRReaderController::didScan(std::vector<Symbol> symbols, std::shared_ptr<gfx::Image> frame) {
    // Cleared before the early return, since an empty result must let the next tick scan again.
    inFlight_ = false;
    // An invalid timer means the screen was cancelled or began to disappear during the scan, so
    // the late result is discarded.
    if (symbols.empty() || delivered_ || !timer_.isValid()) return;
    // Set, and the timer stopped, before the delegate is called, so the reader is already at rest
    // if the delegate dismisses it.
    delivered_ = true;
    timer_.invalidate();
    if (auto d = readerDelegate()) d->readerController_didReadSymbols(*this, symbols, frame);
}

// Stops scanning first, so a pending scan cannot report after the cancel. Without a delegate the
// reader closes itself.
void QRReaderController::cancel() {
    timer_.invalidate();
    if (auto d = readerDelegate()) {
        d->readerControllerDidCancel(*this);
    } else {
        dismissViewControllerAnimated(true);
    }
}

}  // namespace media
