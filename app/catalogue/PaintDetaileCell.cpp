#include "app/catalogue/PaintDetaileCell.hpp"

#include <algorithm>

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/KeyboardRide.hpp"
#include "app/widgets/myButton.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Window.hpp"

namespace {

double evalCellWidth() { return ui::Screen::mainScreen().bounds().size.width; }

gfx::Font evalReplyFont() { return gfx::Font::named("HelveticaNeue", 15).value_or(gfx::Font::system(15)); }

std::string evalNick(const MemberModelPtr& member) { return member ? member->member_nick : std::string(); }

// The line as it is measured: the names wrapped in their span markers, as the
// row heights have always been computed. The names are escaped so that a nick
// holding a marker measures as the text it is.
std::string evalReplyMarkup(const EvaluationModel& reply) {
    auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            switch (c) {
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '&':
                    out += "&amp;";
                    break;
                default:
                    out += c;
            }
        }
        return out;
    };
    const std::string name = escaped(evalNick(reply.evaler_info));
    const std::string content = escaped(reply.geval_content);
    if (reply.target_evaler_info) {
        return std::string("<help>")
            .append(name)
            .append("</help>:  <settings>@")
            .append(escaped(reply.target_evaler_info->member_nick))
            .append("</settings> ")
            .append(content);
    }
    return std::string("<help>").append(name).append("</help>:<settings>@</settings>").append(content);
}

double evalReplyHeight(const EvaluationModel& reply) {
    return gfx::sizeWithFont(evalReplyMarkup(reply), evalReplyFont(), {evalCellWidth() - 22, 1000},
                             gfx::LineBreakMode::CharWrap)
        .height;
}

double evalContentHeight(const std::string& text) {
    return gfx::sizeWithFont(text, DVUtils::getFontWithPX(20), {evalCellWidth() - 22, 1e6},
                             gfx::LineBreakMode::WordWrap)
        .height;
}

}  // namespace

PaintDetaileCell::~PaintDetaileCell() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (key_) key_->removeFromSuperview();
}

void PaintDetaileCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = evalCellWidth();
    auto content = contentView();

    headerImageView_ = ui::makeView<ui::ImageView>({10, 10, 37, 38});
    headerImageView_->layer()->setCornerRadius(4);
    headerImageView_->setClipsToBounds(true);
    headerImageView_->setImage(gfx::Image::named("1"));
    content->addSubview(headerImageView_);

    nameLabel_ = ui::makeView<ui::Label>({57, 6, 0, 25});
    nameLabel_->setFont(DVUtils::getFontWithPX(18));
    nameLabel_->setTextColor(gfx::Color::black());
    content->addSubview(nameLabel_);

    icoImageView_ = ui::makeView<ui::ImageView>({});
    content->addSubview(icoImageView_);
    VImageView_ = ui::makeView<ui::ImageView>({});
    content->addSubview(VImageView_);

    timeLabel_ = ui::makeView<ui::Label>({width - 100, 6, 80, 25});
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    timeLabel_->setFont(DVUtils::getFontWithPX(18));
    timeLabel_->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    content->addSubview(timeLabel_);

    auto self = weakSelf<PaintDetaileCell>();
    repalyButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    repalyButton_->setFrame({width - 80, 31, 40, 25});
    repalyButton_->setTitle("回复", ui::ControlState::Normal);
    repalyButton_->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    repalyButton_->titleLabel()->setFont(DVUtils::getFontWithPX(20));
    repalyButton_->addAction(base::bind(self, &PaintDetaileCell::replay), ui::ControlEvents::TouchUpInside);
    content->addSubview(repalyButton_);

    identityLabel_ = ui::makeView<ui::Label>({57, 31, 150, 25});
    identityLabel_->setFont(DVUtils::getFontWithPX(18));
    identityLabel_->setTextColor(gfx::Color::fromRGB(242, 150, 0));
    content->addSubview(identityLabel_);

    contentLabel_ = ui::makeView<ui::Label>({11, 58, width - 22, 0});
    contentLabel_->setFont(DVUtils::getFontWithPX(20));
    contentLabel_->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    contentLabel_->setNumberOfLines(9999);
    contentLabel_->setLineBreakMode(gfx::LineBreakMode::CharWrap);
    content->addSubview(contentLabel_);

    commentBgView_ = ui::makeView<ui::View>({});
    commentBgView_->setBackgroundColor(gfx::Color::fromRGB(240, 242, 242));
    content->addSubview(commentBgView_);

    line_ = ui::makeView<ui::View>({});
    line_->setBackgroundColor(gfx::Color::lightGray().withAlpha(0.5));
    content->addSubview(line_);
}

gfx::AttributedText PaintDetaileCell::replyLineText(const EvaluationModel& reply) {
    const auto orange = gfx::Color::fromRGB(242, 143, 46);
    gfx::AttributedText text;
    text.append(evalNick(reply.evaler_info), {std::nullopt, orange});
    if (reply.target_evaler_info) {
        text.append(":  ");
        text.append(std::string("@").append(reply.target_evaler_info->member_nick), {std::nullopt, orange});
        text.append(" ");
    } else {
        text.append(":");
    }
    text.append(reply.geval_content);
    text.setDefaults(evalReplyFont(), gfx::Color::black());
    return text;
}

double PaintDetaileCell::cellHeight(const EvaluationModel& evaluation) {
    const auto shown = std::min<std::size_t>(evaluation.responds.size(), kShownReplies);
    double replies = 0;
    for (std::size_t i = 0; i < shown; ++i) replies += evalReplyHeight(*evaluation.responds[i]) - 7;
    if (evaluation.responds.size() > kShownReplies) replies += kShowAllHeight;
    return replies + evalContentHeight(evaluation.geval_content);
}

void PaintDetaileCell::setEvaluation(const EvaluationModelPtr& evaluation) {
    evaluation_ = evaluation;
    for (const auto& subview : std::vector(commentBgView_->subviews())) subview->removeFromSuperview();
    if (!evaluation_) return;
    const auto& e = *evaluation_;
    const double width = evalCellWidth();
    auto author = e.evaler_info ? e.evaler_info : std::make_shared<MemberModel>();

    auto contentFrame = contentLabel_->frame();
    contentFrame.size.height = evalContentHeight(e.geval_content);
    contentLabel_->setFrame(contentFrame);
    contentLabel_->setText(e.geval_content);
    const double contentBottom = contentFrame.maxY();

    nameLabel_->setText(author->member_nick);
    const double nameWidth = gfx::sizeWithFont(author->member_nick, DVUtils::getFontWithPX(18), {150, 1000},
                                               gfx::LineBreakMode::CharWrap)
                                 .width;
    nameLabel_->setFrame({57, 6, nameWidth, 25});

    auto sex = sexBadge(author->member_sex, "women", "men");
    icoImageView_->setImage(sex);
    const auto sexSize = sex ? sex->size() : gfx::Size{};
    icoImageView_->setFrame({nameLabel_->frame().maxX() + 5, 8, sexSize.width / 2, sexSize.height / 2});
    auto badge = gfx::Image::named("v");
    VImageView_->setImage(badge);
    const auto badgeSize = badge ? badge->size() : gfx::Size{};
    VImageView_->setFrame(
        {icoImageView_->frame().maxX() + 3, 12, badgeSize.width * 2 / 3, badgeSize.height * 2 / 3});
    VImageView_->setHidden(author->member_is_vip != 1);

    ui::setImageWithURL(headerImageView_, author->member_avatar, gfx::Image::named("1"));
    identityLabel_->setText(author->member_career);
    timeLabel_->setText(e.geval_addtime);

    auto self = weakSelf<PaintDetaileCell>();
    double y = 0;
    const auto shown = std::min<std::size_t>(e.responds.size(), kShownReplies);
    for (std::size_t i = 0; i < shown; ++i) {
        const double h = evalReplyHeight(*e.responds[i]);
        auto label = ui::makeView<ui::Label>({5, y, width - 22, h - 7});
        label->setNumberOfLines(0);
        label->setLineBreakMode(gfx::LineBreakMode::CharWrap);
        label->setAttributedText(replyLineText(*e.responds[i]));
        label->setUserInteractionEnabled(true);
        label->setTag(kReplyLineTag + static_cast<int>(i));
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addAction(base::bind(self, [i](PaintDetaileCell& c) { c.click(static_cast<int>(i)); }));
        label->addGestureRecognizer(tap);
        commentBgView_->addSubview(label);
        y += h - 3;
    }
    if (e.responds.size() > kShownReplies) {
        auto all = myButton::buttonWithFrame(
            {50, y, 200, kShowAllHeight}, 14, "查看全部评论回复", ui::ButtonType::Custom, std::nullopt,
            std::nullopt, base::bind(self, [](PaintDetaileCell& c, myButton&) { c.showAll(); }));
        all->setImage(gfx::Image::named("arrowDown.png"), ui::ControlState::Normal);
        all->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
        commentBgView_->addSubview(all);
        y += kShowAllHeight;
    }
    commentBgView_->setFrame({11, contentBottom + 8, width - 22, y});
    const double lineY = e.responds.empty() ? contentBottom + 3 : commentBgView_->frame().maxY() + 8;
    line_->setFrame({0, lineY, width, 1});
}

std::vector<std::shared_ptr<ui::Label>> PaintDetaileCell::replyLines() const {
    std::vector<std::shared_ptr<ui::Label>> lines;
    for (const auto& subview : commentBgView_->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(subview)) lines.push_back(label);
    }
    return lines;
}

void PaintDetaileCell::showAll() {
    if (!respondBlock || !evaluation_) return;
    const auto& responds = evaluation_->responds;
    respondBlock(responds.size() > kShownReplies ? responds[kShownReplies] : nullptr);
}

EvaluationModelPtr PaintDetaileCell::rowEvaluation() const {
    const int row = indexPath.row;
    if (row >= 0 && static_cast<std::size_t>(row) < evalutionArr.size()) return evalutionArr[row];
    return evaluation_;
}

void PaintDetaileCell::replay() {
    clickType_ = 0;
    replyTo_ = rowEvaluation();
    if (count_ > 0) return;
    if (key_) key_->removeFromSuperview();
    openBar();
}

void PaintDetaileCell::click(int index) {
    clickType_ = 1;
    SelectIndex_ = index;
    replyTo_ = rowEvaluation();
    if (count_ > 0) return;
    openBar();
}

void PaintDetaileCell::openBar() {
    auto target = window();
    if (!target) return;
    auto self = weakSelf<PaintDetaileCell>();
    if (!observing_) {
        observing_ = true;
        auto& center = base::NotificationCenter::defaultCenter();
        auto shared = sharedSelf<PaintDetaileCell>();
        center.addObserver(shared, ui::KeyboardWillShowNotification,
                           base::bind(self, &PaintDetaileCell::keyboardWillShow));
        center.addObserver(shared, ui::KeyboardWillHideNotification,
                           base::bind(self, &PaintDetaileCell::keyboardWillHide));
    }
    const auto screen = ui::Screen::mainScreen().bounds();
    key_ = ui::makeView<YcKeyBoardView>({0, screen.size.height - 44, screen.size.width, 44});
    key_->setDelegate(weakSelf<YcKeyBoardViewDelegate>());
    target->addSubview(key_);
    key_->textView()->setReturnKeyType(ui::ReturnKeyType::Send);
    count_ += 1;
    key_->textView()->becomeFirstResponder();
}

// The bar rides with the keyboard, over the keyboard's own time and curve.
void PaintDetaileCell::keyboardWillShow(const base::Notification& note) {
    if (!key_) return;
    auto info = ui::KeyboardInfo::fromNotification(note);
    keyBoardHeight_ = info ? info->frameEnd.height() : ui::Keyboard::kHeight;
    KeyboardRide::along(note, [bar = key_, height = keyBoardHeight_] {
        bar->setTransform(gfx::AffineTransform::makeTranslation(0, -height));
    });
}

// The bar falls with the keyboard and leaves the window once it is down.
void PaintDetaileCell::keyboardWillHide(const base::Notification& note) {
    if (!key_) return;
    auto bar = key_;
    KeyboardRide::along(note, [bar] { bar->setTransform(gfx::AffineTransform::identity()); },
                        base::bind(weakSelf<PaintDetaileCell>(), [bar](PaintDetaileCell& cell, bool) {
                            bar->textView()->setText("");
                            bar->removeFromSuperview();
                            cell.count_ = 0;
                        }));
}

void PaintDetaileCell::keyBoardViewHide(YcKeyBoardView&, ui::TextView& textView) {
    const std::string text = textView.text();
    // The keyboard goes, and the bar with it.
    textView.resignFirstResponder();
    std::string squeezed = text;
    std::erase(squeezed, ' ');
    if (squeezed.empty()) {
        HUDHelper::addHUDInView(contentView(), "请输入评论内容", 1.5);
        return;
    }
    if (!replyTo_) return;
    // The reply goes to the evaluation the bar was opened on, whatever the
    // owner's list holds by now.
    int target = replyTo_->geval_id;
    if (clickType_ == 1) {
        const auto& responds = replyTo_->responds;
        if (SelectIndex_ < 0 || static_cast<std::size_t>(SelectIndex_) >= responds.size()) return;
        target = responds[static_cast<std::size_t>(SelectIndex_)]->geval_id;
    }
    sendReply(target, text);
}

void PaintDetaileCell::sendReply(int target, const std::string& text) {
    auto self = weakSelf<PaintDetaileCell>();
    EvaluationModel::to_responds_addWithkey(DataStore::curMemberKey(), target, text,
                                            goodsModel ? goodsModel->goods_id : 0, {},
                                            base::bind(self,
                                                       [](PaintDetaileCell& c, const std::string&) {
                                                           if (c.reload) c.reload();
                                                       }),
                                            base::bind(self, &PaintDetaileCell::replyFailed));
}

void PaintDetaileCell::replyFailed(const base::Error& error) {
    HUDHelper::addHUDInView(contentView(), error.message(), 1.5);
}
