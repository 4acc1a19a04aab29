#pragma once
// The chat's pull drop now lives with the widgets, where the contact lists
// reach it too; the chat screens keep including it from here.

#include "app/widgets/ChatRefreshDrop.hpp"
