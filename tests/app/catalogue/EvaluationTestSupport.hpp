#pragma once
// Evaluations as the server sends them, and the evaluation screens in a
// navigation stack against the fake marketplace.

#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"

namespace kovi::testing {

class EvaluationTest : public DetailTest {
protected:
    // Pushes a screen over a first one in a new navigation stack of the window.
    void pushOverFirst(const std::shared_ptr<ui::ViewController>& screen) {
        nav = ui::testing::pushOverFirstScreen(*window, screen);
    }
    static base::Value member(int id, const std::string& nick, int vip = 0) {
        return {{"member_id", std::to_string(id)},
                {"member_nick", nick},
                {"member_name", "m" + std::to_string(id)},
                {"member_sex", "1"},
                {"member_is_vip", std::to_string(vip)},
                {"member_career", "画家"}};
    }
    static base::Value reply(int id, const base::Value& from, const base::Value& to, const std::string& text) {
        base::Value r{{"geval_id", std::to_string(id)}, {"geval_content", text}, {"evaler_info", from}};
        if (!to.is_null()) r["target_evaler_info"] = to;
        return r;
    }
    // An evaluation by member 21 with `replies` replies numbered from id * 10.
    static base::Value evaluation(int id, const std::string& text, int replies = 0) {
        base::Value responds = base::Value::array();
        for (int i = 0; i < replies; ++i) {
            responds.push_back(reply(id * 10 + i, member(30 + i, "回复者" + std::to_string(i)), member(21, "青山"),
                                     "第" + std::to_string(i) + "条回复"));
        }
        return {{"geval_id", std::to_string(id)},
                {"geval_content", text},
                {"geval_addtime", "2016-05-0" + std::to_string(id % 9 + 1)},
                {"is_praise", "1"},
                {"evaler_info", member(21, "青山", 1)},
                {"responds", responds}};
    }
    static std::string page(const std::vector<base::Value>& evaluations) {
        base::Value list = base::Value::array();
        for (const auto& e : evaluations) list.push_back(e);
        return okReply(list);
    }
};

}  // namespace kovi::testing
