#include "app/model/GiftModel.hpp"

// Declaration order is the order of a gift message's extension.
KOVI_RECORD_FIELDS(GiftModel, gift_name, gift_HXname, gift_image, gift_selected, gift_per_coin, gift_lianfa,
                   gift_lianfa_start, play_rec_kovi, member_avatar, member_nick, lianfa_hash, fangjian_state,
                   HX_userName)
