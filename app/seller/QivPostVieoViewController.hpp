#pragma once
// The first step of publishing a video: the seller picks a movie from the
// album, it is uploaded (streamed from disk, within a size limit) with its
// progress shown, and the publishing page opens with the address the server
// gave it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/model/GoodsClassModel.hpp"
#include "app/seller/QivFillInfoViewController.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ProgressView.hpp"
#include "platform/ui/ViewController.hpp"

class QivPostVieoViewController : public ui::ViewController, public media::ImagePickerControllerDelegate {
public:
    static constexpr std::uintmax_t kMaxVideoBytes = 100u << 20;
    static constexpr const char* kTooLargeText = "视频不能超过100MB，请剪短后再上传";
    static constexpr const char* kUnreadableText = "无法读取该视频，请重新选择";

    void viewDidLoad() override;

    void chooseVideo();
    void backBtnClick();
    // Uploads the movie at `path` (what a pick hands over).
    void uploadVideoAtPath(const std::filesystem::path& path);
    void jump2pviewvcWithUrl(const std::string& url);

    void imagePickerController_didFinishPickingMediaWithInfo(media::ImagePickerController& picker,
                                                             const media::PickedMediaInfo& info) override;
    void imagePickerControllerDidCancel(media::ImagePickerController& picker) override;

    std::shared_ptr<GoodsClassModel> gcm;
    std::int64_t pType = 1;
    std::shared_ptr<ui::ProgressView> mprogress;
    std::shared_ptr<ui::View> progressParentView;
    std::shared_ptr<ui::Button> chooseBtn;
    std::shared_ptr<QivFillInfoViewController> qivPvideoVc;

private:
    void showFailure(const std::string& text);
};
