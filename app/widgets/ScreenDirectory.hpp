#pragma once
// Every screen that a screen of another folder opens, as one typed table. A
// screen folder may not include another (the app_layers test), so it names the
// destination here and the app's start-up (app/KoviStart.cpp) fills the entry
// in, once. Opening one is one line at the caller:
//
//   pushScreen(*this, ScreenDirectory::shared().wallet(1));
//
// An entry left empty answers null and pushScreen then does nothing, as a
// message to an absent object would. A screen whose own work has not landed
// yet is a placeholder entry (its class name and title) until then.
//
// Adding a destination:
//   1. one line below: `ScreenEntry<arguments...> name;` with a comment saying
//      what it opens and what the arguments are;
//   2. one statement in registerScreens() of app/KoviStart.cpp making the screen
//      (or `placeholder("ClassName", "标题")` until it is built);
//   3. the caller: `pushScreen(*this, ScreenDirectory::shared().name(args...));`.

#include <memory>
#include <string>
#include <utility>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Forward.hpp"
#include "services/im/ImCodes.hpp"

struct QivSocialAccount;
namespace im {
class ImCallSession;
}

// One destination: makes its screen from the arguments; null while unset.
template <class... Args>
class ScreenEntry {
public:
    using Make = base::Callback<std::shared_ptr<ui::ViewController>(Args...)>;

    ScreenEntry& operator=(Make make) {
        make_ = std::move(make);
        return *this;
    }
    std::shared_ptr<ui::ViewController> operator()(Args... args) const { return make_(std::forward<Args>(args)...); }
    explicit operator bool() const { return static_cast<bool>(make_); }

private:
    Make make_;
};

struct ScreenDirectory {
    using AddressPick = base::Callback<void(const AddressModelPtr& address)>;
    // What the login hears back from the flows it opens over itself, once they
    // have closed: a registration that signed the new member in; a password
    // reset, with the account it was for and the server's text.
    using SignedIn = base::Callback<void()>;
    using PasswordReset = base::Callback<void(const std::string& account, const std::string& text)>;

    // --- Members and accounts
    // A member's main page, for a member number (the signed-in member's is tab 2).
    ScreenEntry<int> memberMainPage;
    // The same page opened from a chat or a live room: its chat button goes back
    // to the screen below instead of opening the chat again on top of it.
    ScreenEntry<int> memberMainPageReturning;
    // The signed-in member's own main page, the first screen of the "个人主页" tab.
    ScreenEntry<> ownMainPage;
    // The messages hub of the signed-in member's new comments, replies and followers.
    ScreenEntry<> messagesHub;
    // The members a member follows (type 1) or that member's followers (type 2),
    // for a member number.
    ScreenEntry<int, int> followList;
    // The registration, carrying the platform account it was given (empty for
    // a plain registration); the forgotten password; the linking of a platform
    // account that belongs to no member.
    ScreenEntry<const QivSocialAccount&, SignedIn> registration;
    ScreenEntry<PasswordReset> forgottenPassword;
    ScreenEntry<const QivSocialAccount&> authorization;
    ScreenEntry<> changePassword;
    // Finding members to follow, by name or by scanning their card.
    ScreenEntry<> addFriends;
    // The signed-in member's personal settings.
    ScreenEntry<> personalSettings;
    // The member's mine page, pushed over another screen (the buying way of "买卖").
    ScreenEntry<> minePage;
    // The call screen for a session, incoming or outgoing.
    ScreenEntry<std::shared_ptr<im::ImCallSession>, bool> call;

    // --- Chat
    // The chat with a chatter (a chat user name, a group or a chat room id) of
    // that kind; the opener sets its title.
    ScreenEntry<const std::string&, im::ImConversationType> chat;
    // The member's one-to-one conversations, the content of the private-message tab.
    ScreenEntry<> conversationList;
    // The chat tab controller (conversations, contacts, chat settings), pushed
    // from the private-message tab when the "chat_tabs" setting is on.
    ScreenEntry<> chatTabs;

    // --- Buying
    ScreenEntry<> cart;
    // The detail of a goods of a kind (0 painting, 1 video, 2 original), hiding
    // the tab bar when pushed.
    ScreenEntry<const GoodsModelPtr&, int> goodsDetail;
    // The order confirmation for the preview of the first buying step, the
    // cart-line text it sends back on submit, and 0 (buying at once) or 1 (cart).
    ScreenEntry<const OrderModelPtr&, const std::string&, int> orderConfirmation;
    // The checkout of one video goods.
    ScreenEntry<const GoodsModelPtr&> videoCheckout;
    // The buyer's orders, on the tab of those awaiting payment; back returns
    // to the root of the stack (past a checkout that did not end in payment).
    ScreenEntry<> buyerOrders;
    // The same list opened from the mine page, whose back returns to it.
    ScreenEntry<> mineOrders;
    // The seller's orders of the goods they sold, and the refund and return
    // requests on them.
    ScreenEntry<> sellerOrders;
    ScreenEntry<> sellerRefunds;
    // The payment-method list paying an order placed earlier.
    ScreenEntry<const OrderModelPtr&> payOrder;
    // The address book: with a pick it hands the tapped address to it and
    // closes; without one it manages the addresses.
    ScreenEntry<AddressPick> addressBook;
    ScreenEntry<> vouchers;
    ScreenEntry<> favorites;

    // --- Wallet
    // The wallet on the recharge tab when `selectRecharge` is 1, else on withdraw.
    ScreenEntry<int> wallet;
    ScreenEntry<> changePayPassword;

    // --- Videos and live shows
    // The art videos of a goods class.
    ScreenEntry<int> videoList;
    // The full-screen player of a bought video, by its address.
    ScreenEntry<const std::string&> videoBrowser;
    // The member's bought videos; back returns one screen with `backTag` 3,
    // else to the root of the stack (after a purchase, past the checkout).
    ScreenEntry<int> boughtVideos;
    // A member's published videos, for a member number.
    ScreenEntry<int> memberVideoWorks;
    // A member's exhibitions, for a member number, as a member page opens them.
    ScreenEntry<int> memberExhibitions;
    // Every comment of a post.
    ScreenEntry<const SnsTracelogModelPtr&> postComments;
    ScreenEntry<> playHall;
    // The form that starts the member's own live show.
    ScreenEntry<> startLiveShow;
    // A live room as a viewer, for the host's record as entering hands it
    // back and the chat group of the room that was joined.
    ScreenEntry<const MemberModelPtr&, const std::string&> liveRoom;

    // --- A member's works and dynamics, as the member pages open them
    // The member's paintings and originals grids, for the member's number
    // (the videos are memberVideoWorks).
    ScreenEntry<int> memberPaintingWorks;
    ScreenEntry<int> memberOriginalWorks;
    // The member's dynamics on a screen of their own, for the member's record
    // (the signed-in member's own list lets them delete their posts).
    ScreenEntry<const MemberModelPtr&> memberDynamics;

    static ScreenDirectory& shared();
};

// Pushes `screen` onto the navigation stack `from` is on; does nothing (and
// answers false) when either is missing.
bool pushScreen(const ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen,
                bool animated = true);
// Pops `screen` off the navigation stack it is on, when it is on one.
void popScreen(const ui::ViewController& screen, bool animated = true);
