#pragma once
// The scanner screen: while it shows and the camera is allowed, it reads the
// camera's frames every tenth of a second (off the main thread) and hands the
// first frame's symbols to its delegate, once. "取消" closes it.

#include <memory>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/media/QRCode.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class ImageView;
}

namespace media {

class QRReaderController;

class QRReaderDelegate {
public:
    virtual ~QRReaderDelegate() = default;
    // `symbols` is never empty; the scanner screens take the first one's text.
    virtual void readerController_didReadSymbols(QRReaderController& reader, const std::vector<Symbol>& symbols,
                                                 const std::shared_ptr<gfx::Image>& image) {
        (void)reader, (void)symbols, (void)image;
    }
    // By default the reader goes away.
    virtual void readerControllerDidCancel(QRReaderController& reader);
};

class QRReaderController : public ui::ViewController {
public:
    static constexpr double kScanInterval = 0.1;
    static constexpr gfx::Size kFramePixels{480, 640};  // the camera held upright

    QRReaderController();
    ~QRReaderController() override;

    ImageScanner& scanner() { return scanner_; }
    std::shared_ptr<QRReaderDelegate> readerDelegate() const { return delegate_.lock(); }
    void setReaderDelegate(std::weak_ptr<QRReaderDelegate> delegate) { delegate_ = std::move(delegate); }

    // Reading frames now (shown, camera allowed, nothing read yet).
    bool isScanning() const { return timer_.isValid(); }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startScanning();
    void scanFrame();
    void didScan(std::vector<Symbol> symbols, std::shared_ptr<gfx::Image> frame);
    void cancel();

    ImageScanner scanner_;
    std::weak_ptr<QRReaderDelegate> delegate_;
    base::Timer timer_;
    bool inFlight_ = false;
    bool delivered_ = false;
    std::shared_ptr<ui::ImageView> preview_;
};

}  // namespace media
