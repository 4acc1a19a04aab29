#pragma once
// The current VR exhibitions, tab "正在展览" of the VR pager.

#include "app/catalogue/QivVrListPage.hpp"

class VRQivBeginViewController : public QivVrListPage {
public:
    VRQivBeginViewController() : QivVrListPage(VrExhibitionModel::kCurrentType) {}
};
