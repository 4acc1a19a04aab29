#pragma once
// The records as replies carry them, built from what the state keeps, one
// header a domain; this one brings them all.

#include "tools/sandbox/operations/AccountRecords.hpp"
#include "tools/sandbox/operations/FeedRecords.hpp"
#include "tools/sandbox/operations/GoodsRecords.hpp"
#include "tools/sandbox/operations/MemberRecords.hpp"
#include "tools/sandbox/operations/OrderRecords.hpp"
#include "tools/sandbox/operations/PaymentRecords.hpp"
