#pragma once
// A goods tile's picture size, picture address and price, as the waterfall's
// sample tiles carried them. The favorites page fills its tiles from the goods
// records instead, so nothing reads one of these.

#include <string>

struct XXBShop {
    double w = 0;
    double h = 0;
    std::string img;
    std::string price;
};
