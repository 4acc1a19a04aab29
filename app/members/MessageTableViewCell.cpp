/*
 * Makes the labels and the line of a row once in initWithStyle, then places and fills them from a
 * row value in refleshData, which needs those views to exist already.
 */
#include "app/members/MessageTableViewCell.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/ui/Label.hpp"

namespace {

const gfx::Color kMessageRowText{0.22, 0.22, 0.22, 1};

}  // namespace

void MessageTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    TableViewCell::initWithStyle(style, reuseIdentifier);
    titleLable = ui::makeView<ui::Label>();
    countLable = ui::makeView<ui::Label>();
    seplateView = ui::makeView<ui::View>();
    // The title goes in before the count: its frame runs to the right edge, so the count is drawn
    // over it.
    for (const std::shared_ptr<ui::View>& part : {std::shared_ptr<ui::View>(titleLable),
                                                  std::shared_ptr<ui::View>(countLable), seplateView}) {
        contentView()->addSubview(part);
    }
}

void MessageTableViewCell::refleshData(const base::Value& row, double viewWidth, double viewHeight) {
    const std::string count = row.value("count", std::string());
    titleLable->setFrame({20, 0, viewWidth - 20, viewHeight});
    titleLable->setText(row.value("title", std::string()));
    titleLable->setTextAlignment(gfx::TextAlignment::Left);
    titleLable->setTextColor(kMessageRowText);
    titleLable->setFont(DVUtils::getFontWithPX(24));
    countLable->setFrame({viewWidth - 130, 0, 100, viewHeight});
    countLable->setText(count);
    countLable->setTextColor(kMessageRowText);
    countLable->setFont(DVUtils::getFontWithPX(18));
    // Set on each fill, so a reused row can show its count again; a missing count reads as empty
    // text and is hidden just like "0".
    countLable->setHidden(count.empty() || count == "0");
    seplateView->setFrame({0, viewHeight - 0.5, viewWidth, 0.5});
    seplateView->setBackgroundColor(gfx::Color::fromWhite(0.8));
}
