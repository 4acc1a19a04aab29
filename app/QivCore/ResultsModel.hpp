#pragma once
// The decoder of the server's reply envelope {"state": number, "datas": text,
// array or object}. Markup tags are stripped inside each text value of the
// reply; only a reply that is not JSON as it came is stripped whole and read
// again. An envelope that breaks the rules is a server fault, shown in the debug
// alert and answered as "返回的数据没有通过json检验"; bytes that are not JSON read
// as state 0 with "网络错误或者json非法".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/Value.hpp"

class ResultsModel {
public:
    static constexpr std::string_view kNotJson = "网络错误或者json非法";
    static constexpr std::string_view kBrokenEnvelope = "返回的数据没有通过json检验";
    static constexpr std::string_view kStateAlert = "2:后台返回state非法，state必须有且只可以是数字类型";
    static constexpr std::string_view kEmptyDatasAlert = "3:后台返回的datas为空字符串！";
    static constexpr std::string_view kDatasAlert =
        "2:后台返回datas非法,datas必须有且只可以是字符串 或者 数组类型";
    // Replies nested deeper than this are refused as not JSON.
    static constexpr int kMaxDepth = 128;
    // Objects with more names than this are refused as not JSON: every new
    // name is checked against those before it (the names keep their order),
    // so a hostile object of a million names would take the better part of an
    // hour to read. A record has a few dozen.
    static constexpr std::size_t kMaxNames = 1000;

    void initWithData(std::string_view data);

    // The state's integer value; 0 when the envelope is absent.
    int GetState() const;
    // "datas" (its texts without tags); an empty object when the envelope is absent.
    const base::Value& GetDatas() const;
    // "datas" when it is a text; "" for an array or object; the broken-envelope
    // text when the envelope is absent.
    std::string GetResponseMsg() const;

    // The validated envelope, or absent after showing the debug alert.
    static std::optional<base::Value> checkResponseData(std::string_view data);
    // The same for a reply already parsed (absent when it was not JSON).
    static std::optional<base::Value> checkEnvelope(std::optional<base::Value> parsed);
    // Removes every tag ("<" up to the next ">") found in the text, wherever the
    // same tag stands, in time linear in the text.
    static std::string filterHTML(std::string_view text);
    // Fetches the JSON test page of the test host and ignores the answer.
    static void testUtil();

    const std::optional<base::Value>& mDict() const { return mDict_; }
    const std::string& ResultsString() const { return resultsString_; }
    void setResultsString(std::string text) { resultsString_ = std::move(text); }
    const std::string& datasString() const { return datasString_; }
    void setDatasString(std::string text) { datasString_ = std::move(text); }

private:
    std::optional<base::Value> mDict_;
    std::string resultsString_;
    std::string datasString_;
};
