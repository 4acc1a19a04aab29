#pragma once
// Short messages, indicators, the server-fault alert, record-to-dictionary
// conversion and frame helpers.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/QivCore/RecordFields.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/Forward.hpp"

class BaseModel;

class QivFunction {
public:
    static constexpr std::string_view kDebugAlertTitle = "系统debug 请联系模型";

    // A light message over the key window for 3 s.
    static void showMessage(std::string_view text);
    // The server-fault alert: titled "系统debug 请联系模型", the text as its
    // message, one button "确定".
    static void showDebugMsg(std::string_view msg);

    // A dark spinner with the message, in the view until hidden.
    static void showIndicatorInView(const std::shared_ptr<ui::View>& view, std::string_view msg);
    // Hides every such spinner that is a direct subview of the view.
    static void hideIndicatorInView(const std::shared_ptr<ui::View>& view);

    // Frame adjustments that keep the rest of the frame.
    static void setOriginYOfView(const std::shared_ptr<ui::View>& view, double originY);
    static void setsizeHeightOfView(const std::shared_ptr<ui::View>& view, double height);
    static void setsizeWidthOfView(const std::shared_ptr<ui::View>& view, double width);
    // Puts `aview` 10 points below `bview`.
    static void setAviewBelowBview(const std::shared_ptr<ui::View>& aview, const std::shared_ptr<ui::View>& bview);

    // The record's fields by name, in declaration order, as a property-list tree:
    // texts, numbers, lists, nested records as dictionaries; absent fields left out.
    static base::Value getObjectData(const BaseModel& obj);
    static base::Value getObjectData(const std::shared_ptr<BaseModel>& obj);
    // One field's value as getObjectData puts it: a text, number or free value as
    // it is, a list element by element, a record as its dictionary; nothing for an
    // absent record.
    template <class T>
    static std::optional<base::Value> getObjectInternal(const T& value) {
        return record::FieldTraits<T>::get(value);
    }
    // JSON text of getObjectData; `indent` < 0 writes it on one line.
    static std::string getJSON(const BaseModel& obj, int indent = -1);
    static std::string obj2JSON(const BaseModel& obj) { return getJSON(obj, 4); }
};
