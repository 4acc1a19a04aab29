#pragma once
// What a tap on a post's pictures opens, shared by the feed's post body and
// the dynamic view of the member pages: the screen a view lies on, the
// pictures full size, and the goods a shared or collected post links to.

#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Value.hpp"

namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace FeedPostLinks {

// The nearest screen above `view`, through the views' next responders.
std::shared_ptr<ui::ViewController> controllerAbove(const std::shared_ptr<ui::View>& view);
// Picture addresses of a record's list; other values give empty addresses.
std::vector<std::string> texts(const std::vector<base::Value>& values);
// The full pictures of the post in the photo browser over `owner`.
void browsePictures(const std::shared_ptr<ui::ViewController>& owner, const SnsTracelogModel& post);
// The goods detail of the post's goods pushed over `owner`, or "缺少goods_id_1"
// when the goods has no class.
void openLinkedGoods(const std::shared_ptr<ui::ViewController>& owner, const SnsTracelogModel& post);

}  // namespace FeedPostLinks
