/*
 * Builds a feed cell from two stacked parts: an author strip made once in initWithStyle and a post
 * body made by the first bind that brings a post. bindSnsTraceModel stores the callbacks and the
 * post, fills the strip, then gives the post to the body and lays the stack out again, so
 * initWithStyle must have run before it. Later binds keep the same views and change only their
 * contents. The two tap handlers read model_, so they act on the post bound last.
 */
#include "app/feed/QivArticleCommentTableViewCell1.hpp"

#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/LayoutParticipants.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

// The member's own page is the third tab.
constexpr int kOwnPageTab = 2;

// Gives no frame, because confWithModel measures the texts and places the labels at each bind.
std::shared_ptr<ui::Label> authorLabel(double size, const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>();
    label->setFont(gfx::Font::system(size));
    label->setTextColor(color);
    return label;
}

}  // namespace

void QivArticleCommentTableViewCell1::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    const double width = ui::Screen::mainScreen().bounds().width();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    mainLinerView_ = ui::makeView<LinerLayoutVIew>({0, 0, width, 0});
    contentView()->addSubview(mainLinerView_);

    authorView_ = ui::makeView<ui::View>({0, 0, width, kAuthorHeight});
    // The body's view gets the same tag in createBottomVcWith, so both children of the stack are
    // marked alike.
    authorView_->setTag(kLayoutParticipantTag);
    avataImageView_ = ui::makeView<ui::ImageView>({10, 12, 40, 40});
    avataImageView_->setBackgroundColor(gfx::Color::fromWhite(0.9));
    // As in UIKit, an image view takes no touches unless told to, and the tap recognizer below
    // depends on them.
    avataImageView_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(sharedSelf<QivArticleCommentTableViewCell1>(), &QivArticleCommentTableViewCell1::avatarClick);
    avataImageView_->addGestureRecognizer(tap);
    authorView_->addSubview(avataImageView_);
    nickLabel_ = authorLabel(15, gfx::Color::fromRGB(40, 40, 40));
    oprateLabel_ = authorLabel(12, gfx::Color::fromWhite(0.57));
    cityLabel_ = authorLabel(11, gfx::Color::fromWhite(0.57));
    jobLabel_ = authorLabel(11, gfx::Color::fromWhite(0.57));
    sexImageView_ = ui::makeView<ui::ImageView>();
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{nickLabel_, oprateLabel_, cityLabel_,
                                                                             jobLabel_, sexImageView_}) {
        authorView_->addSubview(view);
    }
    newforwardBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The button is 46 wide and starts 56 from the right edge, leaving a margin of 10: on a screen
    // 320 wide it spans 264 to 310.
    newforwardBtn_->setFrame({width - 56, 12, 46, 22});
    newforwardBtn_->setTitle("转发", ui::ControlState::Normal);
    newforwardBtn_->titleLabel()->setFont(gfx::Font::system(12));
    newforwardBtn_->setTitleColor(gfx::Color::fromRGB(101, 191, 192), ui::ControlState::Normal);
    newforwardBtn_->layer()->setBorderWidth(0.5);
    newforwardBtn_->layer()->setBorderColor(gfx::Color::fromRGB(101, 191, 192));
    newforwardBtn_->layer()->setCornerRadius(4);
    // Bound weakly because the cell owns the button; a strong reference in the action would let
    // the cell keep itself alive.
    newforwardBtn_->addAction(base::bind(weakSelf<QivArticleCommentTableViewCell1>(),
                                         &QivArticleCommentTableViewCell1::newforwardBtnClick),
                              ui::ControlEvents::TouchUpInside);
    authorView_->addSubview(newforwardBtn_);
    mainLinerView_->addSubview(authorView_);
}

void QivArticleCommentTableViewCell1::bindSnsTraceModel(const SnsTracelogModelPtr& post,
                                                        Body::PostCommentBlock commentBlock, Body::PostBlock delBlock,
                                                        Body::CommentBlock replayBlock, Body::PostBlock moreBlock,
                                                        Body::PostBlock shareBlock, Body::PostBlock forwardBlock,
                                                        Body::PostBlock liveBlock) {
    keepBlocks(std::move(commentBlock), std::move(delBlock), std::move(replayBlock), std::move(moreBlock),
               std::move(shareBlock), std::move(forwardBlock), std::move(liveBlock));
    model_ = post;
    // A null post stops here with model_ already cleared, so avatarClick does nothing, while the
    // strip and the body stay as they were.
    if (!post) return;
    confWithModel(*post);
    createBottomVcWith(post);
}

// Places the first row from left to right, each frame starting from the right edge of the one
// before, so the order of these steps matters. A nick 80 wide spans 57 to 137, the badge 141 to
// 153, and oprateLabel_ starts at 159.
void QivArticleCommentTableViewCell1::confWithModel(const SnsTracelogModel& post) {
    // A post without author info is drawn from a default-made member, so the reads below never
    // meet a null pointer.
    auto author = post.trace_member_info ? post.trace_member_info : std::make_shared<MemberModel>();
    // Half of the width of 40 gives a radius of 20, a full circle; clipping is what cuts the
    // picture itself to it.
    avataImageView_->layer()->setCornerRadius(avataImageView_->frame().width() / 2);
    avataImageView_->setClipsToBounds(true);
    ui::setImageWithURL(avataImageView_, author->member_avatar);

    nickLabel_->setText(author->member_nick);
    // The cap of 120 bounds how far a long nick pushes its neighbours: oprateLabel_ starts at 199
    // at the latest.
    const double nickWidth = std::min(gfx::sizeWithFont(author->member_nick, nickLabel_->font()).width, 120.0);
    nickLabel_->setFrame({kBodyMargin, 12, nickWidth, 18});
    auto sex = sexBadge(author->member_sex, "women", "men");
    sexImageView_->setImage(sex);
    sexImageView_->setFrame({nickLabel_->frame().maxX() + 4, 15, 12, 12});
    // Any other trace_from sets an empty text, which also clears the caption a reused cell had
    // from its last post.
    oprateLabel_->setText(post.trace_from == 7 ? "分享了一个链接" : post.trace_from == 8 ? "收藏了一个作品" : "");
    oprateLabel_->setFrame({sexImageView_->frame().maxX() + 6, 13, 110, 16});

    cityLabel_->setText(author->member_cityname);
    const double cityWidth = gfx::sizeWithFont(author->member_cityname, cityLabel_->font()).width;
    cityLabel_->setFrame({kBodyMargin, 34, cityWidth, 14});
    jobLabel_->setText(author->member_career);
    // The gap of 6 is added only after a city that takes up width; without one the career starts
    // at kBodyMargin, in line with the nick.
    jobLabel_->setFrame({cityLabel_->frame().maxX() + (cityWidth > 0 ? 6 : 0), 34, 150, 14});
}

void QivArticleCommentTableViewCell1::createBottomVcWith(const SnsTracelogModelPtr& post) {
    if (!bottomVC_) {
        bottomVC_ = std::make_shared<Body>();
        bottomVC_->init();
        bottomVC_->setLeftMagin(kBodyMargin);
        auto body = bottomVC_->view();
        body->setTag(kLayoutParticipantTag);
        // The author strip has a forward button of its own, so the body's is not shown.
        bottomVC_->forwardBtn()->setHidden(true);
        auto f = body->frame();
        body->setFrame({f.origin.x, kAuthorHeight + 1, 1, f.height()});
        mainLinerView_->addSubview(body);
    }
    bindBody(*bottomVC_, post);
    // The inner stack goes first, because the height of the outer one depends on the body's.
    bottomVC_->stack()->layoutSubviews();
    mainLinerView_->layoutSubviews();
    calculatHeight();
}

// The height comes out of a layout and is not worked out from the post, so a cell used for
// measuring must be bound before this is called.
double QivArticleCommentTableViewCell1::calculatHeight() {
    mainLinerView_->layoutSubviews();
    return mainLinerView_->frame().height();
}

// Climbs from the cell's superview to the first view whose next responder is a view controller.
// The result is null while the cell is in no such hierarchy, and callers must check for it.
std::shared_ptr<ui::ViewController> QivArticleCommentTableViewCell1::getCUrviewController() const {
    for (auto v = superview(); v; v = v->superview()) {
        if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(v->nextResponder())) return controller;
    }
    return nullptr;
}

void QivArticleCommentTableViewCell1::avatarClick() {
    if (!model_ || !model_->trace_member_info) return;
    const int authorId = model_->trace_member_info->member_id;
    auto owner = getCUrviewController();
    if (!owner) return;
    // The member's own avatar switches tabs instead of pushing a page, and the tap ends here even
    // when there is no tab bar controller.
    if (authorId == DataStore::curMemberId()) {
        if (auto tabs = owner->tabBarController()) tabs->setSelectedIndex(kOwnPageTab);
        return;
    }
    auto page = ScreenDirectory::shared().memberMainPage(authorId);
    if (page) page->setHidesBottomBarWhenPushed(true);
    pushScreen(*owner, page);
}

// model_ is read at the moment of the tap, so a reused cell forwards the post it shows now.
void QivArticleCommentTableViewCell1::newforwardBtnClick() { cForwardBlock(model_); }
