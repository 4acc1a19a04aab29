#pragma once
// The base of every server record: safe defaults, filling from a JSON object by
// field name, turning a record back into parameters, and the one place where
// request addresses are built.

#include <memory>
#include <string>
#include <string_view>

#include "app/QivCore/RecordFields.hpp"
#include "platform/base/Value.hpp"

class BaseModel : public std::enable_shared_from_this<BaseModel> {
public:
    BaseModel() = default;
    virtual ~BaseModel() = default;
    BaseModel(const BaseModel&) = default;
    BaseModel& operator=(const BaseModel&) = default;

    // The fields of the record's own class (KOVI_RECORD_CLASS).
    virtual const record::FieldTable& fieldTable() const = 0;

    // Every text field "", every list empty, numbers 0, nested records absent.
    void init();
    // init(), then fills the fields named by the object's keys; other keys are
    // ignored and mismatched types give the defaults. Anything but an object
    // leaves the defaults.
    void initWithJsonDict(const base::Value& dict);
    // The same without init(): only the fields the object names are touched.
    // A new record already holds init()'s defaults (record classes give their
    // members no other starting values), so records read from a reply skip
    // resetting every field only to fill a few.
    void fillWithJsonDict(const base::Value& dict);
    // Every field that holds a value, by field name in declaration order: texts
    // (empty ones included), numbers, lists; nested records as dictionaries.
    base::Value genPostPara() const;

    // api?act=..&op=.. followed by each parameter whose name and value are not
    // empty, in the dictionary's order, each name and value percent-encoded on
    // its own. `paras` may be null or an object.
    static std::string GenerateUrl(std::string_view act, std::string_view op,
                                   const base::Value& paras = base::Value());
    // Address of a cached web page: <web host>/mobile/cache/<page>.html.
    static std::string GenerateCacheUrl(std::string_view page);
};

// A new record of class T with its defaults, or filled from a JSON object.
template <class T>
std::shared_ptr<T> makeRecord() {
    auto r = std::make_shared<T>();
    r->init();
    return r;
}
template <class T>
std::shared_ptr<T> makeRecord(const base::Value& dict) {
    auto r = std::make_shared<T>();
    r->fillWithJsonDict(dict);
    return r;
}

// Numbers as request parameters: integers in plain decimal ("-1", "12"); floats
// and doubles as fixed point with six decimals ("12.500000").
std::string paramInt(long long value);
std::string paramReal(double value);
