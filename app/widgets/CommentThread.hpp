#pragma once
// A thread of comments under what they answer, as a goods evaluation's
// replies and an art-circle post's comments show: one scroll view filling the
// screen with the header on top and the lines one under the other on a grey
// ground, read page by page (pulling down starts again, pulling up appends).
//
//   thread_.build(*view(), header, base::bind(self, &Screen::reload), base::bind(self, &Screen::more));
//   ...  // a page arrived
//   thread_.endRefreshing(page);
//   thread_.show(items.size(), replaced, [&](std::size_t i, const gfx::Rect& frame) { return lineFor(i, frame); });

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

class CommentThread {
public:
    // A line for item `index`, made at `frame` (x, y and width; it takes the height it needs).
    using MakeLine = std::function<std::shared_ptr<ui::View>(std::size_t index, const gfx::Rect& frame)>;

    // Fills `screenView` with the thread under `header`, which already has its height.
    void build(ui::View& screenView, const std::shared_ptr<ui::View>& header, base::Callback<void()> reload,
               base::Callback<void()> more);
    // Lines for the items from the last one shown up to `count`; `replaced`
    // (a first page) lays them all anew.
    void show(std::size_t count, bool replaced, const MakeLine& make);
    // The pull that asked for `page` stops; `endAllRefreshing` stops both.
    void endRefreshing(int page);
    void endAllRefreshing();

    // A line's text: the writer's name, for an answer " @" and the answered
    // member's name, then the text, the names in their colours.
    static gfx::AttributedText lineText(const MemberModelPtr& writer, const MemberModelPtr& answered,
                                        const std::string& content);
    // Lays `line` out at `frame` as one comment: its text wrapped to the
    // width, under a cover carrying `data` that sends `tapped`; the line takes
    // the text's height. Answers the text's label.
    static std::shared_ptr<ui::Label> layOutLine(ui::View& line, const gfx::AttributedText& text,
                                                 const gfx::Rect& frame, std::any data, base::Callback<void()> tapped);

    const std::shared_ptr<ui::ScrollView>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::View>& commentsView() const { return commentsView_; }
    // The lines as the screen made them, in order.
    template <class Line>
    std::vector<std::shared_ptr<Line>> lines() const {
        std::vector<std::shared_ptr<Line>> typed;
        for (const auto& line : lines_) {
            if (auto t = std::dynamic_pointer_cast<Line>(line)) typed.push_back(std::move(t));
        }
        return typed;
    }

private:
    std::shared_ptr<ui::ScrollView> contentView_;
    std::shared_ptr<ui::View> commentsView_;
    std::vector<std::shared_ptr<ui::View>> lines_;
    // Where the first line starts, and where the next one goes.
    double comment_y0 = 0;
    double comment_y = 0;
};
