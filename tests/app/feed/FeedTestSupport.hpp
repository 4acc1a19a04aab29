#pragma once
// Art-circle posts and comments as the server sends them, and the feed
// screens in a navigation stack of a key window against the fake marketplace.

#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "tests/app/catalogue/DetailTestFixture.hpp"

namespace kovi::testing {

class FeedTest : public DetailTest {
protected:
    static base::Value member(int id, const std::string& nick) {
        return {{"member_id", std::to_string(id)}, {"member_nick", nick}, {"member_name", "m" + std::to_string(id)},
                {"member_sex", id % 2 ? "1" : "0"}, {"member_cityname", "杭州"}, {"member_career", "画家"}};
    }
    static base::Value comment(int id, int memberId, const std::string& nick, const std::string& text,
                               const base::Value& to = nullptr) {
        base::Value c{{"comment_id", std::to_string(id)},
                      {"comment_memberid", std::to_string(memberId)},
                      {"comment_content", text},
                      {"trace_comments_member_info", member(memberId, nick)}};
        if (!to.is_null()) c["target_comment_member_info"] = to;
        return c;
    }
    static base::Value comments(int count) {
        base::Value list = base::Value::array();
        for (int i = 0; i < count; ++i) list.push_back(comment(500 + i, 30 + i, "友" + std::to_string(i), "第" + std::to_string(i) + "条"));
        return list;
    }
    // A post of `kind` by `authorId`.
    static base::Value post(int id, int kind, int authorId, const std::string& content = "春山如笑") {
        base::Value p{{"trace_id", std::to_string(id)},
                      {"trace_memberid", std::to_string(authorId)},
                      {"trace_from", std::to_string(kind)},
                      {"trace_content", content},
                      {"trace_title", "标题" + std::to_string(id)},
                      {"trace_addtime", "1467216000"},
                      {"time", "3分钟前"},
                      {"share_url", "http://127.0.0.1/wap/trace.html?trace_id=" + std::to_string(id)},
                      {"is_live", "0"},
                      {"trace_member_info", member(authorId, "作者" + std::to_string(authorId))},
                      {"trace_images", base::Value::array()},
                      {"trace_images_360", base::Value::array()},
                      {"trace_comments", base::Value::array()}};
        return p;
    }
    static std::string page(const std::vector<base::Value>& posts) {
        base::Value list = base::Value::array();
        for (const auto& p : posts) list.push_back(p);
        return okReply(list);
    }
    void signInAs(int id) {
        DataStore::setCurMember(makeRecord<MemberModel>(
            {{"member_id", id}, {"member_name", "m" + std::to_string(id)}, {"member_nick", "我"}, {"key", "k" + std::to_string(id)}}));
    }
    void pushOverFirst(const std::shared_ptr<ui::ViewController>& screen) {
        nav = ui::testing::pushOverFirstScreen(*window, screen);
    }
};

}  // namespace kovi::testing
