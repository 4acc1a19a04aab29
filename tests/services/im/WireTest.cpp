// The stored form of message bodies: the one-pass reader of the text must give
// exactly what the document reader gives, however odd the stored text.

#include "services/im/Wire.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

using im::ImBodyKind;
using im::ImMessageBody;

std::vector<ImMessageBody> everyKind() {
    ImMessageBody image = ImMessageBody::makeImageFile("/home/kovi/files/1.jpg", "image.jpg");
    image.attachment.remotePath = "http://127.0.0.1:7600/files/a1";
    image.attachment.fileLength = 182344;
    image.attachment.downloadState = im::ImDownloadState::Succeeded;
    image.thumbnail = {"thumb.jpg", "", "http://127.0.0.1:7600/files/t1", 8120, im::ImDownloadState::Failed};
    image.size = {1080, 1440.5};
    image.thumbnailSize = {120, 160};
    image.compressionQuality = 0.6;
    return {ImMessageBody::makeText("可以包邮吗？明天能发货吗 🎨 \"引号\" \\ \n"),
            ImMessageBody::makeCommand("revoke"),
            image,
            ImMessageBody::makeVoice("/home/kovi/files/2.amr", "voice.amr", 14),
            ImMessageBody::makeVideo("/home/kovi/files/3.mp4", "video.mp4", 31),
            ImMessageBody::makeLocation(30.25, 120.1667, "杭州市西湖区")};
}

TEST(WireTest, BodiesOfEveryKindComeBackFromTheirStoredText) {
    auto bodies = everyKind();
    EXPECT_EQ(im::wire::bodiesFromText(im::wire::bodiesToJson(bodies).dump()), bodies);
}

TEST(WireTest, TheOnePassReaderAgreesWithTheDocumentReaderOnOddText) {
    const char* const cases[] = {
        "",
        "[]",
        "{}",
        "7",
        "\"text\"",
        "null",
        "[1, \"a\", null, [], {}]",
        R"([{"kind":1,"text":"a"}, {"kind":5, "lat": 1, "lon": -2.5, "address": 7}])",
        // The last of a repeated key wins, whole.
        R"([{"kind":2,"kind":"x","text":"a","text":"b"}])",
        R"([{"kind":2,"file":{"name":"a","length":5},"file":{"remote":"r"}}])",
        R"([{"kind":2,"file":{"name":"a"},"file":7}])",
        // Out of range, wrongly typed, fractional, huge and unsigned numbers.
        R"([{"kind":0},{"kind":8},{"kind":2.9},{"kind":true},{"kind":1e300},{"kind":-1e300}])",
        R"([{"duration":18446744073709551615},{"duration":1e30},{"duration":"9"},{"duration":4.5}])",
        R"([{"kind":2,"file":{"length":18446744073709551615,"state":3}},{"file":{"state":4,"length":2.5}}])",
        R"([{"quality":"high"},{"quality":null},{"quality":0},{"lat":"1"},{"lon":[]}])",
        // Sizes: exactly two numbers, else nothing.
        R"([{"size":[1,2]},{"size":[1]},{"size":[1,2,3]},{"size":[1,"2"]},{"size":[[1],2]},{"size":{"w":1}}])",
        R"([{"thumbSize":[18446744073709551615, -3.5]},{"size":7},{"size":[1,2],"size":[]}])",
        // Structures where scalars belong and junk at every depth.
        R"([{"text":{"a":[1,{"b":2}]},"file":{"name":["x"],"remote":{"y":1},"local":"l"},"extra":[{"kind":3}]}])",
        R"([{"kind":3,"thumb":{"name":"t","nested":{"name":"no"}},"unknown":{"file":{"name":"no"}}}])",
        // Malformed: no bodies at all.
        R"([{"kind":1,"text":"a"})",
        R"([{"kind":1,"text":"a"}] trailing)",
        R"([{"kind":1 "text":"a"}])",
        // The store's own plain form and its edges, read without the general reader where it can.
        " [ { \"kind\" : 2 , \"size\" : [ 1080.0 , 1.44e3 ] , \"duration\" : -0 } ] ",
        R"([{"kind":2,"file":{"name":"画.jpg","remote":"a\u0062\/c"}}])",
        R"([{"duration":01}])",
        R"([{"kind":5},])",
        R"([{"kind":5,}])",
        R"([{"kind":5}]])",
        R"([{"kind":5}] [])",
        R"([{"kind":-},{"kind":1.},{"kind":1e},{"kind":.5}])",
        R"([{"size":[1e400,2]}])",
        R"([{"size":[1e-400,2]},{"size":[-1E+2,2.5e-3]}])",
        R"([{"kind":tru}])",
        R"([{"kind":nul}])",
        R"([{"kind":true,"text":false,"quality":null}])",
        R"([{"duration":9223372036854775808},{"duration":-9223372036854775809},{"length":99999999999999999999}])",
        "[{\"text\":\"a\tb\"}]",
        "[{\"text\":\"a\x7f\"}]",
        R"([{"kind":2,"thumb":{"name":"t"}}, [], {}, "x", 3, null])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto document = im::wire::parse(text);
        auto expected = document ? im::wire::bodiesFromJson(*document) : std::vector<ImMessageBody>{};
        EXPECT_EQ(im::wire::bodiesFromText(text), expected);
    }
}

}  // namespace
}  // namespace kovi::testing
