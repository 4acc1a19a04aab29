#pragma once
// How a record class declares its fields: one table per class, built once, that
// names each field, its JSON key and its C++ member. The member's type picks the
// conversion, so a declaration is just the list of member names:
//
//     // header: the members with their defaults, then
//     KOVI_RECORD_CLASS(MemberModel)
//     // source:
//     KOVI_RECORD_FIELDS(MemberModel, member_id, key, member_name, ...)
//
// Supported member types: std::string (text), any integer type, bool, float and
// double, Money (an amount of yuan held in fen; std::optional<Money> where an
// entry that is not an amount must be told from 0), std::vector<base::Value> (an
// untyped list), std::optional<base::Value> (a dictionary), std::shared_ptr<X>
// (a nested record) and std::vector<std::shared_ptr<X>> (a list of records), X
// being a record class. Any other type fails to compile.

#include <concepts>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "app/foundation/Money.hpp"
#include "platform/base/Value.hpp"

class BaseModel;

namespace record {

enum class FieldKind { Text, Integer, Boolean, Real, Money, List, Dictionary, Record, RecordList };

// The conversions of one JSON member; every mismatch of types gives the default.
// A number becomes its decimal text (integers as digits, reals in their shortest
// form, true "1", false "0"); null, arrays and objects become "". A text loses
// its bidirectional overrides and isolates (base::text::withoutBidiControls).
std::string textFrom(const base::Value& v);
// The integer part of a number, the leading integer of a text, else 0; clamped
// to the target's range.
long long integerFrom(const base::Value& v);
// A non-zero number, or a text starting (after blanks and a sign) with Y, y, T,
// t or a digit 1 to 9.
bool booleanFrom(const base::Value& v);
// A number, the leading number of a text, else 0.
double realFrom(const base::Value& v);
// An amount of yuan, exactly: a JSON number or the leading number of a text
// ("19.99", "12.50元"). Nothing for anything else (null, true, "包邮", lists) and
// for amounts past 15 digits of whole yuan.
std::optional<Money> moneyFrom(const base::Value& v);
// Record -> property-list value, used for the stored session and chat messages.
base::Value objectData(const BaseModel& record);

template <std::integral I>
I clampedTo(long long v) {
    if constexpr (sizeof(I) < sizeof(long long) || std::is_unsigned_v<I>) {
        using L = std::numeric_limits<I>;
        if (v < static_cast<long long>(L::min())) return L::min();
        if (std::is_signed_v<I> && v > static_cast<long long>(L::max())) return L::max();
    }
    return static_cast<I>(v);
}

// What each member type means to the table.
template <class M>
struct FieldTraits;  // a type outside the table has no traits: compile error

template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::Text;
    static void fill(std::string& m, const base::Value& v) { m = textFrom(v); }
    static void reset(std::string& m) { m.clear(); }
    static std::optional<base::Value> get(const std::string& m) { return base::Value(m); }
};

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Boolean;
    static void fill(bool& m, const base::Value& v) { m = booleanFrom(v); }
    static void reset(bool& m) { m = false; }
    static std::optional<base::Value> get(bool m) { return base::Value(m); }
};

template <std::integral I>
    requires(!std::same_as<I, bool>)
struct FieldTraits<I> {
    static constexpr FieldKind kind = FieldKind::Integer;
    static void fill(I& m, const base::Value& v) { m = clampedTo<I>(integerFrom(v)); }
    static void reset(I& m) { m = 0; }
    static std::optional<base::Value> get(I m) { return base::Value(m); }
};

// A number the record may not have at all (a choice the member never made): an absent, null
// or empty value leaves it unset, and an unset one is not written out.
template <std::integral I>
    requires(!std::same_as<I, bool>)
struct FieldTraits<std::optional<I>> {
    static constexpr FieldKind kind = FieldKind::Integer;
    static void fill(std::optional<I>& m, const base::Value& v) {
        if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) {
            m.reset();
        } else {
            m = clampedTo<I>(integerFrom(v));
        }
    }
    static void reset(std::optional<I>& m) { m.reset(); }
    static std::optional<base::Value> get(const std::optional<I>& m) {
        if (!m) return std::nullopt;
        return base::Value(*m);
    }
};

template <std::floating_point F>
struct FieldTraits<F> {
    static constexpr FieldKind kind = FieldKind::Real;
    static void fill(F& m, const base::Value& v) { m = static_cast<F>(realFrom(v)); }
    static void reset(F& m) { m = 0; }
    static std::optional<base::Value> get(F m) { return base::Value(m); }
};

// Amounts travel out as JSON numbers of yuan, as the server's doubles did: 19.99
// goes as the text "19.99" in a request.
template <>
struct FieldTraits<Money> {
    static constexpr FieldKind kind = FieldKind::Money;
    static void fill(Money& m, const base::Value& v) { m = moneyFrom(v).value_or(Money()); }
    static void reset(Money& m) { m = Money(); }
    static std::optional<base::Value> get(Money m) { return base::Value(m.yuanNumber()); }
};

template <>
struct FieldTraits<std::optional<Money>> {
    static constexpr FieldKind kind = FieldKind::Money;
    static void fill(std::optional<Money>& m, const base::Value& v) { m = moneyFrom(v); }
    static void reset(std::optional<Money>& m) { m.reset(); }
    static std::optional<base::Value> get(const std::optional<Money>& m) {
        if (!m) return std::nullopt;
        return FieldTraits<Money>::get(*m);
    }
};

template <>
struct FieldTraits<std::vector<base::Value>> {
    static constexpr FieldKind kind = FieldKind::List;
    static void fill(std::vector<base::Value>& m, const base::Value& v) {
        m.clear();
        if (v.is_array()) m.assign(v.begin(), v.end());
    }
    static void reset(std::vector<base::Value>& m) { m.clear(); }
    static std::optional<base::Value> get(const std::vector<base::Value>& m) {
        base::Value out = base::Value::array();
        for (const auto& e : m) out.push_back(e);
        return out;
    }
};

template <>
struct FieldTraits<std::optional<base::Value>> {
    static constexpr FieldKind kind = FieldKind::Dictionary;
    static void fill(std::optional<base::Value>& m, const base::Value& v) {
        if (v.is_object()) {
            m = v;
        } else {
            m.reset();
        }
    }
    static void reset(std::optional<base::Value>& m) { m.reset(); }
    static std::optional<base::Value> get(const std::optional<base::Value>& m) { return m; }
};

template <class X>
    requires std::derived_from<X, BaseModel>
struct FieldTraits<std::shared_ptr<X>> {
    static constexpr FieldKind kind = FieldKind::Record;
    static void fill(std::shared_ptr<X>& m, const base::Value& v) {
        if (v.is_object()) {
            m = std::make_shared<X>();
            m->fillWithJsonDict(v);
        } else {
            m.reset();
        }
    }
    static void reset(std::shared_ptr<X>& m) { m.reset(); }
    static std::optional<base::Value> get(const std::shared_ptr<X>& m) {
        if (!m) return std::nullopt;
        return objectData(*m);
    }
};

template <class X>
    requires std::derived_from<X, BaseModel>
struct FieldTraits<std::vector<std::shared_ptr<X>>> {
    static constexpr FieldKind kind = FieldKind::RecordList;
    static void fill(std::vector<std::shared_ptr<X>>& m, const base::Value& v) {
        m.clear();
        if (!v.is_array()) return;
        m.reserve(v.size());
        for (const auto& element : v) {
            if (!element.is_object()) continue;  // only objects make records
            auto child = std::make_shared<X>();
            child->fillWithJsonDict(element);
            m.push_back(std::move(child));
        }
    }
    static void reset(std::vector<std::shared_ptr<X>>& m) { m.clear(); }
    static std::optional<base::Value> get(const std::vector<std::shared_ptr<X>>& m) {
        base::Value out = base::Value::array();
        for (const auto& e : m) {
            if (e) out.push_back(objectData(*e));
        }
        return out;
    }
};

// One declared field, type-erased.
class Field {
public:
    Field(std::string name, FieldKind kind) : name_(name), key_(std::move(name)), kind_(kind) {}
    virtual ~Field() = default;
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const std::string& name() const { return name_; }
    const std::string& key() const { return key_; }
    FieldKind kind() const { return kind_; }

    virtual void reset(BaseModel& record) const = 0;
    virtual void fill(BaseModel& record, const base::Value& v) const = 0;
    // The field's value as a property-list value; nullopt when it has none.
    virtual std::optional<base::Value> get(const BaseModel& record) const = 0;

private:
    friend class FieldTable;
    std::string name_;
    std::string key_;
    FieldKind kind_;
};

template <class C, class M>
class MemberField final : public Field {
public:
    MemberField(std::string name, M C::*member)
        : Field(std::move(name), FieldTraits<M>::kind), member_(member) {}
    void reset(BaseModel& r) const override { FieldTraits<M>::reset(static_cast<C&>(r).*member_); }
    void fill(BaseModel& r, const base::Value& v) const override {
        FieldTraits<M>::fill(static_cast<C&>(r).*member_, v);
    }
    std::optional<base::Value> get(const BaseModel& r) const override {
        return FieldTraits<M>::get(static_cast<const C&>(r).*member_);
    }

private:
    M C::*member_;
};

template <class C, class M>
std::unique_ptr<Field> field(std::string name, M C::*member) {
    return std::make_unique<MemberField<C, M>>(std::move(name), member);
}

// The fields of one record class in declaration order, looked up by JSON key.
class FieldTable {
public:
    template <class... F>
    static FieldTable of(F&&... fields) {
        FieldTable table;
        (table.fields_.push_back(std::forward<F>(fields)), ...);
        table.index();
        return table;
    }

    // A field read from a JSON key other than its own name.
    FieldTable&& withKey(std::string_view fieldName, std::string jsonKey) &&;

    const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
    const Field* byKey(std::string_view key) const;

private:
    void index();
    std::vector<std::unique_ptr<Field>> fields_;
    std::unordered_map<std::string_view, const Field*> byKey_;
};

}  // namespace record

// Declares the table accessors of a record class; place in its public section.
#define KOVI_RECORD_CLASS(Class)                                            \
    static const ::record::FieldTable& classFieldTable();                   \
    const ::record::FieldTable& fieldTable() const override { return classFieldTable(); }

// Defines the table of a record class from its member names, in declaration order.
#define KOVI_RECORD_FIELDS(Class, ...)                                      \
    const ::record::FieldTable& Class::classFieldTable() {                  \
        static const ::record::FieldTable table =                           \
            ::record::FieldTable::of(KOVI_RECORD_FOR_EACH(KOVI_RECORD_FIELD, Class, __VA_ARGS__)); \
        return table;                                                       \
    }

#define KOVI_RECORD_FIELD(Class, name) ::record::field(#name, &Class::name)

// A preprocessor loop over up to 256 names.
#define KOVI_RECORD_PARENS ()
#define KOVI_RECORD_EXPAND(...) KOVI_RECORD_EXPAND4(KOVI_RECORD_EXPAND4(KOVI_RECORD_EXPAND4(KOVI_RECORD_EXPAND4(__VA_ARGS__))))
#define KOVI_RECORD_EXPAND4(...) KOVI_RECORD_EXPAND3(KOVI_RECORD_EXPAND3(KOVI_RECORD_EXPAND3(KOVI_RECORD_EXPAND3(__VA_ARGS__))))
#define KOVI_RECORD_EXPAND3(...) KOVI_RECORD_EXPAND2(KOVI_RECORD_EXPAND2(KOVI_RECORD_EXPAND2(KOVI_RECORD_EXPAND2(__VA_ARGS__))))
#define KOVI_RECORD_EXPAND2(...) KOVI_RECORD_EXPAND1(KOVI_RECORD_EXPAND1(KOVI_RECORD_EXPAND1(KOVI_RECORD_EXPAND1(__VA_ARGS__))))
#define KOVI_RECORD_EXPAND1(...) __VA_ARGS__
#define KOVI_RECORD_FOR_EACH(macro, cls, ...) \
    __VA_OPT__(KOVI_RECORD_EXPAND(KOVI_RECORD_FOR_EACH_STEP(macro, cls, __VA_ARGS__)))
#define KOVI_RECORD_FOR_EACH_STEP(macro, cls, first, ...) \
    macro(cls, first) __VA_OPT__(, KOVI_RECORD_FOR_EACH_AGAIN KOVI_RECORD_PARENS(macro, cls, __VA_ARGS__))
#define KOVI_RECORD_FOR_EACH_AGAIN() KOVI_RECORD_FOR_EACH_STEP
