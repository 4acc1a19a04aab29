#pragma once
// The navigation controller the chat screens may be presented in. It adds
// nothing to the platform's: a place to change the chat's navigation look in
// one spot, should it ever differ from the app's.

#include "platform/ui/NavigationController.hpp"

class IMNavigationController : public ui::NavigationController {};
