#pragma once
// A short grey text in the middle of a list that has nothing to show, because
// it is empty or because its load failed. The list keeps its own pull-down, so
// pulling loads it again; the text goes once rows come.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

class ListNotice {
public:
    static constexpr const char* kNoEvaluations = "暂无评价";
    static constexpr const char* kNoFavorites = "暂无喜欢的作品";
    static constexpr const char* kNoOrders = "暂无订单";
    static constexpr const char* kNoRefunds = "暂无退款单";
    static constexpr const char* kNoAddresses = "暂无收货地址";
    static constexpr const char* kNoBoughtVideos = "暂无购买的视频";
    static constexpr const char* kNoVouchers = "暂无礼券";
    static constexpr const char* kNoGoods = "暂无作品";
    static constexpr const char* kLoadFailed = "加载失败，下拉重试";
    // For a list that has no pull-down.
    static constexpr const char* kLoadFailedNoPull = "加载失败";
    static constexpr const char* kNoNewComments = "暂无新评论";
    static constexpr const char* kNoNewReplies = "暂无新回复";
    static constexpr const char* kNoNewFollowers = "暂无新关注";
    static constexpr const char* kNoMembersFound = "没有找到相关会员";
    static constexpr const char* kNoLiveShows = "暂时没有艺术家在直播";
    static constexpr const char* kNoConversations = "暂无私信";

    // Shows `text` over `list` (replacing a text shown before), or removes it when `text` is empty.
    static void show(ui::ScrollView& list, const std::string& text);
    static void hide(ui::ScrollView& list) { show(list, ""); }
    // The text showing over `list`, or null.
    static std::shared_ptr<ui::Label> shown(ui::ScrollView& list);
    // The label itself, for a list that places it on its own (a table's background view).
    static std::shared_ptr<ui::Label> label(const gfx::Rect& frame, const std::string& text);

    // Its tag among the list's subviews.
    static constexpr int kTag = 47301;
    // The tag of the empty footer a table takes while the text shows.
    static constexpr int kFooterTag = 47302;
    // How far below the list's top edge the text stands.
    static constexpr double kTop = 60;
};
