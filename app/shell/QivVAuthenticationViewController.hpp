#pragma once
// "V认证": a member applies to become a verified member with a mobile number,
// an identity-card number and photos of both sides of the card (one is
// enough). Nothing entered here is kept on the device or written to a log.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Image.hpp"
#include "platform/media/AssetPickerController.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class QivVAuthenticationViewController : public ui::ViewController,
                                         public ui::TextFieldDelegate,
                                         public ui::CollectionViewDataSource,
                                         public ui::CollectionViewDelegate,
                                         public ui::ActionSheetDelegate,
                                         public ui::AlertViewDelegate,
                                         public media::ImagePickerControllerDelegate,
                                         public media::AssetPickerControllerDelegate {
public:
    static constexpr std::size_t kMaxPhotos = 2;
    static constexpr int kDeleteTagBase = 200;
    // Video clips shorter than this cannot be picked.
    static constexpr double kShortestVideoSeconds = 5;

    void viewDidLoad() override;
    void commitBtnClicked();
    void initImageCollectionView();
    void backButtonClicked();
    // Writes `image` as JPEG of quality 0.5 to the file `name` in the app's
    // Documents folder. Only a plain file name is taken: a name that would
    // reach another folder ("../x", "a/b") writes nothing. False when nothing
    // was written.
    static bool saveImage(const std::shared_ptr<gfx::Image>& image, const std::string& name);
    // The chosen photos in strip order: `images` without the "add" tile.
    std::vector<std::shared_ptr<gfx::Image>> photos() const;

    // Collection view
    int collectionView_numberOfItemsInSection(ui::CollectionView&, int) override {
        return static_cast<int>(images.size());
    }
    std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
    // Sheets, alerts and pickers
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void imagePickerController_didFinishPickingMediaWithInfo(media::ImagePickerController& picker,
                                                             const media::PickedMediaInfo& info) override;
    void imagePickerControllerDidCancel(media::ImagePickerController& picker) override;
    void assetPickerController_didFinishPickingAssets(media::AssetPickerController& picker,
                                                      const std::vector<media::Asset>& assets) override;
    void assetPickerControllerDidCancel(media::AssetPickerController& picker) override;
    // Digits only in the mobile field.
    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& text) override;

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TextField> phoneTextF;
    std::shared_ptr<ui::TextField> numTextF;
    // The camera picker last opened; each "拍照" makes a new one.
    std::shared_ptr<media::ImagePickerController> imagePicker;
    // Which photo of the strip is selected: the strip acts on a tap at once and leaves it at 0.
    std::int64_t selectedListIndex = 0;
    std::shared_ptr<ui::Button> commitButton;
    // The photos, then always the "add" tile's picture last.
    std::vector<std::shared_ptr<gfx::Image>> images;
    std::shared_ptr<ui::CollectionView> imagesCollectionView;

private:
    void insertPhoto(const std::shared_ptr<gfx::Image>& photo);
    void openAlbum();
    void showNotice(const std::string& message);
};
