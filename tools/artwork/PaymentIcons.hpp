#pragma once
// The payment methods' pictures: the marks of Alipay, WeChat Pay and UnionPay
// in their own colours, and the older picker's wide rows of the first two.

#include <filesystem>

void drawPaymentIcons(const std::filesystem::path& dir);
