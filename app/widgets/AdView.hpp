#pragma once
// A looping banner of pictures on a LoopScrollView: each page a picture given
// by the delegate as an address (http or https), a picture name or an image,
// with an optional white veil, a caption bar and the page dots in the banner's
// colours.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/widgets/LoopScrollView.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Label.hpp"

class AdView;

class AdViewDelegate {
public:
    // Nothing, an address or picture name, or an image.
    using Item = std::variant<std::monostate, std::string, std::shared_ptr<gfx::Image>>;

    virtual ~AdViewDelegate() = default;
    virtual std::size_t numberOfImagesInAdView(AdView& view) = 0;
    virtual Item imageForAdViewe_atIndex(AdView& view, std::size_t index) = 0;
    virtual void adView_clickedAtIndex(AdView& view, std::size_t index) = 0;
    // The caption of a page; nothing hides the caption bar.
    virtual std::optional<std::string> adView_infoTextForIndex(AdView&, std::size_t) { return std::nullopt; }
};

// The caption bar under the pictures.
class AdInfoView : public ui::View {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    void setText(const std::string& text) { infoLabel_->setText(text); }
    const std::shared_ptr<ui::Label>& infoLabel() const { return infoLabel_; }

private:
    std::shared_ptr<ui::Label> infoLabel_;
};

class AdView : public ui::View, public LoopScrollViewDelegate {
public:
    // Tag of the veil laid over each picture when the veil is on.
    static constexpr int kVeilTag = 1201;

    // `hiddenTransparentview` true: no veil over the pictures.
    void initWithFrame_hiddenTransparentview(const gfx::Rect& frame, bool hiddenTransparentview);

    std::shared_ptr<AdViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AdViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<gfx::Image>& defaultImage() const { return defaultImage_; }
    void setDefaultImage(std::shared_ptr<gfx::Image> image) { defaultImage_ = std::move(image); }
    const std::shared_ptr<LoopScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<AdInfoView>& infoView() const { return infoView_; }

    void reloadData();
    void setautoPlay(bool on) { scrollView_->setautoPlay(on); }
    void setAutoInterval(double seconds) { scrollView_->setAutoInterval(seconds); }
    void clearCache();

    std::size_t numberOfPageInLoopScrollView(LoopScrollView& view) override;
    std::shared_ptr<ui::View> viewForLoopScrollView(LoopScrollView& view, std::size_t index) override;
    void loopScrollView_clickedAtIndex(LoopScrollView& view, std::size_t index) override;
    void loopScrollView_didScrollToIndex(LoopScrollView& view, std::size_t index) override;

private:
    std::shared_ptr<ui::View> pictureViewAtIndex(std::size_t index);
    std::string infoTextAtIndex(std::size_t index);
    void lowerPageControl();

    std::weak_ptr<AdViewDelegate> delegate_;
    std::shared_ptr<LoopScrollView> scrollView_;
    std::shared_ptr<AdInfoView> infoView_;
    std::shared_ptr<gfx::Image> defaultImage_;
    std::map<std::size_t, std::string> infoTextStore_;
    std::size_t imageCount_ = 0;
    std::size_t currentIndex_ = 0;
    bool hiddenTransparentview_ = false;
};
