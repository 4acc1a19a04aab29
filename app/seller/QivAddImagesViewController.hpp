#pragma once
// An earlier screen that shows nothing.

#include "platform/ui/ViewController.hpp"

class QivAddImagesViewController : public ui::ViewController {};
