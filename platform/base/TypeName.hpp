#pragma once
// Readable class names for messages about programming errors (a cell of the
// wrong class, a controller asked for as a type it is not).

#include <string>
#include <typeinfo>

namespace base {

// "ui::TableViewCell", not the compiler's mangled spelling.
std::string typeName(const std::type_info& type);

template <typename T>
std::string typeName() {
    return typeName(typeid(T));
}

}  // namespace base
