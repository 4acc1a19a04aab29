#pragma once
// A bulletin of the marketplace: a title, a date and the web page it opens.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class ArticleModel : public BaseModel {
  public:
    int article_id = 0;
    // The bulletin's web page.
    std::string article_url;
    int article_show = 0;
    std::string article_title;
    std::string article_second_title;
    // Shown as the server writes it.
    std::string article_time;
    // The address put into shares.
    std::string share_url;

    KOVI_RECORD_CLASS(ArticleModel)

    // One page of every bulletin, newest first as the server orders them.
    static void notice_list_allWithcurpage(int curpage, QivStartBlock startBlock,
                                           QivListBlock<ArticleModel> successBlock, QivFaileBlock faileBlock);
};
