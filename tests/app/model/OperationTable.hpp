#pragma once
// Table-driven checks of server operations: each row calls one operation
// against the fake server and states what must reach the server (method, act,
// op, parameters in order) and what the caller must see, written as one line:
// the success value as the row renders it, or "失败 <code> <text>".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/QivCore/QivOperation.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace kovi::testing {

// A namespace of their own keeps these types apart from other table helpers of
// the same test program, whose classes carry the same short names.
namespace rows {

// What one call delivered to its callbacks.
class Outcome {
  public:
    QivStartBlock start() {
        return [this] { ++starts; };
    }
    QivTextBlock text() {
        return [this](const std::string& t) { deliver(t); };
    }
    template <class X>
    QivRecordBlock<X> record(std::function<std::string(const X&)> show) {
        return
            [this, show = std::move(show)](const std::shared_ptr<X>& r) { deliver(r ? show(*r) : "<null>"); };
    }
    // Elements rendered by `show`, joined by " | "; an empty list renders "[]".
    template <class X>
    QivListBlock<X> list(std::function<std::string(const X&)> show) {
        return [this, show = std::move(show)](const std::vector<std::shared_ptr<X>>& items) {
            if (items.empty()) return deliver("[]");
            std::string out;
            for (const auto& item : items) {
                if (!out.empty()) out += " | ";
                out += item ? show(*item) : "<null>";
            }
            deliver(out);
        };
    }
    QivFaileBlock failure() {
        return [this](const base::Error& e) { deliver("失败 " + std::to_string(e.code) + " " + e.domain); };
    }

    bool done() const { return calls > 0; }

    int starts = 0;
    int calls = 0;
    std::string seen;

  private:
    void deliver(std::string value) {
        ++calls;
        seen = std::move(value);
    }
};

struct OperationRow {
    const char* what;
    Reply reply;
    std::function<void(Outcome&)> call;
    std::string method;
    std::string act;
    std::string op;
    // The form body of a POST or upload; for a GET the query after act and op.
    net::FormFields sent;
    std::string expected;
};

class OperationTableTest : public QivTest {
  protected:
    void check(const OperationRow& row) {
        SCOPED_TRACE(row.what);
        server.clearRequests();
        server.on(row.act, row.op, row.reply);
        Outcome outcome;
        row.call(outcome);
        EXPECT_EQ(outcome.starts, 1) << "start runs inside the call";
        EXPECT_EQ(outcome.calls, 0) << "nothing is delivered before the reply";
        ASSERT_TRUE(runUntil([&] { return outcome.done(); }));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(outcome.calls, 1) << "exactly one of success and failure";
        EXPECT_EQ(outcome.seen, row.expected);

        ASSERT_EQ(server.requestCount(), 1u);
        auto req = server.lastRequest();
        EXPECT_EQ(req.method, row.method);
        EXPECT_EQ(req.act(), row.act);
        EXPECT_EQ(req.op(), row.op);
        if (row.method == "GET") {
            net::FormFields query(req.query.begin() + std::min<std::size_t>(2, req.query.size()),
                                  req.query.end());
            EXPECT_EQ(query, row.sent);
        } else {
            EXPECT_EQ(req.query.size(), 2u) << "only act and op travel in the address";
            EXPECT_EQ(req.form, row.sent);
        }
    }

    void checkAll(const std::vector<OperationRow>& table) {
        for (const auto& row : table) check(row);
    }
};

// Renders numbers the way the rows spell them.
inline std::string money(double yuan) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", yuan);
    return buf;
}

}  // namespace rows

using rows::money;
using rows::OperationRow;
using rows::OperationTableTest;
using rows::Outcome;

}  // namespace kovi::testing
