#include "app/seller/QivPostVieoViewController.hpp"

#include <system_error>

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

const gfx::Color kUploadTeal = gfx::Color::fromRGB(101, 200, 208);

}  // namespace

void QivPostVieoViewController::viewDidLoad() {
    setTitle("上传影像");
    setEdgesForExtendedLayout(ui::RectEdges::None);
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivPostVieoViewController>(), &QivPostVieoViewController::backBtnClick)));
    auto root = view();
    root->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    const double width = root->frame().size.width;

    auto hint = ui::makeView<ui::Label>({20, 40, width - 40, 44});
    hint->setNumberOfLines(2);
    hint->setFont(gfx::Font::system(14));
    hint->setTextColor(gfx::Color::fromRGB(102, 102, 102));
    hint->setTextAlignment(gfx::TextAlignment::Center);
    hint->setText("从相册选择一段视频，上传完成后填写作品信息");
    root->addSubview(hint);

    chooseBtn = ui::makeView<ui::Button>({40, 110, width - 80, 44});
    chooseBtn->setTitle("选择视频", ui::ControlState::Normal);
    chooseBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    chooseBtn->titleLabel()->setFont(gfx::Font::system(17));
    chooseBtn->setBackgroundColor(kUploadTeal);
    chooseBtn->layer()->setCornerRadius(4);
    chooseBtn->addAction(base::bind(weakSelf<QivPostVieoViewController>(), &QivPostVieoViewController::chooseVideo),
                         ui::ControlEvents::TouchUpInside);
    root->addSubview(chooseBtn);

    progressParentView = ui::makeView<ui::View>({20, 180, width - 40, 50});
    progressParentView->setBackgroundColor(gfx::Color::white());
    progressParentView->layer()->setCornerRadius(4);
    auto caption = ui::makeView<ui::Label>({10, 6, width - 60, 20});
    caption->setFont(gfx::Font::system(13));
    caption->setTextColor(gfx::Color::fromRGB(102, 102, 102));
    caption->setText("上传进度");
    progressParentView->addSubview(caption);
    mprogress = ui::makeView<ui::ProgressView>({10, 34, width - 60, ui::ProgressView::kHeight});
    mprogress->setProgressTintColor(kUploadTeal);
    progressParentView->addSubview(mprogress);
    root->addSubview(progressParentView);
}

void QivPostVieoViewController::chooseVideo() {
    auto picker = std::make_shared<media::ImagePickerController>();
    picker->init();
    picker->setDelegate(weakSelf<media::ImagePickerControllerDelegate>());
    picker->setAllowsEditing(true);
    picker->setSourceType(media::ImagePickerSourceType::PhotoLibrary);
    picker->setMediaTypes({media::kMediaTypeMovie});
    presentViewController(picker, true);
}

void QivPostVieoViewController::imagePickerControllerDidCancel(media::ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

void QivPostVieoViewController::imagePickerController_didFinishPickingMediaWithInfo(
    media::ImagePickerController& picker, const media::PickedMediaInfo& info) {
    if (info.mediaType == media::kMediaTypeMovie) uploadVideoAtPath(info.mediaURL);
    picker.dismissViewControllerAnimated(true);
}

void QivPostVieoViewController::uploadVideoAtPath(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return showFailure(kUnreadableText);
    if (size > kMaxVideoBytes) return showFailure(kTooLargeText);
    std::weak_ptr<QivPostVieoViewController> weak = weakSelf<QivPostVieoViewController>();
    // Reported on the network thread; the bar is moved on the main loop, and
    // not at all once the screen is gone.
    QivProgressBlock progress = [weak](float fraction) {
        base::RunLoop::main().post(
            [weak, fraction] {
                if (auto screen = weak.lock()) screen->mprogress->setProgress(fraction);
            },
            weak);
    };
    GoodsModel::uploadVide(DataStore::curMemberKey(), path.string(), {}, std::move(progress),
                           base::bind(weak, &QivPostVieoViewController::jump2pviewvcWithUrl),
                           base::bind(weak, [](QivPostVieoViewController& s, const base::Error& e) {
                               s.showFailure(e.message());
                           }));
}

void QivPostVieoViewController::showFailure(const std::string& text) {
    HUDHelper::addHUDProgressInView(view(), text, 1.5);
}

void QivPostVieoViewController::jump2pviewvcWithUrl(const std::string& url) {
    qivPvideoVc = ui::makeController<QivFillInfoViewController>();
    qivPvideoVc->pType = 1;
    qivPvideoVc->videoUrl = url;
    qivPvideoVc->gcm = gcm;
    pushScreen(*this, qivPvideoVc);
}

void QivPostVieoViewController::backBtnClick() { popScreen(*this); }
