#pragma once
// The nine gifts a viewer can give a host, fixed in the app. Other clients
// name a gift by its token only, so the token, the picture and the price of a
// gift message are always looked up here, never taken from the message.

#include <span>
#include <string>
#include <vector>

#include "app/model/GiftModel.hpp"
#include "app/model/ModelForward.hpp"

class GiftCatalogue {
public:
    struct Row {
        const char* gift;          // what the gift is, "药"
        const char* gift_name;     // the sender's line, "我送了1个药"
        const char* gift_HXname;   // the token, "$orvane_liwu_yao$"
        const char* gift_image;    // the picture's name
        int gift_per_coin;         // price in dorlo
    };

    // In the order the gift panel shows them.
    static std::span<const Row> rows();
    // Exact, case-sensitive match of the token; null for any other text.
    static const Row* rowForToken(const std::string& token);
    // The picture of a token; the text itself when it is no token.
    static std::string imageNameForToken(const std::string& token);
    // The line of a token; the text itself when it is no token.
    static std::string lineForToken(const std::string& token);
    // A catalogue record: the gift's five fields, nothing of a giving.
    static GiftModelPtr record(const Row& row, int selected);
    // One record per row, in order, none selected.
    static std::vector<GiftModelPtr> records();
};
