#include "tools/sandbox/Fixtures.hpp"

#include <fstream>
#include <vector>

namespace sandbox {

namespace {

struct Step {
    std::string file;
    std::string method;
    std::string act;
    std::string op;
    // "{key}" stands for the session key of the latest sign-in, "{code}" for
    // the latest SMS code, "{password}" for the sample password.
    std::map<std::string, std::string> params;
};

const std::vector<Step>& script() {
    static const std::vector<Step> steps = {
        {"login_index.json", "POST", "login", "index", {{"username", "linmo"}, {"password", "{password}"}, {"client", "ios"}}},
        {"login_index_wrong_password.json", "POST", "login", "index",
         {{"username", "linmo"}, {"password", "not-the-password"}, {"client", "ios"}}},
        {"member_info.json", "POST", "member_index", "member_info", {{"key", "{key}"}}},
        {"member_info_signed_out.json", "POST", "member_index", "member_info", {{"key", "no-such-key"}}},
        {"login_registidentifycode.json", "POST", "login", "registidentifycode", {{"username", "13912345678"}}},
        {"login_register.json", "POST", "login", "register",
         {{"username", "13912345678"}, {"captcha", "{code}"}, {"password", "secret-27"},
          {"password_confirm", "secret-27"}, {"client", "ios"}, {"type", "0"}}},
        {"paintings_list.json", "GET", "paintings", "paintings_list", {{"gc_id", "0"}, {"gc_sort", "1"}, {"curpage", "1"}}},
        {"videos_list.json", "GET", "videos", "videos_list", {{"gc_id", "0"}, {"gc_sort", "1"}, {"curpage", "1"}}},
        {"art_clothes_list.json", "GET", "art_clothes", "art_clothes_list", {{"gc_id", "0"}, {"gc_sort", "1"}, {"curpage", "1"}}},
        {"paintings_info.json", "GET", "paintings", "paintings_info", {{"goods_id", "20511"}, {"member_id", "15"}}},
        {"videos_info.json", "GET", "videos", "videos_info", {{"goods_id", "30102"}, {"member_id", "15"}}},
        {"goods_info.json", "GET", "goods", "goods_info", {{"goods_id", "40201"}, {"member_id", "15"}}},
        {"goods_info_unknown.json", "GET", "goods", "goods_info", {{"goods_id", "1"}, {"member_id", "15"}}},
        {"goods_class.json", "GET", "goods_class", "goods_class", {}},
        {"get_goods_class.json", "GET", "goods_class", "get_goods_class", {{"gc_id", "1"}}},
        {"home_page.json", "GET", "home_page", "home_page", {}},
        {"notice_list_all.json", "GET", "home_page", "notice_list_all", {{"curpage", "1"}}},
        {"gethxavatar.json", "GET", "goods", "gethxavatar", {{"HX_userName", "kovi_15,kovi_16,nobody"}}},
    };
    return steps;
}

std::string substitute(const std::string& value, const std::string& key, const std::string& code,
                       const std::string& password) {
    if (value == "{key}") return key;
    if (value == "{code}") return code;
    if (value == "{password}") return password;
    return value;
}

}  // namespace

bool writeFixtures(const Registry& registry, const std::filesystem::path& seedDir,
                   const std::filesystem::path& directory, std::string& error) {
    auto state = State::openRepeatable(seedDir, error);
    if (!state) return false;
    std::string key;
    std::string code;
    Services services;
    services.announce = [&code](const std::string& line) { code = line.substr(line.rfind(' ') + 1); };
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    for (const auto& step : script()) {
        Request request;
        request.method = step.method;
        request.act = step.act;
        request.op = step.op;
        for (const auto& [name, value] : step.params) {
            request.params[name] = substitute(value, key, code, state->samplePassword());
        }
        Context context(*state, request, services);
        Reply reply = registry.handle(context);
        if (reply.datas.is_object() && reply.datas.contains("key")) key = text(reply.datas["key"]);
        std::ofstream out(directory / step.file, std::ios::binary | std::ios::trunc);
        out << reply.body() << '\n';
        if (!out.flush()) {
            error = "cannot write " + (directory / step.file).string();
            return false;
        }
    }
    return true;
}

}  // namespace sandbox
