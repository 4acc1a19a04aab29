#pragma once
// The filter behind every search bar of the chat and contact lists: one
// shared object that matches entries against the typed text off the main
// thread and hands the matches to a block. A match is a case-insensitive
// substring test of the whole text; an empty text matches everything.
//
// Searches run one at a time, in order, on the serial queue
// "cn.realtimeSearch.queue"; the result block runs on that queue's thread, so
// callers move to the main queue before touching views. The source is held
// weakly: the screen owns its list.

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WorkQueue.hpp"

class RealtimeSearchUtil {
public:
    using Source = std::vector<std::any>;
    // The text of an entry; absent when the entry has none to give (it then
    // never matches a non-empty text). Without one, entries that are texts
    // (std::string) are searched and the others skipped.
    using Selector = std::function<std::optional<std::string>(const std::any& entry)>;
    using ResultBlock = std::function<void(std::shared_ptr<const Source> results)>;

    static RealtimeSearchUtil& currentUtil();

    // Without a block nothing happens. Without a source or text the block
    // gets the source at once, on the caller's thread.
    void realtimeSearchWithSource(const std::shared_ptr<const Source>& source, const std::optional<std::string>& searchText,
                                  Selector selector, ResultBlock resultBlock);
    // Results of the searches asked for so far are not delivered any more,
    // so a list that was reset is never filled again by a late answer.
    void realtimeSearchStop();

    // Whether `text` contains `searchText`, ignoring case; an empty search
    // text is found in any present text, and no text holds a non-empty one.
    static bool realtimeSearchString(const std::optional<std::string>& searchText, const std::optional<std::string>& text);

    RealtimeSearchUtil(const RealtimeSearchUtil&) = delete;
    RealtimeSearchUtil& operator=(const RealtimeSearchUtil&) = delete;

private:
    RealtimeSearchUtil();
    struct Current;
    void search(const Current& current, const std::string& text, unsigned long generation);

    std::shared_ptr<base::WorkQueue> searchQueue_;
    std::atomic<unsigned long> generation_{0};
};
