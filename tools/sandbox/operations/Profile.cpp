// The member's own profile: saving it with a new avatar, the verification
// request with its identity photos, feedback, and the city list the profile's
// city comes from.

#include <algorithm>

#include "platform/base/Base64.hpp"
#include "platform/base/Text.hpp"
#include "tools/sandbox/Pictures.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"
#include "tools/sandbox/operations/Reviews.hpp"

namespace sandbox {

namespace {

constexpr std::size_t kProfileNickLimit = 11;
constexpr std::size_t kProfileTextLimit = 30;
constexpr std::size_t kProfileCertificatePhotos = 2;
// Of the identity card's number only its last characters are kept.
constexpr std::size_t kProfileCardTail = 4;
// A picture larger than this is no avatar.
constexpr std::size_t kProfileAvatarBytes = 2 * 1024 * 1024;
// Longer feedback goes to a file of its own.
constexpr std::size_t kProfileKeptText = 1024;

bool profileDigitsOnly(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool profileLooksLikeJpeg(const std::string& bytes) {
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

// Only what the request carries changes: a field left out keeps its value.
Reply profileSave(Context& c) {
    const auto& r = c.request();
    auto& m = c.member();
    if (r.params.count("member_nick") && base::text::length(r.param("member_nick")) > kProfileNickLimit) {
        return Reply::refuse("昵称不能大于11位");
    }
    if (r.params.count("member_profile") && base::text::length(r.param("member_profile")) > kProfileTextLimit) {
        return Reply::refuse("个人简介不能超过30字");
    }
    if (r.params.count("member_sex")) {
        std::string sex = r.param("member_sex");
        if (sex != "0" && sex != "1") return Reply::refuse("性别不正确");
        m["member_sex"] = sex;
    }
    if (r.params.count("member_cityid")) {
        std::string id = r.param("member_cityid");
        if (!profileDigitsOnly(id)) return Reply::refuse("城市不正确");
        m["member_cityid"] = id;
    }
    for (const char* field : {"member_nick", "member_career", "member_cityname", "member_profile",
                              "member_personal_resume"}) {
        if (r.params.count(field)) m[field] = r.param(field);
    }
    for (const auto& file : r.files) {
        if (file.name != "img") continue;
        if (!profileLooksLikeJpeg(file.bytes) || file.bytes.size() > kProfileAvatarBytes) return Reply::refuse("头像图片不正确");
        // The picture is kept as a file of its own, so no later change rewrites it.
        base::Value next = m;
        next[kAvatarVersionField] = std::to_string(number(m.value(kAvatarVersionField, base::Value(0))) + 1);
        if (!c.state().writeBlob(avatarBlobName(next), file.bytes)) return Reply::refuse("头像保存失败，请稍后再试");
        m[kAvatarVersionField] = next[kAvatarVersionField];
    }
    c.changed();
    return Reply::ok(ownMember(c.state(), m, r, r.param("key")));
}

// The request is kept for review with the card's last four digits only, and
// decided after the sandbox's review wait (operations/Reviews.hpp).
Reply profileVerification(Context& c) {
    const auto& r = c.request();
    if (text(c.member().value("member_is_vip", base::Value(""))) == "1") return Reply::refuse("您已是v认证会员");
    if (verificationUnderReview(c.state(), c.memberId())) return Reply::refuse("您的认证申请正在审核中，请耐心等待");
    std::string mobile = r.param("member_mobile");
    std::string card = r.param("member_identity_card");
    if (!profileDigitsOnly(mobile)) return Reply::refuse("手机号不正确");
    const std::size_t cardLength = base::text::length(card);
    if (cardLength < kProfileCardTail) return Reply::refuse("身份证号不正确");
    std::size_t photos = 0;
    for (const auto& file : r.files) {
        if (!profileLooksLikeJpeg(file.bytes)) return Reply::refuse("照片格式不正确");
        ++photos;
    }
    if (photos == 0) return Reply::refuse("请选择图片");
    if (photos > kProfileCertificatePhotos) return Reply::refuse("用户只能传身份证的正反面两张照片");
    auto& m = c.member();
    const auto id = std::to_string(c.state().nextNumber("certificate_id", 0));
    c.state().list("vip_certificates").push_back({{"certificate_id", id},
                                                  {"member_id", m.value("member_id", base::Value(""))},
                                                  {"member_mobile", mobile},
                                                  {"member_identity_card_tail",
                                                   base::text::substringFrom(card, cardLength - kProfileCardTail)},
                                                  {"photos", std::to_string(photos)},
                                                  {"time", std::to_string(c.state().now())},
                                                  {"state", "pending"}});
    awaitReview(c, ReviewKind::Verification, id);
    c.changed();
    return Reply::ok("申请已提交，请等待审核");
}

Reply profileFeedback(Context& c) {
    const auto& r = c.request();
    std::string content = r.param("content");
    if (base::text::trim(content).empty()) return Reply::refuse("请输入反馈内容");
    auto& m = c.member();
    base::Value kept = {{"member_id", m.value("member_id", base::Value(""))},
                        {"member_name", m.value("member_name", base::Value(""))},
                        {"type", "1"},
                        {"ftime", std::to_string(c.state().now())}};
    // A long text is kept as a file of its own, so no later change rewrites it.
    if (content.size() > kProfileKeptText) {
        const auto name = "feedback/" + std::to_string(c.state().nextNumber("feedback_file", 0)) + ".txt";
        if (!c.state().writeBlob(name, content)) return Reply::refuse("反馈保存失败，请稍后再试");
        kept["content_file"] = name;
    } else {
        kept["content"] = content;
    }
    c.state().list("feedback").push_back(std::move(kept));
    c.changed();
    return Reply::ok("success");
}

Reply profileCities(Context& c) { return Reply::ok(c.state().list("cities")); }

}  // namespace

void addProfileOperations(Registry& registry) {
    registry.add("member_index", "member_info_add", Access::Member, profileSave, Body::Files);
    registry.add("member_index", "member_vip_certificate", Access::Member, profileVerification, Body::Files);
    registry.add("member_index", "member_feedback", Access::Member, profileFeedback);
    registry.add("area", "allcity", Access::Open, profileCities);
}

}  // namespace sandbox
