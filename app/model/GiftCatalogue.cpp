/*
 * Answers gift lookups from one constant table, so no request or setup comes first. The token is
 * the key: rowForToken scans the table, and the picture and line lookups both go through it,
 * falling back to the text they were given. record copies a row into a GiftModel, and records does
 * so for the whole table.
 */
#include "app/model/GiftCatalogue.hpp"

#include <array>

#include "app/QivCore/BaseModel.hpp"

namespace {

// The camera's picture is "liwu_xiangji" while its token says "danfanxiangji":
// both travel between clients as they are.
constexpr std::array<GiftCatalogue::Row, 9> kRows = {{
    {"药", "我送了1个药", "$orvane_liwu_yao$", "liwu_yao", 1},
    {"爱心", "我送了1个爱心", "$orvane_liwu_aixin$", "liwu_aixin", 1},
    {"玫瑰花", "我送了1个玫瑰花", "$orvane_liwu_meiguihua$", "liwu_meiguihua", 5},
    {"菊花", "我送了1个菊花", "$orvane_liwu_juhua$", "liwu_juhua", 5},
    {"小红包", "我送了1个小红包", "$orvane_liwu_xiaohongbao$", "liwu_xiaohongbao", 25},
    {"大红包", "我送了1个大红包", "$orvane_liwu_dahongbao$", "liwu_dahongbao", 100},
    {"大飞机", "我送了1个大飞机", "$orvane_liwu_dafeiji$", "liwu_dafeiji", 400},
    {"单反相机", "我送了1个单反相机", "$orvane_liwu_danfanxiangji$", "liwu_xiangji", 500},
    {"砖", "我送了1个砖", "$orvane_liwu_zhuan$", "liwu_zhuan", 5},
}};

// GiftModel starts gift_selected at 0, which is neither of its two states, so a catalogue record
// has to be given this 1 explicitly.
constexpr int kNotSelected = 1;

}  // namespace

std::span<const GiftCatalogue::Row> GiftCatalogue::rows() { return kRows; }

// The pointer returned leads into the constant table, so it stays valid for the whole run and is
// not the caller's to free.
const GiftCatalogue::Row* GiftCatalogue::rowForToken(const std::string& token) {
    for (const auto& row : kRows) {
        if (token == row.gift_HXname) return &row;
    }
    return nullptr;
}

std::string GiftCatalogue::imageNameForToken(const std::string& token) {
    const Row* row = rowForToken(token);
    return row ? row->gift_image : token;
}

std::string GiftCatalogue::lineForToken(const std::string& token) {
    const Row* row = rowForToken(token);
    return row ? row->gift_name : token;
}

GiftModelPtr GiftCatalogue::record(const Row& row, int selected) {
    auto gift = makeRecord<GiftModel>();
    gift->gift_name = row.gift_name;
    gift->gift_HXname = row.gift_HXname;
    gift->gift_image = row.gift_image;
    gift->gift_selected = selected;
    gift->gift_per_coin = row.gift_per_coin;
    return gift;
}

std::vector<GiftModelPtr> GiftCatalogue::records() {
    std::vector<GiftModelPtr> list;
    list.reserve(kRows.size());
    for (const auto& row : kRows) list.push_back(record(row, kNotSelected));
    return list;
}
