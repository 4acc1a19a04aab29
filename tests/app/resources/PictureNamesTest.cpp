// Every picture the app's code asks for by name is in its bundle: the names
// given whole to Image::named anywhere under app/, and the names the code
// builds at run time from a pattern, for each value the pattern takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/NewfeatureViewController.hpp"
#include "platform/base/Bundle.hpp"
#include "platform/gfx/Image.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

namespace fs = std::filesystem;

struct Asked {
    std::string name;
    std::string where;
};

fs::path sourceRoot() { return base::Bundle::defaultResourcesDirectory().parent_path().parent_path(); }

std::string readSource(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

char neighbour(const std::string& text, std::size_t at, int step) {
    for (auto i = static_cast<long>(at) + step; i >= 0 && i < static_cast<long>(text.size()); i += step) {
        if (text[static_cast<std::size_t>(i)] != ' ' && text[static_cast<std::size_t>(i)] != '\n') {
            return text[static_cast<std::size_t>(i)];
        }
    }
    return '\0';
}

// The literals of each Image::named(...) call that stand whole in its
// argument: not glued to other text with "+" (a pattern, checked below), not
// compared with, not inside a nested call.
void namesAskedIn(const std::string& text, const std::string& where, std::vector<Asked>& out) {
    static const std::string kCall = "Image::named(";
    for (auto at = text.find(kCall); at != std::string::npos; at = text.find(kCall, at + 1)) {
        const auto lineStart = text.rfind('\n', at);
        const auto firstChar = text.find_first_not_of(" \t", lineStart == std::string::npos ? 0 : lineStart + 1);
        if (text.compare(firstChar, 2, "//") == 0) continue;  // an example in a comment
        int depth = 1;
        for (std::size_t i = at + kCall.size(); i < text.size() && depth > 0; ++i) {
            const char c = text[i];
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c != '"') continue;
            const std::size_t open = i;
            std::string literal;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                literal += text[i];
            }
            const char before = neighbour(text, open, -1);
            const char after = neighbour(text, i, +1);
            const bool whole = std::string("(?:").find(before) != std::string::npos &&
                               std::string("):").find(after) != std::string::npos;
            if (depth == 1 && whole && !literal.empty()) out.push_back({literal, where});
        }
    }
}

// A name the code builds: the pattern as the source writes it, and the names
// it makes for each value it takes.
struct Pattern {
    const char* file;
    const char* text;
    std::vector<std::string> names;
};

std::vector<std::string> numbered(const std::string& head, int first, int last, const std::string& tail) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(head + std::to_string(i) + tail);
    return names;
}

std::vector<std::string> orderTabs(std::vector<std::string> images) {
    std::vector<std::string> names;
    for (const auto& image : images) {
        names.push_back(image + ".png");
        names.push_back(image + "1.png");
    }
    return names;
}

std::vector<Pattern> patterns() {
    std::vector<std::string> morePanel;
    for (const char* button : {"photo", "location", "camera", "audioCall", "videoCall"}) {
        morePanel.push_back(std::string("chatBar_colorMore_") + button);
        morePanel.push_back(std::string("chatBar_colorMore_") + button + "Selected");
    }
    std::vector<std::string> publishClasses = numbered("gc_publish_draw_", 0, 3, ".png");
    for (const auto& more : {numbered("gc_publish_video_", 0, 2, ".png"), numbered("gc_publish_yc_", 0, 2, ".png")}) {
        publishClasses.insert(publishClasses.end(), more.begin(), more.end());
    }
    return {
        {"app/shell/NewfeatureViewController.cpp", "\"new\" + std::to_string(i + 1) + \".jpg\"",
         numbered("new", 1, NewfeatureViewController::kPageCount, ".jpg")},
        {"app/live/KLNumberView.cpp", "\"liwu_donghua_\" + std::to_string(d)", numbered("liwu_donghua_", 0, 9, "")},
        {"app/chat/DXChatBarMoreView.cpp", "name + \"Selected\"", morePanel},
        {"app/seller/QivNewPublishSelectClassViewController.cpp", "\"gc_publish_draw_%d.png\"", publishClasses},
        {"app/orders/QivOrderListViewController.cpp", "std::string(image) + \"1.png\"",
         orderTabs({"fukuan", "gift", "wuliu", "end", "tuikuan"})},
        {"app/orders/QivPublishRefundViewController.cpp", "std::string(image) + \"1.png\"",
         orderTabs({"daichuli", "daishouhuo", "end"})},
    };
}

std::vector<Asked> namesTheCodeAsks() {
    std::vector<Asked> asked;
    const fs::path root = sourceRoot();
    for (const auto& entry : fs::recursive_directory_iterator(root / "app")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        namesAskedIn(readSource(entry.path()), fs::relative(entry.path(), root).string(), asked);
    }
    for (const auto& pattern : patterns()) {
        // The row follows the code: a pattern rewritten there fails here first.
        EXPECT_NE(readSource(root / pattern.file).find(pattern.text), std::string::npos)
            << pattern.file << " no longer builds names as " << pattern.text;
        for (const auto& name : pattern.names) asked.push_back({name, pattern.file});
    }
    return asked;
}

// The names of `asked` that the bundle at `dir` does not answer, each once.
std::vector<std::string> missingFrom(const fs::path& dir, const std::vector<Asked>& asked) {
    gfx::Image::setResourceDirectory(dir);
    std::vector<std::string> missing;
    for (const auto& a : asked) {
        if (gfx::Image::named(a.name)) continue;
        const std::string line = a.name + " (" + a.where + ")";
        if (std::find(missing.begin(), missing.end(), line) == missing.end()) missing.push_back(line);
    }
    gfx::Image::setResourceDirectory({});
    return missing;
}

class PictureNamesTest : public AppTest {};

TEST_F(PictureNamesTest, EveryPictureTheCodeAsksForIsInTheBundle) {
    const auto asked = namesTheCodeAsks();
    // The walk finds what it should: a plain call, both sides of a choice.
    for (const char* known : {"group_header", "group_creategroup", "women.png", "men.png", "search1.png"}) {
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const Asked& a) { return a.name == known; })) << known;
    }
    EXPECT_EQ(missingFrom(base::Bundle::defaultResourcesDirectory(), asked), std::vector<std::string>{});
}

TEST_F(PictureNamesTest, APictureTakenOutOfTheBundleIsNamed) {
    const fs::path copy = env.home() / "bundle";
    fs::copy(base::Bundle::defaultResourcesDirectory(), copy, fs::copy_options::recursive);
    fs::remove(copy / "group_header@2x.png");
    fs::remove(copy / "liwu_donghua_7@2x.png");
    EXPECT_EQ(missingFrom(copy, namesTheCodeAsks()),
              (std::vector<std::string>{"group_header (app/contacts/GroupListViewController.cpp)",
                                        "liwu_donghua_7 (app/live/KLNumberView.cpp)"}));
}

}  // namespace
}  // namespace kovi::testing
