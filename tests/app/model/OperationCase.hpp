#pragma once
// Table rows for server operations: each row starts one operation against the
// fake server and names what must reach the server (method, act, op, the
// parameters in order) and what must come back. runTable plays a row's own
// reply, then, unless the row expects a failure, replays the same call against
// a refusal, a broken envelope and a transport failure, which every envelope
// operation must report the same way.

#include <gtest/gtest.h>

#include <concepts>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/QivCore/ResultsModel.hpp"
#include "app/foundation/Money.hpp"
#include "platform/base/RunLoop.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace kovi::testing {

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

// A failure as one line, "失败 <code> <text>"; a delivered text as itself.
inline std::string shown(const Outcome& o) {
    if (o.error) return "失败 " + std::to_string(o.error->code) + " " + o.error->message();
    return o.text.value_or("<no text>");
}

// Amounts the way the rows spell them.
inline std::string money(Money amount) { return amount.yuanText(); }

class Verify;

// Anything that checks an outcome, apart from a Verify itself.
template <class F>
concept OutcomeCheck =
    !std::same_as<std::remove_cvref_t<F>, Verify> && std::invocable<const F&, const Outcome&>;

// What a row's own reply must give: a check of what success received, or,
// made by failsWith, the failure the caller must see. A row that expects a
// failure is a failure case of its own and gets no replays.
class Verify {
  public:
    template <OutcomeCheck F>
    Verify(F check) : check_(std::move(check)) {}

    void operator()(const Outcome& o) const { check_(o); }
    bool expectsFailure() const { return expectsFailure_; }

    static Verify failure(base::Error expected) {
        Verify v([expected](const Outcome& o) {
            // Domain and code apart, so a mismatch prints readable texts.
            ASSERT_TRUE(o.error) << "expected the failure " << expected.message() << ", got " << shown(o);
            EXPECT_EQ(o.error->message(), expected.message());
            EXPECT_EQ(o.error->code, expected.code);
        });
        v.expectsFailure_ = true;
        return v;
    }

  private:
    std::function<void(const Outcome&)> check_;
    bool expectsFailure_ = false;
};

inline Verify failsWith(base::Error expected) { return Verify::failure(std::move(expected)); }
inline Verify failsWith(long code, std::string text) { return Verify::failure({std::move(text), code}); }

inline Verify textIs(std::string expected) {
    return [expected](const Outcome& o) { EXPECT_EQ(o.text, std::optional<std::string>(expected)); };
}

// Success delivered a list whose elements render, joined by " | ", as `expected`
// ("[]" for an empty list).
template <class X>
Verify listShows(std::string (*show)(const X&), std::string expected) {
    return [show, expected](const Outcome& o) {
        ASSERT_TRUE(o.list) << "expected a list";
        std::string out;
        for (const auto& r : o.records<X>()) {
            if (!out.empty()) out += " | ";
            out += r ? show(*r) : "<null>";
        }
        EXPECT_EQ(out.empty() ? "[]" : out, expected);
    };
}

template <class X>
Verify recordShows(std::string (*show)(const X&), std::string expected) {
    return [show, expected](const Outcome& o) {
        auto r = o.as<X>();
        ASSERT_TRUE(r) << "expected a record";
        EXPECT_EQ(show(*r), expected);
    };
}

enum class Form {
    GET,
    POST,
    // Multipart whose text fields are exactly the row's parameters.
    Upload,
    // Multipart that also carries a record's own fields: the row's parameters
    // must be among the text fields with these values.
    UploadWithRecord,
};

struct OperationCase {
    std::string name;
    std::string act;
    std::string op;
    Form form = Form::GET;
    // Parameters in the order they must be sent: after act and op in the
    // address for a GET, in the body otherwise.
    net::FormFields params;
    Reply reply;
    // A refusal carries the reply's state as its code instead of -1.
    bool stateCode = false;
    std::function<void(Outcome&)> call;
    Verify verify;
};

class OperationTableTest : public QivTest {
  protected:
    // Starts one call and runs the loop until its single ending callback.
    Outcome play(const std::function<void(Outcome&)>& call) {
        server.clearRequests();
        Outcome o;
        call(o);
        EXPECT_EQ(o.starts, 1) << "start runs inside the call";
        EXPECT_EQ(o.finishes, 0) << "nothing ends before the reply";
        EXPECT_TRUE(runUntil([&] { return o.finishes > 0; }));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(o.finishes, 1) << "exactly one of success or failure";
        EXPECT_EQ(server.requestCount(), 1u) << "one call, one request";
        return o;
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
        switch (row.form) {
            case Form::POST:
                EXPECT_EQ(req.form, row.params);
                EXPECT_TRUE(req.parts.empty());
                break;
            case Form::Upload:
                EXPECT_FALSE(req.parts.empty()) << "an upload travels as multipart";
                EXPECT_EQ(req.form, row.params);
                break;
            case Form::UploadWithRecord:
                EXPECT_FALSE(req.parts.empty()) << "an upload travels as multipart";
                for (const auto& [name, value] : row.params) {
                    EXPECT_EQ(req.formValue(name), std::optional<std::string>(value)) << name;
                }
                break;
            case Form::GET:
                break;
        }
    }

    // The row's own reply only, its request and its check, without the replays:
    // for a further answer of an operation a table already replays, or a row
    // whose call cannot take them. A call that sends no marketplace request
    // (one refused before sending, the logistics query) goes through play().
    void playOnce(const OperationCase& row) {
        SCOPED_TRACE(row.name);
        server.on(row.act, row.op, row.reply);
        Outcome o = play(row.call);
        expectRequest(row);
        if (o.error && !row.verify.expectsFailure()) {
            ADD_FAILURE() << "expected success, got " << shown(o);
            return;
        }
        row.verify(o);
    }
    void playOnce(const std::vector<OperationCase>& rows) {
        for (const auto& row : rows) playOnce(row);
    }

    void runTable(const std::vector<OperationCase>& rows) {
        for (const auto& row : rows) {
            playOnce(row);
            if (!row.verify.expectsFailure()) replayFailures(row);
        }
    }

  private:
    void replayFailures(const OperationCase& row) {
        SCOPED_TRACE(row.name + ", replayed");
        const long refusedCode = row.stateCode ? 2 : QivOperation::kRefused;
        server.on(row.act, row.op, R"({"state":2,"datas":"操作失败，请稍后再试"})");
        Verify::failure({"操作失败，请稍后再试", refusedCode})(play(row.call));
        expectRequest(row);

        // A string state breaks the envelope; the decoder reads its state as 0.
        const long brokenCode = row.stateCode ? 0 : QivOperation::kRefused;
        const auto alertsBefore = presenter->alerts.size();
        server.on(row.act, row.op, R"({"state":"1","datas":"ok"})");
        Verify::failure({std::string(ResultsModel::kBrokenEnvelope), brokenCode})(play(row.call));
        EXPECT_EQ(presenter->alerts.size(), alertsBefore + 1) << "the debug alert is shown";

        server.on(row.act, row.op, "<html><body>502 Bad Gateway</body></html>", 502);
        Verify::failure(QivOperation::networkError())(play(row.call));
    }
};

}  // namespace kovi::testing
