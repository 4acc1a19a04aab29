#pragma once
// What the exhibition pagers and their pages carry from their opener: where
// they were opened from and the filters of an exhibitions search. A pager
// hands the whole set on to each of its pages.

#include <string>

struct QivExhibitionFilters {
    // 1 opened from the home page or a member page (load from the server);
    // 0 opened from the search (load through the exhibitions search).
    int intoHome = 0;
    int categoryType = 0;
    std::string key_words;
    int gc_id = 0;
    std::string goods_price_low;
    std::string goods_price_up;
    int city_id = 0;
    std::string time_begin;
    std::string time_end;

    QivExhibitionFilters& exhibitionFilters() { return *this; }
};
