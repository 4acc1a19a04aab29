#pragma once
// An empty cart screen kept beside the working cart (QIVCartViewController);
// nothing opens it.

#include "platform/ui/ViewController.hpp"

class ShoppingCartViewController : public ui::ViewController {};
