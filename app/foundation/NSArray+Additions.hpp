#pragma once
// The first element without the out-of-range fault:
//
//   auto goods = firstObject(list);   // a null pointer when the list is empty

#include <vector>

#include "platform/base/Value.hpp"

// The first element, or a value-initialised one (null, 0, "") when there is none.
template <typename T>
T firstObject(const std::vector<T>& array) {
    return array.empty() ? T{} : array.front();
}
// The first element of a list value, or null (also for a value that is no list).
inline base::Value firstObject(const base::Value& array) {
    return array.is_array() && !array.empty() ? array.front() : base::Value();
}

template <typename T>
void removeFirstObject(std::vector<T>& array) {
    if (!array.empty()) array.erase(array.begin());
}
