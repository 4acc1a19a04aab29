#pragma once
// The marketplace's current exhibitions, tab "正在展览" of the exhibitions pager.

#include "app/catalogue/QivExhibitionListPage.hpp"

class QivBeginViewController : public QivExhibitionListPage {
public:
    QivBeginViewController() : QivExhibitionListPage(Family::Public, Tab::Current) {}
};
