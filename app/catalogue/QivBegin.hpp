#pragma once
// A member's current exhibitions, tab "正在展览" of a member's exhibition series.

#include "app/catalogue/QivExhibitionListPage.hpp"

class QivBegin : public QivExhibitionListPage {
public:
    QivBegin() : QivExhibitionListPage(Family::Member, Tab::Current) {}
};
