// The web site's pages the app opens, served by the sandbox: a seller
// publishes and edits goods and a buyer evaluates an order by filling in the
// pages' forms in a web view, and what they send shows in the marketplace.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Bundle.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/gfx/InkProbe.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"
#include "tests/tools/sandbox/SandboxInProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"
#include "tools/sandbox/operations/OnSale.hpp"

namespace kovi::testing {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;
using Kind = gfx::HtmlDocument::Control::Kind;

// Counts the web view's finished loads, so a test can note the count, start a load and run the
// loop until the count has grown.
struct Settling : ui::WebViewDelegate {
    int settled = 0;
    int failed = 0;
    void webViewDidFinishLoad(ui::WebView&) override { ++settled; }
    // A failed load counts as settled too, so a wait ends on it at once instead of running to its
    // time limit. Only `failed` tells the two endings apart, which is why tests check it after a
    // submit.
    void webView_didFailLoadWithError(ui::WebView&, const base::Error&) override { ++settled, ++failed; }
};

// Draws a white ellipse over a plain ground and encodes it. The canvas has scale 1, so the pixels
// equal the size asked for: a 300×200 picture decodes to 300×200 again, with the ellipse in {75,
// 50, 150, 100}. Gives "" if the encoding fails.
std::string jpegOf(gfx::Size size, const gfx::Color& color) {
    gfx::Canvas canvas(size, 1);
    canvas.fillRect({{0, 0}, size}, color);
    canvas.fillEllipse({size.width / 4, size.height / 4, size.width / 2, size.height / 2}, gfx::Color::white());
    return canvas.image()->jpegData(0.9).value_or("");
}

// Publishing and evaluating in a web view, against the sandbox program.
class SandboxWebPagesTest : public UiTest {
protected:
    // Starts the sandbox as its own process and puts a phone-sized web view in the test window,
    // where taps and typing reach it. The tests of this fixture assert that `origin` is not empty
    // before they open a page.
    SandboxWebPagesTest() {
        origin = launchSandbox(sandbox, {.data = env.home() / "sandbox"});
        web = ui::makeView<ui::WebView>({0, 0, 320, 568});
        web->setDelegate(settling);
        window->addSubview(web);
        // The chooser belongs to the WebView class, not to this view. It answers within the same
        // call, so once the tap on a file control has run it, the picture is chosen; the accept
        // string is kept for the test to check.
        ui::WebView::setFileChooser([this](ui::WebView&, const std::string& accept, auto done) {
            asked.push_back(accept);
            done(ui::WebView::File{"album.jpg", "image/jpeg", picture});
        });
    }
    // The chooser set above captures `this`, so it must be gone before the fixture is, or a later
    // web view would call into a destroyed object.
    ~SandboxWebPagesTest() override { ui::WebView::setFileChooser(nullptr); }

    // Signs the member in through the app's own API and returns the key that the page addresses
    // carry. A reply without a key gives "".
    std::string keyOf(const std::string& login) {
        auto reply = apiCall("login", "index", {{"username", login}, {"password", "kovi2016"}});
        return reply.value("datas", base::Value::object()).value("key", std::string());
    }
    // Posts one API call and runs the main loop until one of the two callbacks has come. A
    // transport error ends the wait as well and yields an empty object, so it shows in the
    // caller's checks and not here; only a call unanswered after ten seconds fails in this method.
    base::Value apiCall(const std::string& act, const std::string& op, const Fields& fields) {
        std::optional<std::string> body;
        bool failed = false;
        net::HttpClient::shared().post(
            origin + "/mobile/index.php?act=" + act + "&op=" + op, fields, [&](std::string b) { body = std::move(b); },
            [&](const net::HttpError&) { failed = true; });
        // `body` is tested for having been set, not for its text, so an empty answer also ends the
        // wait.
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return body || failed; }, 10));
        return base::Value::parse(body.value_or("{}"), nullptr, false);
    }
    // Loads a page and waits for it. The count is taken before the request, so an earlier load
    // cannot end the wait. True means that the load ended, with success or with an error; callers
    // then look at the title or the controls to know which page came.
    bool open(const std::string& path) {
        int before = settling->settled;
        web->loadRequest(ui::URLRequest::requestWithURL(origin + path));
        return base::RunLoop::main().runUntil([&] { return settling->settled > before; }, 10) && !web->isLoading();
    }
    // The index of the control named `name` (of `kind`) on the page shown.
    std::size_t controlNamed(const std::string& name, Kind kind) const {
        auto controls = web->document()->controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].name == name && controls[i].kind == kind) return i;
        }
        // The failure is recorded but the test runs on, so the caller gets the valid-looking index
        // 0. What fails after this message may only follow from it.
        ADD_FAILURE() << "no control " << name;
        return 0;
    }
    // Types as a user would: the field is tapped first and the text goes in after. A control whose
    // view is no TextField makes the cast null, and the result is false without a tap.
    bool type(const std::string& name, const std::string& text) {
        auto view = web->formControlView(controlNamed(name, Kind::Text));
        auto field = std::dynamic_pointer_cast<ui::TextField>(view);
        return field && ui::testing::tap(*field) && ui::testing::typeText(*field, text);
    }
    bool typeArea(const std::string& name, const std::string& text) {
        auto area = std::dynamic_pointer_cast<ui::TextView>(web->formControlView(controlNamed(name, Kind::TextArea)));
        return area && ui::testing::tap(*area) && ui::testing::typeText(*area, text);
    }
    // Brings the control into view before tapping, since the forms can be longer than the view's
    // 568 points. The scroll is not animated, so the control is in its place when the tap comes.
    // The page stays scrolled afterwards.
    bool tapControl(std::size_t index) {
        auto view = web->formControlView(index);
        if (!view) return false;
        web->scrollView()->scrollRectToVisible(view->frame(), false);
        return ui::testing::tap(*view);
    }
    // Taps the first submit control and waits for the page that follows. As in `open`, a load that
    // failed also gives true, so callers check `settling->failed` themselves. A page without a
    // submit control gives false.
    bool submit() {
        int before = settling->settled;
        auto controls = web->document()->controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].kind == Kind::Submit) {
                // Whatever field was typed in last gives up its editing before the form is sent.
                ui::Responder::resetFirstResponder();
                return tapControl(i) && base::RunLoop::main().runUntil([&] { return settling->settled > before; }, 10);
            }
        }
        return false;
    }
    // Looks in the page's title only, not in its text. False while no document is there.
    bool pageShows(const std::string& text) const {
        return web->document() && web->pageTitle().find(text) != std::string::npos;
    }

    // Filled by launchSandbox. As the first member declared here it is destroyed last, so the
    // process outlives the fixture's other members.
    std::unique_ptr<ChildProcess> sandbox;
    std::string origin;
    std::shared_ptr<ui::WebView> web;
    // Made by its initialiser, before the constructor's body hands it to the web view. The tests
    // read the counts through this pointer.
    std::shared_ptr<Settling> settling = std::make_shared<Settling>();
    // The accept strings in the order the chooser was asked, so a test sees both what was asked
    // for and how often.
    std::vector<std::string> asked;
    std::string picture = jpegOf({300, 200}, gfx::Color::fromRGB(40, 110, 200));
};

// The sample seller publishes a painting with a picture from the album; it
// shows at once in the catalogue and the search, with that picture.
// The publishing terms ended with a link to the about page, which took the
// terms' place with no way back to them.
TEST_F(SandboxWebPagesTest, TheTermsLinkNowhereAwayFromThemselves) {
    ASSERT_FALSE(origin.empty());
    const std::string terms = origin + "/mobile/appsetting/fabuxuzhi.html";
    ASSERT_TRUE(open("/mobile/appsetting/fabuxuzhi.html"));
    ASSERT_TRUE(pageShows("发布须知"));
    // The comparison is by the start of the address, so a link to a place within the terms passes,
    // such as the terms' address followed by "#" and a name, while any other page of the site
    // fails. A page without links passes too.
    for (const auto& link : web->document()->links()) {
        EXPECT_TRUE(link.address.starts_with(terms)) << link.text << " leads to " << link.address;
    }
}

// Writes through the page and reads back through the API and the picture's address, so what is
// checked is what the sandbox kept and not what the page says of it.
TEST_F(SandboxWebPagesTest, APaintingPublishedThroughItsPageAppearsInTheCatalogue) {
    ASSERT_FALSE(origin.empty());
    const auto key = keyOf("linmo");
    ASSERT_FALSE(key.empty());
    ASSERT_TRUE(open("/wapofqiv/index.php?act=store_goods_add&op=add_step_two&class_id=1058&ptype=0&videourl=&key=" +
                     key));
    EXPECT_EQ(web->pageTitle(), "发布作品");
    ASSERT_TRUE(type("goods_name", "雪后西湖"));
    ASSERT_TRUE(type("goods_price", "2600.50"));
    ASSERT_TRUE(type("goods_size", "68cm×68cm"));
    ASSERT_TRUE(type("goods_material", "宣纸"));
    // The stock is not typed: the page fills in "1" itself. The same "1" must come back as
    // `goods_storage` below, which shows that a field left alone is sent with the form.
    auto stock = std::dynamic_pointer_cast<ui::TextField>(web->formControlView(controlNamed("goods_storage", Kind::Text)));
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->text(), "1");
    ASSERT_TRUE(typeArea("goods_jingle", "断桥残雪，湖山一色。"));
    // The tap runs the chooser set in the constructor, which hands over `picture`. Comparing the
    // whole list also proves that the chooser was asked just once.
    ASSERT_TRUE(tapControl(controlNamed("goods_image", Kind::File)));
    EXPECT_EQ(asked, std::vector<std::string>{"image/*"});
    // Filling the form left the page scrolled. Ending the editing and going back to the top gives
    // the snapshot the same view on every run.
    ui::Responder::resetFirstResponder();
    web->scrollView()->setContentOffset({0, 0});
    ASSERT_TRUE(matchesSnapshot(*ui::render(*web), "sandbox_publish_filled"));

    ASSERT_TRUE(submit());
    // Needed beside `submit`, which is also true when the load that followed failed.
    EXPECT_EQ(settling->failed, 0);
    EXPECT_EQ(web->pageTitle(), "发布成功");

    auto list = apiCall("paintings", "paintings_list", {{"gc_id", "1058"}, {"curpage", "1"}});
    std::string goodsId;
    // The success page's title does not give the new id, so the goods are found by name in the
    // list of the class they were published in, 1058. The id then leads to the detail and the
    // picture.
    for (const auto& goods : list.value("datas", base::Value::array())) {
        if (goods.value("goods_name", std::string()) == "雪后西湖") goodsId = goods.value("goods_id", std::string());
    }
    ASSERT_FALSE(goodsId.empty()) << list.dump();
    // Searches with only a part of the title, 西湖, and under class 1 instead of 1058, so the goods
    // must be found without their full name or their own class.
    auto found = apiCall("home_page", "search_goods_list", {{"key_words", "西湖"}, {"gc_id", "1"}, {"curpage", "1"}});
    EXPECT_NE(found.dump().find("雪后西湖"), std::string::npos) << found.dump();
    auto detail = apiCall("paintings", "paintings_info", {{"goods_id", goodsId}});
    EXPECT_EQ(detail["datas"].value("goods_price", std::string()), "2600.50");
    EXPECT_EQ(detail["datas"].value("goods_storage", std::string()), "1");
    EXPECT_EQ(detail["datas"].value("goods_size", std::string()), "68cm×68cm");
    EXPECT_EQ(detail["datas"].value("goods_material", std::string()), "宣纸");
    auto shown = fetchFromSandbox(origin + "/pictures/goods/" + goodsId + ".jpg");
    ASSERT_TRUE(shown);
    auto image = gfx::Image::fromData(*shown);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (gfx::Size{300, 200}));

    // The publishing terms the seller agreed to say what just happened: one
    // picture, no freight, on sale at once with no review to wait for.
    EXPECT_EQ(detail["datas"].value("goods_freight", std::string()), "0.00");
    EXPECT_EQ(detail["datas"].value("goods_state", std::string()), "1");
    const auto terms = fetchFromSandbox(origin + "/mobile/appsetting/fabuxuzhi.html").value_or("");
    // Phrases the terms must hold. Some match what this test has just seen, such as 包邮 for the
    // freight of "0.00" and 立即上架 for the state "1" right after the form was sent.
    for (const char* promised : {"一至两张清晰的作品照片", "包邮", "立即上架", "先上传视频文件", "视频不限库存"}) {
        EXPECT_NE(terms.find(promised), std::string::npos) << promised;
    }
    // Phrases that would contradict it: 审核 speaks of a review, though the goods were on sale at
    // once; 不少于三张 asks for three pictures, though one was enough; 运费由卖家设置 lets the seller set a
    // freight the form never asked for here.
    for (const char* broken : {"审核", "工作日", "不少于三张", "运费由卖家设置", "创作年份"}) {
        EXPECT_EQ(terms.find(broken), std::string::npos) << broken;
    }
}

// A buyer evaluates a received order on its page: the stars, the text and
// the wish to stay anonymous show on the goods detail.
TEST_F(SandboxWebPagesTest, AnEvaluationWrittenThroughItsPageAppearsOnTheGoodsDetail) {
    ASSERT_FALSE(origin.empty());
    const auto key = keyOf("linmo");
    ASSERT_TRUE(open("/wapofqiv/index.php?act=member_evaluate&op=add&order_id=8004&key=" + net::percentEncode(key)));
    auto controls = web->document()->controls();
    // The stars are told apart by their value, which `controlNamed` does not look at. Should no
    // radio have the value "4", the index stays 0 and the wrong control is tapped; the check of
    // the score then fails.
    std::size_t fourStars = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].kind == Kind::Radio && controls[i].value == "4") fourStars = i;
    }
    ASSERT_TRUE(tapControl(fourStars));
    ASSERT_TRUE(typeArea("geval_content", "雾中的灯塔画得很透，装裱也好。"));
    ASSERT_TRUE(tapControl(controlNamed("geval_isanonymous", Kind::Checkbox)));
    ASSERT_TRUE(submit());
    EXPECT_EQ(settling->failed, 0);
    EXPECT_NE(web->request()->URL.find("op=add"), std::string::npos) << "the page after the form is asked for by GET";

    // 雾中灯塔, which order 8004 holds.
    auto detail = apiCall("paintings", "paintings_info", {{"goods_id", "20547"}});
    // Stays null unless an evaluation holds exactly the text typed above, so the null check below
    // asks whether it was written at all.
    base::Value written;
    for (const auto& evaluation : detail["datas"].value("evaluations", base::Value::array())) {
        if (evaluation.value("geval_content", std::string()) == "雾中的灯塔画得很透，装裱也好。") written = evaluation;
    }
    ASSERT_FALSE(written.is_null()) << detail.dump();
    EXPECT_EQ(written.value("geval_scores", std::string()), "4");
    // Four stars count as praise. The nickname below is the general 匿名用户 because the anonymous box
    // was ticked, so the buyer's own name must not show.
    EXPECT_EQ(written.value("is_praise", std::string()), "1");
    EXPECT_EQ(written["evaler_info"].value("member_nick", std::string()), "匿名用户");

    // The same page again says the order is evaluated, and a second form is not kept.
    ASSERT_TRUE(open("/wapofqiv/index.php?act=member_evaluate&op=add&order_id=8004&key=" + net::percentEncode(key)));
    // Without any control on the page there is nothing left to fill in or send for this order.
    EXPECT_TRUE(web->document()->controls().empty());
}

// The evaluation page in the app's web view: its text box and 提交评价 keep
// the page's margin on both sides, whatever the width, and the button's
// title sits in its middle.
TEST_F(SandboxWebPagesTest, TheEvaluationPagesBoxAndButtonKeepThePagesMarginAndTheTitleItsMiddle) {
    ASSERT_FALSE(origin.empty());
    const auto key = keyOf("linmo");
    // Two tests on single pixels. `isTitle` takes nearly white ones, the button's title. `isDrawn`
    // takes those whose red is under 0.9, so a white ground is left out while a box's frame and
    // the button's fill count.
    const auto isTitle = [](const gfx::Color& c) { return c.alpha() > 0.5 && c.r() > 0.9 && c.g() > 0.9 && c.b() > 0.9; };
    const auto isDrawn = [](const gfx::Color& c) { return c.alpha() > 0.5 && c.r() < 0.9; };
    // The frame is set before the page is opened, so it is laid out for that width. The form is
    // never sent here, so order 8004 still has its form the second time round.
    for (double width : {375.0, 320.0}) {
        SCOPED_TRACE(width);
        web->setFrame({0, 0, width, 568});
        ASSERT_TRUE(open("/wapofqiv/index.php?act=member_evaluate&op=add&order_id=8004&key=" + net::percentEncode(key)));
        ui::Responder::resetFirstResponder();
        const auto drawn = ui::render(*web);
        const auto controls = web->document()->controls();
        int checked = 0;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].kind != Kind::TextArea && controls[i].kind != Kind::Submit) continue;
            ++checked;
            auto view = web->formControlView(i);
            ASSERT_TRUE(view);
            // The picture is of the whole web view, so the control's bounds are converted to the
            // web view's coordinates before its pixels are looked up.
            const gfx::Rect frame = view->convertRect_toView(view->bounds(), web.get());
            // What the control draws, its frame included, stays inside the page's margins.
            const gfx::Rect ink = inkBounds(*drawn, {0, frame.minY(), width, frame.height()}, isDrawn);
            // The strip searched has the control's height but the page's full width, so drawing
            // beyond the control's own frame is found too. At a width of 320 the ink must run from
            // about 12 to about 308.
            ASSERT_FALSE(ink.isNull());
            EXPECT_NEAR(ink.minX(), 12, 1.5) << "the left margin";
            EXPECT_NEAR(width - ink.maxX(), 12, 1.5) << "the right margin";
            if (controls[i].kind == Kind::Submit) {
                // Searched inside the button's frame only, where the white of the page around it
                // cannot be taken for the title. The middle must be near 187.5 at a width of 375
                // and near 160 at 320.
                const gfx::Rect title = inkBounds(*drawn, frame, isTitle);
                ASSERT_FALSE(title.isNull());
                EXPECT_NEAR(title.midX(), width / 2, 1.5) << "the title in the middle";
            }
        }
        // Guards the loop: had the page lost its text box or its button, the margin checks would
        // be skipped without a failure.
        EXPECT_EQ(checked, 2);
    }
    // Shows the page at the last width of the loop, 320.
    EXPECT_TRUE(matchesSnapshot(*ui::render(*web), "sandbox_evaluation_page"));
}

// The pages' rules, through the sandbox's door in this process: who may open
// which page, what a form must hold, and what a link can never do.
class SandboxGoodsPagesTest : public SandboxInProcessTest {
protected:
    // Builds the request by hand and calls the service directly, without a server or a web view,
    // so a test can send what no form on a page would. When a name is given twice, the later value
    // stands.
    sandbox::Answer page(const std::string& method, const Fields& fields,
                         std::vector<sandbox::Request::File> files = {}) {
        sandbox::Request request;
        request.method = method;
        request.origin = "http://127.0.0.1:8600";
        for (const auto& [name, value] : fields) request.params[name] = value;
        request.files = std::move(files);
        return service->sitePage(request);
    }
    // A painting's form that is accepted when a picture goes with it. `more` replaces fields by
    // name or adds new ones: {"goods_storage", "2件"} takes the place of "2", while "videourl" is
    // appended. A test thus names only what differs, and a refusal can be traced to that.
    static Fields publish(const std::string& key, Fields more = {}) {
        Fields fields{{"act", "store_goods_add"}, {"op", "save"}, {"ptype", "0"}, {"key", key}, {"gc_id", "1058"},
                      {"goods_name", "雪后西湖"},  {"goods_price", "2600.50"}, {"goods_storage", "2"},
                      {"goods_jingle", "断桥残雪"}, {"goods_size", "68cm×68cm"}, {"goods_material", "宣纸"}};
        for (auto& [name, value] : more) {
            bool replaced = false;
            for (auto& field : fields) {
                if (field.first == name) field.second = value, replaced = true;
            }
            if (!replaced) fields.emplace_back(name, value);
        }
        return fields;
    }
    // The address the upload of the album's three-second movie answers; "" when refused.
    std::string uploadAlbumMovie(const std::string& seller) {
        const auto movie =
            base::Files::read(base::Bundle::main().resourcesDirectory() / "SampleAlbum" / "album_video.mp4");
        EXPECT_TRUE(movie);
        // The movie goes up through the app's upload call, under a name ending in capitals. On
        // success the reply's text is the address, which the tests pass on as `videourl`.
        auto uploaded = call("POST", "member_onsell", "upload_videos", {{"key", seller}},
                             {{"video", "a.MOV", movie.value_or("")}});
        EXPECT_EQ(uploaded.state, 1) << uploaded.text();
        return uploaded.state == 1 ? uploaded.text() : "";
    }
    // The picture for the form's first file field. Its 120×90 pixels differ from the 60×80 of the
    // second picture used further down, so the two can be told apart by size.
    std::vector<sandbox::Request::File> pictureFile() const {
        return {{"goods_image", "a.jpg", jpegOf({120, 90}, gfx::Color::fromRGB(200, 60, 60))}};
    }
    // Where a page's fields start, laid out in a web view 320 points wide.
    static std::vector<double> fieldTops(const std::string& html) {
        // The tops come in the order of the page's controls, so comparing two such lists finds a
        // field that moved as well as one that was added or left out.
        gfx::HtmlDocument document(html, "http://127.0.0.1/wapofqiv/index.php");
        document.layout(320, 568);
        std::vector<double> tops;
        for (const auto& control : document.controls()) tops.push_back(control.frame.minY());
        return tops;
    }
};

// The status tells the kinds of refusal apart: 403 for who is asking, 405 for publishing by GET,
// 400 for page parameters that make no sense, and 200 for what the form holds, as the form then
// comes back with a message.
TEST_F(SandboxGoodsPagesTest, PagesCheckTheKeyTheSellerAndWhatTheFormHolds) {
    const auto seller = signIn("linmo");
    const auto other = signIn("zhouruoxi");
    const Fields editLinmo{{"act", "store_goods_online"}, {"op", "edit_goods"}, {"commonid", "100231"}, {"ptype", "0"}};
    // Works on its own copy of the fields, so the same editing request can be sent with the
    // seller's key and with another member's, and the key is the only difference.
    auto with = [](Fields fields, const std::string& key) {
        fields.emplace_back("key", key);
        return fields;
    };
    struct Case {
        const char* what;
        std::string method;
        Fields fields;
        bool picture;
        int status;
        const char* shows;
    };
    // Each form case spoils one thing. Class 2001 is the one the video cases use, so it does not
    // suit a painting; 1052 has classes below it, while 1058 has none. "12.345" has one decimal
    // too many, and 31 digits are one past the limit of 30 characters.
    const Case cases[] = {
        {"no key", "GET", {{"act", "store_goods_add"}, {"op", "add_step_two"}, {"class_id", "1058"}, {"ptype", "0"}},
         false, 403, "请登录"},
        {"a key nobody was given", "POST", publish("guess"), true, 403, "请登录"},
        {"another member's goods", "GET", with(editLinmo, other), false, 403, "无权编辑该作品"},
        {"a change by another member", "POST",
         with({{"act", "store_goods_online"}, {"op", "edit_save"}, {"commonid", "100231"}, {"goods_name", "x"}}, other),
         false, 403, "无权编辑该作品"},
        {"the seller's own goods", "GET", with(editLinmo, seller), false, 200, "江南春雨"},
        {"publishing by a link", "GET", publish(seller), false, 405, "页面不存在"},
        {"a kind that does not exist", "GET",
         {{"act", "store_goods_add"}, {"op", "add_step_two"}, {"ptype", "7"}, {"key", seller}}, false, 400, "作品类型有误"},
        {"a video without its upload", "GET",
         {{"act", "store_goods_add"}, {"op", "add_step_two"}, {"ptype", "1"}, {"class_id", "2001"}, {"key", seller}},
         false, 400, "请先上传视频"},
        {"a video with its upload", "GET",
         {{"act", "store_goods_add"}, {"op", "add_step_two"}, {"ptype", "1"}, {"class_id", "2001"},
          {"videourl", "http://127.0.0.1:8600/video/v1.mp4"}, {"key", seller}},
         false, 200, "视频已上传：v1.mp4"},
        {"no title", "POST", publish(seller, {{"goods_name", " "}}), true, 200, "请填写作品名称"},
        {"a class of another kind", "POST", publish(seller, {{"gc_id", "2001"}}), true, 200, "请选择作品分类"},
        {"a class with classes below it", "POST", publish(seller, {{"gc_id", "1052"}}), true, 200, "请选择作品分类"},
        {"a price past the fen", "POST", publish(seller, {{"goods_price", "12.345"}}), true, 200, "请填写正确的价格"},
        {"a price of nothing", "POST", publish(seller, {{"goods_price", "0"}}), true, 200, "请填写正确的价格"},
        {"a stock that is no number", "POST", publish(seller, {{"goods_storage", "2件"}}), true, 200, "请填写正确的库存"},
        {"no picture", "POST", publish(seller), false, 200, "请上传作品图片"},
        {"a painting without its size", "POST", publish(seller, {{"goods_size", " "}}), true, 200, "请填写作品尺寸"},
        {"a painting without its material", "POST", publish(seller, {{"goods_material", ""}}), true, 200, "请填写作品材质"},
        {"a size past thirty characters", "POST", publish(seller, {{"goods_size", std::string(31, '9')}}), true, 200,
         "作品尺寸不能超过30个字"},
        {"the page asks a painting's size and material", "GET",
         {{"act", "store_goods_add"}, {"op", "add_step_two"}, {"class_id", "1058"}, {"ptype", "0"}, {"key", seller}},
         false, 200, "<label>材质</label><input name=\"goods_material\""},
    };
    for (const auto& c : cases) {
        // The picture is sent with the cases that test another field, so that the message for a
        // missing picture cannot come in place of the one expected.
        auto answer = page(c.method, c.fields, c.picture ? pictureFile() : std::vector<sandbox::Request::File>{});
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_NE(answer.body.find(c.shows), std::string::npos) << c.what << ": " << answer.body;
    }
    EXPECT_EQ(call("GET", "paintings", "paintings_list", {{"gc_id", "1058"}, {"curpage", "1"}}).datas.dump().find("雪后西湖"),
              std::string::npos)
        << "nothing refused was published";

    // A picture that is no picture is refused; a good form is published and leads to its own page.
    auto broken = page("POST", publish(seller), {{"goods_image", "a.jpg", "not a picture"}});
    EXPECT_NE(broken.body.find("图片无法识别"), std::string::npos);
    auto published = page("POST", publish(seller), pictureFile());
    // 303 sends the browser on to the next page by GET, so loading that page again does not
    // publish a second time.
    EXPECT_EQ(published.status, 303);
    EXPECT_NE(published.location.find("op=done"), std::string::npos);
    auto list = call("GET", "paintings", "paintings_list", {{"gc_id", "1058"}, {"curpage", "1"}});
    EXPECT_NE(list.datas.dump().find("雪后西湖"), std::string::npos);
    for (const auto& goods : state->list("goods")) {
        if (goods.value("goods_name", std::string()) != "雪后西湖") continue;
        EXPECT_EQ(goods.value("goods_size", std::string()), "68cm×68cm") << "kept, so buyers see it";
        EXPECT_EQ(goods.value("goods_material", std::string()), "宣纸");
    }

    // The seller changes the price on the editing page.
    std::string commonId;
    // The editing page goes by `goods_commonid`, not by `goods_id`, and the sandbox gave the new
    // goods theirs. It is looked up by the name they were published under.
    for (const auto& goods : state->list("goods")) {
        if (goods.value("goods_name", std::string()) == "雪后西湖") commonId = goods.value("goods_commonid", std::string());
    }
    ASSERT_FALSE(commonId.empty());
    // No picture is sent and the save still succeeds: unlike publishing, editing does not need
    // one.
    auto saved = page("POST", {{"act", "store_goods_online"}, {"op", "edit_save"}, {"commonid", commonId},
                               {"key", seller}, {"gc_id", "1058"}, {"goods_name", "雪后西湖"},
                               {"goods_price", "3000"}, {"goods_storage", "1"}, {"goods_jingle", ""},
                               {"goods_size", "68cm×68cm"}, {"goods_material", "绢本"}});
    EXPECT_EQ(saved.status, 303);
    auto after = call("GET", "paintings", "paintings_list", {{"gc_id", "1058"}, {"curpage", "1"}});
    // The price was typed as "3000"; the list shows it with two decimals.
    EXPECT_NE(after.datas.dump().find("3000.00"), std::string::npos);
}

// The seller fills the form from its top; a refusal's text shows in its own
// line above the fields, which were drawn there before, so no field moves
// away from where the seller was typing.
TEST_F(SandboxGoodsPagesTest, ARefusalsTextLeavesEveryFieldWhereItWas) {
    const auto seller = signIn("linmo");
    const auto blank = page("GET", {{"act", "store_goods_add"}, {"op", "add_step_two"}, {"class_id", "1058"},
                                    {"ptype", "0"}, {"key", seller}});
    ASSERT_EQ(blank.status, 200);
    const auto before = fieldTops(blank.body);
    ASSERT_FALSE(before.empty());
    // One refusal for a field and one for a picture that cannot be read, so both kinds of check
    // must keep the fields in place.
    const std::pair<Fields, std::vector<sandbox::Request::File>> refused[] = {
        {publish(seller, {{"goods_name", " "}}), pictureFile()},
        {publish(seller), {{"goods_image", "a.jpg", "not a picture"}}},
    };
    for (const auto& [fields, files] : refused) {
        const auto answer = page("POST", fields, files);
        ASSERT_EQ(answer.status, 200);
        ASSERT_NE(answer.body.find("class=\"notice error\">"), std::string::npos) << "refused: " << answer.body;
        // The line above the fields is there even when it is empty. The check before this one
        // would pass on the empty line too, so this one makes sure that it holds a text.
        ASSERT_EQ(answer.body.find("class=\"notice error\"></p>"), std::string::npos) << "refused: " << answer.body;
        EXPECT_EQ(fieldTops(answer.body), before);
    }
}

// The editing page says "已保存" after a save, and a refusal's text, in the
// same line the page keeps above its fields: no field moves.
TEST_F(SandboxGoodsPagesTest, TheEditPagesSavedLineLeavesEveryFieldWhereItWas) {
    const auto seller = signIn("linmo");
    const Fields edit{{"act", "store_goods_online"}, {"op", "edit_goods"}, {"commonid", "100231"}, {"key", seller}};
    const auto opened = page("GET", edit);
    ASSERT_EQ(opened.status, 200) << opened.body;
    EXPECT_EQ(opened.body.find("已保存"), std::string::npos);
    const auto before = fieldTops(opened.body);
    ASSERT_FALSE(before.empty());

    auto saved = edit;
    // The request differs from the first one by this parameter only, so the saved line comes from
    // it and not from a change to the goods.
    saved.emplace_back("saved", "1");
    const auto afterSave = page("GET", saved);
    ASSERT_EQ(afterSave.status, 200);
    EXPECT_NE(afterSave.body.find("class=\"notice saved\">已保存</p>"), std::string::npos) << afterSave.body;
    EXPECT_EQ(fieldTops(afterSave.body), before);

    const auto refused = page("POST", {{"act", "store_goods_online"}, {"op", "edit_save"}, {"commonid", "100231"},
                                       {"key", seller}, {"goods_name", "江南春雨"}, {"goods_price", "0"}});
    ASSERT_EQ(refused.status, 200);
    // Only the first character of the message is checked. The form leaves out other fields besides
    // having a price of 0, so this does not fix which of them is named first.
    EXPECT_NE(refused.body.find("class=\"notice error\">请"), std::string::npos) << refused.body;
    EXPECT_EQ(fieldTops(refused.body), before);
}

// Only the app's seller centre asked for the verification: an unverified
// member once published through the page's save with the key alone.
// However wide the web view, a star choice keeps its text ("1星") on the line
// of its button: the choices wrap whole.
TEST_F(SandboxGoodsPagesTest, EachStarChoiceOfTheEvaluationPageReadsOnOneLine) {
    const auto answer = page("GET", {{"act", "member_evaluate"}, {"op", "add"}, {"order_id", "8004"}, {"key", signIn("linmo")}});
    ASSERT_EQ(answer.status, 200) << answer.body;
    gfx::HtmlDocument document(answer.body, "http://127.0.0.1:8600/wapofqiv/index.php");
    const auto isText = [](const gfx::Color& c) { return c.alpha() > 0.5 && c.r() < 0.5 && c.g() < 0.5 && c.b() < 0.5; };
    // Tries 41 widths, from 220 to 380 in steps of 4. Where a line breaks depends on the width, so
    // a text may part from its button at some widths and not at others.
    for (double width = 220; width <= 380; width += 4) {
        SCOPED_TRACE(width);
        // The layout gives the size of the whole page, and the canvas is made that large, so
        // choices far down the page are drawn too.
        const gfx::Size size = document.layout(width, 568);
        gfx::Canvas canvas(size, 2);
        document.draw(canvas, {{0, 0}, size});
        const auto drawn = canvas.image();
        int stars = 0;
        for (const auto& control : document.controls()) {
            if (control.kind != Kind::Radio) continue;
            ++stars;
            // The width the text has on one line: the limit of a million points keeps it from
            // wrapping while it is measured.
            const double textWidth = gfx::sizeWithFont(control.value + "星", gfx::Font::system(16), {1e6, 40}).width;
            // Its text, just after the button on the button's line.
            const gfx::Rect beside{control.frame.maxX(), control.frame.minY() - 6, 10 + textWidth, control.frame.height() + 12};
            const gfx::Rect ink = inkBounds(*drawn, beside, isText);
            // Nothing dark beside the button means that the whole text went to another line.
            ASSERT_FALSE(ink.isNull()) << control.value << "星 left its button's line";
            // The ink is a little narrower than the measured width, hence the three quarters. If
            // only the digit had stayed on the line, the ink would fall well short of that.
            EXPECT_GT(ink.width(), textWidth * 0.75) << control.value << "星 is cut on its line";
        }
        EXPECT_EQ(stars, 5);
    }
}

TEST_F(SandboxGoodsPagesTest, AnUnverifiedMemberCannotPublishEditOrPutGoodsOnSale) {
    const auto unverified = signIn("chenyizhou");  // sells 雪夜归舟 and 海港晨光 from before
    std::string commonId;
    for (const auto& goods : state->list("goods")) {
        if (goods.value("goods_id", std::string()) == "20540") commonId = goods.value("goods_commonid", std::string());
    }
    ASSERT_FALSE(commonId.empty());
    // The pages and the API calls below must refuse with this same text.
    const char* refusal = "您现在不是v认证会员，请您先到“个人设置”提交认证信息";
    struct Case {
        const char* what;
        std::string method;
        Fields fields;
        bool picture;
    };
    // Covers both pages and both saves. The publishing form is the one accepted from a verified
    // seller in an earlier test, so here only the member can be the reason for the refusal.
    const Case cases[] = {
        {"the publishing page", "GET",
         {{"act", "store_goods_add"}, {"op", "add_step_two"}, {"class_id", "1058"}, {"ptype", "0"}, {"key", unverified}},
         false},
        {"the publishing page's save", "POST", publish(unverified), true},
        {"the editing page of their own goods", "GET",
         {{"act", "store_goods_online"}, {"op", "edit_goods"}, {"commonid", commonId}, {"key", unverified}}, false},
        {"the editing page's save", "POST",
         {{"act", "store_goods_online"}, {"op", "edit_save"}, {"commonid", commonId}, {"key", unverified},
          {"gc_id", "1058"}, {"goods_name", "雪夜"}, {"goods_price", "1"}, {"goods_storage", "1"}, {"goods_jingle", ""}},
         false},
    };
    // The whole state as text, taken after the sign-in so that the key is already in it. Comparing
    // it afterwards finds a change anywhere, not only in the goods.
    const auto before = state->root().dump();
    for (const auto& c : cases) {
        auto answer = page(c.method, c.fields, c.picture ? pictureFile() : std::vector<sandbox::Request::File>{});
        EXPECT_EQ(answer.status, 403) << c.what;
        EXPECT_NE(answer.body.find(refusal), std::string::npos) << c.what << ": " << answer.body;
    }
    EXPECT_EQ(state->root().dump(), before) << "nothing was published or changed";
    // Nor through the API: uploading a video to publish, putting goods back on sale.
    auto& goods = *state->find("goods", "goods_id", "20540");
    // Takes the goods off sale directly in the state, so that putting them back would change
    // something. This edit is the test's own, so a new copy of the state is taken after it.
    goods["goods_state"] = "0";
    const auto offShelf = state->root().dump();
    EXPECT_EQ(call("POST", "member_onsell", "member_pullon_shelves", {{"key", unverified}, {"goods_id", "20540"}}).text(),
              refusal);
    EXPECT_EQ(call("POST", "member_onsell", "upload_videos", {{"key", unverified}}, {{"video", "a.mov", "movie"}}).text(),
              refusal);
    EXPECT_EQ(state->root().dump(), offShelf) << "nothing changed";
}

// A published video's lists and order rows say how long it runs, read from
// the uploaded movie's own header: the album's movie runs three seconds.
TEST_F(SandboxGoodsPagesTest, APublishedVideoRunsAsLongAsItsUploadedMovie) {
    const auto seller = signIn("linmo");
    const auto address = uploadAlbumMovie(seller);
    ASSERT_FALSE(address.empty());
    auto published = page("POST", publish(seller, {{"ptype", "1"}, {"gc_id", "2001"}, {"goods_name", "春日写生"},
                                                   {"goods_price", "9.90"}, {"videourl", address}}));
    ASSERT_EQ(published.status, 303) << published.body;
    // Tells two failures apart: this text remains when the goods were not found, while goods
    // without a length give "".
    std::string time = "(not published)";
    for (const auto& goods : state->list("goods")) {
        if (goods.value("goods_name", std::string()) == "春日写生") time = goods.value("goods_video_time", std::string());
    }
    EXPECT_EQ(time, "00:03");
}

// A painting is published with a second picture beside its first: the
// detail's gallery holds both, each the picture the seller sent.
TEST_F(SandboxGoodsPagesTest, APaintingIsPublishedWithTwoPictures) {
    const auto seller = signIn("linmo");
    auto files = pictureFile();
    files.push_back({"goods_image_2", "b.jpg", jpegOf({60, 80}, gfx::Color::fromRGB(40, 60, 200))});
    const auto published = page("POST", publish(seller), std::move(files));
    ASSERT_EQ(published.status, 303) << published.body;
    const auto* goods = state->find("goods", "goods_name", "雪后西湖");
    ASSERT_TRUE(goods);
    const auto id = goods->value("goods_id", std::string());
    const auto detail = call("GET", "paintings", "paintings_info", {{"goods_id", id}});
    ASSERT_EQ(detail.datas["images"].size(), 2u) << detail.datas.dump();
    // The pictures are numbered from 1 in the order of the form's fields. As their sizes differ, a
    // swapped pair or one picture stored twice would be noticed.
    for (const auto& [n, size] : {std::pair{1, gfx::Size{120, 90}}, std::pair{2, gfx::Size{60, 80}}}) {
        SCOPED_TRACE(n);
        const auto bytes = service->picture("goods/" + id + "_" + std::to_string(n) + ".jpg");
        ASSERT_TRUE(bytes);
        const auto image = gfx::Image::fromData(*bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), size);
    }
    EXPECT_FALSE(service->picture("goods/" + id + "_3.jpg"));
}

// A video's form speaks of a video: its first cover may be left out, the
// uploaded movie is named by its file and length, not its address, and no
// stock is asked (it sells to every buyer); its edit form keeps the cover
// that is there when none is chosen.
TEST_F(SandboxGoodsPagesTest, AVideosFormAsksWhatAVideoNeeds) {
    const auto seller = signIn("linmo");
    const auto address = uploadAlbumMovie(seller);
    ASSERT_FALSE(address.empty());
    const auto form = page("GET", {{"act", "store_goods_add"}, {"op", "add_step_two"}, {"ptype", "1"},
                                   {"class_id", "2001"}, {"videourl", address}, {"key", seller}});
    ASSERT_EQ(form.status, 200) << form.body;
    // The part after the last slash: an address ending in "/video/v1.mp4" gives "v1.mp4".
    const auto name = address.substr(address.rfind('/') + 1);
    EXPECT_NE(form.body.find("视频已上传：" + name + "（00:03）"), std::string::npos) << form.body;
    EXPECT_NE(form.body.find("封面图片（可不选）"), std::string::npos);
    // What the form must not say: the movie's address in place of its name, the editing page's
    // hint about keeping a cover, and anything about stock.
    for (const char* wrong : {"视频已上传：http", "不选则不更换", "goods_storage", "库存"}) {
        EXPECT_EQ(form.body.find(wrong), std::string::npos) << wrong;
    }

    // Sent without any file, since the cover may be left out, and with an empty stock in place of
    // the painting form's "2". The sandbox sets the stock of 999 itself.
    auto published = page("POST", publish(seller, {{"ptype", "1"}, {"gc_id", "2001"}, {"goods_name", "春日写生"},
                                                   {"goods_price", "9.90"}, {"goods_storage", ""},
                                                   {"videourl", address}}));
    ASSERT_EQ(published.status, 303) << published.body;
    const auto* video = state->find("goods", "goods_name", "春日写生");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->value("goods_storage", std::string()), "999") << "a video sells to every buyer";

    const auto edit = page("GET", {{"act", "store_goods_online"}, {"op", "edit_goods"},
                                   {"commonid", video->value("goods_commonid", std::string())}, {"key", seller}});
    ASSERT_EQ(edit.status, 200) << edit.body;
    EXPECT_NE(edit.body.find("封面图片（不选则不更换）"), std::string::npos);
    EXPECT_EQ(edit.body.find("goods_storage"), std::string::npos);
    // The painting's form is the counterpart: it has the stock field the video's form leaves out,
    // so that field's absence above is due to the kind of goods.
    const auto painting = page("GET", {{"act", "store_goods_add"}, {"op", "add_step_two"}, {"ptype", "0"},
                                       {"class_id", "1058"}, {"key", seller}});
    EXPECT_NE(painting.body.find("name=\"goods_storage\""), std::string::npos) << "a painting's stock is asked";
    EXPECT_EQ(painting.body.find("不选则不更换"), std::string::npos) << "a first picture is needed";
}

// The header's length is read from boxes a client sent: whatever their sizes
// say, it is read within the bytes, or not at all.
TEST(MovieHeaderTest, ALengthIsReadFromAWholeMovieHeaderOnly) {
    // Writes a number with its highest byte first, as movie files hold them: 600 in four bytes is
    // 00 00 02 58.
    auto big = [](std::uint64_t value, int width) {
        std::string bytes;
        for (int i = width - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    // A box is its size in four bytes, its type in four letters and its content. The size counts
    // these eight bytes as well, so "free" with "xx" has the size 10.
    auto box = [&](const std::string& type, const std::string& content) {
        return big(content.size() + 8, 4) + type + content;
    };
    // Version 0: times of four bytes; version 1: of eight.
    auto header0 = [&](std::uint32_t scale, std::uint32_t duration) {
        // In order: version and flags, two times, the scale in units per second, the duration in
        // those units, and 80 bytes for the rest of the header.
        return box("mvhd", big(0, 4) + big(0, 4) + big(0, 4) + big(scale, 4) + big(duration, 4) + std::string(80, '\0'));
    };
    auto header1 = [&](std::uint32_t scale, std::uint64_t duration) {
        // The first byte is the version, so 1 shifted by 24 bits gives 01 00 00 00. The times and
        // the duration take eight bytes, but the scale keeps four. The header ends after the
        // duration, so the length must be found without what normally follows.
        return box("mvhd", big(1u << 24, 4) + big(0, 8) + big(0, 8) + big(scale, 4) + big(duration, 8));
    };
    const std::string ftyp = box("ftyp", "isom" + big(0, 4));
    // 600 units a second and 75000 units in all make 125 seconds.
    const std::string moov0 = box("moov", header0(600, 600 * 125));
    // The cases with a length also cover two special sizes. A size of 1 means that the real one
    // follows the type in eight bytes: 16 bytes of head and 4 of "data" make 20. A size of 0 means
    // that the box runs to the end of the file.
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<double> seconds;
    };
    // The refused cases each lie in one place. A size of 4 would step into the box's own head, and
    // the largest 64-bit size would overflow when added to a position. A scale of 0 cannot be
    // divided by, a duration with all bits set stands for an unknown one, and 2^40 seconds is far
    // beyond a day.
    const Case cases[] = {
        {"version 0 after other boxes", ftyp + box("free", "xx") + moov0, 125},
        {"version 1", ftyp + box("moov", box("trak", "") + header1(1000, 3500)), 3.5},
        {"a box of 64-bit size before it", big(1, 4) + "mdat" + big(16 + 4, 8) + "data" + moov0, 125},
        {"the last box running to the end", ftyp + big(0, 4) + "moov" + header0(10, 30), 3},
        {"no movie box", ftyp + box("mdat", "frames"), std::nullopt},
        {"a header cut short", ftyp + box("moov", box("mvhd", big(0, 4) + big(0, 8))), std::nullopt},
        {"a box running past the end", ftyp + big(4000, 4) + "moov" + header0(600, 600), std::nullopt},
        {"a box smaller than its own head", big(4, 4) + "ftyp" + moov0, std::nullopt},
        {"a 64-bit size past the end", big(1, 4) + "mdat" + big(~std::uint64_t{0}, 8) + moov0, std::nullopt},
        {"no time scale", box("moov", header0(0, 600)), std::nullopt},
        {"a length left unknown", box("moov", header0(600, 0xFFFFFFFFu)), std::nullopt},
        {"longer than a day", box("moov", header1(1, 1ull << 40)), std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // Compared exactly: 125, 3.5 and 3 have exact values as doubles, and an empty result
        // equals only an empty expectation.
        EXPECT_EQ(sandbox::movieSeconds(c.bytes), c.seconds) << c.what;
    }
}

}  // namespace
}  // namespace kovi::testing
