#pragma once
// Joining and set operations on lists. Elements are compared with ==.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"

// The elements as "%@" prints them, joined by ",": (1, "b") gives "1,b".
std::string string(const base::Value& array);

// The same distinct elements, whatever their order and repetitions.
template <typename T>
bool compareIgnoreObjectOrderWithArray(const std::vector<T>& array, const std::vector<T>& other) {
    auto within = [](const std::vector<T>& a, const std::vector<T>& b) {
        return std::all_of(a.begin(), a.end(), [&](const T& e) { return std::find(b.begin(), b.end(), e) != b.end(); });
    };
    return within(array, other) && within(other, array);
}

// The receiver's elements that `other` holds, in the receiver's order, repeats kept:
// (1, 2, 2, 3) and (2, 3) give (2, 2, 3).
template <typename T>
std::vector<T> arrayForIntersectionWithOtherArray(const std::vector<T>& array, const std::vector<T>& other) {
    std::vector<T> result;
    std::copy_if(array.begin(), array.end(), std::back_inserter(result),
                 [&](const T& e) { return std::find(other.begin(), other.end(), e) != other.end(); });
    return result;
}

// The receiver without every element that `other` holds: (1, 2, 2, 3) minus (2) gives (1, 3).
template <typename T>
std::vector<T> arrayForMinusWithOtherArray(const std::vector<T>& array, const std::vector<T>& other) {
    std::vector<T> result;
    std::copy_if(array.begin(), array.end(), std::back_inserter(result),
                 [&](const T& e) { return std::find(other.begin(), other.end(), e) == other.end(); });
    return result;
}
