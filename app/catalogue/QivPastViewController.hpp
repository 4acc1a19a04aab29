#pragma once
// The marketplace's past exhibitions, tab "往期展览" of the exhibitions pager.

#include "app/catalogue/QivExhibitionListPage.hpp"

class QivPastViewController : public QivExhibitionListPage {
public:
    QivPastViewController() : QivExhibitionListPage(Family::Public, Tab::Past) {}
};
