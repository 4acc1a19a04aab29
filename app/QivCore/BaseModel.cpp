/*
 * Moves data between JSON values and model records, and builds the request addresses the models
 * use. The conversion functions accept loosely typed server values, so a number may arrive as a
 * text, and fall back to an empty or zero result, or to no value for money. A record's field table
 * leads each JSON key to its field: init resets the fields, fillWithJsonDict fills those the JSON
 * names, and objectData writes them out again. GenerateUrl uses the same text conversion for its
 * parameters.
 */
#include "app/QivCore/BaseModel.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/foundation/QivConfig.hpp"
#include "platform/base/Text.hpp"
#include "platform/net/UrlEncoding.hpp"

namespace record {
namespace {

// The blanks are listed here because std::isspace depends on the locale and is undefined for a
// negative char, which the bytes of a UTF-8 text can be.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

// Gives the shortest text that reads back as the same double: 0.1 stays "0.1" and 3.0 becomes "3".
// Infinities and NaN are spelled out first; NaN is neither above nor below zero, so it falls
// through to the last choice.
std::string shortestText(double d) {
    if (std::isnan(d) || std::isinf(d)) return d > 0 ? "inf" : (d < 0 ? "-inf" : "nan");
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

long long truncated(double d) {
    if (std::isnan(d)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<long long>::min());
    // The largest long long has no exact double and rounds up to 2^63, one past the range. Hence
    // the >= below: casting a double of that size would be undefined. Inside the bounds the cast
    // drops the fraction, so -2.9 gives -2.
    constexpr double hi = static_cast<double>(std::numeric_limits<long long>::max());
    if (d <= lo) return std::numeric_limits<long long>::min();
    if (d >= hi) return std::numeric_limits<long long>::max();
    return static_cast<long long>(d);
}

// The leading integer of a text, like the platform's integer reading: blanks, a
// sign, digits; saturating instead of overflowing.
long long leadingInteger(std::string_view s) {
    s = skipBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The magnitude is gathered unsigned, where the most negative value fits too;
    // a digit that would pass the bound saturates before anything overflows.
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    const unsigned long long bound = negative ? max + 1 : max;
    unsigned long long magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        auto digit = static_cast<unsigned long long>(c - '0');
        // Asks whether magnitude * 10 + digit would pass the bound, without computing it. For a
        // positive number with magnitude 922337203685477580, a digit 7 gives a limit of
        // 922337203685477580 and goes in; a digit 8 gives 922337203685477579, so the result
        // saturates.
        if (magnitude > (bound - digit) / 10) {
            return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<long long>(magnitude);
    // The most negative value is returned by name, because its magnitude does not fit in a long
    // long and could not be negated there.
    return magnitude == max + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
}

// The leading decimal number of a text ("12.5abc" -> 12.5); 0 when there is none.
double leadingReal(std::string_view s) {
    s = skipBlanks(s);
    std::size_t n = 0;
    // Moves n past a run of digits and tells whether there was one. The number's text ends up as
    // the first n characters.
    auto digits = [&] {
        std::size_t start = n;
        while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
        return n > start;
    };
    if (n < s.size() && (s[n] == '+' || s[n] == '-')) ++n;
    bool any = digits();
    if (n < s.size() && s[n] == '.') {
        ++n;
        // digits() stands first so that it runs even when whole digits were found; the other way
        // round, the fraction of "12.5" would be skipped.
        any = digits() || any;
    }
    if (!any) return 0;
    if (n < s.size() && (s[n] == 'e' || s[n] == 'E')) {
        std::size_t mark = n++;
        if (n < s.size() && (s[n] == '+' || s[n] == '-')) ++n;
        // An exponent mark without digits is not part of the number, so n goes back to it: "3e+"
        // reads as 3.
        if (!digits()) n = mark;
    }
    std::string number(s.substr(0, n));
    // std::from_chars takes a leading minus but not a plus.
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return ec == std::errc() ? value : 0;
}

}  // namespace

std::string textFrom(const base::Value& v) {
    switch (v.type()) {
        case base::Value::value_t::string: {
            // Names and texts from a server never reorder what they show.
            const auto& text = v.get_ref<const std::string&>();
            return base::text::hasBidiControls(text) ? base::text::withoutBidiControls(text) : text;
        }
        case base::Value::value_t::boolean: return v.get<bool>() ? "1" : "0";
        case base::Value::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
        case base::Value::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
        case base::Value::value_t::number_float: return shortestText(v.get<double>());
        // Null, arrays and objects have no plain text and give an empty one.
        default: return {};
    }
}

long long integerFrom(const base::Value& v) {
    switch (v.type()) {
        case base::Value::value_t::string: return leadingInteger(v.get_ref<const std::string&>());
        case base::Value::value_t::boolean: return v.get<bool>() ? 1 : 0;
        case base::Value::value_t::number_integer: return v.get<std::int64_t>();
        case base::Value::value_t::number_unsigned: {
            auto u = v.get<std::uint64_t>();
            // An unsigned value past the signed range becomes the largest long long, where a plain
            // cast would turn it negative.
            return u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
                       ? std::numeric_limits<long long>::max()
                       : static_cast<long long>(u);
        }
        case base::Value::value_t::number_float: return truncated(v.get<double>());
        default: return 0;
    }
}

bool booleanFrom(const base::Value& v) {
    if (v.is_boolean()) return v.get<bool>();
    // Floats are tested before the general number case, which goes through integerFrom: 0.5 would
    // be cut to 0 there and read as false.
    if (v.is_number_float()) return v.get<double>() != 0.0;
    if (v.is_number()) return integerFrom(v) != 0;
    if (!v.is_string()) return false;
    auto s = skipBlanks(v.get_ref<const std::string&>());
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    // A text is judged by its first character after blanks and one sign: "yes", "True" and "-3"
    // are true, "no" and "0" are false.
    if (s.empty()) return false;
    char c = s.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

double realFrom(const base::Value& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return leadingReal(v.get_ref<const std::string&>());
    return 0.0;
}

// No value means the JSON held no usable amount, which callers can tell from an amount of zero.
// Whole numbers count as yuan, so 12 becomes 1200 fen. The range is checked before the
// multiplication, so that cannot overflow.
std::optional<Money> moneyFrom(const base::Value& v) {
    // Whole yuan past this do not fit in fen.
    constexpr std::int64_t kMaxWholeYuan = 999'999'999'999'999;
    switch (v.type()) {
        case base::Value::value_t::string:
            return Money::fromLeadingYuan(v.get_ref<const std::string&>());
        case base::Value::value_t::number_integer: {
            auto yuan = v.get<std::int64_t>();
            if (yuan > kMaxWholeYuan || yuan < -kMaxWholeYuan) return std::nullopt;
            return Money::fromFen(yuan * 100);
        }
        case base::Value::value_t::number_unsigned: {
            auto yuan = v.get<std::uint64_t>();
            if (yuan > static_cast<std::uint64_t>(kMaxWholeYuan)) return std::nullopt;
            return Money::fromFen(static_cast<long long>(yuan) * 100);
        }
        case base::Value::value_t::number_float: {
            auto money = Money::fromYuan(v.get<double>());
            if (!money) return std::nullopt;
            return money.value();
        }
        default:
            return std::nullopt;
    }
}

base::Value objectData(const BaseModel& record) {
    base::Value out = base::Value::object();
    // A table's names are unique: each goes at the end without the search an
    // insertion by name makes through every member already there.
    auto& members = out.get_ref<base::Value::object_t&>();
    members.reserve(record.fieldTable().fields().size());
    for (const auto& f : record.fieldTable().fields()) {
        // A field without a value is left out, not written as null. Members go out under the
        // field's name, while filling looks fields up by their JSON key, so after withKey the two
        // can differ.
        if (auto value = f->get(record)) members.emplace_back(f->name(), std::move(*value));
    }
    return out;
}

FieldTable&& FieldTable::withKey(std::string_view fieldName, std::string jsonKey) && {
    for (auto& f : fields_) {
        if (f->name() == fieldName) f->key_ = std::move(jsonKey);
    }
    // The lookup must follow the change, or the old JSON key would still lead to the field and the
    // new one to nothing.
    index();
    return std::move(*this);
}

const Field* FieldTable::byKey(std::string_view key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

void FieldTable::index() {
    // Cleared first because emplace does not replace an entry. The pointers stored belong to
    // fields_, so they are good only while those fields live.
    byKey_.clear();
    for (const auto& f : fields_) byKey_.emplace(f->key(), f.get());
}

}  // namespace record

void BaseModel::init() {
    for (const auto& f : fieldTable().fields()) f->reset(*this);
}

// Starts from reset fields, so nothing of an earlier fill remains. Use fillWithJsonDict alone to
// lay new values over a record and keep the fields the JSON does not name.
void BaseModel::initWithJsonDict(const base::Value& dict) {
    init();
    fillWithJsonDict(dict);
}

void BaseModel::fillWithJsonDict(const base::Value& dict) {
    // Anything but an object leaves the record as it is. Keys without a field are passed over.
    if (!dict.is_object()) return;
    const auto& table = fieldTable();
    for (const auto& [key, value] : dict.items()) {
        if (const auto* f = table.byKey(key)) f->fill(*this, value);
    }
}

base::Value BaseModel::genPostPara() const { return record::objectData(*this); }

// Builds the request address with each name and value percent-encoded. For act "goods", op "list"
// and the parameters page 2 and an empty key, it ends in "?act=goods&op=list&page=2".
std::string BaseModel::GenerateUrl(std::string_view act, std::string_view op, const base::Value& paras) {
    std::string url = QivConfig::shared().apiBase();
    url += "?act=";
    url += net::percentEncode(act);
    url += "&op=";
    url += net::percentEncode(op);
    if (!paras.is_object()) return url;
    for (const auto& [name, value] : paras.items()) {
        // A value that is not a text goes as its plain text; null counts as absent.
        std::string text = value.is_string() || value.is_number() || value.is_boolean()
                               ? record::textFrom(value)
                               : (value.is_null() ? std::string() : value.dump());
        // Empty texts are dropped, so a parameter cannot be sent blank. A false still goes out,
        // since its text is "0".
        if (name.empty() || text.empty()) continue;
        url += '&';
        url += net::percentEncode(name);
        url += '=';
        url += net::percentEncode(text);
    }
    return url;
}

std::string BaseModel::GenerateCacheUrl(std::string_view page) {
    return QivConfig::shared().cacheBase() + net::percentEncode(page) + ".html";
}

std::string paramInt(long long value) { return std::to_string(value); }

// Writes six decimals, so 1.5 becomes "1.500000". The largest double takes 309 digits before the
// point, which the buffer holds. snprintf answers the length it wanted, so the clamp keeps the
// copy inside the buffer.
std::string paramReal(double value) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%f", value);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1))) : std::string();
}
