// Publishing from the seller centre: the terms laid over the class choice,
// the class pictures by their place in the server's list, the next step of
// each kind, the publishing and editing addresses, and the video upload
// streamed from the picked file with its progress.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/QivConfig.hpp"
#include "app/seller/QivEditGoodsViewController.hpp"
#include "app/seller/QivFillInfoViewController.hpp"
#include "app/seller/QivNewPublishSelectClassTableViewCell.hpp"
#include "app/seller/QivNewPublishSelectClassViewController.hpp"
#include "app/seller/QivPostVieoViewController.hpp"
#include "app/seller/QivQianyanViewController.hpp"
#include "platform/base/Files.hpp"
#include "platform/media/PhotoLibrary.hpp"
#include "platform/media/testing/TestMovie.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/seller/SellerTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Starts each test with a stored seller and reaches the class choice through the seller centre, so
// the tiles and the terms page take part as they do for a member.
class PublishingTest : public SellerTest {
protected:
    PublishingTest() { storeSeller(1); }

    // publishType counts from 1: 1 for paintings, 2 for videos, 3 for originals; any other value
    // would index outside the table of tiles. The result is null when the choice never came up, so
    // callers assert it. centreOut hands back the centre for tests that need to recognise it
    // later.
    std::shared_ptr<QivNewPublishSelectClassViewController> openChoice(int publishType,
                                                                       std::shared_ptr<QivNewPublishViewController>* centreOut = nullptr) {
        auto centre = openCentre();
        if (centreOut) *centreOut = centre;
        // Pointers to members, in the order of publishType, so the tile can be picked by number
        // and then applied to the centre just opened.
        const std::shared_ptr<IconButton> QivNewPublishViewController::*tiles[] = {
            &QivNewPublishViewController::publishDrawButton, &QivNewPublishViewController::publishVideoButton,
            &QivNewPublishViewController::publishYCButton};
        ScreenSteps::tapOn(*(*centre.*tiles[publishType - 1]));
        // The terms page and the class list load separately, so both are awaited; a tap or
        // snapshot made after just one of them would depend on timing. The terms are presented
        // over the choice and not pushed, which is why the choice is already the top controller.
        EXPECT_TRUE(ScreenSteps::waitFor([&] {
            auto choice = std::dynamic_pointer_cast<QivNewPublishSelectClassViewController>(nav->topViewController());
            return choice && choice->qianyanVc && choice->qianyanVc->mainWebView()->document() && !choice->array.empty();
        }));
        return std::dynamic_pointer_cast<QivNewPublishSelectClassViewController>(nav->topViewController());
    }

    // Writes the clip afresh into the temporary directory under the given name. A failed write is
    // recorded, but the path is still returned, so the test goes on and fails again where it uses
    // the file.
    std::filesystem::path movie(const std::string& name) {
        auto path = base::Files::tmp() / name;
        EXPECT_TRUE(media::testing::writeTestMovie(path, 12, 10));
        return path;
    }

    // A file that cannot be read counts as empty, so a comparison with the uploaded bytes fails
    // instead of throwing.
    static std::string fileBytes(const std::filesystem::path& path) { return base::Files::read(path).value_or(""); }
};

// Follows both answers to the terms: rejecting removes the terms and the class choice together,
// while agreeing removes just the terms and leaves the choice on top.
TEST_F(PublishingTest, TheTermsComeFirstAndRejectingThemLeadsBackToTheCentre) {
    std::shared_ptr<QivNewPublishViewController> centre;
    auto choice = openChoice(1, &centre);
    ASSERT_TRUE(choice);
    auto terms = choice->qianyanVc;
    EXPECT_EQ(choice->presentedViewController(), terms);
    EXPECT_EQ(terms->mainWebView()->request()->URL, server.baseUrl() + "/mobile/appsetting/fabuxuzhi.html");
    ASSERT_TRUE(screenMatchesSnapshot("seller_terms"));

    // The terms page follows no link off its site.
    const auto shown = terms->mainWebView()->request();
    terms->mainWebView()->activateLink("http://127.0.0.3/elsewhere");
    ScreenSteps::settle();
    EXPECT_EQ(terms->mainWebView()->request(), shown);

    ScreenSteps::tapOn(*terms->rejectBtn);
    EXPECT_FALSE(choice->presentedViewController());
    EXPECT_EQ(nav->topViewController(), centre);
    // The two left are the first screen and the centre. A third would be the class choice,
    // reachable without the terms having been agreed to.
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "no class choice is left on the stack";

    auto again = openChoice(3);
    ASSERT_TRUE(again);
    // The old choice is still held by this test, so the new one cannot happen to reuse its
    // address, and different pointers really mean a new controller.
    EXPECT_NE(again, choice) << "each start shows the terms afresh";
    ScreenSteps::tapOn(*again->qianyanVc->agreeBtn);
    EXPECT_FALSE(again->presentedViewController());
    EXPECT_EQ(nav->topViewController(), again);
}

// Each picture name is made from the kind and the zero-based position in the server's list, not
// from the class id. 油画 stands second among the paintings and so gets gc_publish_draw_1.png; a
// reordered list would give it another picture.
TEST_F(PublishingTest, EachKindListsItsClassesAsPicturesByTheirPlaceInTheList) {
    struct Case {
        int publishType;
        std::vector<std::string> names;
        std::vector<std::string> pictures;
        double rowHeight;
    };
    const Case cases[] = {
        {1, {"国画", "油画", "版画"}, {"gc_publish_draw_0.png", "gc_publish_draw_1.png", "gc_publish_draw_2.png"}, 102},
        {2, {"教学"}, {"gc_publish_video_0.png"}, 179},
        {3, {"手绘T恤", "手绘包袋"}, {"gc_publish_yc_0.png", "gc_publish_yc_1.png"}, 86},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.publishType);
        auto choice = openChoice(c.publishType);
        ASSERT_TRUE(choice);
        std::vector<std::string> names, pictures;
        for (const auto& gc : choice->array) {
            names.push_back(gc->gc_name);
            pictures.push_back(gc->gc_publish_img);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(pictures, c.pictures);
        auto cell = std::dynamic_pointer_cast<QivNewPublishSelectClassTableViewCell>(
            choice->tableView->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().height(), c.rowHeight);
        EXPECT_TRUE(cell->imgV->image()) << "the picture is drawn";
        // The terms still cover the choice at this point and have to go before the snapshot of the
        // list is taken.
        choice->qianyanVc->agreeBtnClick();
        ScreenSteps::settle();
        if (c.publishType == 1) {
            ASSERT_TRUE(screenMatchesSnapshot("seller_class_choice"));
        }
    }
}

// Three replies that give no classes for originals: an empty tree, a tree without that kind, and a
// refusal. Each must end in an empty table, and the refusal must show its reason.
TEST_F(PublishingTest, ATreeWithoutTheKindOrRefusedLeavesTheListEmpty) {
    // A null hud means the case makes no check on notices.
    struct Case {
        const char* what;
        std::string reply;
        const char* hud;
    };
    const Case cases[] = {
        {"no top classes", sellerOk({{"gc1", base::Value::array()}}), nullptr},
        {"only paintings", sellerOk({{"gc1", base::Value::array({sellerClass(1, "书画")})}}), nullptr},
        {"refused", sellerRefusal("分类暂不可用"), "分类暂不可用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.on("goods_class", "goods_class", c.reply);
        // openChoice cannot serve here, because it waits for a class list that is not empty.
        // std::make_shared runs just the constructor, so init is called by hand, and publishType
        // is set before the push so that it is in place when the screen appears.
        auto choice = std::make_shared<QivNewPublishSelectClassViewController>();
        choice->init();
        choice->publishType = 3;
        nav = ui::testing::pushOverFirstScreen(*window, choice);
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_TRUE(choice->array.empty());
        EXPECT_EQ(choice->tableView->numberOfRowsInSection(0), 0);
        choice->dismissViewControllerAnimated(false);
        ScreenSteps::settle();
        if (c.hud) {
            EXPECT_TRUE(showsHUD(c.hud));
        }
        ScreenSteps::letHudsGo();
    }
}

// Paintings and originals go straight to the publishing page, while a video class leads to the
// upload screen first, since the page needs the video's address.
TEST_F(PublishingTest, AClassOpensThePublishingPageOrForAVideoTheUploadFirst) {
    struct Case {
        int publishType;
        int row;
        int classId;
        int pType;
        bool upload;
    };
    // pType is publishType minus one, so publishType 3 becomes pType 2. The class id comes from
    // the record in the tapped row and has nothing to do with its position: row 2 of the paintings
    // is 1054.
    const Case cases[] = {{1, 2, 1054, 0, false}, {3, 1, 3002, 2, false}, {2, 0, 2001, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.publishType);
        auto choice = openChoice(c.publishType);
        ASSERT_TRUE(choice);
        choice->qianyanVc->agreeBtnClick();
        ScreenSteps::settle();
        server.clearRequests();
        ASSERT_TRUE(ui::testing::tapRow(*choice->tableView, {0, c.row}));
        ScreenSteps::settle();
        if (c.upload) {
            auto upload = std::dynamic_pointer_cast<QivPostVieoViewController>(nav->topViewController());
            ASSERT_TRUE(upload);
            // The choice keeps the screen it pushed, and the two pointers must be the same
            // controller.
            EXPECT_EQ(upload, choice->pVideoVc);
            EXPECT_EQ(upload->pType, c.pType);
            EXPECT_EQ(upload->gcm->gc_id, c.classId);
            EXPECT_FALSE(server.lastRequestFor("upload_videos")) << "nothing goes before a movie is picked";
            continue;
        }
        auto page = std::dynamic_pointer_cast<QivFillInfoViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page, choice->fillInfoVc);
        EXPECT_EQ(page->pType, c.pType);
        // Once the document is there the page's own request has been answered, so the last request
        // on the server is the one to examine.
        ASSERT_TRUE(ScreenSteps::waitFor([&] { return page->mainWebView()->document() != nullptr; }));
        auto asked = server.requests().back();
        EXPECT_EQ(asked.queryValue("class_id"), std::to_string(c.classId));
        EXPECT_EQ(asked.queryValue("ptype"), std::to_string(c.pType));
        EXPECT_EQ(asked.queryValue("videourl"), "") << "a painting or an original has no video";
        EXPECT_EQ(asked.queryValue("key"), "k15");
    }
}

// Builds the addresses directly and compares them as whole strings, so the order of the parameters
// is fixed as well as their encoding.
TEST_F(PublishingTest, ThePageAddressesCarryEachValueEncodedSoNoneAddsAKey) {
    const std::string host = QivConfig::shared().webHost();
    struct Publishing {
        int classId, pType;
        std::string video, key, query;
    };
    // The second video address holds & and #. Unencoded, its key=evil would become a parameter of
    // the page, and everything after # would be cut off, the real key included; as %26 and %23
    // they stay inside videourl. In the third case + becomes %2B, since a bare + is commonly read
    // as a space in a query.
    const Publishing publishing[] = {
        {5, 0, "", "k1", "&class_id=5&ptype=0&videourl=&key=k1"},
        {2001, 1, "http://v.test/a.mov?x=1&key=evil#t", "k1",
         "&class_id=2001&ptype=1&videourl=http%3A%2F%2Fv.test%2Fa.mov%3Fx%3D1%26key%3Devil%23t&key=k1"},
        {3001, 2, "", "a+b/=&c", "&class_id=3001&ptype=2&videourl=&key=a%2Bb%2F%3D%26c"},
    };
    for (const auto& p : publishing) {
        SCOPED_TRACE(p.query);
        EXPECT_EQ(QivFillInfoViewController::publishingAddress(p.classId, p.pType, p.video, p.key),
                  host + "/wapofqiv/index.php?act=store_goods_add&op=add_step_two" + p.query);
    }
    struct Editing {
        int commonId, pType;
        std::string key, query;
    };
    // The key is encoded here too: k#1&x goes out as k%231%26x. A bare # would end the query after
    // k.
    const Editing editing[] = {{100231, 0, "k1", "&commonid=100231&ptype=0&key=k1"},
                               {7, 1, "k#1&x", "&commonid=7&ptype=1&key=k%231%26x"}};
    for (const auto& e : editing) {
        SCOPED_TRACE(e.query);
        EXPECT_EQ(QivEditGoodsViewController::editingAddress(e.commonId, e.pType, e.key),
                  host + "/wapofqiv/index.php?act=store_goods_online&op=edit_goods" + e.query);
    }
}

// The first load fails with status 500 and the second, started by a pull, succeeds. The screen
// therefore has to stay usable after the failure, with its scroll view ready to be pulled.
TEST_F(PublishingTest, TheEditingPageLoadsTheGoodsAndAFailureSaysSoAndReloadsOnAPull) {
    auto page = std::make_shared<QivEditGoodsViewController>();
    page->init();
    page->pType = 2;
    // The two ids differ, so the check on commonid further down shows that 100430 is sent and not
    // the goods_id.
    page->gm = makeRecord<GoodsModel>({{"goods_id", 40230}, {"goods_commonid", 100430}});
    server.onPath("/wapofqiv/index.php", Reply::of("", 500));
    nav = ui::testing::pushOverFirstScreen(*window, page);
    ASSERT_TRUE(waitForReplies());
    ScreenSteps::settle();
    EXPECT_EQ(page->title(), "编辑作品");
    EXPECT_TRUE(showsHUD("加载失败"));
    // The failure notice goes by itself; moving the run loop's clock past one second saves the
    // test from really waiting.
    base::RunLoop::main().advance(1.1);
    ScreenSteps::settle();
    EXPECT_FALSE(showsHUD("加载失败"));
    auto asked = server.requests().back();
    EXPECT_EQ(asked.queryValue("commonid"), "100430");
    EXPECT_EQ(asked.queryValue("ptype"), "2");

    server.onPath("/wapofqiv/index.php", Reply::of("<html><body><h3>编辑作品</h3></body></html>"));
    ASSERT_TRUE(page->webViewMainScorll());
    ASSERT_TRUE(ui::testing::pullDown(*page->webViewMainScorll()));
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return page->mainWebView()->document() != nullptr; }));
    // The header must stop once the page has loaded, or it would stay open above the content.
    EXPECT_FALSE(page->webViewMainScorll()->refreshHeader()->isRefreshing());
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Left));
    ScreenSteps::settle();
    EXPECT_NE(nav->topViewController(), page);
}

// Adds the way from the album to the upload. The refusal test skips the picker and hands a path
// straight to the screen, which lets it use files that are not movies.
class VideoUploadTest : public PublishingTest {
protected:
    // Sets gcm before the push, taking the place of the class choice. Its id 2001 must turn up
    // later as class_id on the publishing page.
    std::shared_ptr<QivPostVieoViewController> openUpload() {
        auto upload = ui::makeController<QivPostVieoViewController>();
        upload->gcm = makeRecord<GoodsClassModel>({{"gc_id", 2001}, {"gc_name", "教学"}});
        nav = ui::testing::pushOverFirstScreen(*window, upload);
        return upload;
    }
    // Picks the album's newest movie in the picker the screen presents.
    void pick(QivPostVieoViewController& upload) {
        ScreenSteps::tapOn(*upload.chooseBtn);
        auto picker = std::dynamic_pointer_cast<media::ImagePickerController>(upload.presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{media::kMediaTypeMovie}));
        EXPECT_TRUE(picker->allowsEditing());
        auto assets = media::PhotoLibrary::shared().assets();
        ASSERT_FALSE(assets.empty());
        // The last asset is the newest, so a test adds its clip to the library just before calling
        // this and gets that clip.
        picker->pickAsset(assets.back());
        ScreenSteps::settle();
    }
};

// Follows one clip from the album to the publishing page: the file's bytes go out unchanged, and
// the address in the reply comes back as the page's videourl.
TEST_F(VideoUploadTest, APickedMovieIsSentWholeFromItsFileAndThePageOpensWithItsAddress) {
    auto& library = media::PhotoLibrary::shared();
    library.setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    // The clip's own name is walk.MOV, yet the part is sent as vvv.MOV, so the name on the wire
    // does not depend on the file picked.
    const auto clip = movie("walk.MOV");
    ASSERT_TRUE(library.addMovie(clip));
    // The address has its own query and fragment, so it arrives whole at the page only if it is
    // encoded on the way.
    const std::string address = "http://127.0.0.1/videos/uploaded/1_ab.mov?sig=1&k=2#t";
    // Held back so that the picker can be seen to have gone while the upload is still unanswered,
    // before the next page is pushed.
    server.on("member_onsell", "upload_videos", Reply::of(sellerOk(address)).heldUntilReleased());
    auto upload = openUpload();
    ASSERT_TRUE(screenMatchesSnapshot("seller_video_upload"));
    pick(*upload);
    EXPECT_FALSE(upload->presentedViewController()) << "the picker goes";
    ASSERT_TRUE(server.waitForRequests(1));
    server.releaseHeld();
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return nav->topViewController() != upload; }));

    auto sent = server.lastRequestFor("upload_videos");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->formValue("key"), "k15");
    // Two parts are expected: the key first, then the video at index 1.
    ASSERT_EQ(sent->parts.size(), 2u);
    EXPECT_EQ(sent->parts[1].name, "video");
    EXPECT_EQ(sent->parts[1].fileName, "vvv.MOV");
    EXPECT_EQ(sent->parts[1].bytes, fileBytes(clip));
    EXPECT_FLOAT_EQ(upload->mprogress->progress(), 1.0f);

    auto page = std::dynamic_pointer_cast<QivFillInfoViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page, upload->qivPvideoVc);
    EXPECT_EQ(page->pType, 1);
    EXPECT_EQ(page->videoUrl, address);
    ASSERT_TRUE(ScreenSteps::waitFor([&] { return page->mainWebView()->document() != nullptr; }));
    auto asked = server.requests().back();
    EXPECT_EQ(asked.queryValue("videourl"), address) << "the address arrives whole, its own query included";
    EXPECT_EQ(asked.queryValue("class_id"), "2001");
    EXPECT_FALSE(asked.queryValue("sig")) << "nothing of the video's address leaks into the page's own query";

    back();
    EXPECT_FLOAT_EQ(upload->mprogress->progress(), 1.0f) << "the bar keeps where it ended";
}

// All four cases run on the same screen, so a failure must also leave it able to take the next
// file.
TEST_F(VideoUploadTest, ARefusalOrAFileTooLargeSaysWhyAndTheSellerStays) {
    auto upload = openUpload();
    // size is the length the file is given, and 0 means it is not created at all. sent tells
    // whether an upload request is expected.
    struct Case {
        const char* what;
        std::uintmax_t size;
        std::string reply;
        int status;
        const char* hud;
        bool sent;
    };
    // The limit case is one byte over kMaxVideoBytes, the smallest size that has to be turned
    // away.
    const Case cases[] = {
        {"refused by the server", 4096, sellerRefusal("视频格式不支持"), 200, "视频格式不支持", true},
        {"the request fails", 4096, "", 502, "网络超时，请检查网络", true},
        {"over the limit", QivPostVieoViewController::kMaxVideoBytes + 1, "", 200, QivPostVieoViewController::kTooLargeText, false},
        {"a file that is gone", 0, "", 200, QivPostVieoViewController::kUnreadableText, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.on("member_onsell", "upload_videos", c.reply, c.status);
        server.clearRequests();
        const auto path = base::Files::tmp() / "picked.MOV";
        // Each case uses the same path, so the file of the case before is removed first; the last
        // case needs it to be really absent.
        std::filesystem::remove(path);
        if (c.size > 0) {
            { std::ofstream(path, std::ios::binary) << "m"; }
            // Sparse: a large file costs no disk.
            std::filesystem::resize_file(path, c.size);
        }
        upload->uploadVideoAtPath(path);
        ASSERT_TRUE(waitForReplies());
        ScreenSteps::settle();
        EXPECT_TRUE(showsHUD(c.hud));
        // A file that is too large or gone is turned away before any request is made, whereas the
        // two failing replies need one to have been sent.
        EXPECT_EQ(server.lastRequestFor("upload_videos").has_value(), c.sent);
        EXPECT_EQ(nav->topViewController(), upload);
        ScreenSteps::letHudsGo();
        EXPECT_FALSE(showsHUD(c.hud));
    }
}

// Closing the picker without a choice must leave the upload screen as it was: no request sent and
// the progress bar still at zero.
TEST_F(VideoUploadTest, CancellingThePickerSendsNothing) {
    auto upload = openUpload();
    ScreenSteps::tapOn(*upload->chooseBtn);
    auto picker = std::dynamic_pointer_cast<media::ImagePickerController>(upload->presentedViewController());
    ASSERT_TRUE(picker);
    picker->cancel();
    ScreenSteps::settle();
    EXPECT_FALSE(upload->presentedViewController());
    EXPECT_FALSE(server.lastRequestFor("upload_videos"));
    EXPECT_FLOAT_EQ(upload->mprogress->progress(), 0.0f);
}

}  // namespace
}  // namespace kovi::testing
