#pragma once
// The marketplace's web page that publishes goods of a chosen class: a
// painting (ptype 0) or an original (2) straight from the class choice, a
// video (1) after its upload, with the address the upload gave.

#include <memory>
#include <optional>
#include <string>

#include "app/model/GoodsClassModel.hpp"
#include "app/seller/QivSellerWebPage.hpp"

class QivFillInfoViewController : public QivSellerWebPage {
public:
    static constexpr const char* kPagePath = "/wapofqiv/index.php?act=store_goods_add&op=add_step_two";

    // The page for a class and kind; each value is percent-encoded, so a
    // video address can add no key of its own to the query.
    static std::string publishingAddress(int classId, int pType, const std::string& videoUrl,
                                         const std::string& key);

    void viewDidLoad() override;
    void backBtnClick();

    std::shared_ptr<GoodsClassModel> gcm;
    int pType = 0;
    std::optional<std::string> videoUrl;
};
