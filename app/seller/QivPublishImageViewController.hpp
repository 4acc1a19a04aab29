#pragma once
// The earlier native form of a video to publish ("发布影像详情"); see
// QivPublishDrawViewController.

#include "app/seller/QivPublishDrawViewController.hpp"

class QivPublishImageViewController : public QivPublishFormBase {
protected:
    void createEvents() override;
};
