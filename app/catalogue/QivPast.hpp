#pragma once
// A member's past exhibitions, tab "往期展览" of a member's exhibition series.

#include "app/catalogue/QivExhibitionListPage.hpp"

class QivPast : public QivExhibitionListPage {
public:
    QivPast() : QivExhibitionListPage(Family::Member, Tab::Past) {}
};
