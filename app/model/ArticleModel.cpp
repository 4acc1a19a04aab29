/*
 * Lists the fields that make up a bulletin record and fetches bulletins one page at a time by GET,
 * with no session key, handing the reply to the caller as a list of records.
 */
#include "app/model/ArticleModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(ArticleModel, article_id, article_url, article_show, article_title, article_second_title,
                   article_time, share_url)

void ArticleModel::notice_list_allWithcurpage(int curpage, QivStartBlock startBlock,
                                              QivListBlock<ArticleModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::GET(QivApi::act::home_page, QivApi::op::notice_list_all, {{"curpage", paramInt(curpage)}},
                      std::move(startBlock), QivOperation::listOf<ArticleModel>(std::move(successBlock)),
                      std::move(faileBlock));
}
