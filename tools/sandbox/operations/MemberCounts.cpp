/*
 * Keeps running totals per member by taking back what a record used to add and applying what it
 * adds now. Change notices only mark a list or a place in it; the reading waits for the next count
 * or for settle, and both go through catchUp. There entryOf turns a record into an Entry and add
 * applies it, while each list's entries remember what was applied. Catalogue membership and
 * voucher dates are checked only when a count is asked for, so a goods change or a new day leaves
 * the tallies alone.
 */
#include "tools/sandbox/operations/MemberCounts.hpp"

#include <algorithm>
#include <iterator>
#include <memory>

#include "tools/sandbox/operations/ExhibitionDates.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"

namespace sandbox {

namespace {

std::string fieldText(const base::Value& record, const char* name) {
    const auto it = record.find(name);
    return it == record.end() ? std::string() : text(*it);
}

// A key is erased when its count falls to 0, so a key's presence alone means at least one record
// carries it; inCatalogue relies on this.
void bump(std::unordered_map<std::string, std::size_t>& counts, const std::string& key, bool adding) {
    if (adding) {
        ++counts[key];
        return;
    }
    const auto it = counts.find(key);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
}

}  // namespace

MemberCounts& MemberCounts::of(State& state) {
    if (auto* counts = dynamic_cast<MemberCounts*>(state.follower())) return *counts;
    auto counts = std::make_unique<MemberCounts>(state);
    // Taken before the move, which leaves `counts` null.
    auto& kept = *counts;
    state.setFollower(std::move(counts));
    return kept;
}

// Reads nothing yet: every list starts out whole, so the first catchUp reads them all.
MemberCounts::MemberCounts(const State& state)
    : state_(state),
      lists_{{{"orders", Kind::Orders}, {"vouchers", Kind::Vouchers}, {"cart", Kind::Cart}, {"favorites", Kind::Favorites},
              {"goods", Kind::Goods}}} {}

MemberCounts::Entry MemberCounts::entryOf(Kind kind, const base::Value& record) {
    Entry entry;
    if (!record.is_object()) return entry;
    switch (kind) {
    case Kind::Orders: {
        entry.member = fieldText(record, "buyer_id");
        // Only state 10 counts as unpaid, so one order never adds both here and to the videos
        // below.
        const auto state = order_book::orderState(record);
        entry.counted = state == 10 && !order_book::flag(record, "delete_state");
        // Paid (20 and on): a refunded or cancelled order reads 0.
        if (state >= 20 && order_book::isVideoOrder(record)) {
            const auto lines = record.find("extend_order_goods");
            if (lines != record.end() && lines->is_array()) {
                for (const auto& line : *lines) {
                    if (!line.is_object()) continue;
                    if (auto id = fieldText(line, "goods_id"); !id.empty()) entry.videos.push_back(std::move(id));
                }
            }
        }
        break;
    }
    case Kind::Vouchers:
        entry.member = fieldText(record, "voucher_owner_id");
        entry.counted = fieldText(record, "voucher_state") == "1";
        if (entry.counted) {
            entry.days = base::Value::object();
            // Absent fields stay absent, so only vouchers with the same fields and values share a
            // key in the tally.
            for (const char* field : {"voucher_start_date", "voucher_end_date", "start_in_days", "end_in_days"}) {
                if (const auto it = record.find(field); it != record.end()) entry.days[field] = *it;
            }
        }
        break;
    case Kind::Cart:
    case Kind::Favorites:
        entry.member = fieldText(record, "member_id");
        entry.goods = fieldText(record, "goods_id");
        entry.counted = true;
        break;
    case Kind::Goods:
        entry.goods = fieldText(record, "goods_id");
        entry.counted = true;
        break;
    }
    return entry;
}

void MemberCounts::add(Kind kind, const Entry& entry, bool adding) {
    // Returns before the lookup below can create an empty tally for a record that adds nothing.
    if (!entry.counted && entry.videos.empty()) return;
    if (kind == Kind::Goods) {
        bump(catalogue_, entry.goods, adding);
        return;
    }
    auto& tally = tallies_[entry.member];
    // Unsigned, so each removal must match an earlier add or the count wraps around.
    const auto step = [adding](std::size_t& count) { count = adding ? count + 1 : count - 1; };
    switch (kind) {
    case Kind::Orders:
        if (entry.counted) step(tally.unpaidOrders);
        for (const auto& id : entry.videos) bump(tally.videos, id, adding);
        break;
    case Kind::Vouchers: {
        const auto key = entry.days.dump();
        // Starts at 0 when the days are new, then steps: three vouchers with equal days make one
        // entry holding 3. `times` points into that entry and is not used after the erase.
        auto& times = tally.vouchers.try_emplace(key, entry.days, 0).first->second.second;
        step(times);
        if (times == 0) tally.vouchers.erase(key);
        break;
    }
    case Kind::Cart:
        bump(tally.cart, entry.goods, adding);
        break;
    case Kind::Favorites:
        bump(tally.favorites, entry.goods, adding);
        break;
    case Kind::Goods:
        break;
    }
}

void MemberCounts::recordReached(const std::string& name, std::size_t place) {
    for (auto& list : lists_) {
        // A list already marked whole needs no places.
        if (name == list.name && !list.whole) list.places.insert(place);
    }
}

void MemberCounts::partReached(const std::string& name) {
    for (auto& list : lists_) {
        if (name.empty() || name == list.name) list.whole = true;
    }
}

void MemberCounts::settle() { catchUp(true); }

void MemberCounts::catchUp(bool done) {
    static const base::Value kNone = base::Value::array();
    const auto& root = state_.read();
    for (auto& list : lists_) {
        if (!list.whole && list.places.empty()) continue;
        const auto part = root.find(list.name);
        const auto& records = part != root.end() && part->is_array() ? *part : kNone;
        // Records added at the end were reached one by one; a list that
        // changed its length otherwise is read whole all the same.
        const auto known = list.entries.size();
        // With 5 entries known, 7 records and places {2, 5, 6}, two places lie at or past 5 and 7
        // - 5 = 2, so only those three are read. A shorter list, or one that grew without each new
        // place being marked, fails the test.
        const bool appended =
            records.size() >= known &&
            static_cast<std::size_t>(std::distance(list.places.lower_bound(known), list.places.end())) ==
                records.size() - known;
        if (list.whole || !appended) {
            std::vector<Entry> entries;
            entries.reserve(records.size());
            for (const auto& record : records) entries.push_back(entryOf(list.kind, record));
            // Runs to the longer of the two: going from A, B, C to A, C swaps B for C at 1 and
            // takes C back at 2, which leaves just B removed.
            for (std::size_t i = 0; i < std::max(entries.size(), list.entries.size()); ++i) {
                const bool was = i < list.entries.size();
                const bool is = i < entries.size();
                if (was && is && list.entries[i] == entries[i]) continue;
                if (was) add(list.kind, list.entries[i], false);
                if (is) add(list.kind, entries[i], true);
            }
            list.entries = std::move(entries);
        } else {
            // A new record adds to nobody's count until it is read.
            list.entries.resize(records.size());
            for (const auto place : list.places) {
                if (place >= records.size()) continue;
                auto entry = entryOf(list.kind, records[place]);
                if (entry == list.entries[place]) continue;
                add(list.kind, list.entries[place], false);
                add(list.kind, entry, true);
                // Must hold exactly what was just added, since the next change subtracts it.
                list.entries[place] = std::move(entry);
            }
        }
        // Marks kept after a mere count make settle read the same places again; the entries have
        // grown by then, so the appended test compares 0 with 0 and still holds.
        if (done) {
            list.whole = false;
            list.places.clear();
        }
    }
}

std::size_t MemberCounts::inCatalogue(const std::unordered_map<std::string, std::size_t>& goods, bool lines) const {
    std::size_t count = 0;
    for (const auto& [id, times] : goods) {
        // For goods a twice and b once with only a in the catalogue, this gives 2 by lines and 1
        // by distinct goods.
        if (catalogue_.count(id)) count += lines ? times : 1;
    }
    return count;
}

MemberCounts::Counts MemberCounts::countsOf(const std::string& memberId) {
    catchUp(false);
    const auto it = tallies_.find(memberId);
    // A lookup that creates nothing: an unknown member gets zeros.
    if (it == tallies_.end()) return {};
    const auto& tally = it->second;
    const auto today = state_.sampleDay();
    std::size_t vouchers = 0;
    for (const auto& [key, kept] : tally.vouchers) {
        // Each distinct set of days is judged once against today and stands for all the vouchers
        // sharing it.
        if (voucherCurrent(datedVoucher(kept.first, today), today)) vouchers += kept.second;
    }
    return {inCatalogue(tally.cart, true), inCatalogue(tally.favorites, true), inCatalogue(tally.videos, false),
            vouchers, tally.unpaidOrders};
}

}  // namespace sandbox
