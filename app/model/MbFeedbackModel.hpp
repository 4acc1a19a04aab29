#pragma once
// One feedback message a member sent. The class is the home of the operation
// that sends one; nothing reads the records themselves.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class MbFeedbackModel : public BaseModel {
  public:
    std::string content;
    std::string type;
    int ftime = 0;
    int member_id = 0;
    std::string member_name;

    KOVI_RECORD_CLASS(MbFeedbackModel)

    // The text the success callback gets, whatever the server answers.
    static constexpr std::string_view kSentText = "success";

    static void member_feedbackWithKey(const std::string& key, const std::string& content, QivStartBlock startBlock,
                                       QivTextBlock successBlock, QivFaileBlock faileBlock);
};
