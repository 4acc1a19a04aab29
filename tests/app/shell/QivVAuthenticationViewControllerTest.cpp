// The verification request: its checks, the photo strip with at most two
// photos, and the multipart upload of the photos to the local server.

#include <gtest/gtest.h>

#include "app/shell/PhotoCollectionViewCell.hpp"
#include "app/shell/QivVAuthenticationViewController.hpp"
#include "platform/base/Files.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/media/AssetPickerController.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/shell/MineTestSupport.hpp"

namespace kovi::testing {
namespace {

// Fills in the verification page and submits it, checking the messages it shows and the upload the
// server recorded. The page's images list holds the chosen photos followed by a null entry for the
// "add" tile, and photos() gives the photos alone. pickFromAlbum() goes the whole way a member
// does, from that tile through the sheet to the album picker, and needs the camera switched off
// first so that the album is the sheet's first button. uploads() then finds the submitted requests
// by their operation. A last test checks the JPEG writer on its own.
class VerificationTest : public MineTest {
protected:
    std::shared_ptr<QivVAuthenticationViewController> openVerification() {
        return pushOverMine<QivVAuthenticationViewController>();
    }
    // Adds `count` photos of the album through the album picker.
    void pickFromAlbum(QivVAuthenticationViewController& page, int count) {
        // The tile is the last entry, so its index equals the number of photos: 0 with none, 1
        // with one.
        auto addTile = static_cast<int>(page.images.size()) - 1;
        // A failed ASSERT leaves only this helper, not the calling test, which is why callers
        // check photos().size() afterwards.
        ASSERT_TRUE(ui::testing::tapItem(*page.imagesCollectionView, {0, addTile}));
        auto sheet = ui::testing::presentedAlert();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title, "上传照片");
        ASSERT_EQ(sheet->buttons.front(), "从手机相册选择") << "a machine without camera offers the album alone";
        ASSERT_TRUE(ui::testing::tapAlertButton(0));
        auto picker = std::dynamic_pointer_cast<media::AssetPickerController>(page.presentedViewController());
        ASSERT_TRUE(picker);
        // The picker may offer just the places left: 2 with no photo yet, 1 after the first.
        EXPECT_EQ(picker->maximumNumberOfSelection(), static_cast<std::size_t>(2 - addTile));
        for (int i = 0; i < count; ++i) {
            // Width and colour change with i, 300 points and then 310, so photos added in one call
            // differ from each other.
            gfx::Canvas canvas({300 + 10.0 * i, 200});
            canvas.fillRect({0, 0, 300, 200}, gfx::Color::fromRGB(0.2 * i, 0.5, 0.7));
            auto asset = media::PhotoLibrary::shared().addPhoto(*canvas.image());
            ASSERT_TRUE(asset);
            picker->toggleAsset(*asset);
        }
        // Hands the selection to the page; the run loop then has to drain before the page's list
        // can be read.
        picker->finishPicking();
        base::RunLoop::main().runUntilIdle();
    }
    std::vector<RecordedRequest> uploads() const {
        std::vector<RecordedRequest> found;
        for (const auto& r : server.requests()) {
            if (r.op() == "member_vip_certificate") found.push_back(r);
        }
        return found;
    }
};

TEST_F(VerificationTest, EachMissingEntryIsNamedAndNothingIsSent) {
    media::Camera::shared().setAvailable(false);
    auto page = openVerification();
    ASSERT_TRUE(page);
    // Each case leaves out one entry and fills the other two, so the message can only come from
    // the one missing.
    struct Case {
        const char* phone;
        const char* card;
        int photos;
        const char* message;
    };
    for (const auto& c : {Case{"", "33010619900101123X", 1, "手机号不能为空"},
                          Case{"13800000000", "", 1, "身份证号不能为空"},
                          Case{"13800000000", "33010619900101123X", 0, "请选择图片"}}) {
        SCOPED_TRACE(c.message);
        page->phoneTextF->setText(c.phone);
        page->numTextF->setText(c.card);
        // Back to the "add" tile alone. Otherwise a photo from the case before would remain and
        // the last case would not be missing one.
        page->images = {nullptr};
        // Put in front of the null entry, which has to stay last.
        if (c.photos) page->images.insert(page->images.begin(), gfx::Image::create({10, 10}));
        ASSERT_TRUE(ui::testing::tap(*page->commitButton));
        auto texts = ui::testing::hudTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.message), texts.end());
        base::RunLoop::main().advance(2);
    }
    EXPECT_TRUE(uploads().empty());
}

TEST_F(VerificationTest, TheMobileFieldTakesDigitsOnlyAndTheCardFieldAnything) {
    auto page = openVerification();
    ASSERT_TRUE(page);
    // The letter is dropped and the digit after it still taken, so one wrong key does not block
    // the rest.
    ASSERT_TRUE(ui::testing::typeText(*page->phoneTextF, "138a0"));
    EXPECT_EQ(page->phoneTextF->text(), "1380");
    // A letter must pass here because a Chinese identity number can end in X.
    ASSERT_TRUE(ui::testing::typeText(*page->numTextF, "12X"));
    EXPECT_EQ(page->numTextF->text(), "12X");
}

TEST_F(VerificationTest, TwoPhotosFromTheAlbumGoAsImagePartsInStripOrder) {
    media::Camera::shared().setAvailable(false);
    auto page = openVerification();
    ASSERT_TRUE(page);
    // Two rounds of one photo each, so the second starts from a moved tile and a picker limited to
    // one.
    pickFromAlbum(*page, 1);
    ASSERT_EQ(page->photos().size(), 1u);
    pickFromAlbum(*page, 1);
    ASSERT_EQ(page->photos().size(), 2u);
    auto first = page->photos()[0];

    // With two photos the "add" tile says so; deleting one ("取消" keeps it) makes room again.
    ASSERT_TRUE(ui::testing::tapItem(*page->imagesCollectionView, {0, 2}));
    // With two photos the tile is item 2, and tapping it brings this alert instead of the sheet
    // with the album.
    ASSERT_TRUE(ui::testing::presentedAlert());
    EXPECT_EQ(ui::testing::presentedAlert()->message, "不能添加更多照片了");
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    ASSERT_TRUE(ui::testing::tapItem(*page->imagesCollectionView, {0, 1}));
    EXPECT_EQ(ui::testing::presentedAlert()->message, "您确定要删除所选照片吗?");
    // Button 0 cancels, so the count below must still be two.
    ASSERT_TRUE(ui::testing::tapAlertButton(0));
    EXPECT_EQ(page->photos().size(), 2u);

    page->phoneTextF->setText("13800000000");
    page->numTextF->setText("33010619900101123X");
    server.on("member_index", "member_vip_certificate", R"({"state":1,"datas":"申请已提交，请等待审核"})");
    ASSERT_TRUE(ui::testing::tap(*page->commitButton));
    ASSERT_TRUE(runUntil([&] { return !uploads().empty(); }));
    auto upload = uploads().front();
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.formValue("key"), "k15");
    EXPECT_EQ(upload.formValue("member_mobile"), "13800000000");
    EXPECT_EQ(upload.formValue("member_identity_card"), "33010619900101123X");
    std::vector<std::string> files;
    for (const auto& part : upload.parts) {
        // Text fields carry no file name; what remains are the photos.
        if (part.fileName.empty()) continue;
        files.push_back(part.name + "/" + part.fileName);
        EXPECT_EQ(part.bytes.substr(0, 2), std::string("\xFF\xD8")) << "JPEG";
    }
    // Field and file names are numbered from 0, and the order of the parts is compared too.
    EXPECT_EQ(files, (std::vector<std::string>{"img0/img0.jpg", "img1/img1.jpg"}));
    // The first part is the first photo of the strip.
    auto firstPart = std::find_if(upload.parts.begin(), upload.parts.end(),
                                  [](const RecordedPart& part) { return part.fileName == "img0.jpg"; });
    ASSERT_NE(firstPart, upload.parts.end());
    // JPEG loses detail, so the pixels would not match exactly; the width survives the encoding
    // and can be compared.
    auto sent = gfx::Image::fromData(firstPart->bytes);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixelWidth(), first->pixelWidth());

    // This text is the page's own; the server's datas had a different wording.
    ASSERT_TRUE(runUntil([&] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "申请成功") != texts.end();
    }));
    ASSERT_TRUE(runUntil([&] { return !std::dynamic_pointer_cast<QivVAuthenticationViewController>(top()); }));
}

TEST_F(VerificationTest, ARefusedUploadKeepsEverythingForAnotherTry) {
    media::Camera::shared().setAvailable(false);
    auto page = openVerification();
    ASSERT_TRUE(page);
    pickFromAlbum(*page, 2);
    ASSERT_EQ(page->photos().size(), 2u);
    page->phoneTextF->setText("13800000000");
    page->numTextF->setText("330106");
    // The short card number passes the page's checks, which ask only for an entry here, and it is
    // the server that refuses it.
    server.on("member_index", "member_vip_certificate", R"({"state":0,"datas":"身份证号不正确"})");
    ASSERT_TRUE(ui::testing::tap(*page->commitButton));
    ASSERT_TRUE(runUntil([&] {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), "身份证号不正确") != texts.end();
    }));
    // The page closes on success alone. After a refusal the photos and the number are still there
    // to correct and send again.
    EXPECT_EQ(top(), page);
    EXPECT_EQ(page->photos().size(), 2u);
    EXPECT_EQ(page->numTextF->text(), "330106");
}

TEST_F(VerificationTest, AnImageIsSavedAsJpegOnlyUnderAPlainFileNameInDocuments) {
    gfx::Canvas canvas({40, 30});
    canvas.fillRect({0, 0, 40, 30}, gfx::Color::fromRGB(236, 83, 48));
    auto image = canvas.takeImage();
    const auto documents = base::Files::documents();
    // A name to save under, whether it is accepted, and the path to look at afterwards.
    struct Case {
        const char* name;
        bool saved;
        const char* where;  // relative to Documents, where a saved file lands
    };
    const Case cases[] = {
        {"card.jpg", true, "card.jpg"},
        {"身份证 正面.jpg", true, "身份证 正面.jpg"},
        {"../escaped.jpg", false, "../escaped.jpg"},
        {"sub/card.jpg", false, "sub/card.jpg"},
        {"/tmp/kovi-absolute.jpg", false, "/tmp/kovi-absolute.jpg"},
        {"..", false, ".."},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QivVAuthenticationViewController::saveImage(image, c.name), c.saved);
        // Joining with an absolute path replaces the left side, so the "/tmp" case looks at that
        // very path and not at one under Documents.
        const auto file = documents / c.where;
        if (c.saved) {
            auto decoded = gfx::Image::fromData(base::Files::read(file).value_or(""));
            ASSERT_TRUE(decoded) << "a JPEG that decodes";
            // Checked by decoding the file, so a file with the right name but broken content
            // fails.
            EXPECT_EQ(decoded->size(), gfx::Size(40, 30));
        } else if (*c.where && std::string(c.where) != "..") {
            // The empty name and ".." are skipped because they lead to Documents itself and its
            // parent, directories whose existence says nothing about a saved file.
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
    // The name would be accepted, so the refusal is due to the null image, and no empty file may
    // be left behind.
    EXPECT_FALSE(QivVAuthenticationViewController::saveImage(nullptr, "none.jpg"));
    EXPECT_FALSE(std::filesystem::exists(documents / "none.jpg"));
}

}  // namespace
}  // namespace kovi::testing
