#include "tools/sandbox/operations/GoodsPages.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Text.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "tools/sandbox/Numbers.hpp"
#include "tools/sandbox/operations/OnSale.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr std::size_t kNameMax = 50;
constexpr std::size_t kDescriptionMax = 500;
constexpr std::size_t kSpecMax = 30;
constexpr std::size_t kVideoAddressMax = 512;
constexpr long long kStockMax = 99999;
// A video sells to every buyer who asks: it is published with the stock the
// sample videos have, and the form asks none.
constexpr const char* kVideoStock = "999";
// Ids of goods published here start above the sample goods'.
constexpr long long kFirstGoodsId = 90001;
constexpr long long kFirstCommonId = 190001;
// Pictures are kept as JPEG of this quality whatever they came as.
constexpr double kPictureQuality = 0.9;

// The kind the page is asked for (0 painting, 1 video, 2 original) and the
// top class of its goods.
std::optional<std::string> topClassOf(const std::string& ptype) {
    if (ptype == "0") return "1";
    if (ptype == "1") return "2";
    if (ptype == "2") return "3";
    return std::nullopt;
}

std::string pageText(const base::Value& record, const char* name) { return text(record.value(name, base::Value(""))); }

OrderPage sitePage(const std::string& title, const std::string& body, int status = 200) {
    return {status,
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
                htmlEscaped(title) +
                "</title><style>body{font-family:sans-serif;margin:12px;color:#333;font-size:15px}"
                "h3{color:#65c8d0;margin:4px 0 12px}label{display:block;margin:10px 0 4px;color:#666}"
                "input,select{width:95%;height:30px;font-size:15px;padding:0 6px;border:1px solid #ccc}"
                "textarea{width:95%;height:90px;font-size:15px;padding:6px;border:1px solid #ccc}"
                "input[type=file]{border:0;padding:0;height:24px}"
                "input[type=submit]{margin-top:16px;background:#65c8d0;color:white;border:0;height:40px}"
                ".notice{height:20px;line-height:20px;margin:0 0 4px;white-space:nowrap;overflow:hidden}"
                ".error{color:#d9534f}.saved{color:#65c8d0}"
                ".note{color:#999;font-size:12px}a{color:#65c8d0}</style></head><body>" +
                body + "</body></html>"};
}

// The chain of classes from the top down to `gcId`, or nothing when it is not
// a class with nothing below it.
std::optional<std::vector<std::string>> leafChain(State& state, const std::string& gcId) {
    auto& classes = state.list("goods_classes");
    for (const auto& gc : classes) {
        if (pageText(gc, "gc_parent_id") == gcId) return std::nullopt;
    }
    std::vector<std::string> chain;
    std::string at = gcId;
    while (at != "0" && chain.size() < 4) {
        auto* gc = state.find("goods_classes", "gc_id", at);
        if (!gc) return std::nullopt;
        chain.insert(chain.begin(), at);
        at = pageText(*gc, "gc_parent_id");
    }
    if (at != "0") return std::nullopt;
    return chain;
}

// The classes a seller may put goods of this top class in.
std::vector<const base::Value*> leavesUnder(State& state, const std::string& top) {
    std::vector<const base::Value*> leaves;
    for (const auto& gc : state.list("goods_classes")) {
        auto chain = leafChain(state, pageText(gc, "gc_id"));
        if (chain && chain->front() == top && chain->size() > 1) leaves.push_back(&gc);
    }
    return leaves;
}

// What the form sends, read and checked; `error` says what is wrong.
struct GoodsForm {
    std::string name;
    std::string gcId;
    std::string price;
    std::string stock;
    std::string description;
    std::string videoUrl;
    // A painting's size and material, which its publishing terms ask for.
    std::string size = "";
    std::string material = "";
    std::optional<std::string> picture = std::nullopt;  // JPEG bytes
    gfx::Size pictureSize = {};
    // The gallery's second picture, which a video has not.
    std::optional<std::string> secondPicture = std::nullopt;
    std::string error = "";
};

// `stock`: a video's, which its form does not ask for. Names are trimmed;
// numbers are read whole, as the API reads them: " 10" is no price, so a
// number never differs from what was typed.
GoodsForm readForm(State& state, const Request& r, const std::string& top, bool pictureNeeded,
                   const std::string& videoStock = kVideoStock) {
    const bool video = top == "2";
    GoodsForm form{base::text::trim(r.param("goods_name")), r.param("gc_id"), r.param("goods_price"),
                   video ? videoStock : r.param("goods_storage"), r.param("goods_jingle"), r.param("videourl")};
    const bool painting = top == "1";
    if (painting) {
        form.size = base::text::trim(r.param("goods_size"));
        form.material = base::text::trim(r.param("goods_material"));
    }
    auto chain = leafChain(state, form.gcId);
    const auto fen = fenOf(form.price);
    for (const auto& file : r.files) {
        const bool second = file.name == "goods_image_2" && !video;
        if ((file.name != "goods_image" && !second) || file.bytes.empty()) continue;
        auto image = gfx::Image::fromData(file.bytes);
        auto jpeg = image ? image->jpegData(kPictureQuality) : std::nullopt;
        if (!jpeg) {
            form.error = "图片无法识别，请上传JPEG或PNG图片";
            return form;
        }
        if (second) {
            form.secondPicture = std::move(jpeg);
        } else {
            form.picture = std::move(jpeg);
            form.pictureSize = image->size();
        }
    }
    if (form.name.empty()) {
        form.error = "请填写作品名称";
    } else if (base::text::length(form.name) > kNameMax) {
        form.error = "作品名称不能超过50个字";
    } else if (!chain || chain->front() != top) {
        form.error = "请选择作品分类";
    } else if (painting && (!base::text::isValidUtf8(form.size) || form.size.empty())) {
        form.error = "请填写作品尺寸";
    } else if (painting && base::text::length(form.size) > kSpecMax) {
        form.error = "作品尺寸不能超过30个字";
    } else if (painting && (!base::text::isValidUtf8(form.material) || form.material.empty())) {
        form.error = "请填写作品材质";
    } else if (painting && base::text::length(form.material) > kSpecMax) {
        form.error = "作品材质不能超过30个字";
    } else if (!fen || *fen <= 0) {
        form.error = "请填写正确的价格";
    } else if (!integerOf(form.stock, 1, kStockMax)) {
        form.error = "请填写正确的库存";
    } else if (base::text::length(form.description) > kDescriptionMax) {
        form.error = "作品描述不能超过500个字";
    } else if (pictureNeeded && !form.picture) {
        form.error = "请上传作品图片";
    }
    if (fen) form.price = yuanText(*fen);
    return form;
}

// The uploaded movie as the seller knows it: its file's name and how long it
// runs, not the address it is served at.
std::string videoFileName(const State& state, const std::string& address) {
    const auto slash = address.rfind('/');
    std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    const auto time = uploadedVideoTime(state, address);
    if (!time.empty()) name += "（" + time + "）";
    return name;
}

std::string keyQuery(const Request& r) { return "&key=" + net::percentEncode(r.param("key")); }

// `saved`: the goods were just saved, which the notice line says unless the
// form has an error to show there.
std::string formPage(State& state, const std::string& action, const std::string& top, const GoodsForm& form,
                     bool video, bool adding, std::size_t maxPicture, const std::string& button,
                     bool saved = false) {
    // A painting's or an original's first picture is needed; a video's cover is not.
    const bool pictureNeeded = adding && !video;
    // The notice line is there, empty, before any error or "已保存": the
    // fields the seller was filling stay where they were when one shows.
    std::string body;
    if (!form.error.empty()) {
        body = "<p class=\"notice error\">" + htmlEscaped(form.error) + "</p>";
    } else if (saved) {
        body = "<p class=\"notice saved\">已保存</p>";
    } else {
        body = "<p class=\"notice\"></p>";
    }
    body += "<form method=\"post\" enctype=\"multipart/form-data\" action=\"" + htmlEscaped(action) + "\">";
    body += "<label>作品名称</label><input name=\"goods_name\" maxlength=\"50\" placeholder=\"请输入作品名称\" value=\"" +
            htmlEscaped(form.name) + "\">";
    body += "<label>作品分类</label><select name=\"gc_id\">";
    for (const auto* gc : leavesUnder(state, top)) {
        const auto id = pageText(*gc, "gc_id");
        body += "<option value=\"" + htmlEscaped(id) + "\"" + (id == form.gcId ? " selected" : "") + ">" +
                htmlEscaped(pageText(*gc, "gc_name")) + "</option>";
    }
    body += "</select>";
    if (top == "1") {
        body += "<label>尺寸</label><input name=\"goods_size\" maxlength=\"30\" placeholder=\"例如 68×68cm\" value=\"" +
                htmlEscaped(form.size) + "\">";
        body += "<label>材质</label><input name=\"goods_material\" maxlength=\"30\" placeholder=\"例如 宣纸水墨\" value=\"" +
                htmlEscaped(form.material) + "\">";
    }
    body += "<label>价格（元）</label><input name=\"goods_price\" placeholder=\"例如 1200.00\" value=\"" +
            htmlEscaped(form.price) + "\">";
    if (!video) {
        body += "<label>库存</label><input name=\"goods_storage\" placeholder=\"1\" value=\"" + htmlEscaped(form.stock) +
                "\">";
    }
    body += "<label>作品描述</label><textarea name=\"goods_jingle\" rows=\"4\" maxlength=\"500\">" +
            htmlEscaped(form.description) + "</textarea>";
    if (video) {
        body += "<input type=\"hidden\" name=\"videourl\" value=\"" + htmlEscaped(form.videoUrl) + "\">";
        body += "<p class=\"note\">视频已上传：" + htmlEscaped(videoFileName(state, form.videoUrl)) + "</p>";
    }
    // Editing, a picture left out keeps the one there; a video's first cover may be left out.
    const char* pictureHint = !adding ? "（不选则不更换）" : pictureNeeded ? "" : "（可不选）";
    body += std::string("<label>") + (video ? "封面图片" : "作品图片") + pictureHint +
            "</label><input type=\"file\" name=\"goods_image\" accept=\"image/*\">";
    if (!video) {
        body += std::string("<label>第二张图片") + (adding ? "（可不选）" : "（不选则不更换）") +
                "</label><input type=\"file\" name=\"goods_image_2\" accept=\"image/*\">";
    }
    body += "<p class=\"note\">JPEG或PNG图片，不超过" + std::to_string(maxPicture >> 20) + "MB</p>";
    body += "<input type=\"submit\" value=\"" + htmlEscaped(button) + "\"></form>";
    return body;
}

void keepPictures(State& state, base::Value& goods, const GoodsForm& form) {
    const auto id = pageText(goods, "goods_id");
    if (form.picture) {
        if (!state.writeBlob(goodsPictureBlob(id), *form.picture)) throw std::runtime_error("cannot keep a picture");
        goods["goods_image_width"] = std::to_string(static_cast<long long>(form.pictureSize.width));
        goods["goods_image_height"] = std::to_string(static_cast<long long>(form.pictureSize.height));
        if (pageText(goods, "picture_uploaded") != "1") goods["picture_count"] = "1";
        goods["picture_uploaded"] = "1";
    }
    // A second picture joins an uploaded first one only: a drawn gallery stays whole.
    if (form.secondPicture && pageText(goods, "picture_uploaded") == "1") {
        if (!state.writeBlob(goodsPictureBlob(id, 2), *form.secondPicture)) throw std::runtime_error("cannot keep a picture");
        goods["picture_count"] = "2";
    }
}

void applyForm(State& state, base::Value& goods, const GoodsForm& form) {
    auto chain = *leafChain(state, form.gcId);
    auto* gc = state.find("goods_classes", "gc_id", form.gcId);
    goods["goods_name"] = form.name;
    goods["goods_jingle"] = form.description;
    goods["gc_id"] = form.gcId;
    for (std::size_t level = 0; level < 3; ++level) {
        goods["gc_id_" + std::to_string(level + 1)] = level < chain.size() ? chain[level] : "0";
    }
    goods["gc_name"] = gc ? pageText(*gc, "gc_name") : "";
    goods["goods_price"] = form.price;
    goods["goods_marketprice"] = form.price;
    goods["goods_storage"] = std::to_string(*integerOf(form.stock, 1, kStockMax));
    if (chain.front() == "1") {
        goods["goods_size"] = form.size;
        goods["goods_material"] = form.material;
    }
    keepPictures(state, goods, form);
}

// The seller's store: the one their goods are sold from, else one named after them.
std::pair<std::string, std::string> storeOf(State& state, const base::Value& member) {
    const auto id = pageText(member, "member_id");
    for (const auto& goods : state.list("goods")) {
        if (pageText(goods, "seller_id") == id) return {pageText(goods, "store_id"), pageText(goods, "store_name")};
    }
    return {id, pageText(member, "member_nick") + "的店铺"};
}

OrderPage publishing(State& state, const Request& r, const base::Value& member, std::size_t maxPicture) {
    const auto op = r.param("op");
    const auto ptype = r.param("ptype");
    if (op == "done") {
        auto* goods = state.find("goods", "goods_id", r.param("goods_id"));
        if (!goods || pageText(*goods, "seller_id") != pageText(member, "member_id")) {
            return sitePage("发布作品", "<p>作品不存在</p>", 404);
        }
        return sitePage("发布成功", "<h3>发布成功</h3><p>《" + htmlEscaped(pageText(*goods, "goods_name")) +
                                        "》已上架，￥" + htmlEscaped(pageText(*goods, "goods_price")) + "</p>");
    }
    auto top = topClassOf(ptype);
    if (!top) return sitePage("发布作品", "<p>作品类型有误</p>", 400);
    const bool video = ptype == "1";
    GoodsForm form;
    form.gcId = r.param("class_id");
    form.videoUrl = r.param("videourl");
    form.stock = "1";
    if (op == "save") form = readForm(state, r, *top, !video);
    if (video && (form.videoUrl.empty() || form.videoUrl.size() > kVideoAddressMax)) {
        return sitePage("发布作品", "<p>请先上传视频</p>", 400);
    }
    const std::string action =
        "/wapofqiv/index.php?act=store_goods_add&op=save&ptype=" + ptype + keyQuery(r);
    if (op != "save" || !form.error.empty()) {
        return sitePage("发布作品", "<h3>发布作品</h3>" + formPage(state, action, *top, form, video, true, maxPicture, "发布"));
    }
    const auto [storeId, storeName] = storeOf(state, member);
    base::Value goods = {{"goods_id", std::to_string(state.nextNumber("goods_id", kFirstGoodsId))},
                         {"goods_commonid", std::to_string(state.nextNumber("goods_commonid", kFirstCommonId))},
                         {"store_id", storeId},
                         {"store_name", storeName},
                         {"seller_id", pageText(member, "member_id")},
                         {"goods_freight", "0.00"},
                         {"goods_salenum", "0"},
                         {"goods_state", "1"},
                         {"goods_verify", "1"},
                         {"goods_addtime", std::to_string(state.now())},
                         {"goods_image_width", "640"},
                         {"goods_image_height", "480"},
                         {"goods_praise_num", "0"},
                         {"goods_despise_num", "0"},
                         {"goods_share_num", "0"},
                         {"goods_transpond_num", "0"},
                         {"picture_count", "1"}};
    if (video) {
        goods["is_virtual"] = "1";
        goods["goods_video_url"] = form.videoUrl;
        // The lists and order rows show how long it runs, as for the sample videos.
        goods["goods_video_time"] = uploadedVideoTime(state, form.videoUrl);
    }
    applyForm(state, goods, form);
    const auto id = pageText(goods, "goods_id");
    state.list("goods").push_back(std::move(goods));
    OrderPage page{303, "", "text/html; charset=utf-8", true};
    page.location = "/wapofqiv/index.php?act=store_goods_add&op=done&goods_id=" + id + keyQuery(r);
    return page;
}

OrderPage editing(State& state, const Request& r, const base::Value& member, std::size_t maxPicture) {
    const auto op = r.param("op");
    if (op != "edit_goods" && op != "edit_save") return sitePage("Kovi", "<p>页面不存在</p>", 404);
    auto* goods = state.find("goods", "goods_commonid", r.param("commonid"));
    if (!goods || r.param("commonid").empty()) return sitePage("编辑作品", "<p>作品不存在</p>", 404);
    if (pageText(*goods, "seller_id") != pageText(member, "member_id")) {
        return sitePage("编辑作品", "<p>无权编辑该作品</p>", 403);
    }
    const auto top = pageText(*goods, "gc_id_1");
    const bool video = top == "2";
    GoodsForm form{pageText(*goods, "goods_name"),    pageText(*goods, "gc_id"),        pageText(*goods, "goods_price"),
                   pageText(*goods, "goods_storage"), pageText(*goods, "goods_jingle"), pageText(*goods, "goods_video_url"),
                   pageText(*goods, "goods_size"),    pageText(*goods, "goods_material")};
    if (op == "edit_save") {
        form = readForm(state, r, top, false, pageText(*goods, "goods_storage"));
        form.videoUrl = pageText(*goods, "goods_video_url");
    }
    const std::string commonId = pageText(*goods, "goods_commonid");
    if (op == "edit_goods" || !form.error.empty()) {
        const bool saved = op == "edit_goods" && r.param("saved") == "1";
        const std::string action =
            "/wapofqiv/index.php?act=store_goods_online&op=edit_save&commonid=" + commonId + keyQuery(r);
        return sitePage("编辑作品",
                        "<h3>编辑作品</h3>" + formPage(state, action, top, form, video, false, maxPicture, "保存", saved));
    }
    applyForm(state, *goods, form);
    OrderPage page{303, "", "text/html; charset=utf-8", true};
    page.location =
        "/wapofqiv/index.php?act=store_goods_online&op=edit_goods&commonid=" + commonId + "&saved=1" + keyQuery(r);
    return page;
}

}  // namespace

std::string goodsPictureBlob(const std::string& goodsId, int n) {
    return "goods_" + goodsId + (n == 1 ? "" : "_" + std::to_string(n)) + ".jpg";
}

OrderPage goodsPage(State& state, const Request& request, std::size_t maxPicture) {
    const auto act = request.param("act");
    const auto op = request.param("op");
    const bool adding = act == "store_goods_add" && (op == "add_step_two" || op == "save" || op == "done");
    const bool editing_ = act == "store_goods_online";
    if (!adding && !editing_) return sitePage("Kovi", "<p>页面不存在</p>", 404);
    // A form is sent by POST only: a link cannot publish or change goods.
    if ((op == "save" || op == "edit_save") != (request.method == "POST")) {
        return sitePage("Kovi", "<p>页面不存在</p>", 405);
    }
    auto* member = state.memberWithKey(request.param("key"));
    if (!member) return sitePage(adding ? "发布作品" : "编辑作品", "<p>请登录</p>", 403);
    // The app's gate before these pages is the member's own record; the server decides.
    if (!isVerifiedSeller(*member)) {
        return sitePage(adding ? "发布作品" : "编辑作品", "<p>" + htmlEscaped(kNotVerified) + "</p>", 403);
    }
    return adding ? publishing(state, request, *member, maxPicture) : editing(state, request, *member, maxPicture);
}

}  // namespace sandbox
