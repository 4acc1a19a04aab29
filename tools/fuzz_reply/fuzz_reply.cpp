// A server reply goes the way every operation's reply goes: tags stripped,
// envelope checked, datas mapped into records, and records turned back into
// request parameters and JSON. None of it may crash or misbehave, whatever the
// bytes.
//
// Mapping costs what the reply holds; turning a record back costs every field
// of its class (GoodsModel has over a hundred) whatever it holds, so that is
// done only where it can reach something new:
// - Not for a datas that is not an object: mapping it leaves a record of
//   defaults, the same one for every input, whose way back the seeds cover.
// - For the first few objects of a datas array only: every element is mapped
//   on its own, and records do not depend on each other, so a later element
//   turned back runs the code an earlier one runs; whatever its values could
//   reach, the same values reach as an earlier element, and the fuzzer moves
//   them there (crossing over, cutting) as readily as it writes them.
// - Parameters and JSON both come from the same property-list tree
//   (record::objectData); the JSON writes it out as well, so it alone is made
//   for each record, and the parameters once per reply for their own call.

#include <cstddef>
#include <string_view>

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/ResultsModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/MemberModel.hpp"
#include "tools/fuzz_support/FuzzEntries.hpp"

namespace {

// Elements of a datas array turned back into JSON; all of them are mapped.
constexpr std::size_t kElementsTurnedBack = 2;

template <class Record>
void mapAndBack(const base::Value& dict, bool turnBack, bool& parametersMade) {
    auto record = makeRecord<Record>(dict);
    if (!turnBack) return;
    if (!parametersMade) {
        (void)record->genPostPara();
        parametersMade = true;
    }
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
    bool parametersMade = false;
    mapAndBack<GoodsModel>(datas, datas.is_object(), parametersMade);
    mapAndBack<MemberModel>(datas, datas.is_object(), parametersMade);
    if (datas.is_array()) {
        std::size_t objects = 0;
        for (const auto& element : datas) {
            if (!element.is_object()) continue;
            bool turnBack = objects++ < kElementsTurnedBack;
            mapAndBack<GoodsModel>(element, turnBack, parametersMade);
            mapAndBack<MemberModel>(element, turnBack, parametersMade);
        }
    }
    return 0;
}
