// Profile, withdrawal, the dorlo wallet, gifts and member lookups, with the
// session writes some of them make.

#include "app/QivCore/QivApi.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Log.hpp"
#include "platform/gfx/Image.hpp"

namespace {

// The reply's member becomes the session member. Where it leaves out the
// member's number, key or chat account, the stored ones stay, so a short reply
// cannot sign the member out. Nothing is stored when nobody is signed in any
// more (a logout while the request ran) or when the reply is another member's.
void replaceSessionMember(const MemberModelPtr& reply) {
    auto stored = DataStore::getCurMember();
    if (!stored || stored->member_id <= 0) return;
    if (reply->member_id <= 0) reply->member_id = stored->member_id;
    if (reply->member_id != stored->member_id) return;
    if (reply->key.empty()) reply->key = stored->key;
    if (reply->HX_userName.empty()) reply->HX_userName = stored->HX_userName;
    if (reply->HX_userPwd.empty()) reply->HX_userPwd = stored->HX_userPwd;
    DataStore::setCurMember(reply);
}

// A value that is a number: a JSON number, or a text that is a decimal number
// and nothing else.
bool holdsNumber(const base::Value& v) {
    return v.is_number() || (v.is_string() && Money::fromYuan(v.get_ref<const std::string&>()).ok());
}

// Takes the three balances the reply's member holds into the session member and
// stores it. A balance the reply does not hold as a number (absent, or a datas
// that is a text) stays as it was: it never turns into 0. With nobody signed
// in, the server's view is handed on unstored.
MemberModelPtr takeBalances(const base::Value& from) {
    auto session = DataStore::getCurMember();
    if (!session) return makeRecord<MemberModel>(from);
    if (from.is_object()) {
        const auto& table = MemberModel::classFieldTable();
        for (const char* balance : {"member_rec_dorlo", "member_ava_dorlo", "available_predeposit"}) {
            auto value = from.find(balance);
            if (value != from.end() && holdsNumber(*value)) table.byKey(balance)->fill(*session, *value);
        }
    }
    DataStore::setCurMember(session);
    return session;
}

// The two dorlo operations: an amount in, the session member with its new
// balances out.
void dorloOperation(std::string_view op, const std::string& key, const char* amountName, int amount,
                    QivStartBlock startBlock, QivRecordBlock<MemberModel> successBlock,
                    QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras[amountName] = paramInt(amount);
    auto onSuccess = [successBlock = std::move(successBlock)](const ResultsModel& results) {
        successBlock(takeBalances(results.GetDatas()));
    };
    QivOperation::POST(QivApi::act::member_dorlo, op, paras, std::move(startBlock), std::move(onSuccess),
                       std::move(faileBlock));
}

}  // namespace

void MemberModel::member_infoWithkey(const std::string& key, QivStartBlock startBlock,
                                     QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock) {
    auto onSuccess = [successBlock = std::move(successBlock)](const ResultsModel& results) {
        auto member = makeRecord<MemberModel>(results.GetDatas());
        replaceSessionMember(member);
        successBlock(member);
    };
    QivOperation::POST(QivApi::act::member_index, QivApi::op::member_info, {{"key", key}},
                       std::move(startBlock), std::move(onSuccess), std::move(faileBlock));
}

void MemberModel::member_info_addWithkey(const std::string& key, const std::shared_ptr<gfx::Image>& image,
                                         const std::optional<std::string>& member_nick,
                                         const std::string& member_sex,
                                         const std::optional<std::string>& member_career,
                                         std::optional<int> member_cityid,
                                         const std::optional<std::string>& member_cityname,
                                         const std::optional<std::string>& member_profile,
                                         const std::optional<std::string>& member_personal_resume,
                                         QivStartBlock startBlock, QivProgressBlock uploadProgressBlock,
                                         QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    auto given = [&paras](const char* name, const std::optional<std::string>& value) {
        if (value) paras[name] = *value;
    };
    given("member_nick", member_nick);
    if (!member_sex.empty()) paras["member_sex"] = member_sex;
    given("member_career", member_career);
    if (member_cityid) paras["member_cityid"] = paramInt(*member_cityid);
    given("member_cityname", member_cityname);
    given("member_profile", member_profile);
    given("member_personal_resume", member_personal_resume);

    auto files = std::make_shared<QivNetWorkerUpFiles>();
    files->init();
    // Without a new picture the profile fields go alone and the server keeps the avatar it has.
    if (image && !files->appendJPEGImage(image, "img", "img.jpg")) {
        base::logWarning("profile upload without an avatar: the picture could not be encoded");
    }

    auto onSuccess = [successBlock = std::move(successBlock)](const ResultsModel& results) {
        auto member = makeRecord<MemberModel>(results.GetDatas());
        if (DataStore::isLogin()) member->key = DataStore::curMemberKey();
        replaceSessionMember(member);
        successBlock(member);
    };
    QivOperation::UpLoad(QivApi::act::member_index, QivApi::op::member_info_add, paras, files,
                         std::move(startBlock), std::move(uploadProgressBlock), std::move(onSuccess),
                         std::move(faileBlock), QivFailureCode::State);
}

void MemberModel::pd_cash_addWithKey(const std::string& key, Money pdc_amount,
                                     const std::string& pdc_zhifubao, const std::string& pdc_weixin,
                                     int pdc_type, const std::string& pdc_bank_name,
                                     const std::string& pdc_bank_no, const std::string& pdc_bank_user,
                                     QivStartBlock startBlock, QivTextBlock successBlock,
                                     QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["pdc_amount"] = pdc_amount.paramText();
    paras["pdc_zhifubao"] = pdc_zhifubao;
    paras["pdc_weixin"] = pdc_weixin;
    paras["pdc_type"] = paramInt(pdc_type);
    paras["pdc_bank_name"] = pdc_bank_name;
    paras["pdc_bank_no"] = pdc_bank_no;
    paras["pdc_bank_user"] = pdc_bank_user;
    QivOperation::POST(QivApi::act::member_index, QivApi::op::pd_cash_add, paras, std::move(startBlock),
                       QivOperation::fixedText("成功", std::move(successBlock)), std::move(faileBlock));
}

void MemberModel::member_buy_videosWithkey(const std::string& key, QivStartBlock startBlock,
                                           QivListBlock<GoodsModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(QivApi::act::member_index, QivApi::op::member_buy_videos, {{"key", key}},
                       std::move(startBlock), QivOperation::listOf<GoodsModel>(std::move(successBlock)),
                       std::move(faileBlock));
}

void MemberModel::getBuyerWithBuyer_id(int buyer_id, QivStartBlock startBlock,
                                       QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::goods, QivApi::op::getSellerInfo, {{"buyer_id", paramInt(buyer_id)}},
                      std::move(startBlock), QivOperation::recordOf<MemberModel>(std::move(successBlock)),
                      std::move(faileBlock));
}

void MemberModel::getHX_avatarWithHX_userName(const std::string& HX_userName, QivStartBlock startBlock,
                                              QivListBlock<MemberModel> successBlock,
                                              QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::goods, QivApi::op::gethxavatar, {{"HX_userName", HX_userName}},
                      std::move(startBlock), QivOperation::listOf<MemberModel>(std::move(successBlock)),
                      std::move(faileBlock));
}

void MemberModel::dorlo_tixianWithKey(const std::string& key, int member_rec_dorlo, QivStartBlock startBlock,
                                      QivRecordBlock<MemberModel> successBlock, QivFaileBlock faileBlock) {
    dorloOperation(QivApi::op::dorlo_tixian, key, "member_rec_dorlo", member_rec_dorlo, std::move(startBlock),
                   std::move(successBlock), std::move(faileBlock));
}

void MemberModel::dorlo_exchangeWithKey(const std::string& key, int member_exchange_dorlo,
                                        QivStartBlock startBlock, QivRecordBlock<MemberModel> successBlock,
                                        QivFaileBlock faileBlock) {
    dorloOperation(QivApi::op::dorlo_exchange, key, "member_exchange_dorlo", member_exchange_dorlo,
                   std::move(startBlock), std::move(successBlock), std::move(faileBlock));
}

void MemberModel::givingGiftWithKey(const std::string& key, int member_id, int dorlo_amount,
                                    QivStartBlock startBlock, QivRecordBlock<LiveShowModel> successBlock,
                                    QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["member_id"] = paramInt(member_id);
    paras["dorlo_amount"] = paramInt(dorlo_amount);
    auto onSuccess = [successBlock = std::move(successBlock)](const ResultsModel& results) {
        const auto& datas = results.GetDatas();
        // Without the giver's record the reply says nothing of the balances.
        auto giver = datas.is_object() ? datas.find("member_info_give") : datas.end();
        if (giver != datas.end() && giver->is_object()) takeBalances(*giver);
        successBlock(makeRecord<LiveShowModel>(datas));
    };
    QivOperation::POST(QivApi::act::liveshow, QivApi::op::GivingGift, paras, std::move(startBlock),
                       std::move(onSuccess), std::move(faileBlock));
}
