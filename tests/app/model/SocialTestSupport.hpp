#pragma once
// Support for the tests of the social records (follows, posts, comments, live
// shows, favorites): one-line renderings of the records, so a table row states
// in one text what a reply decoded into, nested records included, and checks
// of picture uploads.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/model/ActivityModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "platform/gfx/Image.hpp"
#include "tests/app/model/OperationCase.hpp"

namespace kovi::testing {

inline std::string num(long long v) { return std::to_string(v); }

// "101 春山 卖家青山": a goods item and the member selling it.
inline std::string showGoods(const GoodsModel& g) {
    return num(g.goods_id) + " " + g.goods_name + (g.seller_info ? " 卖家" + g.seller_info->member_nick : "");
}

inline std::string showActivity(const ActivityModel& a) {
    return num(a.activity_id) + " " + a.activity_title;
}

inline std::string showFriend(const SnsFriendModel& f) {
    return num(f.friend_id) + " " + f.friend_frommname + "(" + num(f.friend_frommid) + ")→" +
           f.friend_tomname + "(" + num(f.friend_tomid) + ") " + f.member_nick + " 关注" + num(f.is_friend) +
           " 状态" + num(f.friend_followstate);
}

inline std::string showCounters(const SnsFriendModel& f) {
    return "评" + num(f.new_comments_num) + " 关" + num(f.new_attentions_num) + " 回" +
           num(f.new_responds_num);
}

// A member with the works, posts, exhibition and live post it carries.
inline std::string showMember(const MemberModel& m) {
    std::string out = num(m.member_id) + " " + m.member_nick;
    if (m.art)
        out += " 作品《" + m.art->goods_name + "》" +
               (m.art->seller_info ? "卖家" + m.art->seller_info->member_nick : "");
    if (m.clothes) out += " 原作《" + m.clothes->goods_name + "》";
    if (m.exhibition) out += " 展览" + m.exhibition->activity_title;
    if (!m.trace.empty()) out += " 动态" + num(static_cast<long long>(m.trace.size()));
    if (!m.member_live_url.empty()) out += " 播放" + m.member_live_url + " 群" + m.member_groupid;
    if (m.trace_info) out += " 直播" + num(m.trace_info->trace_id) + "《" + m.trace_info->trace_title + "》";
    return out;
}

// "812 类6 青山 图2 评1": a post, its author, images, comments and shared goods.
inline std::string showTrace(const SnsTracelogModel& t) {
    std::string out = num(t.trace_id) + " 类" + num(t.trace_from) + " " +
                      (t.trace_member_info ? t.trace_member_info->member_nick : "-") + " 图" +
                      num(static_cast<long long>(t.trace_images.size())) + " 评" +
                      num(static_cast<long long>(t.trace_comments.size()));
    if (t.goods_info) out += " 《" + showGoods(*t.goods_info) + "》";
    return out;
}

inline std::string showComment(const SnsCommentModel& c) {
    std::string out = num(c.comment_id) + " " + c.comment_content + " 回" + num(c.taget_comment_id);
    if (c.fromModel) out += " 来自" + c.fromModel->member_nick;
    return out;
}

inline std::string showLiveShow(const LiveShowModel& l) {
    return "群" + l.group_id + " 动态" + num(l.trace_id) + " 流" + (l.streamJson.empty() ? "-" : "有");
}

// Small pictures of different sizes, so each encodes to different bytes.
inline std::vector<std::shared_ptr<gfx::Image>> somePictures(int count) {
    std::vector<std::shared_ptr<gfx::Image>> images;
    for (int i = 1; i <= count; ++i) images.push_back(gfx::Image::create(gfx::Size(8.0 * i, 6), 1.0));
    return images;
}

// The file parts of an upload are the pictures as JPEG at quality 0.5, named
// "img0".."imgN" in list order, after the text fields.
inline void expectPictureParts(const RecordedRequest& req,
                               const std::vector<std::shared_ptr<gfx::Image>>& images) {
    std::vector<RecordedPart> files;
    bool fileSeen = false;
    for (const auto& p : req.parts) {
        if (p.fileName.empty()) {
            EXPECT_FALSE(fileSeen) << "text field " << p.name << " after a file part";
        } else {
            fileSeen = true;
            files.push_back(p);
        }
    }
    ASSERT_EQ(files.size(), images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        auto n = std::to_string(i);
        EXPECT_EQ(files[i].name, "img" + n);
        EXPECT_EQ(files[i].fileName, "img" + n + ".jpg");
        EXPECT_EQ(files[i].contentType, "");
        EXPECT_EQ(files[i].bytes, images[i]->jpegData(0.5).value());
    }
}

// Upload progress arrives on the network thread.
class ProgressLog {
  public:
    QivProgressBlock block() {
        return [state = state_](float f) {
            std::lock_guard lock(state->m);
            state->fractions.push_back(f);
        };
    }
    std::vector<float> fractions() const {
        std::lock_guard lock(state_->m);
        return state_->fractions;
    }

  private:
    struct State {
        std::mutex m;
        std::vector<float> fractions;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kovi::testing
