/*
 * Runs each search as a queued job that carries its own source, selector and block. The job also
 * carries the generation number current when it was asked for, and it compares that number before
 * scanning and again before delivering. Stopping only raises the number, so it covers the waiting
 * searches of every list that shares this object. A newer search leaves the number alone, so
 * earlier ones still deliver, in order.
 */
#include "app/widgets/RealtimeSearchUtil.hpp"

#include "platform/base/TextCase.hpp"

// What one search works with. Each search keeps its own, so a search queued
// for one list never answers another list's block.
struct RealtimeSearchUtil::Current {
    std::weak_ptr<const Source> source;
    Selector selector;
    ResultBlock block;
};

RealtimeSearchUtil& RealtimeSearchUtil::currentUtil() {
    static RealtimeSearchUtil util;
    return util;
}

RealtimeSearchUtil::RealtimeSearchUtil() : searchQueue_(base::WorkQueue::makeSerial("cn.realtimeSearch.queue")) {}

void RealtimeSearchUtil::realtimeSearchWithSource(const std::shared_ptr<const Source>& source,
                                                  const std::optional<std::string>& searchText, Selector selector,
                                                  ResultBlock resultBlock) {
    if (!resultBlock) return;
    if (!source || !searchText) {
        resultBlock(source);
        return;
    }
    auto current = std::make_shared<const Current>(Current{source, std::move(selector), std::move(resultBlock)});
    // Read on the caller's thread, before queuing, so a stop that comes while the job waits is
    // noticed. A search asked for at 4 is dropped once a stop has made it 5.
    const auto generation = generation_.load();
    searchQueue_->async([this, current, text = *searchText, generation] { search(*current, text, generation); });
}

void RealtimeSearchUtil::realtimeSearchStop() { ++generation_; }

void RealtimeSearchUtil::search(const Current& current, const std::string& text, unsigned long generation) {
    if (generation != generation_.load()) return;
    auto source = current.source.lock();
    std::shared_ptr<const Source> results;
    // An empty text hands back the source itself, not a copy. A list released while the search
    // waited gives the block null.
    if (text.empty() || !source) {
        results = source;
    } else {
        const auto wanted = base::text::lowercase(text);
        auto matches = std::make_shared<Source>();
        for (const auto& entry : *source) {
            std::optional<std::string> entryText;
            if (current.selector) {
                entryText = current.selector(entry);
            } else if (const auto* plain = std::any_cast<std::string>(&entry)) {
                entryText = *plain;
            } else {
                continue;
            }
            // An absent text is searched as an empty one, which cannot contain the non-empty text
            // wanted here.
            if (base::text::lowercase(entryText.value_or("")).find(wanted) != std::string::npos) matches->push_back(entry);
        }
        results = std::move(matches);
    }
    // A stop may have come during the scan; its matches are then dropped.
    if (generation != generation_.load()) return;
    current.block(results);
}

bool RealtimeSearchUtil::realtimeSearchString(const std::optional<std::string>& searchText,
                                              const std::optional<std::string>& text) {
    // Tested before the empty search text, so an absent text is not found even by an empty search.
    if (!searchText || !text) return false;
    if (searchText->empty()) return true;
    return base::text::lowercase(*text).find(base::text::lowercase(*searchText)) != std::string::npos;
}
