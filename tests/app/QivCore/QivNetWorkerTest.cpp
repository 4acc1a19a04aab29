/*
 * Sends requests over HTTP to a fake market server and checks both ends: what the server received
 * and what the caller's blocks were told. A case registers a reply with server.on for an act and
 * op, sends through QivOperation, QivNetWorker or a model, then turns the main run loop until the
 * answer comes. Answers are delivered on that loop, so nothing arrives unless runUntil or
 * waitForReplies keeps it turning. Upload progress is the exception: it comes on the network
 * thread, and whatever it touches needs a lock or an atomic. The blocks capture locals by
 * reference, so a test has to wait for its answer before it leaves.
 */
#include "app/QivCore/QivNetWorker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "app/QivCore/QivOperation.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/gfx/Image.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace {

using kovi::testing::Reply;

// What one call reported, in order.
struct CallOutcome {
    // A normal call leaves "start" and then one of "success" or "failure"; a third entry would
    // mean a second answer.
    std::vector<std::string> events;
    std::optional<base::Error> error;
    std::string text;
    // False while nothing has happened or only "start" has been noted, so a wait on it ends at the
    // answer and not at the start.
    bool finished() const { return !events.empty() && events.back() != "start"; }
};

// With the default code a refusal reaches the failure block as -1; a case that wants the server's
// own state passes QivFailureCode::State to runGet.
class QivNetWorkerTest : public kovi::testing::QivTest {
protected:
    // Sends a GET operation and waits for its one answer.
    CallOutcome runGet(const std::string& act, const std::string& op, const base::Value& paras,
                   QivFailureCode code = QivFailureCode::MinusOne) {
        // The blocks write into this local by reference, which is why the function waits for the
        // answer before returning it.
        CallOutcome out;
        QivOperation::GET(
            act, op, paras, [&] { out.events.push_back("start"); },
            QivOperation::datasText([&](const std::string& t) {
                out.events.push_back("success");
                out.text = t;
            }),
            [&](const base::Error& e) {
                out.events.push_back("failure");
                out.error = e;
            },
            code);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns one. A call that got no answer shows up again in the callers' check of
        // events.
        EXPECT_TRUE(runUntil([&] { return out.finished(); }));
        // Nothing more may follow the one answer.
        base::RunLoop::main().runUntilIdle();
        return out;
    }
};

TEST_F(QivNetWorkerTest, GetSendsEachPairIntactInOrder) {
    server.on("goods", "search", R"({"state":1,"datas":"ok"})");
    struct Case {
        // Expected fields are as the server decodes them, so "a&b=c" must come back as one value
        // and not split into two. In the third row the empty field is missing from the query, and
        // paramReal(12.5) arrives with six decimals as "12.500000".
        base::Value paras;
        net::FormFields expected;
    } cases[] = {
        {{{"keyword", "山水 油画"}, {"curpage", paramInt(1)}}, {{"keyword", "山水 油画"}, {"curpage", "1"}}},
        {{{"q", "a&b=c"}, {"plus", "1+1"}, {"hash", "#top"}}, {{"q", "a&b=c"}, {"plus", "1+1"}, {"hash", "#top"}}},
        {{{"empty", ""}, {"price", paramReal(12.5)}}, {{"price", "12.500000"}}},
        {{{"percent", "100%"}, {"slash", "a/b?c"}}, {{"percent", "100%"}, {"slash", "a/b?c"}}},
    };
    for (const auto& c : cases) {
        // Without this, a row whose request got lost could be compared with the request of the row
        // before.
        server.clearRequests();
        auto out = runGet("goods", "search", c.paras);
        ASSERT_EQ(out.events, (std::vector<std::string>{"start", "success"}));
        auto req = server.lastRequest();
        EXPECT_EQ(req.method, "GET");
        EXPECT_EQ(req.path, "/mobile/index.php");
        // act and op lead the query and the parameters follow in the order given. The comparison
        // covers order as well as content.
        net::FormFields expected = {{"act", "goods"}, {"op", "search"}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(req.query, expected) << c.paras.dump();
    }
}

// Unlike a GET, a POST keeps an empty field: note arrives as an empty value. act and op stay in
// the query while the parameters travel in the body.
TEST_F(QivNetWorkerTest, PostSendsTheFormBodyWithEmptyFieldsKept) {
    server.on("member_cart", "cart_add", R"({"state":1,"datas":"1"})");
    base::Value paras = {{"key", "k&1"}, {"goods_id", paramInt(88)}, {"note", ""}, {"name", "张三+李四"}};
    // Optional, so that an answer with an empty text would still end the wait.
    std::optional<std::string> text;
    QivOperation::POST(
        "member_cart", "cart_add", paras, [] {},
        QivOperation::fixedText("成功添加购物车", [&](const std::string& t) { text = t; }),
        [](const base::Error& e) { ADD_FAILURE() << e.message(); });
    ASSERT_TRUE(runUntil([&] { return text.has_value(); }));
    // The reply's datas is "1"; fixedText ignores it on success and hands over its own text.
    EXPECT_EQ(*text, "成功添加购物车");
    auto req = server.lastRequest();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.query, (net::FormFields{{"act", "member_cart"}, {"op", "cart_add"}}));
    EXPECT_EQ(req.form, (net::FormFields{{"key", "k&1"}, {"goods_id", "88"}, {"note", ""}, {"name", "张三+李四"}}));
}

TEST_F(QivNetWorkerTest, UploadSendsTextFieldsThenJpegPartsInOrder) {
    server.on("member_index", "member_info_add", R"({"state":1,"datas":"ok"})");
    std::vector<std::shared_ptr<gfx::Image>> images;
    // Widths of 8, 16 and 24 make the three pictures differ, so parts sent in the wrong order
    // would fail the byte comparison.
    for (int i = 1; i <= 3; ++i) images.push_back(gfx::Image::create(gfx::Size(8.0 * i, 6), 1.0));
    auto files = std::make_shared<QivNetWorkerUpFiles>();
    files->appendJPEGImages(images);

    // Guards progress, which the network thread fills while this thread waits. done needs no lock,
    // because the answer comes on the main loop.
    std::mutex m;
    std::vector<float> progress;
    bool done = false;
    QivOperation::UpLoad(
        "member_index", "member_info_add", {{"key", "k1"}, {"member_nick", "小明"}}, files, [] {},
        [&](float f) {
            std::lock_guard lock(m);
            progress.push_back(f);
        },
        [&](const ResultsModel&) { done = true; },
        [](const base::Error& e) { ADD_FAILURE() << e.message(); });
    ASSERT_TRUE(runUntil([&] { return done; }));

    auto req = server.lastRequest();
    EXPECT_EQ(req.form, (net::FormFields{{"key", "k1"}, {"member_nick", "小明"}}));
    std::vector<kovi::testing::RecordedPart> fileParts;
    for (const auto& p : req.parts) {
        // Only file parts carry a file name; this leaves out text fields that were recorded as
        // parts.
        if (!p.fileName.empty()) fileParts.push_back(p);
    }
    ASSERT_EQ(fileParts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fileParts[i].name, "img" + std::to_string(i));
        EXPECT_EQ(fileParts[i].fileName, "img" + std::to_string(i) + ".jpg");
        // The parts are sent without a content type of their own.
        EXPECT_EQ(fileParts[i].contentType, "");
        // Pictures are encoded at quality 0.5. The next check proves that the encoder gives other
        // bytes at 1.0, so the match could not come from a full-quality upload.
        EXPECT_EQ(fileParts[i].bytes, images[i]->jpegData(0.5).value());
        EXPECT_NE(fileParts[i].bytes, images[i]->jpegData(1.0).value());
    }
    std::lock_guard lock(m);
    ASSERT_FALSE(progress.empty());
    // Progress may repeat a value but not fall back, and it has to end at 1, the whole upload.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(QivNetWorkerTest, UploadWithoutFilesSendsOnlyTheTextFields) {
    server.on("member_index", "store_edit", R"({"state":1,"datas":"ok"})");
    // A null pointer and an object with no files in it must behave alike: the upload still goes
    // out, with the text fields alone.
    for (auto files : {std::shared_ptr<QivNetWorkerUpFiles>(), std::make_shared<QivNetWorkerUpFiles>()}) {
        server.clearRequests();
        bool done = false;
        // One layer below QivOperation: the caller builds the URL, success receives a string
        // instead of a ResultsModel, and failure receives a net::HttpError.
        QivNetWorker::UpLoad(
            BaseModel::GenerateUrl("member_index", "store_edit"), {{"key", "k1"}}, files, [] {}, [](float) {},
            [&](const std::string&) { done = true; }, [](const net::HttpError&) { ADD_FAILURE(); });
        ASSERT_TRUE(runUntil([&] { return done; }));
        auto req = server.lastRequest();
        EXPECT_EQ(req.form, (net::FormFields{{"key", "k1"}}));
        for (const auto& p : req.parts) EXPECT_TRUE(p.fileName.empty());
    }
}

TEST_F(QivNetWorkerTest, StartRunsInsideTheCallAndOneAnswerFollowsOnMain) {
    server.on("goods", "goods_info", R"({"state":1,"datas":"ok"})");
    std::vector<std::string> events;
    QivOperation::GET(
        "goods", "goods_info", {}, [&] { events.push_back("start"); },
        QivOperation::datasText([&](const std::string&) { events.push_back("success"); }),
        [&](const base::Error&) { events.push_back("failure"); });
    events.push_back("returned");
    // Checked before the loop has turned. "start" precedes "returned" because the start block runs
    // inside the call, and the answer cannot be there yet.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "returned"}));
    ASSERT_TRUE(runUntil([&] { return events.size() == 3; }));
    // Turns the loop further once the answer is in, so that a second one would show up as a fourth
    // event.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "returned", "success"}));

    // The same holds when the request fails at once, without reaching any server.
    events.clear();
    QivNetWorker::GET("", [&] { events.push_back("start"); }, [&](const std::string&) { events.push_back("success"); },
                      [&](const net::HttpError&) { events.push_back("failure"); });
    events.push_back("returned");
    // Even a request that fails at once waits for the main loop: "returned" comes before
    // "failure". Callers can therefore finish their own setup after the call without finding the
    // failure block already run.
    ASSERT_TRUE(runUntil([&] { return events.size() == 3; }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"start", "returned", "failure"}));
}

// An HTTP error status, a reply cut short and a refused connection all reach the caller as the
// same text and -999, so a screen cannot tell them apart and the server's HTML is not shown to the
// member.
TEST_F(QivNetWorkerTest, EveryTransportFailureIsTheNetworkTimeoutText) {
    server.on("goods", "not_found", "<html>404</html>", 404);
    server.on("goods", "broken", "<html><body>Internal Server Error</body></html>", 500);
    server.on("goods", "cut", Reply::of(R"({"state":1,"datas":"a long enough text"})").cutOffAfter(8));
    for (const char* op : {"not_found", "broken", "cut"}) {
        auto out = runGet("goods", op, {});
        ASSERT_EQ(out.events, (std::vector<std::string>{"start", "failure"})) << op;
        EXPECT_EQ(*out.error, (base::Error{"网络超时，请检查网络", -999})) << op;
    }
    // Nothing listens on a port whose server has gone.
    int port = 0;
    {
        // Started only to obtain a port number. The block ends its life, and the port is closed by
        // the time the request is sent.
        kovi::testing::FakeMarketServer gone;
        port = gone.port();
    }
    QivConfig config;
    config.set("api_base", "http://127.0.0.1:" + std::to_string(port));
    // Replaces the shared settings that give requests their base address, so it has to come before
    // runGet; from here on this test no longer talks to server.
    QivConfig::setShared(config);
    auto refused = runGet("goods", "goods_info", {});
    ASSERT_EQ(refused.events, (std::vector<std::string>{"start", "failure"}));
    EXPECT_EQ(*refused.error, (base::Error{"网络超时，请检查网络", -999}));
    // Transport failures go to the failure block only. A reply that parses but fails the JSON
    // check also raises an alert, as the test of refusals shows.
    EXPECT_TRUE(presenter->alerts.empty());
}

TEST_F(QivNetWorkerTest, AReplyLargerThanSixteenMegabytesSaysSoAndIsNotReadWhole) {
    // The run of letters is 16 x 1,048,576 = 16,777,216 bytes and the JSON around it adds 22, so
    // the body lies just above sixteen megabytes. It is otherwise a valid success reply, which
    // leaves size as the one reason to fail.
    std::string huge = R"({"state":1,"datas":")" + std::string(16 * 1024 * 1024, 'a') + R"("})";
    server.on("goods", "goods_list", Reply::of(std::move(huge)));
    auto out = runGet("goods", "goods_list", {});
    ASSERT_EQ(out.events, (std::vector<std::string>{"start", "failure"}));
    // The size error has a text and code of its own, apart from the -999 of a lost connection.
    EXPECT_EQ(*out.error, (base::Error{"服务器返回的数据过大", -1103}));
}

// What the request log keeps of a member's numbers: no secret, and of a mobile
// number its first three and last four digits.
TEST_F(QivNetWorkerTest, TheRequestLogMasksSecretsAndMobileNumbers) {
    std::vector<std::string> lines;
    base::setLogSink([&](base::LogLevel, const std::string& line) { lines.push_back(line); });
    // Takes the sink away on every exit, including the early return of a failed ASSERT. It is
    // declared after lines and so destroyed before it; a sink left in place would write to a
    // vector that no longer exists.
    struct SinkReset {
        ~SinkReset() { base::setLogSink(nullptr); }
    } sinkReset;
    server.on("login", "index", R"({"state":1,"datas":"ok"})");
    // 13812345678 is logged as 138****5678, so "12345", which runs through its middle, must not be
    // found. A telephone value that is no mobile number, 0571-8888, becomes *** as a whole, while
    // a user name that is no number stays readable. Masked values are looked up percent-encoded
    // because that is how the log writes them.
    struct Case {
        base::Value paras;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    } cases[] = {
        {{{"username", "13812345678"}, {"password", "secret-pw"}},
         {"username=" + net::percentEncode("138****5678")},
         {"12345", "secret-pw"}},
        {{{"member_mobile", "+86 138 1234 5678"}, {"key", "k-1"}}, {"member_mobile="}, {"1234", "k-1"}},
        {{{"mob_phone", "13900001111"}, {"tel_phone", "0571-8888"}},
         {"mob_phone=" + net::percentEncode("139****1111"), "tel_phone=" + net::percentEncode("***")},
         {"0000", "8888"}},
        {{{"username", "画家林墨"}}, {"username=" + net::percentEncode("画家林墨")}, {}},
    };
    for (const auto& c : cases) {
        // A GET carries the fields in its query and a POST in its body; both ways must mask them
        // alike.
        for (bool post : {false, true}) {
            SCOPED_TRACE(c.paras.dump() + (post ? " POST" : " GET"));
            lines.clear();
            bool done = false;
            auto finished = QivOperation::datasText([&](const std::string&) { done = true; });
            // Either answer ends the wait, since only the log lines matter here.
            auto failed = [&](const base::Error&) { done = true; };
            if (post) {
                QivOperation::POST("login", "index", c.paras, {}, finished, failed);
            } else {
                QivOperation::GET("login", "index", c.paras, {}, finished, failed);
            }
            ASSERT_TRUE(runUntil([&] { return done; }));
            // The fields only: the server's port is any number.
            std::string log;
            for (const auto& line : lines) {
                // Keeps each line from op=index onward and skips lines without it. A port
                // containing 8888, say, would otherwise be taken for the hidden end of the
                // telephone number.
                if (auto fields = line.find("op=index"); fields != std::string::npos) log += line.substr(fields) + "\n";
            }
            for (const auto& text : c.shown) EXPECT_NE(log.find(text), std::string::npos) << log;
            for (const auto& text : c.hidden) EXPECT_EQ(log.find(text), std::string::npos) << log;
        }
    }
}

TEST_F(QivNetWorkerTest, RefusalsCarryMinusOneOrTheStateAsTheOperationSays) {
    // With MinusOne a failure carries -1 whatever the server said; with State a refusal carries
    // the reply's state, here 2. A body that is not JSON, or one that fails the check, gives 0
    // under State, even in the last row where the reply says state 1. The alert is raised only for
    // JSON that parses but fails the check, such as a state sent as the string "1". Tags are
    // stripped from a refusal's text.
    struct Case {
        std::string reply;
        QivFailureCode code;
        base::Error expected;
        bool alert;
    } cases[] = {
        {R"({"state":2,"datas":"库存不足"})", QivFailureCode::MinusOne, {"库存不足", -1}, false},
        {R"({"state":2,"datas":"库存不足"})", QivFailureCode::State, {"库存不足", 2}, false},
        {R"({"state":0,"datas":"<b>请登录</b>"})", QivFailureCode::MinusOne, {"请登录", -1}, false},
        {"<html>maintenance</html>", QivFailureCode::MinusOne, {"网络错误或者json非法", -1}, false},
        {"<html>maintenance</html>", QivFailureCode::State, {"网络错误或者json非法", 0}, false},
        {R"({"state":"1","datas":"x"})", QivFailureCode::MinusOne, {"返回的数据没有通过json检验", -1}, true},
        {R"({"state":1,"datas":""})", QivFailureCode::State, {"返回的数据没有通过json检验", 0}, true},
    };
    for (const auto& c : cases) {
        // The presenter gathers alerts over the whole test, while the count below is per row.
        presenter->alerts.clear();
        server.on("goods", "refuse", c.reply);
        auto out = runGet("goods", "refuse", {}, c.code);
        ASSERT_EQ(out.events, (std::vector<std::string>{"start", "failure"})) << c.reply;
        EXPECT_EQ(*out.error, c.expected) << c.reply;
        EXPECT_EQ(presenter->alerts.size(), c.alert ? 1u : 0u) << c.reply;
    }
}

// A screen a reply is meant for; it may be gone when the reply arrives.
struct Screen {
    explicit Screen(std::atomic<bool>* flag) : gone(flag) {}
    // Tells the test the exact moment the screen dies. The flag belongs to the test and outlives
    // the screen; it is atomic because the progress block reads it on the network thread.
    ~Screen() { *gone = true; }
    std::atomic<bool>* gone;
};

TEST_F(QivNetWorkerTest, AReplyArrivingAfterItsScreenIsGoneCallsNothing) {
    server.on("goods", "goods_info", R"({"state":1,"datas":{"goods_id":"7","goods_name":"春山"}})");
    server.on("art_clothes", "art_clothes_list", R"({"state":1,"datas":[{"goods_id":"7"}]})");
    server.on("goods", "refuse", R"({"state":0,"datas":"已下架"})");
    server.on("goods", "broken", "<html>500</html>", 500);
    server.on("member_onsell", "upload_videos", R"({"state":1,"datas":"http://127.0.0.1/v.mp4"})");
    int answers = 0;
    // Progress runs on the network thread, so it may run while the screen still
    // lives; what must never happen is a call after the screen is gone.
    std::atomic<bool> gone{false};
    // Atomic because progress arrives on the network thread; answers can be a plain int, as its
    // blocks run on the main loop.
    std::atomic<int> lateProgress{0};
    // Every block counts, whatever it is handed.
    auto answered = [&](const auto&...) { ++answers; };
    auto moved = [&](float) {
        if (gone) ++lateProgress;
    };
    using Send = std::function<void(const std::shared_ptr<Screen>&)>;
    // Each row takes another path to its blocks: a parsed record, a parsed list, a refusal, a
    // failed transport and an upload with progress. On each of them the blocks are tied to the
    // screen through base::bind, which must not keep it alive.
    struct Case {
        const char* what;
        Send send;
    } cases[] = {
        {"a record",
         [&](const auto& screen) {
             GoodsModel::art_clothes_infoWithgoods_id(7, 0, {}, base::bind(screen, answered),
                                                      base::bind(screen, answered));
         }},
        {"a list",
         [&](const auto& screen) {
             GoodsModel::art_clothes_listWithgc_id(1, 0, 1, {}, base::bind(screen, answered),
                                                   base::bind(screen, answered));
         }},
        {"a refusal",
         [&](const auto& screen) {
             QivOperation::GET("goods", "refuse", {}, {},
                               QivOperation::datasText(base::bind(screen, answered)),
                               base::bind(screen, answered));
         }},
        {"a failed request",
         [&](const auto& screen) {
             QivOperation::POST("goods", "broken", {}, {},
                                QivOperation::datasText(base::bind(screen, answered)),
                                base::bind(screen, answered));
         }},
        {"an upload",
         [&](const auto& screen) {
             auto video = env.home() / "v.mov";
             // A failed ASSERT inside this lambda leaves only the lambda. The row would then fail
             // further down, because no answer gets counted.
             ASSERT_TRUE(base::Files::writeAtomic(video, std::string(256 * 1024, 'v'), false));
             GoodsModel::uploadVide("k1", video.string(), {}, base::bind(screen, moved),
                                    base::bind(screen, answered), base::bind(screen, answered));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // While the screen lives, its blocks hear the one answer.
        gone = false;
        // Made after the flag is cleared, since the screen of the row before set it to true when
        // it died.
        auto screen = std::make_shared<Screen>(&gone);
        answers = 0;
        c.send(screen);
        ASSERT_TRUE(waitForReplies());
        // Success and failure share one counter, so 1 means that exactly one of them ran, once.
        // This first send also proves that the row's blocks are called at all; without it the zero
        // below would mean little.
        EXPECT_EQ(answers, 1);

        auto sent = server.requestCount();
        answers = 0;
        c.send(screen);
        // Dropped before the loop turns again, so the answer cannot have been delivered while the
        // screen was alive.
        screen.reset();
        ASSERT_TRUE(waitForReplies());
        // Shows that neither the request under way nor its blocks held the screen.
        EXPECT_TRUE(gone);
        // The request did reach the server, so the silence comes from the missing screen and not
        // from a call that was never sent.
        EXPECT_EQ(server.requestCount(), sent + 1);
        EXPECT_EQ(answers, 0);
        EXPECT_EQ(lateProgress, 0);
    }
}

// Calling an empty std::function throws std::bad_function_call, so each path has to test its
// blocks before using them: start, progress, success and failure, also inside the datasText and
// fixedText wrappers.
TEST_F(QivNetWorkerTest, EmptyBlocksDoNothingOnEveryRoad) {
    server.on("goods", "goods_info", R"({"state":1,"datas":{"goods_id":"7"}})");
    server.on("goods", "refuse", R"({"state":0,"datas":"已下架"})");
    server.on("goods", "broken", "<html>500</html>", 500);
    server.on("member_onsell", "upload_videos", R"({"state":1,"datas":"ok"})");
    auto video = env.home() / "v.mov";
    ASSERT_TRUE(base::Files::writeAtomic(video, std::string(64 * 1024, 'v'), false));
    const std::string url = BaseModel::GenerateUrl("goods", "goods_info");
    std::function<void()> roads[] = {
        [] { GoodsModel::art_clothes_infoWithgoods_id(7, 0, {}, {}, {}); },
        [] { QivOperation::GET("goods", "refuse", {}, {}, QivOperation::datasText({}), {}); },
        [] { QivOperation::POST("goods", "broken", {}, {}, QivOperation::fixedText("x", {}), {}); },
        [&] { GoodsModel::uploadVide("k1", video.string(), {}, {}, {}, {}); },
        [&] { QivNetWorker::GET(url, {}, {}, {}); },
        [&] { QivNetWorker::POST(url, {{"a", "1"}}, {}, {}, {}); },
        [&] { QivNetWorker::UpLoad(url, {}, nullptr, {}, {}, {}, {}); },
        [] { QivNetWorker::GET("", {}, {}, {}); },
        [] { MemberModel::logoutWithusername("", "", "ios", {}, {}, {}); },
    };
    // All roads are started before the loop turns, so their requests are under way together and
    // one wait covers them.
    for (auto& road : roads) road();
    ASSERT_TRUE(waitForReplies());
    // Nine roads but seven requests: two of them end without reaching the server, and they too
    // must get through their empty blocks.
    EXPECT_EQ(server.requestCount(), 7u);
}

}  // namespace
