// A server reply goes the way every operation's reply goes: tags stripped,
// envelope checked, datas mapped into records, and records turned back into
// request parameters and JSON. None of it may crash or misbehave, whatever the
// bytes.

#include <string_view>

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/ResultsModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "tools/fuzz_support/FuzzEntries.hpp"

namespace {

template <class Record>
void mapAndBack(const base::Value& dict) {
    auto record = makeRecord<Record>(dict);
    (void)record->genPostPara();
    (void)QivFunction::getJSON(*record);
}

}  // namespace

int fuzz::reply(const std::uint8_t* data, std::size_t size) {
    ResultsModel results;
    results.initWithData(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)results.GetState();
    (void)results.GetResponseMsg();
    // A record from the datas object, and a list of records from the datas array.
    const auto& datas = results.GetDatas();
    mapAndBack<GoodsModel>(datas);
    mapAndBack<MemberModel>(datas);
    if (datas.is_array()) {
        for (const auto& element : datas) {
            if (!element.is_object()) continue;
            mapAndBack<GoodsModel>(element);
            mapAndBack<MemberModel>(element);
        }
    }
    return 0;
}
