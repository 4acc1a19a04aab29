// Live shows. A host starts one and gets a stream on the sandbox's own RTMP
// ingest (nginx, started with the first show); viewers find the running shows
// in the hall, enter one and play the same stream, so a host and a viewer on
// this machine see each other. A show ends when its host stops it, or when its
// stream has not been published for the sandbox's grace (a host that lost the
// network, or never got its push going): viewers asking for the hall, a room
// or a gift find out from nginx's statistics which streams still run. Each
// show has its post in the art circle, live while the show runs and ended,
// with its replay, after. Shows are kept in memory only: they end with the
// sandbox, as its ingest does, and a show of an earlier run is never offered.
// KOVI_SANDBOX_NGINX names the nginx program when it is not on PATH.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "services/live/NginxRtmpServer.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr long long kHallPageSize = 10;
constexpr const char* kNoIngest = "直播服务暂不可用，请稍后再试";
constexpr const char* kShowEnded = "该直播已结束";
constexpr const char* kNotTheHost = "只有主播可以操作该直播";
// The app's gift catalogue checks this exact text to offer a recharge.
constexpr const char* kShortOfDorlo = "Dorlo不足";
constexpr const char* kNoSuchGift = "没有这个礼物";
constexpr const char* kNotLive = "该主播当前没有直播";
constexpr const char* kOwnShow = "不能给自己送礼物";
// The prices of the app's gifts: nothing else can be given.
constexpr long long kGiftPrices[] = {1, 5, 25, 100, 400, 500};

struct Show {
    std::string hostId;
    long long traceId = 0;
    std::string groupId;
    std::string content;
    // The stream's name on the ingest.
    std::string title;
    std::string streamId;
    long long startedAt = 0;
    // Members who entered, each counted once.
    std::set<std::string> viewers;
    // When the ingest last had the stream published (at first, the start).
    std::chrono::steady_clock::time_point lastPublished = std::chrono::steady_clock::now();
};

// The show's post in the art circle, live until the show ends.
void postShow(State& state, const Show& show) {
    state.list("traces").push_back({{"trace_id", std::to_string(show.traceId)},
                                    {"trace_memberid", show.hostId},
                                    {"trace_from", "6"},
                                    {"trace_addtime", std::to_string(show.startedAt)},
                                    {"trace_content", show.content},
                                    {"is_live", "1"},
                                    {"live_url", ""},
                                    {"live_watch_number", "0"}});
}

// Its post then offers the replay, and says how many watched.
void markEnded(State& state, const Show& show) {
    if (auto* post = state.find("traces", "trace_id", std::to_string(show.traceId))) {
        (*post)["is_live"] = "2";
        (*post)["live_watch_number"] = std::to_string(show.viewers.size());
    }
}

class LiveShows {
public:
    // The ingest, started by the first show. Nothing when nginx cannot run:
    // the reason goes to the sandbox's log once and later shows are refused
    // without trying again.
    live::NginxRtmpServer* ingest(const Services& services) {
        if (ingest_ || failed_) return ingest_.get();
        live::NginxRtmpServer::Options options;
        if (const char* nginx = std::getenv("KOVI_SANDBOX_NGINX")) options.nginx = nginx;
        // Under the data folder, where the next start finds what a killed sandbox left.
        if (!services.dataDir.empty()) {
            options.parent = services.dataDir / kIngestFolder;
            std::error_code ec;
            std::filesystem::create_directories(options.parent, ec);
        }
        // The workers that start it live as long as the sandbox, and nginx ends with them.
        options.endWithStarter = true;
        auto started = live::NginxRtmpServer::start(options);
        if (!started) {
            failed_ = true;
            std::cerr << "sandbox: no live shows: " << started.error().message() << std::endl;
            return nullptr;
        }
        ingest_ = std::move(started).value();
        if (services.announce) {
            services.announce("live shows stream through rtmp://" + ingest_->host() + "/" + ingest_->application());
        }
        return ingest_.get();
    }
    live::NginxRtmpServer* runningIngest() const { return ingest_.get(); }

    // Oldest first.
    std::vector<Show> shows;

    Show* find(long long traceId) {
        auto it = std::find_if(shows.begin(), shows.end(), [&](const Show& s) { return s.traceId == traceId; });
        return it == shows.end() ? nullptr : &*it;
    }
    // Ends the shows `ending` picks; their posts turn to ended ones.
    template <class Pick>
    void endWhere(Context& c, Pick ending) {
        const auto ended = std::erase_if(shows, [&](Show& show) {
            if (!ending(show)) return false;
            markEnded(c.state(), show);
            return true;
        });
        if (ended > 0) c.changed();
    }

    // Ends the shows whose streams have gone unpublished for longer than the
    // grace: their hosts are gone without a StopShow. A show just started has
    // the grace to get its push going; when nginx's statistics do not answer,
    // every show stays, as nothing is known to have ended.
    void endSilentShows(Context& c) {
        if (shows.empty() || !ingest_) return;
        auto publishing = ingest_->publishingStreams();
        if (!publishing) return;
        const auto& services = c.services();
        const auto now = std::chrono::steady_clock::now();
        const auto grace = std::chrono::duration<double>(services.liveGraceSeconds);
        endWhere(c, [&](Show& show) {
            if (publishing->count(show.title)) {
                show.lastPublished = now;
                return false;
            }
            if (now - show.lastPublished <= grace) return false;
            if (services.announce) {
                services.announce("the show of member " + show.hostId + " ended: its stream stopped");
            }
            return true;
        });
    }

private:
    std::unique_ptr<live::NginxRtmpServer> ingest_;
    bool failed_ = false;
};

// Trace ids follow the posts the state already holds, so a show's post never
// takes another post's number.
long long highestTraceId(State& state) {
    long long highest = 0;
    if (!state.root().contains("traces")) return highest;
    for (const auto& trace : state.list("traces")) {
        highest = std::max(highest, number(trace.value("trace_id", base::Value(0))));
    }
    return highest;
}

// The stream description a push session publishes with: the ingest's host,
// its application as the hub and the stream's name as the title.
base::Value streamDescription(const live::NginxRtmpServer& ingest, const Show& show) {
    base::Value hosts = {{"publish", {{"rtmp", ingest.host()}}}, {"live", {{"rtmp", ingest.host()}}}};
    return {{"id", show.streamId}, {"hub", ingest.application()}, {"title", show.title}, {"hosts", hosts}};
}

// The host's record as viewers get it: who, where to play, which chat group,
// and the show's post. Nothing when the host is no longer a member.
std::optional<base::Value> hostRecord(Context& c, const LiveShows& live, const Show& show) {
    auto* host = c.state().find("members", "member_id", show.hostId);
    if (!host || !live.runningIngest()) return std::nullopt;
    const auto& request = c.request();
    base::Value out = publicMember(*host, request);
    std::string watching = std::to_string(show.viewers.size());
    std::string cover = out.value("member_avatar", std::string());
    out["member_rec_dorlo"] = text(host->value("member_rec_dorlo", base::Value("0")));
    out["member_live_url"] = live.runningIngest()->playURL(show.title);
    out["member_groupid"] = show.groupId;
    out["live_watch_number"] = watching;
    out["trace_info"] = {{"trace_id", std::to_string(show.traceId)},
                         {"trace_memberid", show.hostId},
                         {"trace_membername", text(host->value("member_nick", base::Value("")))},
                         {"trace_content", show.content},
                         {"trace_addtime", std::to_string(show.startedAt)},
                         {"is_live", "1"},
                         // Uploaded covers are not kept: the host's avatar stands in.
                         {"live_pic", cover},
                         {"trace_image", ""},
                         {"live_watch_number", watching}};
    return out;
}

Reply startShow(LiveShows& live, Context& c) {
    const auto& r = c.request();
    std::string content = r.param("trace_content");
    if (blank(content)) return Reply::refuse("内容为空");
    std::string groupId = r.param("group_id");
    if (groupId.empty()) return Reply::refuse("请先创建直播间的聊天群组");
    auto* ingest = live.ingest(c.services());
    if (!ingest) return Reply::refuse(kNoIngest);

    Show show;
    show.hostId = c.memberId();
    // A host runs one show at a time: a new start ends the one before.
    live.endWhere(c, [&](const Show& s) { return s.hostId == show.hostId; });
    show.traceId = c.state().nextNumber("trace_id", highestTraceId(c.state()));
    c.changed();
    show.groupId = groupId;
    show.content = content;
    show.title = "live_" + show.hostId + "_" + std::to_string(show.traceId);
    show.streamId = "z1." + ingest->application() + "." + show.title;
    show.startedAt = c.state().now();
    base::Value reply = {{"group_id", groupId},
                         {"trace_id", std::to_string(show.traceId)},
                         {"streamJson", streamDescription(*ingest, show).dump()},
                         {"member_rtmp_url", ingest->publishURL(show.title)},
                         {"member_live_url", ingest->playURL(show.title)}};
    postShow(c.state(), show);
    live.shows.push_back(std::move(show));
    return Reply::ok(std::move(reply));
}

Reply enterRoom(LiveShows& live, Context& c) {
    const auto& r = c.request();
    live.endSilentShows(c);
    auto* show = live.find(r.intParam("trace_id"));
    if (!show || show->hostId != r.param("member_id")) return Reply::refuse(kShowEnded);
    std::string viewer = c.memberId();
    if (viewer != show->hostId && show->viewers.insert(viewer).second) {
        if (auto* post = c.state().find("traces", "trace_id", std::to_string(show->traceId))) {
            (*post)["live_watch_number"] = std::to_string(show->viewers.size());
            c.changed();
        }
    }
    auto record = hostRecord(c, live, *show);
    if (!record) return Reply::refuse(kShowEnded);
    return Reply::ok(std::move(*record));
}

Reply liveHall(LiveShows& live, Context& c) {
    const long long page = c.request().page();
    live.endSilentShows(c);
    base::Value list = base::Value::array();
    long long skip = (page - 1) * kHallPageSize;
    for (auto it = live.shows.rbegin(); it != live.shows.rend() && list.size() < std::size_t(kHallPageSize); ++it) {
        auto record = hostRecord(c, live, *it);
        if (!record) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        list.push_back(std::move(*record));
    }
    return Reply::ok(std::move(list));
}

// The running show a host operation names: its own, and the stream it was
// given when the request names one.
Reply withOwnShow(LiveShows& live, Context& c, const std::function<Reply(Show&)>& act) {
    const auto& r = c.request();
    auto* show = live.find(r.intParam("trace_id"));
    std::string streamId = r.param("stream_id");
    if (!show || (!streamId.empty() && streamId != show->streamId)) return Reply::refuse(kShowEnded);
    if (show->hostId != c.memberId()) return Reply::refuse(kNotTheHost);
    return act(*show);
}

long long dorloOf(const base::Value& member, const char* field) {
    return number(member.value(field, base::Value(0)));
}

// A member as a gift's answer names them: who, and the dorlo they hold now.
base::Value giftParty(const base::Value& member, bool withBalances) {
    base::Value out = {{"member_id", text(member.value("member_id", base::Value("")))},
                       {"member_nick", text(member.value("member_nick", base::Value("")))},
                       {"member_avatar", text(member.value("member_avatar", base::Value("")))},
                       {"HX_userName", text(member.value("HX_userName", base::Value("")))},
                       {"member_rec_dorlo", std::to_string(dorloOf(member, "member_rec_dorlo"))}};
    if (withBalances) {
        out["member_ava_dorlo"] = std::to_string(dorloOf(member, "member_ava_dorlo"));
        out["available_predeposit"] = text(member.value("available_predeposit", base::Value("0.00")));
    }
    return out;
}

// A viewer gives a running show's host a gift of the catalogue: its price in
// dorlo leaves the giver's spendable dorlo and joins the host's received dorlo.
Reply givingGift(LiveShows& live, Context& c) {
    const auto& r = c.request();
    const long long amount = r.intParam("dorlo_amount");
    if (std::find(std::begin(kGiftPrices), std::end(kGiftPrices), amount) == std::end(kGiftPrices)) {
        return Reply::refuse(kNoSuchGift);
    }
    const std::string hostId = r.param("member_id");
    if (hostId == c.memberId()) return Reply::refuse(kOwnShow);
    live.endSilentShows(c);
    const bool onAir = std::any_of(live.shows.begin(), live.shows.end(), [&](const Show& s) { return s.hostId == hostId; });
    auto* host = onAir ? c.state().find("members", "member_id", hostId) : nullptr;
    if (!host) return Reply::refuse(kNotLive);
    base::Value& giver = c.member();
    const long long spendable = dorloOf(giver, "member_ava_dorlo");
    if (spendable < amount) return Reply::refuse(kShortOfDorlo);
    giver["member_ava_dorlo"] = std::to_string(spendable - amount);
    (*host)["member_rec_dorlo"] = std::to_string(dorloOf(*host, "member_rec_dorlo") + amount);
    c.changed();
    return Reply::ok(base::Value{{"member_info_give", giftParty(giver, true)},
                                 {"member_info_get", giftParty(*host, false)}});
}

}  // namespace

void addLiveOperations(Registry& registry) {
    auto live = std::make_shared<LiveShows>();
    // The app sends the show's cover along.
    registry.add("liveshow", "startshow", Access::Member, [live](Context& c) { return startShow(*live, c); },
                 Body::Files);
    registry.add("liveshow", "EnterRoom", Access::Member, [live](Context& c) { return enterRoom(*live, c); });
    registry.add("liveshow", "LiveHall", Access::Member, [live](Context& c) { return liveHall(*live, c); });
    registry.add("liveshow", "GivingGift", Access::Member, [live](Context& c) { return givingGift(*live, c); });
    registry.add("liveshow", "LiveStick", Access::Member, [live](Context& c) {
        return withOwnShow(*live, c, [](Show&) { return Reply::ok("成功"); });
    });
    registry.add("liveshow", "StopShow", Access::Member, [live](Context& c) {
        return withOwnShow(*live, c, [&](Show& show) {
            const long long ending = show.traceId;
            live->endWhere(c, [&](const Show& s) { return s.traceId == ending; });
            return Reply::ok("直播已结束");
        });
    });
}

}  // namespace sandbox

namespace sandbox {

bool endShowsOfEarlierRuns(State& state) {
    bool changed = false;
    for (auto& post : state.list("traces")) {
        if (post.is_object() && text(post.value("is_live", base::Value(""))) == "1") {
            post["is_live"] = "2";
            changed = true;
        }
    }
    return changed;
}

}  // namespace sandbox
