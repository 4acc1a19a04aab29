#pragma once
// A list read from the server page by page (`curpage`, from 1): pulling down
// reloads page 1 and replaces the list, pulling up asks for the next page and
// appends it. The list itself stays the screen's own field; the pager fills it.
//
//   PagedList<GoodsModel> paging{goodList};   // a field beside the list it fills
//   paging.setUp(self, PagedListRules{},
//                base::bind(self, [](Screen&, int page, QivListBlock<GoodsModel> done, QivFaileBlock failed) {
//                    FavoritesModel::getFavoritesListWithKey(DataStore::curMemberKey(), page, {},
//                                                            std::move(done), std::move(failed));
//                }),
//                base::bind(self, [](Screen& s, int, bool) { s.table->reloadData(); }));
//   paging.reload();        // the pull-down
//   paging.loadNextPage();  // the pull-up
//
// docs/screens.md shows a whole list screen written on it.
//
// Every request carries the generation it was asked in and its page: a reload
// starts a new generation, so a reply asked for an older one (a page of the
// previous sort, say) is dropped and never mixes into the list. The page only
// moves on when a page has arrived, so a failed request is asked again by the
// next pull. The families of lists differ in what an empty page and a failed
// page do; the rules below name each choice after what it does.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/QivCore/QivOperation.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/Error.hpp"
#include "platform/ui/ViewController.hpp"

struct PagedListRules {
    enum class EmptyPage {
        // Counted as read: nothing is added and the next pull-up asks for the
        // page after it (the catalogue, the feed, the comments, the checkout
        // and live lists).
        movesOn,
        // Not counted: "没有更多数据" shows for 1.5 s and the next pull-up asks
        // for the same page again (the order and refund lists).
        saysNoMoreAndAsksAgain,
    };
    enum class EmptyReload {
        // An empty first page empties the list.
        clearsList,
        // An empty first page leaves the shown list as it was.
        keepsShownList,
    };
    enum class FailedPage {
        // The error's text shows over the screen for 1.5 s.
        showsErrorText,
        // Nothing is said; the screen's own failure hook may act.
        staysQuiet,
    };

    EmptyPage emptyPage = EmptyPage::movesOn;
    EmptyReload emptyReload = EmptyReload::clearsList;
    FailedPage failedPage = FailedPage::showsErrorText;

    static constexpr const char* kNoMoreText = "没有更多数据";
    static constexpr double kTextSeconds = 1.5;
};

template <class Record>
class PagedList {
public:
    using Rules = PagedListRules;
    using Records = std::vector<std::shared_ptr<Record>>;
    using Done = QivListBlock<Record>;
    // Asks the server for one page and answers through exactly one of the two.
    using Request = base::Callback<void(int page, Done done, QivFaileBlock failed)>;
    // After a page arrived (the list changed, or an empty page was taken), with
    // the page's number and whether it replaced the list.
    using Arrived = base::Callback<void(int page, bool replaced)>;
    using Failed = base::Callback<void(const base::Error& error)>;

    explicit PagedList(Records& records) : records_(records) {}
    PagedList(const PagedList&) = delete;
    PagedList& operator=(const PagedList&) = delete;

    // `owner` is the screen: its view carries the texts the rules show, and
    // every reply is dropped once it is gone.
    void setUp(std::weak_ptr<ui::ViewController> owner, Rules rules, Request request, Arrived arrived,
               Failed failed = {}) {
        owner_ = std::move(owner);
        rules_ = rules;
        request_ = std::move(request);
        arrived_ = std::move(arrived);
        failed_ = std::move(failed);
    }

    // Page 1 of a new generation: what is still out is dropped on arrival.
    void reload() {
        ++generation_;
        ask(1, false);
    }
    // The page after the last one that arrived. While a page of this
    // generation is out, a second pull waits for it instead of asking twice.
    void loadNextPage() {
        if (outstanding_ == generation_) return;
        ask(page_ + 1, false);
    }
    // Asks every page read so far again, from the first, in a new generation,
    // and replaces the list with what they hold once the last is in (an empty
    // page ends it early): rows stay where they were and show what changed.
    void reloadShownPages() {
        ++generation_;
        gathered_.clear();
        through_ = page_ > 1 ? page_ : 1;
        ask(1, true);
    }
    // Forgets the pages read so far: the next reload starts over, and what is
    // out is dropped (the list is left to the screen).
    void reset() {
        ++generation_;
        page_ = 0;
        outstanding_ = 0;
    }
    // The list was filled another way (handed over, or read whole): paging
    // continues after `page`.
    void adopt(int page) {
        ++generation_;
        page_ = page;
        outstanding_ = 0;
    }

    // The last page that arrived in this generation (0 before the first).
    int page() const { return page_; }
    // The page the next pull-up asks for.
    int nextPage() const { return page_ + 1; }
    bool isLoading() const { return outstanding_ == generation_; }
    const Rules& rules() const { return rules_; }

private:
    void ask(int page, bool gathering) {
        const unsigned generation = generation_;
        outstanding_ = generation;
        auto alive = std::weak_ptr<PagedList*>(self_);
        request_(page,
                 Done([alive, generation, page, gathering](const Records& records) {
                     auto pager = alive.lock();
                     if (!pager) return;
                     if (gathering) {
                         (*pager)->didGather(generation, page, records);
                     } else {
                         (*pager)->didArrive(generation, page, records);
                     }
                 }),
                 QivFaileBlock([alive, generation](const base::Error& error) {
                     if (auto pager = alive.lock()) (*pager)->didFail(generation, error);
                 }));
    }

    void didArrive(unsigned generation, int page, const Records& records) {
        if (generation != generation_) return;
        outstanding_ = 0;
        const bool first = page == 1;
        bool replaced = false;
        if (first && (!records.empty() || rules_.emptyReload == Rules::EmptyReload::clearsList)) {
            records_.clear();
            replaced = true;
        }
        records_.insert(records_.end(), records.begin(), records.end());
        if (records.empty() && rules_.emptyPage == Rules::EmptyPage::saysNoMoreAndAsksAgain) {
            showText(Rules::kNoMoreText);
            page_ = page - 1;
        } else {
            page_ = page;
        }
        arrived_(page, replaced);
    }

    void didGather(unsigned generation, int page, const Records& records) {
        if (generation != generation_) return;
        gathered_.insert(gathered_.end(), records.begin(), records.end());
        if (!records.empty() && page < through_) {
            ask(page + 1, true);
            return;
        }
        outstanding_ = 0;
        records_ = std::move(gathered_);
        gathered_.clear();
        page_ = through_;
        arrived_(page, true);
    }

    void didFail(unsigned generation, const base::Error& error) {
        if (generation != generation_) return;
        outstanding_ = 0;
        if (rules_.failedPage == Rules::FailedPage::showsErrorText) showText(error.message());
        failed_(error);
    }

    void showText(const std::string& text) const {
        if (auto owner = owner_.lock()) HUDHelper::addHUDInView(owner->view(), text, Rules::kTextSeconds);
    }

    Records& records_;
    std::weak_ptr<ui::ViewController> owner_;
    Rules rules_;
    Request request_;
    Arrived arrived_;
    Failed failed_;
    unsigned generation_ = 1;
    // The generation whose request is out, 0 when none.
    unsigned outstanding_ = 0;
    int page_ = 0;
    // What the pages asked again hold so far, and the last of them.
    Records gathered_;
    int through_ = 0;
    // Replies reach the pager only while it lives (it lives inside its screen).
    std::shared_ptr<PagedList*> self_ = std::make_shared<PagedList*>(this);
};
