#pragma once
// The past VR exhibitions, tab "往期展览" of the VR pager.

#include "app/catalogue/QivVrListPage.hpp"

class VRQivPastViewController : public QivVrListPage {
public:
    VRQivPastViewController() : QivVrListPage(VrExhibitionModel::kPastType) {}
};
