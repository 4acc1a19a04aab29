#pragma once
// Table rows for record operations: each row starts one operation against the
// fake server and names what must reach the server and what must come back.
// The runner plays every row four times: a scripted success, a refusal, a
// broken envelope and a transport failure.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/QivCore/ResultsModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace kovi::testing {

// A namespace of its own keeps these types apart from the other table helper of
// the same test program (OperationTable.hpp), whose classes carry the same short names.
namespace cases {

// What the callbacks of one call received.
struct Outcome {
    int starts = 0;
    int finishes = 0;
    std::optional<std::string> text;
    std::optional<std::vector<std::shared_ptr<BaseModel>>> list;
    std::shared_ptr<BaseModel> record;
    std::optional<base::Error> error;

    QivStartBlock start() {
        return [this] { ++starts; };
    }
    QivTextBlock texts() {
        return [this](const std::string& t) {
            ++finishes;
            text = t;
        };
    }
    template <class X>
    QivListBlock<X> listOf() {
        return [this](const std::vector<std::shared_ptr<X>>& records) {
            ++finishes;
            list.emplace(records.begin(), records.end());
        };
    }
    template <class X>
    QivRecordBlock<X> recordOf() {
        return [this](const std::shared_ptr<X>& r) {
            ++finishes;
            record = r;
        };
    }
    QivFaileBlock fail() {
        return [this](const base::Error& e) {
            ++finishes;
            error = e;
        };
    }
    QivProgressBlock progress() {
        return [](float) {};
    }

    // The list's records as X; empty when the list is missing.
    template <class X>
    std::vector<std::shared_ptr<X>> records() const {
        std::vector<std::shared_ptr<X>> out;
        if (list) {
            for (const auto& r : *list) out.push_back(std::dynamic_pointer_cast<X>(r));
        }
        return out;
    }
    template <class X>
    std::shared_ptr<X> as() const {
        return std::dynamic_pointer_cast<X>(record);
    }
};

enum class Form { GET, POST, Upload };

struct OperationCase {
    std::string name;
    std::string act;
    std::string op;
    Form form = Form::GET;
    // Parameters in the order they must be sent. For uploads, which also carry the
    // record's own fields, these must be among the text fields with these values.
    net::FormFields params;
    Reply reply;
    // A refusal carries the reply's state as its code instead of -1.
    bool stateCode = false;
    std::function<void(Outcome&)> call;
    // Checks what success received.
    std::function<void(const Outcome&)> verify;
};

class OperationTableTest : public QivTest {
  protected:
    // Starts the row's call and runs the loop until its single ending callback.
    Outcome play(const OperationCase& row) {
        Outcome o;
        row.call(o);
        EXPECT_EQ(o.starts, 1) << "start runs inside the call";
        EXPECT_EQ(o.finishes, 0) << "nothing ends before the reply";
        EXPECT_TRUE(runUntil([&] { return o.finishes > 0; }));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(o.finishes, 1) << "exactly one of success or failure";
        return o;
    }

    // Domain and code apart, so a mismatch prints readable texts.
    static void expectError(const Outcome& o, const base::Error& expected) {
        ASSERT_TRUE(o.error) << "expected the failure " << expected.domain;
        EXPECT_EQ(o.error->domain, expected.domain);
        EXPECT_EQ(o.error->code, expected.code);
    }

    void expectRequest(const OperationCase& row) {
        auto req = server.lastRequest();
        EXPECT_EQ(req.method, row.form == Form::GET ? "GET" : "POST");
        net::FormFields address{{"act", row.act}, {"op", row.op}};
        if (row.form == Form::GET) {
            address.insert(address.end(), row.params.begin(), row.params.end());
            EXPECT_EQ(req.query, address);
            EXPECT_TRUE(req.form.empty());
            return;
        }
        EXPECT_EQ(req.query, address) << "a body operation sends only act and op in the address";
        if (row.form == Form::POST) {
            EXPECT_EQ(req.form, row.params);
            EXPECT_TRUE(req.parts.empty());
            return;
        }
        for (const auto& [name, value] : row.params) {
            EXPECT_EQ(req.formValue(name), std::optional<std::string>(value)) << name;
        }
    }

    void runTable(const std::vector<OperationCase>& rows) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            server.on(row.act, row.op, row.reply);
            Outcome ok = play(row);
            ASSERT_FALSE(ok.error) << ok.error->domain;
            expectRequest(row);
            row.verify(ok);

            const long refusedCode = row.stateCode ? 2 : QivOperation::kRefused;
            server.on(row.act, row.op, R"({"state":2,"datas":"操作失败，请稍后再试"})");
            expectError(play(row), {"操作失败，请稍后再试", refusedCode});

            // A string state breaks the envelope; the decoder reads its state as 0.
            const long brokenCode = row.stateCode ? 0 : QivOperation::kRefused;
            const auto alertsBefore = presenter->alerts.size();
            server.on(row.act, row.op, R"({"state":"1","datas":"ok"})");
            expectError(play(row), {std::string(ResultsModel::kBrokenEnvelope), brokenCode});
            EXPECT_EQ(presenter->alerts.size(), alertsBefore + 1) << "the debug alert is shown";

            server.on(row.act, row.op, "<html><body>502 Bad Gateway</body></html>", 502);
            expectError(play(row), QivOperation::networkError());
        }
    }
};

}  // namespace cases

using cases::Form;
using cases::OperationCase;
using cases::OperationTableTest;
using cases::Outcome;

}  // namespace kovi::testing
