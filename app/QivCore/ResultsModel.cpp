#include "app/QivCore/ResultsModel.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/QivNetWorker.hpp"
#include "app/QivCore/RecordFields.hpp"
#include "app/foundation/QivConfig.hpp"
#include "platform/base/Text.hpp"

namespace {

// Builds the tree like the library's own DOM parser but refuses nesting past the
// cap, so a hostile reply cannot make later recursive walks run out of stack,
// and objects with more names than a record could have.
// With `stripTags`, tags inside each text value go as the value is read: a "<"
// in one member's text and a ">" in another's never join into one tag, and
// names stay as they are.
class DepthLimitedSax {
public:
    DepthLimitedSax(base::Value& root, bool stripTags) : dom_(root, false), stripTags_(stripTags) {}
    // Whether stripping changed any text.
    bool stripped() const { return stripped_; }
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(base::Value::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(base::Value::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(base::Value::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) {
        if (stripTags_ && v.find('<') != std::string::npos) {
            auto text = ResultsModel::filterHTML(v);
            if (text != v) {
                stripped_ = true;
                v = std::move(text);
            }
        }
        return dom_.string(v);
    }
    bool binary(base::Value::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        names_.push_back(0);
        return ++depth_ <= ResultsModel::kMaxDepth && dom_.start_object(n);
    }
    bool key(std::string& k) { return ++names_.back() <= ResultsModel::kMaxNames && dom_.key(k); }
    bool end_object() {
        names_.pop_back();
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return ++depth_ <= ResultsModel::kMaxDepth && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    nlohmann::detail::json_sax_dom_parser<base::Value> dom_;
    int depth_ = 0;
    // Names read so far in each object open around the parser's position.
    std::vector<std::size_t> names_;
    bool stripTags_;
    bool stripped_ = false;
};

// The parser checks UTF-8 itself (every byte outside a text must be JSON's own,
// every text must be valid UTF-8), so a reply that parses needs no other check.
std::optional<base::Value> parseJson(std::string_view text, bool stripTags = false, bool* stripped = nullptr) {
    base::Value root;
    DepthLimitedSax sax(root, stripTags);
    if (!base::Value::sax_parse(text, &sax)) return std::nullopt;
    if (stripped) *stripped = sax.stripped();
    return root;
}

base::Value notJsonEnvelope() {
    base::Value e = base::Value::object();
    e["state"] = "0";
    e["datas"] = ResultsModel::kNotJson;
    return e;
}

// A polynomial hash (mod 2^64), so a text's hash can grow at either end. Hits are
// compared before use, so a collision costs time, never a wrong result.
constexpr std::uint64_t kBase = 0x100000001B3ULL;

std::uint64_t mulMod(std::uint64_t a, std::uint64_t b) { return a * b; }
std::uint64_t addMod(std::uint64_t a, std::uint64_t b) { return a + b; }

struct TagKey {
    std::uint64_t hash;
    std::size_t length;
    bool operator==(const TagKey&) const = default;
};

struct TagKeyHash {
    std::size_t operator()(const TagKey& k) const { return static_cast<std::size_t>(k.hash ^ (k.length * 0x9E3779B97F4A7C15ULL)); }
};

struct TagEntry {
    std::string_view tag;
    std::size_t order;  // first appearance in the scan
};

}  // namespace

std::string ResultsModel::filterHTML(std::string_view text) {
    // The tags are what a scan finds: from each "<" to the next ">", the scan
    // going on after that ">". Every occurrence of such a tag is removed, also
    // where the scan did not meet it. Any occurrence ends at some ">" and starts
    // at a "<" after the ">" before it, so one pass over those stretches, looking
    // each candidate up by a hash grown backwards from the ">", finds them all.
    // Where several tags end at the same ">" (a stray "<" inside markup), the one
    // the scan met first wins, as removing tag by tag in scan order would.
    std::unordered_map<TagKey, TagEntry, TagKeyHash> tags;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto lt = text.find('<', pos);
        if (lt == std::string_view::npos) break;
        auto gt = text.find('>', lt + 1);
        if (gt == std::string_view::npos) break;
        std::string_view tag = text.substr(lt, gt - lt + 1);
        std::uint64_t h = 0;
        for (char c : tag) h = addMod(mulMod(h, kBase), static_cast<unsigned char>(c));
        tags.try_emplace(TagKey{h, tag.size()}, TagEntry{tag, tags.size()});
        pos = gt + 1;
    }
    if (tags.empty()) return std::string(text);

    std::string out;
    out.reserve(text.size());
    struct Hit {
        std::size_t order;
        std::size_t start;
        std::string_view tag;
    };
    std::vector<Hit> hits;
    pos = 0;
    while (pos < text.size()) {
        auto gt = text.find('>', pos);
        if (gt == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        hits.clear();
        std::uint64_t h = static_cast<unsigned char>('>');
        std::uint64_t power = kBase;
        for (std::size_t i = gt; i-- > pos;) {
            h = addMod(mulMod(static_cast<unsigned char>(text[i]), power), h);
            power = mulMod(power, kBase);
            if (text[i] != '<') continue;
            if (auto it = tags.find(TagKey{h, gt - i + 1}); it != tags.end()) {
                hits.push_back({it->second.order, i, it->second.tag});
            }
        }
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.order < b.order; });
        std::size_t cut = std::string_view::npos;
        for (const auto& hit : hits) {
            // Equal hashes of unequal texts are possible in principle: compare.
            if (text.substr(hit.start, gt - hit.start + 1) == hit.tag) {
                cut = hit.start;
                break;
            }
        }
        if (cut == std::string_view::npos) {
            out.append(text.substr(pos, gt - pos + 1));
        } else {
            out.append(text.substr(pos, cut - pos));
        }
        pos = gt + 1;
    }
    return out;
}

std::optional<base::Value> ResultsModel::checkResponseData(std::string_view data) {
    return checkEnvelope(parseJson(data));
}

std::optional<base::Value> ResultsModel::checkEnvelope(std::optional<base::Value> parsed) {
    if (!parsed || !parsed->is_structured()) return notJsonEnvelope();
    const base::Value& envelope = *parsed;
    auto state = envelope.is_object() ? envelope.find("state") : envelope.end();
    if (!envelope.is_object() || state == envelope.end() || !(state->is_number() || state->is_boolean())) {
        QivFunction::showDebugMsg(kStateAlert);
        return std::nullopt;
    }
    auto datas = envelope.find("datas");
    if (datas != envelope.end() && datas->is_string() && datas->get_ref<const std::string&>().empty()) {
        QivFunction::showDebugMsg(kEmptyDatasAlert);
        return std::nullopt;
    }
    if (datas == envelope.end() || !(datas->is_string() || datas->is_structured())) {
        QivFunction::showDebugMsg(kDatasAlert);
        return std::nullopt;
    }
    return parsed;
}

void ResultsModel::initWithData(std::string_view data) {
    bool stripped = false;
    if (auto parsed = parseJson(data, true, &stripped)) {
        resultsString_ = stripped ? parsed->dump(-1, ' ', false, base::Value::error_handler_t::replace)
                                  : std::string(data);
        mDict_ = checkEnvelope(std::move(parsed));
    } else if (!base::text::isValidUtf8(data)) {
        // No text to strip: it fails as not JSON.
        resultsString_.clear();
        mDict_ = notJsonEnvelope();
    } else {
        // Only a body that is not JSON as it came (an envelope wrapped in markup)
        // is stripped whole and read again; removing tags keeps it valid UTF-8.
        resultsString_ = filterHTML(data);
        mDict_ = checkEnvelope(parseJson(resultsString_));
    }
    datasString_ = GetResponseMsg();
}

int ResultsModel::GetState() const {
    if (!mDict_) return 0;
    auto it = mDict_->find("state");
    return it == mDict_->end() ? 0 : record::clampedTo<int>(record::integerFrom(*it));
}

const base::Value& ResultsModel::GetDatas() const {
    static const base::Value empty = base::Value::object();
    if (!mDict_) return empty;
    auto it = mDict_->find("datas");
    return it == mDict_->end() ? empty : *it;
}

std::string ResultsModel::GetResponseMsg() const {
    if (!mDict_) return std::string(kBrokenEnvelope);
    const auto& datas = GetDatas();
    return datas.is_string() ? datas.get<std::string>() : std::string();
}

void ResultsModel::testUtil() {
    QivNetWorker::GET(QivConfig::shared().testHost() + "/test.json", {}, {}, {});
}
