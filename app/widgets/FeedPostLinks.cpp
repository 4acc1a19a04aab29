#include "app/widgets/FeedPostLinks.hpp"

#include "app/QivCore/QivFunction.hpp"
#include "app/foundation/QivPhotoBrowser.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

namespace FeedPostLinks {

std::shared_ptr<ui::ViewController> controllerAbove(const std::shared_ptr<ui::View>& view) {
    for (auto v = view; v; v = v->superview()) {
        if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(v->nextResponder())) return controller;
    }
    return nullptr;
}

std::vector<std::string> texts(const std::vector<base::Value>& values) {
    std::vector<std::string> out;
    for (const auto& value : values) out.push_back(value.is_string() ? value.get<std::string>() : std::string());
    return out;
}

void browsePictures(const std::shared_ptr<ui::ViewController>& owner, const SnsTracelogModel& post) {
    QivPhotoBrowser::present(owner, ui::PhotoBrowser::photosWithURLs(texts(post.trace_images)), 0);
}

void openLinkedGoods(const std::shared_ptr<ui::ViewController>& owner, const SnsTracelogModel& post) {
    if (!post.goods_info || post.goods_info->gc_id_1 < 1) {
        QivFunction::showMessage("缺少goods_id_1");
        return;
    }
    if (owner) pushScreen(*owner, ScreenDirectory::shared().goodsDetail(post.goods_info, post.goods_info->gc_id_1 - 1));
}

}  // namespace FeedPostLinks
