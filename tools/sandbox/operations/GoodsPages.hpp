#pragma once
// The web site's pages on which a seller publishes goods and edits them: a
// form for the goods' title, class, price, stock, description and pictures
// (a first one and a second one; for a video, a cover and the address the
// upload gave), sent back to the same page.
// What is published shows at once in the catalogue and the search.

#include <cstddef>

#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/operations/OrderPages.hpp"

namespace sandbox {

// GET  /wapofqiv/index.php?act=store_goods_add&op=add_step_two&class_id=&ptype=&videourl=&key=
// POST /wapofqiv/index.php?act=store_goods_add&op=save&key=   (the form)
// GET  /wapofqiv/index.php?act=store_goods_add&op=done&goods_id=&key=
// GET  /wapofqiv/index.php?act=store_goods_online&op=edit_goods&commonid=&ptype=&key=[&saved=1]
// POST /wapofqiv/index.php?act=store_goods_online&op=edit_save&commonid=&key=   (the form)
// `maxPicture` is the largest picture the door lets through, which the page states.
OrderPage goodsPage(State& state, const Request& request, std::size_t maxPicture);

// The file a published goods' uploaded picture `n` (1 or 2) is kept in (see State::writeBlob).
std::string goodsPictureBlob(const std::string& goodsId, int n = 1);

}  // namespace sandbox
