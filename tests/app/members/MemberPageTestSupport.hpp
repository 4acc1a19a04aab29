#pragma once
// Member main pages in a navigation stack of a key window against the fake
// marketplace: members' home records as the server sends them, their posts,
// and the page pushed and loaded.

#include <memory>
#include <string>
#include <vector>

#include "app/members/QivMainViewController.hpp"
#include "app/members/QivUserMainViewController.hpp"
#include "app/members/UserInfoView.hpp"
#include "app/widgets/QivArticleCommentTableViewCell2.hpp"
#include "platform/ui/TableView.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/app/feed/FeedTestSupport.hpp"

namespace kovi::testing {

class MemberPageTest : public FeedTest {
protected:
    // A member's home record: profile, counts, chat name, no covers.
    static base::Value home(int id, const std::string& nick, int following = 0) {
        return {{"member_id", std::to_string(id)},
                {"member_nick", nick},
                {"member_name", "m" + std::to_string(id)},
                {"member_sex", "1"},
                {"member_is_vip", "1"},
                {"member_cityname", "杭州"},
                {"member_career", "国画画家"},
                {"member_profile", "以墨写山，以山写心。"},
                {"member_personal_resume", "中国美术学院国画系毕业，专攻山水。"},
                {"member_attention_count", "3"},
                {"attention_me_count", "5"},
                {"is_attention", std::to_string(following)},
                {"HX_userName", "kovi_" + std::to_string(id)},
                {"share_url", "http://127.0.0.1/wap/member.html?member_id=" + std::to_string(id)}};
    }
    void signInAs(int id, const std::string& nick = "我") {
        DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", id},
                                                         {"member_name", "m" + std::to_string(id)},
                                                         {"member_nick", nick},
                                                         {"HX_userName", "kovi_" + std::to_string(id)},
                                                         {"key", "k" + std::to_string(id)}}));
    }
    void serve(const base::Value& member, const std::vector<base::Value>& posts = {}) {
        server.on("friends_home_page", "friends_home", okReply(member));
        server.on("friends_home_page", "friends_traces", page(posts));
        server.on("member_index", "member_traces", page(posts));
        server.on("member_index", "member_new_messages",
                  okReply({{"new_comments_num", "0"}, {"new_attentions_num", "0"}, {"new_responds_num", "0"}}));
    }
    // Pushes the page of `memberId` and waits until its first posts are in.
    std::shared_ptr<QivUserMainViewController> openPage(int memberId, int clickCount = 0) {
        auto page = std::make_shared<QivUserMainViewController>();
        page->initWithMemberId(memberId);
        page->clickCount = clickCount;
        pushOverFirst(page);
        EXPECT_TRUE(settled(*page));
        return page;
    }
    bool settled(MemberPageController& page) {
        return waitForReplies() &&
               ScreenSteps::waitFor([&] { return page.model() && !page.mTableView()->isHidden(); }) &&
               waitForReplies();
    }
    std::shared_ptr<QivArticleCommentTableViewCell2> rowAt(MemberPageController& page, int row) {
        const auto path = ui::IndexPath::indexPathForRow(row, 0);
        auto cell = page.mTableView()->cellForRowAtIndexPath(path);
        if (!cell) cell = page.tableView_cellForRowAtIndexPath(*page.mTableView(), path);
        return std::dynamic_pointer_cast<QivArticleCommentTableViewCell2>(cell);
    }
};

}  // namespace kovi::testing
