#pragma once
// A live-room gift, and one giving of it. The first five fields describe the
// gift as the catalogue has it; the rest are written by the room chat when the
// gift is given. All thirteen fields travel as the extension of a gift message,
// and every client rebuilds the record from it. No server operations.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/ModelForward.hpp"

class GiftModel : public BaseModel {
  public:
    // The sender's line, "我送了1个" and the gift's name.
    std::string gift_name;
    // The token naming the gift between clients: "$orvane_liwu_<word>$".
    std::string gift_HXname;
    // The name of the gift's picture among the app's images.
    std::string gift_image;
    // 1 not selected, 2 selected.
    int gift_selected = 0;
    // Price of one gift in dorlo.
    int gift_per_coin = 0;
    // Gifts of the current combo given so far, this one included.
    int gift_lianfa = 0;
    // Where a banner's counter starts; set by the banner queue, travels as 0.
    int gift_lianfa_start = 0;
    // The host's received dorlo after this gift, as decimal text.
    std::string play_rec_kovi;
    std::string member_avatar;
    std::string member_nick;
    // The combo's identity: "<member_id>_<seconds since 1970>".
    std::string lianfa_hash;
    // "000" for a gift message.
    std::string fangjian_state;
    // The sender's chat account.
    std::string HX_userName;

    KOVI_RECORD_CLASS(GiftModel)
};
