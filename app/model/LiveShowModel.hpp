#pragma once
// A live room as the server describes it when a show starts (and, in the gift
// answer, the two members after the gift), with the operations of a show's life.

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/base/Value.hpp"

namespace gfx {
class Image;
}

class LiveShowModel : public BaseModel {
  public:
    // The room's chat group; the host destroys it when the show ends.
    std::string group_id;
    // The post announcing the show.
    int trace_id = 0;
    // The streaming service's stream description, a JSON object as text; its
    // "id" is the stream_id of the confirmation and the stop.
    std::string streamJson;
    std::string member_rtmp_url;
    std::string member_live_url;
    MemberModelPtr member_info_give;
    MemberModelPtr member_info_get;

    KOVI_RECORD_CLASS(LiveShowModel)

    // Starts a show: `member_id` holds the ids of the members to notify joined by
    // ",", `imgArr` the cover images (parts "img0".."imgN"). Success gets the room;
    // a refusal reports the reply's state as the code.
    static void startshowWithkey(const std::string& key, const std::string& member_id,
                                 const std::string& trace_content,
                                 const std::vector<std::shared_ptr<gfx::Image>>& imgArr,
                                 const std::string& group_id, QivStartBlock startBlock,
                                 QivRecordBlock<LiveShowModel> successBlock,
                                 QivProgressBlock uploadProgressBlock, QivFaileBlock faileBlock);
    // Success gets the host's member record with its play address and chat group.
    static void enterRoomWithkey(const std::string& key, int member_id, int trace_id,
                                 QivStartBlock startBlock, QivRecordBlock<MemberModel> successBlock,
                                 QivFaileBlock faileBlock);
    // One page (from 1) of the hosts live now, each with its post in trace_info.
    static void liveHallListWithkey(const std::string& key, int curpage, QivStartBlock startBlock,
                                    QivListBlock<MemberModel> successBlock, QivFaileBlock faileBlock);
    // Confirms the host's push is running; `stream_id` is the stream
    // description's "id" as it stands there. Success always gets "成功".
    static void tenSecondsConfirmWithkey(const std::string& key, int trace_id, const base::Value& stream_id,
                                         QivStartBlock startBlock, QivTextBlock successBlock,
                                         QivFaileBlock faileBlock);
    // Posted once the host's show has ended and its room is gone, so the
    // lists that showed it live ask again.
    static constexpr const char* kShowEndedNotification = "LiveShowEnded";
    static void stopShowWithkey(const std::string& key, int trace_id, const base::Value& stream_id,
                                QivStartBlock startBlock, QivTextBlock successBlock,
                                QivFaileBlock faileBlock);
    // Sent before an ended show is replayed. Signs with the stored member's key
    // so the server can check who changes the show; sends none when nobody is
    // signed in.
    static void update_liveWithtrace_id(int trace_id, QivStartBlock startBlock, QivTextBlock successBlock,
                                        QivFaileBlock faileBlock);
};
