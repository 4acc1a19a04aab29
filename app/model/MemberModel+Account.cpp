// Sign-in, registration, codes, passwords, logout and the chat login that
// follows a sign-in.

#include <functional>

#include "app/QivCore/QivApi.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/RunLoop.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/ImCodes.hpp"

namespace {

// A sign-in reply whose member has no number would leave the app neither signed
// in nor out.
constexpr std::string_view kNoMemberText = "登录信息有误，请稍后重试";
constexpr std::string_view kLogoutText = "成功退出";

// An absent value adds no parameter at all, while a value that is present but empty is still sent,
// as an empty text.
void setOptional(base::Value& paras, const char* name, const MemberModel::OptionalText& value) {
    if (value) paras[name] = *value;
}

// Works on its own copy of the parameters, so a caller has to assign the result back. Without
// that, the third-party fields would be missing from the request.
base::Value socialAccount(base::Value paras, const MemberModel::OptionalText& member_qqopenid,
                          const MemberModel::OptionalText& member_qqinfo,
                          const MemberModel::OptionalText& member_wx_openid,
                          const MemberModel::OptionalText& member_sinaopenid,
                          const MemberModel::OptionalText& member_sinainfo,
                          const MemberModel::OptionalText& access_token) {
    setOptional(paras, "member_qqopenid", member_qqopenid);
    setOptional(paras, "member_qqinfo", member_qqinfo);
    setOptional(paras, "member_wx_openid", member_wx_openid);
    setOptional(paras, "member_sinaopenid", member_sinaopenid);
    setOptional(paras, "member_sinainfo", member_sinainfo);
    setOptional(paras, "access_token", access_token);
    return paras;
}

// The member a sign-in reply carries, or null when it names no real member.
MemberModelPtr signedInMemberOf(const ResultsModel& results) {
    const auto& datas = results.GetDatas();
    // Answers null for datas that is a text or a list, before a record is made of it. The caller
    // then has one null test for both this and a member without a number.
    if (!datas.is_object()) return nullptr;
    auto member = makeRecord<MemberModel>(datas);
    return member->member_id > 0 ? member : nullptr;
}

// The two errors carry different codes, so a caller can tell a reply without a usable member from
// a chat login that failed after the server had accepted the sign-in.
base::Error noMemberError() { return {std::string(kNoMemberText), QivOperation::kRefused}; }
base::Error chatLoginError() {
    return {std::string(QivOperation::kChatLoginText), QivOperation::kChatLoginCode};
}

// What a refused chat login does to the member a sign-in just stored.
enum class ChatRefused {
    // A login fails and removes the member, so the app is never signed in on
    // one side only: the member can simply sign in again.
    signsOut,
    // A registration stands: the account exists and is signed in, and the
    // chat is signed in again at the next launch, as a resumed session is.
    staysSignedIn,
};

// Stores the reply's member, then logs it into the chat.
QivOperation::OnSuccess signingIn(QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock,
                                  ChatRefused refused = ChatRefused::signsOut) {
    // The returned handler finishes a sign-in in two steps: it stores the member, then waits for
    // the chat login before calling either block. The blocks are copied onward rather than moved,
    // because the chat's failure callback may need both of them: successBlock for staysSignedIn,
    // faileBlock for signsOut.
    return [successBlock = std::move(successBlock), faileBlock = std::move(faileBlock),
            refused](const ResultsModel& results) {
        auto member = signedInMemberOf(results);
        // Leaving here, before setCurMember, keeps whatever member was stored before the request.
        if (!member) {
            faileBlock(noMemberError());
            return;
        }
        // The member is stored before the chat login has answered, so the app already counts as
        // signed in while that runs. This is why the failure callback below has to take the member
        // out again for signsOut.
        DataStore::setCurMember(member);
        MemberModel::HX_loginWithUsername(
            member->HX_userName, member->HX_userPwd, member, successBlock,
            [successBlock, faileBlock, member, refused](const base::Error& error) {
                // The chat failure is only logged here and the caller gets its success, so after a
                // registration successBlock does not prove that a chat session is open.
                if (refused == ChatRefused::staysSignedIn) {
                    base::logWarning("chat: signing a new member in failed: " + error.message());
                    successBlock(member);
                    return;
                }
                // The chat answers later, and another member may have been stored by then. If
                // member 7's chat login fails once member 9 is stored, 9 stays signed in;
                // faileBlock still runs for 7's attempt.
                if (DataStore::curMemberId() == member->member_id) DataStore::removeCurMember();
                faileBlock(error);
            });
    };
}

// Answers on a later turn of the main loop, as every reply does.
void later(std::function<void()> answer) { base::RunLoop::main().post(std::move(answer)); }

// The chat login proper, once no other account's session is open.
void chatLogin(const std::string& username, const std::string& password, const MemberModelPtr& member,
               QivRecordBlock<MemberModel> success, QivFaileBlock failBlock) {
    if (username.empty()) {
        // No chat account: the chat service would refuse it anyway.
        later([failBlock = std::move(failBlock)] { failBlock(chatLoginError()); });
        return;
    }
    // Callers have to make sure first that no other account's session is open, since nothing here
    // logs one off. HX_loginWithUsername and HX_loginAgain both check loginInfo for that.
    im::ImClient::shared().chatManager().login(
        username, password,
        [member, success = std::move(success), failBlock = std::move(failBlock)](
            const std::optional<base::Value>& loginInfo, const im::ImErrorOpt& error) {
            // An answer with neither an error nor login info counts as a failure too. The chat
            // service's own error is dropped for the fixed chatLoginError, so callers meet one
            // text and one code for every chat failure.
            if (error || !loginInfo) {
                failBlock(chatLoginError());
                return;
            }
            auto& client = im::ImClient::shared();
            // The group list is requested without waiting for it: its callback is empty, so a
            // failed fetch neither delays nor fails the sign-in.
            client.groupManager().fetchMyGroupsList(
                [](const std::vector<im::ImGroup>&, const im::ImErrorOpt&) {});
            auto& chat = client.chatManager();
            // Set only once a login has worked, so a refused account is not marked for automatic
            // login by this path.
            chat.setIsAutoLoginEnabled(true);
            // Loading is the fallback for an import that reports false. Both calls come before
            // success, so the caller's code runs after them.
            if (!chat.importDataToNewDatabase()) chat.loadDataFromDatabase();
            success(member);
        });
}

}  // namespace

void MemberModel::loginWithusername(const std::string& username, const std::string& password,
                                    const std::string& client, QivStartBlock startBlock,
                                    QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["username"] = username;
    paras["password"] = password;
    paras["client"] = client;
    // faileBlock is copied into both arguments because two stages can fail: the request itself,
    // and afterwards the reply's member or its chat login. Moving it into one would risk leaving
    // the other with an empty callback.
    QivOperation::POST(QivApi::act::login, QivApi::op::index, paras, std::move(startBlock),
                       signingIn(std::move(successBlock), faileBlock), faileBlock);
}

// Differs from loginWithusername in its operation and the optional account fields. The reply takes
// the same road through signingIn, so a chat failure removes the stored member here as well.
void MemberModel::third_party_loginWithusername(
    const std::string& username, const std::string& password, const std::string& client,
    const OptionalText& member_qqopenid, const OptionalText& member_qqinfo,
    const OptionalText& member_wx_openid, const OptionalText& member_sinaopenid,
    const OptionalText& member_sinainfo, const OptionalText& access_token, QivStartBlock startBlock,
    QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["username"] = username;
    paras["password"] = password;
    paras["client"] = client;
    paras = socialAccount(std::move(paras), member_qqopenid, member_qqinfo, member_wx_openid,
                          member_sinaopenid, member_sinainfo, access_token);
    QivOperation::POST(QivApi::act::login, QivApi::op::third_party_login, paras, std::move(startBlock),
                       signingIn(std::move(successBlock), faileBlock), faileBlock);
}

// Ends in one of two ways, chosen by type, and RegisterResult carries either the new member or the
// server's message to the same successBlock.
void MemberModel::registerWithusername(
    const std::string& username, const std::string& captcha, const std::string& password,
    const std::string& password_confirm, const std::string& client, const OptionalText& member_qqopenid,
    const OptionalText& member_qqinfo, const OptionalText& member_wx_openid,
    const OptionalText& member_sinaopenid, const OptionalText& member_sinainfo, const OptionalText& access_token,
    int type, QivStartBlock startBlock, RegisterBlock successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["username"] = username;
    paras["captcha"] = captcha;
    paras["password"] = password;
    paras["password_confirm"] = password_confirm;
    paras["client"] = client;
    paras = socialAccount(std::move(paras), member_qqopenid, member_qqinfo, member_wx_openid,
                          member_sinaopenid, member_sinainfo, access_token);
    paras["type"] = paramInt(type);
    // A member made by mobile number is signed in on the login's road, chat
    // included: without the chat session they would have no messages, badge or
    // calls until the next launch signs the chat in.
    auto signedIn = signingIn([successBlock](const MemberModelPtr& member) { successBlock(RegisterResult(member)); },
                              faileBlock, ChatRefused::staysSignedIn);
    auto onSuccess = [type, successBlock, signedIn = std::move(signedIn)](const ResultsModel& results) {
        // For type 2 the reply's message is the whole result: no member is read from it, nothing
        // is stored and no chat login starts. With any other type, 1 for example, the reply has to
        // hold a member with a number above 0, or signingIn reports noMemberError.
        if (type == 2) {
            successBlock(RegisterResult(results.GetResponseMsg()));
            return;
        }
        signedIn(results);
    };
    QivOperation::POST(QivApi::act::login, QivApi::op::register_, paras, std::move(startBlock),
                       std::move(onSuccess), faileBlock);
}

// The caller gets a fixed text rather than the reply's, unlike forgetidentifycodeWithusername,
// which passes on the text in datas.
void MemberModel::registidentifycodeWithusername(const std::string& username, QivStartBlock startBlock,
                                                 QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(
        QivApi::act::login, QivApi::op::registidentifycode, {{"username", username}}, std::move(startBlock),
        QivOperation::fixedText("已获得验证码", std::move(successBlock)), std::move(faileBlock));
}

void MemberModel::forgetidentifycodeWithusername(const std::string& username, QivStartBlock startBlock,
                                                 QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(QivApi::act::login, QivApi::op::forgetidentifycode, {{"username", username}},
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

void MemberModel::identifycodeWithusername(const std::string& username, QivStartBlock startBlock,
                                           QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(
        QivApi::act::login, QivApi::op::identifycode, {{"username", username}}, std::move(startBlock),
        QivOperation::fixedText("已获得验证码", std::move(successBlock)), std::move(faileBlock));
}

// The success text is a constant, so the verdict lies in which block runs and not in what the text
// says.
void MemberModel::checkIdentifyCodeWithusername(const std::string& username, const std::string& identify_code,
                                                QivStartBlock startBlock, QivTextBlock successBlock,
                                                QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["username"] = username;
    paras["identify_code"] = identify_code;
    QivOperation::POST(QivApi::act::login, QivApi::op::checkIdentifyCode, paras, std::move(startBlock),
                       QivOperation::fixedText("验证码正确", std::move(successBlock)), std::move(faileBlock));
}

// Needs no session key: the username and captcha stand in for it, so it works for a member who is
// signed out. Both passwords go to the server as given; they are not compared here.
void MemberModel::forget_pwdWithusername(const std::string& username, const std::string& captcha,
                                         const std::string& password, const std::string& confirm_password,
                                         QivStartBlock startBlock, QivTextBlock successBlock,
                                         QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["username"] = username;
    paras["captcha"] = captcha;
    paras["password"] = password;
    paras["confirm_password"] = confirm_password;
    QivOperation::POST(QivApi::act::member_pwd, QivApi::op::forget_pwd, paras, std::move(startBlock),
                       QivOperation::fixedText("密码修改成功", std::move(successBlock)),
                       std::move(faileBlock));
}

// Looks the account up by member_name, not by the username the other recovery calls send, and
// shows the caller the server's own text.
void MemberModel::findPwdByMailWithmember_name(const std::string& member_name, QivStartBlock startBlock,
                                               QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(QivApi::act::login, QivApi::op::find_password, {{"member_name", member_name}},
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

// Runs under the session key, unlike forget_pwdWithusername. The stored member is not touched by
// this call, so its key and chat account stay as they were.
void MemberModel::modify_pwdWithkey(const std::string& key, const std::string& userpwd,
                                    const std::string& password, const std::string& confirm_password,
                                    QivStartBlock startBlock, QivTextBlock successBlock,
                                    QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["userpwd"] = userpwd;
    paras["password"] = password;
    paras["confirm_password"] = confirm_password;
    QivOperation::POST(QivApi::act::member_index, QivApi::op::modify_pwd, paras, std::move(startBlock),
                       QivOperation::fixedText("密码修改成功", std::move(successBlock)),
                       std::move(faileBlock));
}

// Asks for a captcha on top of the session key, so being signed in is not enough to send a
// complete request.
void MemberModel::set_paypwdWithkey(const std::string& key, const std::string& username,
                                    const std::string& captcha, const std::string& paypwd,
                                    const std::string& confirm_paypwd, QivStartBlock startBlock,
                                    QivTextBlock successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["username"] = username;
    paras["captcha"] = captcha;
    paras["paypwd"] = paypwd;
    paras["confirm_paypwd"] = confirm_paypwd;
    QivOperation::POST(QivApi::act::member_index, QivApi::op::set_paypwd, paras, std::move(startBlock),
                       QivOperation::fixedText("设置支付密码成功", std::move(successBlock)),
                       std::move(faileBlock));
}

// Success hands over the text "true" whatever the reply holds. A caller never gets "false" through
// successBlock and has to treat faileBlock as the other outcome.
void MemberModel::check_paypwdWithkey(const std::string& key, QivStartBlock startBlock,
                                      QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(QivApi::act::member_index, QivApi::op::check_paypwd, {{"key", key}},
                       std::move(startBlock), QivOperation::fixedText("true", std::move(successBlock)),
                       std::move(faileBlock));
}

void MemberModel::logoutWithusername(const std::string& username, const std::string& key,
                                     const std::string& client, QivStartBlock startBlock,
                                     QivTextBlock successBlock, QivFaileBlock faileBlock) {
    // The server has no logout operation: nothing is sent and nothing can fail.
    (void)username;
    (void)key;
    (void)client;
    (void)faileBlock;
    // The start callback runs at once and the answer on a later turn, the same order a real
    // request gives, so callers that show and hide a waiting state need no special case.
    startBlock();
    later([successBlock = std::move(successBlock)] {
        // The member goes before successBlock runs, so code called from there already finds nobody
        // signed in.
        DataStore::removeCurMember();
        successBlock(std::string(kLogoutText));
    });
}

// Chooses by the open chat session: none means a plain login, the same account means success
// without a login, and another account means logging off first. The notification above that choice
// is posted in all three cases.
void MemberModel::HX_loginWithUsername(const std::string& username, const std::string& password,
                                       const MemberModelPtr& memberModer, QivRecordBlock<MemberModel> success,
                                       QivFaileBlock failBlock) {
    // Requests of a previous account are not shown to the next one.
    base::NotificationCenter::defaultCenter().post(std::string(kChatLoginWillStartNotification));

    auto& chat = im::ImClient::shared().chatManager();
    auto loginInfo = chat.loginInfo();
    if (!loginInfo) {
        chatLogin(username, password, memberModer, std::move(success), std::move(failBlock));
        return;
    }
    // With a session open for "a", a call for "a" succeeds without the password being used, while
    // a call for "b" goes on to the logoff. A session that names no account reads as an empty
    // text, so it differs from any real username.
    if (loginInfo->value("username", std::string()) == username) {
        later([success = std::move(success), memberModer] { success(memberModer); });
        return;
    }
    // Another account's chat session is still open: the new member must not read
    // its messages. Logging off ends the local session whatever it reports.
    chat.logoff(true,
                [username, password, memberModer, success = std::move(success),
                 failBlock = std::move(failBlock)](const std::optional<base::Value>&, const im::ImErrorOpt&) {
                    // Runs whether or not the logoff reported an error. An empty username also
                    // gets this far, so the old session is closed before chatLogin refuses the new
                    // one.
                    chatLogin(username, password, memberModer, success, failBlock);
                });
}

// Restores the chat session of the stored member, with the account and password kept in the
// record. A failure is only reported: the member stays stored, unlike after a failed sign-in.
void MemberModel::HX_loginAgain(QivRecordBlock<MemberModel> success, QivFaileBlock failBlock) {
    auto member = DataStore::getCurMember();
    if (!member) {
        later([failBlock = std::move(failBlock)] { failBlock(chatLoginError()); });
        return;
    }
    auto loginInfo = im::ImClient::shared().chatManager().loginInfo();
    // Only a session of another account takes the full road, with its notification and logoff. No
    // session, or one of the same member, falls through to chatLogin; HX_loginWithUsername would
    // answer the latter with success and never log in.
    if (loginInfo && loginInfo->value("username", std::string()) != member->HX_userName) {
        HX_loginWithUsername(member->HX_userName, member->HX_userPwd, member, std::move(success), std::move(failBlock));
        return;
    }
    // The same member's session: a real login even if the client still names
    // it, since the service has forgotten it; their pending requests stay.
    chatLogin(member->HX_userName, member->HX_userPwd, member, std::move(success), std::move(failBlock));
}
