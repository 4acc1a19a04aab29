// Every picture the app's code asks for by name is in its bundle: the names
// given whole to Image::named anywhere under app/, the names handed to a
// function or constructor that passes them on to a picture load (however
// many hands they go through), as literals or as named constants, and the
// names the code builds at run time from a pattern, for each value the
// pattern takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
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

// ---- names handed on through helpers ----

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The end of the literal opening at `at` (its closing quote).
std::size_t literalEnd(const std::string& text, std::size_t at) {
    const char quote = text[at];
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != quote) i += text[i] == '\\' ? 2 : 1;
    return std::min(i, text.size() - 1);
}

// The text with its comments blanked (literals kept), so that a bracket or an
// example in a comment is not read as code.
std::string withoutComments(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"' || (out[i] == '\'' && (i == 0 || !isIdentifierChar(out[i - 1])))) {
            i = literalEnd(out, i);
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const auto close = out.find("*/", i + 2);
            const auto stop = close == std::string::npos ? out.size() : close + 2;
            for (; i < stop; ++i) {
                if (out[i] != '\n') out[i] = ' ';
            }
            --i;
        }
    }
    return out;
}

// The position of the bracket closing the one at `open`, skipping literals.
std::size_t closing(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || (c == '\'' && !isIdentifierChar(text[i - 1]))) {
            i = literalEnd(text, i);
        } else if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == '}' || c == ']') && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// The arguments between the brackets at `open` and `close`, split at the commas of their own level.
std::vector<std::string> argumentsOf(const std::string& text, std::size_t open, std::size_t close) {
    std::vector<std::string> arguments;
    std::size_t start = open + 1;
    for (std::size_t i = open + 1; i < close; ++i) {
        const char c = text[i];
        if (c == '"' || (c == '\'' && !isIdentifierChar(text[i - 1]))) {
            i = literalEnd(text, i);
        } else if (c == '(' || c == '{' || c == '[') {
            i = closing(text, i);
        } else if (c == '<' && i > open + 1 && isIdentifierChar(text[i - 1])) {
            // A template's arguments: std::function<void(int, int)>.
            int depth = 1;
            std::size_t j = i + 1;
            for (; j < close && depth > 0; ++j) depth += text[j] == '<' ? 1 : text[j] == '>' ? -1 : 0;
            if (depth == 0) i = j - 1;
        } else if (c == ',') {
            arguments.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    const std::string last = text.substr(start, close - start);
    if (last.find_first_not_of(" \t\n") != std::string::npos) arguments.push_back(last);
    return arguments;
}

std::string trimmedText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// The position of the first `c` of `text` outside brackets and literals.
std::size_t atTopLevel(const std::string& text, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == c) return i;
        if (text[i] == '"' || (text[i] == '\'' && (i == 0 || !isIdentifierChar(text[i - 1])))) {
            i = literalEnd(text, i);
        } else if (text[i] == '(' || text[i] == '{' || text[i] == '[') {
            const auto close = closing(text, i);
            if (close == std::string::npos) return std::string::npos;
            i = close;
        }
    }
    return std::string::npos;
}

// The named constants holding a name whole (`constexpr const char* kX = "x.png";`,
// `const std::string kX{"x"};`), each under its own name and under the file it stands in.
struct Constants {
    std::map<std::string, std::map<std::string, std::string>> byFile;  // file -> constant -> literal
    std::map<std::string, std::set<std::string>> anywhere;             // constant -> literals

    void readFrom(const std::string& where, const std::string& code) {
        static const std::regex kDefinition(
            R"re((?:constexpr|const)\b[^;=(){}"]*?\b([A-Za-z_]\w*)\s*(?:\[\s*\])?\s*(?:=\s*\{?|\{)\s*)re"
            R"re("((?:[^"\\\n]|\\.)*)"\s*\}?\s*;)re");
        for (std::sregex_iterator it(code.begin(), code.end(), kDefinition), end; it != end; ++it) {
            byFile[where][(*it)[1]] = (*it)[2];
            anywhere[(*it)[1]].insert((*it)[2]);
        }
    }

    // The literals `expression` stands for when it names a constant, plainly or
    // qualified (`QivPhotoBrowser::kBackImage`): the one in the same file first.
    std::vector<std::string> valuesOf(const std::string& where, const std::string& expression) const {
        std::string t = trimmedText(expression);
        if (t.rfind("std::string(", 0) == 0 && closing(t, 11) == t.size() - 1) {
            t = trimmedText(t.substr(12, t.size() - 13));
        }
        static const std::regex kName(R"((?:[A-Za-z_]\w*::)*([A-Za-z_]\w*))");
        std::smatch match;
        if (!std::regex_match(t, match, kName)) return {};
        const std::string name = match[1];
        const bool qualified = match[0].length() != match[1].length();
        if (const auto file = byFile.find(where); !qualified && file != byFile.end()) {
            if (const auto own = file->second.find(name); own != file->second.end()) return {own->second};
        }
        const auto found = anywhere.find(name);
        if (found == anywhere.end()) return {};
        return {found->second.begin(), found->second.end()};
    }
};

// The literals an argument gives whole: a literal or a named constant, or the
// branches of a choice between them.
std::vector<std::string> literalsOf(const std::string& argument, const Constants& constants,
                                    const std::string& where) {
    auto whole = [&](const std::string& part) -> std::vector<std::string> {
        const std::string t = trimmedText(part);
        if (auto values = constants.valuesOf(where, t); !values.empty()) return values;
        if (t.size() < 2 || t.front() != '"' || literalEnd(t, 0) != t.size() - 1) return {};
        std::string literal;
        for (std::size_t i = 1; i + 1 < t.size(); ++i) {
            if (t[i] == '\\') ++i;
            literal += t[i];
        }
        return {literal};
    };
    if (auto literals = whole(argument); !literals.empty()) return literals;
    std::vector<std::string> literals;
    const auto question = atTopLevel(argument, '?');
    // The choice's colon, not one of a qualified name's `::`.
    auto colon = question == std::string::npos ? question : atTopLevel(argument, ':', question + 1);
    while (colon != std::string::npos && argument.compare(colon, 2, "::") == 0) {
        colon = atTopLevel(argument, ':', colon + 2);
    }
    if (colon == std::string::npos) return literals;
    for (const auto& branch : {argument.substr(question + 1, colon - question - 1), argument.substr(colon + 1)}) {
        for (auto& literal : whole(branch)) literals.push_back(literal);
    }
    return literals;
}

// The name an argument passes on whole: `name`, `*name`, `std::move(name)`,
// `std::string(name)`; for `a.b` or `a->b` the member `b`, marked as a member.
// A name built from it (`name + ".png"`) is another name: not handed on.
struct Handed {
    std::string name;
    bool member = false;
};
std::optional<Handed> handedOn(const std::string& argument) {
    std::string t = trimmedText(argument);
    for (const std::string wrapper : {"std::move(", "std::string(", "std::string_view(", "*"}) {
        if (t.rfind(wrapper, 0) != 0) continue;
        const bool bracketed = wrapper.back() == '(';
        if (bracketed && closing(t, wrapper.size() - 1) != t.size() - 1) return std::nullopt;
        t = trimmedText(t.substr(wrapper.size(), t.size() - wrapper.size() - (bracketed ? 1 : 0)));
    }
    std::size_t end = 0;
    bool member = false;
    std::string last;
    while (end < t.size()) {
        std::size_t start = end;
        while (end < t.size() && isIdentifierChar(t[end])) ++end;
        if (start == end) return std::nullopt;
        last = t.substr(start, end - start);
        if (t.compare(end, 1, ".") == 0) {
            ++end;
        } else if (t.compare(end, 2, "->") == 0) {
            end += 2;
        } else {
            break;
        }
        member = true;
    }
    if (end != t.size() || last.empty() || std::isdigit(static_cast<unsigned char>(last[0]))) return std::nullopt;
    return Handed{last, member || last.back() == '_'};
}

struct Source {
    std::string where;
    std::string code;
};

// A function or constructor that hands its argument at `argument` on to a picture load.
struct Helper {
    std::string name;
    std::size_t argument;
    std::string owner;  // the class a definition outside it names (`Owner::name(`), if any
    auto operator<=>(const Helper&) const = default;
};

struct Definition {
    std::string name;
    std::string owner;
    std::vector<std::string> parameters;
    std::string initialisers;
    std::size_t bodyOpen;
    std::size_t bodyClose;
};

// The class naming the identifier at `at` (`Owner::` before it), or nothing.
std::string qualifierBefore(const std::string& code, std::size_t at) {
    if (at < 2 || code.compare(at - 2, 2, "::") != 0) return {};
    std::size_t start = at - 2;
    while (start > 0 && isIdentifierChar(code[start - 1])) --start;
    return code.substr(start, at - 2 - start);
}

// The definitions with a body in `code`: a name, its parameters in brackets,
// perhaps qualifiers and a constructor's initialisers, then the body.
std::vector<Definition> definitionsIn(const std::string& code) {
    static const std::set<std::string> kNotFunctions = {"if", "for", "while", "switch", "catch", "return",
                                                        "sizeof", "decltype", "alignof", "static_assert"};
    std::vector<Definition> definitions;
    for (std::size_t open = code.find('('); open != std::string::npos; open = code.find('(', open + 1)) {
        std::size_t nameEnd = open;
        while (nameEnd > 0 && (code[nameEnd - 1] == ' ')) --nameEnd;
        std::size_t nameStart = nameEnd;
        while (nameStart > 0 && isIdentifierChar(code[nameStart - 1])) --nameStart;
        const std::string name = code.substr(nameStart, nameEnd - nameStart);
        if (name.empty() || kNotFunctions.count(name)) continue;
        const std::size_t close = closing(code, open);
        if (close == std::string::npos) continue;
        std::size_t after = code.find_first_not_of(" \t\n", close + 1);
        for (const std::string qualifier : {"const", "override", "noexcept", "final", "mutable"}) {
            if (after != std::string::npos && code.compare(after, qualifier.size(), qualifier) == 0) {
                after = code.find_first_not_of(" \t\n", after + qualifier.size());
            }
        }
        if (after == std::string::npos) continue;
        std::string initialisers;
        if (code[after] == ':' && code.compare(after, 2, "::") != 0) {
            const auto brace = code.find_first_of("{;", after);
            // The body is the brace after the last initialiser: skip the initialisers' own brackets.
            std::size_t i = after + 1;
            while (i < code.size()) {
                i = code.find_first_of("({;", i);
                if (i == std::string::npos || code[i] == ';') break;
                const auto end = closing(code, i);
                if (end == std::string::npos) break;
                const auto next = code.find_first_not_of(" \t\n", end + 1);
                if (code[i] == '{' && (next == std::string::npos || code[next] != ',')) break;
                i = end + 1;
            }
            if (i == std::string::npos || brace == std::string::npos || code[i] != '{') continue;
            initialisers = code.substr(after + 1, i - after - 1);
            after = i;
        }
        if (code[after] != '{') continue;
        const std::size_t bodyClose = closing(code, after);
        if (bodyClose == std::string::npos) continue;
        Definition definition{name, qualifierBefore(code, nameStart), {}, initialisers, after, bodyClose};
        for (const auto& parameter : argumentsOf(code, open, close)) {
            std::string declared = trimmedText(parameter.substr(0, parameter.find('=')));
            std::size_t end = declared.size();
            while (end > 0 && !isIdentifierChar(declared[end - 1])) --end;
            std::size_t start = end;
            while (start > 0 && isIdentifierChar(declared[start - 1])) --start;
            definition.parameters.push_back(declared.substr(start, end - start));
        }
        definitions.push_back(std::move(definition));
    }
    return definitions;
}

// Each call of `name` in `code`: the brackets of its arguments. A call
// naming another class than `owner` (`Other::name(`) is another function.
template <class Each>
void forEachCall(const std::string& code, const std::string& name, Each each, const std::string& owner = {}) {
    for (auto at = code.find(name + "("); at != std::string::npos; at = code.find(name + "(", at + 1)) {
        if (at > 0 && isIdentifierChar(code[at - 1])) continue;
        const std::string qualifier = qualifierBefore(code, at);
        if (!owner.empty() && !qualifier.empty() && qualifier != owner) continue;
        const std::size_t open = at + name.size();
        const std::size_t close = closing(code, open);
        if (close != std::string::npos) each(open, close);
    }
}

template <class Each>
void forEachCall(const std::string& code, const Helper& helper, Each each) {
    forEachCall(code, helper.name, each, helper.owner);
}

// The helpers of the app, found to a fixed point: a function handing a
// parameter to Image::named or to a helper, and a constructor keeping a
// parameter in a member that is handed on so.
std::set<Helper> helpersIn(const std::vector<Source>& sources) {
    std::vector<std::vector<Definition>> definitions;
    for (const auto& source : sources) definitions.push_back(definitionsIn(source.code));
    std::set<Helper> helpers{{"Image::named", 0, {}}};
    std::set<std::string> members;
    bool grew = true;
    // The definition is a helper when `handed` names one of its parameters.
    auto parameterHandedOn = [&](const Definition& definition, const std::optional<Handed>& handed) {
        const auto& parameters = definition.parameters;
        const auto found =
            handed ? std::find(parameters.begin(), parameters.end(), handed->name) : parameters.end();
        if (found == parameters.end()) return;
        const auto at = static_cast<std::size_t>(found - parameters.begin());
        grew |= helpers.insert({definition.name, at, definition.owner}).second;
    };
    while (grew) {
        grew = false;
        for (std::size_t s = 0; s < sources.size(); ++s) {
            const auto& code = sources[s].code;
            for (const auto& definition : definitions[s]) {
                const std::string body =
                    code.substr(definition.bodyOpen, definition.bodyClose - definition.bodyOpen + 1);
                for (const auto& helper : std::set<Helper>(helpers)) {
                    forEachCall(body, helper, [&](std::size_t open, std::size_t close) {
                        const auto arguments = argumentsOf(body, open, close);
                        if (helper.argument >= arguments.size()) return;
                        const auto handed = handedOn(arguments[helper.argument]);
                        if (handed && handed->member) {
                            grew |= members.insert(handed->name).second;
                        } else {
                            parameterHandedOn(definition, handed);
                        }
                    });
                }
                // A constructor keeping a parameter in a member handed on.
                for (const auto& member : members) {
                    forEachCall(definition.initialisers, member, [&](std::size_t open, std::size_t close) {
                        const auto arguments = argumentsOf(definition.initialisers, open, close);
                        if (arguments.size() == 1) parameterHandedOn(definition, handedOn(arguments[0]));
                    });
                }
            }
        }
    }
    return helpers;
}

// The names handed to Image::named or to a helper, as literals or named constants.
void namesHandedToHelpers(const std::vector<Source>& sources, std::vector<Asked>& out) {
    const auto helpers = helpersIn(sources);
    Constants constants;
    for (const auto& source : sources) constants.readFrom(source.where, source.code);
    for (const auto& source : sources) {
        for (const auto& helper : helpers) {
            const bool direct = helper.name == "Image::named";
            const std::string where = direct ? source.where : source.where + ", through " + helper.name;
            forEachCall(source.code, helper, [&](std::size_t open, std::size_t close) {
                const auto arguments = argumentsOf(source.code, open, close);
                if (helper.argument >= arguments.size()) return;
                for (auto& literal : literalsOf(arguments[helper.argument], constants, source.where)) {
                    if (!literal.empty()) out.push_back({literal, where});
                }
            });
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
    std::vector<Source> sources;
    const fs::path root = sourceRoot();
    for (const auto& entry : fs::recursive_directory_iterator(root / "app")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        const std::string text = readSource(entry.path());
        const std::string where = fs::relative(entry.path(), root).string();
        namesAskedIn(text, where, asked);
        sources.push_back({where, withoutComments(text)});
    }
    namesHandedToHelpers(sources, asked);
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
    // The walk finds what it should: a plain call, both sides of a choice,
    // named constants given plainly, qualified and as a choice between them.
    for (const char* known : {"group_header", "group_creategroup", "women.png", "men.png", "search1.png",
                              "home_icon_activity", "home_icon_pop", "chatListCellHead.png", "liwu_lian.png",
                              "liwu_select.png", "Icon_Back_.png", "Nav_delete.png", "groupPublicHeader"}) {
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const Asked& a) { return a.name == known; })) << known;
    }
    EXPECT_EQ(missingFrom(base::Bundle::defaultResourcesDirectory(), asked), std::vector<std::string>{});
}

TEST_F(PictureNamesTest, APictureTakenOutOfTheBundleIsNamed) {
    const fs::path copy = env.home() / "bundle";
    fs::copy(base::Bundle::defaultResourcesDirectory(), copy, fs::copy_options::recursive);
    for (const char* file : {"group_header@2x.png", "liwu_donghua_7@2x.png", "home_icon_activity@2x.png",
                             "home_icon_pop@2x.png", "Nav_delete@2x.png", "liwu_select@2x.png"}) {
        fs::remove(copy / file);
    }
    auto missing = missingFrom(copy, namesTheCodeAsks());
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing,
              (std::vector<std::string>{
                  // A class's named constant, through a helper, in its own file and in another.
                  "Nav_delete.png (app/feed/PicBrowserOfAddImgViewController.cpp, through addUIButton)",
                  "Nav_delete.png (app/foundation/QivPhotoBrowser.cpp, through addUIButton)",
                  "group_header (app/contacts/GroupListViewController.cpp)",
                  // Through a function that hands its argument on.
                  "home_icon_activity (app/catalogue/QivActivityListView.cpp, through headerWithTitle)",
                  // Through a constructor that keeps it for a function that hands it on.
                  "home_icon_pop (app/catalogue/QivGoodsListPopView.hpp, through QivGoodsListView)",
                  "liwu_donghua_7 (app/live/KLNumberView.cpp)",
                  // A named constant, one side of a choice.
                  "liwu_select.png (app/live/QivPureGiftCollectionViewCell.cpp)",
              }));
}

}  // namespace
}  // namespace kovi::testing
