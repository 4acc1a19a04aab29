#pragma once
// An earlier bare page titled "发布须知", and an earlier empty screen.

#include "app/foundation/XFBaseViewController.hpp"

class QivPublishClothViewController : public XFBaseViewController {
protected:
    void createEvents() override;
};
