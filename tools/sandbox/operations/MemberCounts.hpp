#pragma once
// What the mine page counts of a member (cart lines, favorites, bought videos,
// vouchers still to use, orders waiting to be paid), kept beside the state as
// it changes, so a member's record costs the same however many orders,
// vouchers and cart lines the state holds.
//
// Each record of the lists counted is read once into what it adds to whose
// count. A record reached for changing is read again before the next count is
// given and once more when its request is over (a handler may change what it
// found after a count was read); a list reached whole is read again whole,
// keeping the counts of records that read the same.

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/sandbox/State.hpp"

namespace sandbox {

class MemberCounts final : public State::Follower {
public:
    struct Counts {
        std::size_t carts = 0;
        std::size_t favorites = 0;
        std::size_t videos = 0;
        std::size_t vouchers = 0;
        std::size_t unpaidOrders = 0;
    };

    // The counts kept for `state`, read from it whole the first time they are
    // asked for and following it from then on.
    static MemberCounts& of(State& state);

    explicit MemberCounts(const State& state);

    // Cart lines and favorites of goods still in the catalogue, the videos
    // still in it that the member has paid for, unused vouchers and unpaid
    // orders not deleted.
    Counts countsOf(const std::string& memberId);

    void recordReached(const std::string& name, std::size_t place) override;
    void partReached(const std::string& name) override;
    void settle() override;

private:
    enum class Kind { Orders, Vouchers, Cart, Favorites, Goods };
    // What one record adds: to `member`'s count (its buyer, owner or holder)
    // or to the catalogue.
    struct Entry {
        std::string member;
        // The goods a cart line, a favorite or a goods record names.
        std::string goods;
        // An order waiting to be paid, an unused voucher; any cart line,
        // favorite or goods record.
        bool counted = false;
        // The videos a paid video order bought.
        std::vector<std::string> videos;
        // An unused voucher's days (its dates, or its days from today): whether
        // it may still be used depends on the day it is counted.
        base::Value days;
        bool operator==(const Entry&) const = default;
    };
    struct Followed {
        Followed(const char* listName, Kind listKind) : name(listName), kind(listKind) {}
        const char* name;
        Kind kind;
        // By place in the list.
        std::vector<Entry> entries;
        bool whole = true;
        std::set<std::size_t> places;
    };
    // Each member's: goods by the number of lines (cart, favorites) or paid
    // orders (videos) that name them.
    struct Tally {
        std::size_t unpaidOrders = 0;
        // Unused vouchers by their days, each with how many share them.
        std::unordered_map<std::string, std::pair<base::Value, std::size_t>> vouchers;
        std::unordered_map<std::string, std::size_t> cart;
        std::unordered_map<std::string, std::size_t> favorites;
        std::unordered_map<std::string, std::size_t> videos;
    };

    static Entry entryOf(Kind kind, const base::Value& record);
    void add(Kind kind, const Entry& entry, bool adding);
    // What was reached read again; `done` when its request is over.
    void catchUp(bool done);
    std::size_t inCatalogue(const std::unordered_map<std::string, std::size_t>& goods, bool lines) const;

    const State& state_;
    std::array<Followed, 5> lists_;
    std::unordered_map<std::string, Tally> tallies_;
    // Goods ids by the number of goods records that carry them.
    std::unordered_map<std::string, std::size_t> catalogue_;
};

}  // namespace sandbox
