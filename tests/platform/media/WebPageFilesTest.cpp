#include "platform/media/WebPageFiles.hpp"

#include <gtest/gtest.h>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/ImagePickerController.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/media/detail/AssetGrid.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"

namespace {

using kovi::testing::Reply;

struct Settling : ui::WebViewDelegate {
    int settled = 0;
    void webViewDidFinishLoad(ui::WebView&) override { ++settled; }
    void webView_didFailLoadWithError(ui::WebView&, const base::Error&) override { ++settled; }
};

class WebPageFilesTest : public kovi::testing::MediaScreenTest {
protected:
    WebPageFilesTest() {
        media::offerPickersToWebPages();
        base::Files::makeDirectories(base::Files::tmp());
        library.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
        web = ui::makeView<ui::WebView>({0, 0, 320, 500});
        web->setDelegate(settling);
        root->view()->addSubview(web);
    }
    ~WebPageFilesTest() override { ui::WebView::setFileChooser(nullptr); }

    bool settle(int count) { return loop().runUntil([&] { return settling->settled >= count; }); }
    static bool tapCell(std::size_t index) {
        auto top = ui::testing::topViewController();
        auto cell = top ? top->view()->viewWithTag(media::detail::kAssetCellTagBase + int(index)) : nullptr;
        return cell && ui::testing::tap(*cell);
    }

    media::PhotoLibrary& library = media::PhotoLibrary::shared();
    kovi::testing::FakeMarketServer server;
    std::shared_ptr<ui::WebView> web;
    std::shared_ptr<Settling> settling = std::make_shared<Settling>();
};

// A picture input opens the album over the page's screen; the picture picked
// there is what the form uploads.
TEST_F(WebPageFilesTest, APictureFromTheAlbumIsWhatTheFormSends) {
    gfx::Canvas canvas({200, 100});
    canvas.fillRect({0, 0, 200, 100}, gfx::Color::fromRGB(200, 40, 40));
    ASSERT_TRUE(library.addPhoto(*canvas.image()));
    server.onPath("/form.html", Reply::of("<form action='/up' method='post' enctype='multipart/form-data'>"
                                          "<input type='file' name='pic' accept='image/*'><input type='submit'>"
                                          "</form>"));
    server.onPath("/up", Reply::of("<title>ok</title>"));
    web->loadRequest(ui::URLRequest::requestWithURL(server.baseUrl() + "/form.html"));
    ASSERT_TRUE(settle(1));

    auto input = web->formControlView(0);
    ASSERT_TRUE(input && ui::testing::tap(*input));
    runLoop();
    ASSERT_TRUE(std::dynamic_pointer_cast<media::ImagePickerController>(root->presentedViewController()));
    ASSERT_TRUE(tapCell(0));
    runLoop();
    EXPECT_FALSE(root->presentedViewController());

    auto submit = web->formControlView(1);
    ASSERT_TRUE(submit && ui::testing::tap(*submit));
    ASSERT_TRUE(settle(2));
    auto sent = server.lastRequest();
    ASSERT_EQ(sent.path, "/up");
    ASSERT_EQ(sent.parts.size(), 1u);
    EXPECT_EQ(sent.parts[0].fileName, "image.jpg");
    EXPECT_EQ(sent.parts[0].contentType, "image/jpeg");
    auto picture = gfx::Image::fromData(sent.parts[0].bytes);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), (gfx::Size{200, 100}));
}

}  // namespace
