#pragma once
// An evaluation of a goods item (a praise or a complaint), or a reply to one.
// An evaluation holds its replies; a reply names its writer and the member it
// answers.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class EvaluationModel : public BaseModel {
  public:
    std::string geval_content;
    std::string geval_addtime;
    int geval_id = 0;
    int geval_frommemberid = 0;
    std::string geval_frommembername;
    std::string member_avatar;
    std::string member_sex_image;
    std::string member_vip_image;
    std::string member_nick;
    std::string member_career;
    // 1 praise, 0 complaint.
    int is_praise = 0;
    MemberModelPtr evaler_info;
    EvaluationModelList responds;
    MemberModelPtr target_evaler_info;
    // The evaluation a reply belongs to, as the server sends it (text).
    std::string target_geval_id;

    KOVI_RECORD_CLASS(EvaluationModel)

    // A goods item's evaluations, page by page from 1.
    static void goods_evaluationWithgoods_id(int goods_id, int type, int is_all, int curpage,
                                             QivStartBlock startBlock,
                                             QivListBlock<EvaluationModel> successBlock,
                                             QivFaileBlock faileBlock);
    // A new evaluation: screens send target_geval_id 0 and is_praise 1 (praise) or 0 (complaint).
    static void member_responds_addWithkey(const std::string& key, int target_geval_id,
                                           const std::string& geval_content, int is_praise, int goods_id,
                                           QivStartBlock startBlock, QivTextBlock successBlock,
                                           QivFaileBlock faileBlock);
    // A reply to the evaluation `target_geval_id`; it carries no is_praise at all.
    static void to_responds_addWithkey(const std::string& key, int target_geval_id,
                                       const std::string& geval_content, int goods_id,
                                       QivStartBlock startBlock, QivTextBlock successBlock,
                                       QivFaileBlock faileBlock);
    // The replies of one evaluation, page by page from 1.
    static void goods_evaluation_respondsWithtarget_geval_id(int target_geval_id, int curpage,
                                                             QivStartBlock startBlock,
                                                             QivListBlock<EvaluationModel> successBlock,
                                                             QivFaileBlock faileBlock);
};
