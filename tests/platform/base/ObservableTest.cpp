/*
 * Records what base::Observable tells its observers, in local vectors, and compares whole
 * sequences, so the order of calls counts as well as their content. An observer gets the old and
 * the new value on an assignment, and is dropped by the id that observe() returned or by the owner
 * address given to it.
 */
#include "platform/base/Observable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Change = std::pair<std::string, std::string>;

TEST(ObservableTest, TellsEveryAssignmentEvenOfAnEqualValue) {
    base::Observable<std::string> text;
    std::vector<Change> changes;
    text.observe([&](const std::string& old, const std::string& now) { changes.emplace_back(old, now); });
    text = "a";
    text = "a";
    text.set("b");
    EXPECT_EQ(changes, (std::vector<Change>{{"", "a"}, {"a", "a"}, {"a", "b"}}));
    EXPECT_EQ(text.get(), "b");
}

TEST(ObservableTest, ObserversGoByIdOrByOwnerEvenWhileBeingTold) {
    base::Observable<int> hidden;
    int owner = 0, other = 0;
    std::vector<std::string> calls;
    base::Observable<int>::ObserverId self = 0;
    // self is declared before the lambda so that the capture can name it; observe() fills it in
    // before the first assignment runs the callback.
    self = hidden.observe([&](int, int) {
        calls.push_back("self");
        hidden.removeObserver(self);
    });
    hidden.observe([&](int, int) { calls.push_back("owner"); }, &owner);
    hidden.observe([&](int, int) { calls.push_back("other"); }, &other);
    hidden = 1;
    hidden.removeObservers(&owner);
    hidden = 2;
    // The first assignment reaches all three although "self" removes itself midway; the second
    // reaches only "other".
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "owner", "other", "other"}));
    EXPECT_EQ(hidden.observerCount(), 1u);
}
