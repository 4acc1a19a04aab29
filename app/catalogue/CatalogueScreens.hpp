#pragma once
// What the catalogue opens of the screen folders beside it that are not shared
// screens. The catalogue may not include them, so the app's start-up
// (app/KoviStart.cpp) fills these in; anything left empty opens nothing.

#include <functional>
#include <memory>

#include "platform/ui/Forward.hpp"

struct CatalogueScreens {
    // The list of art videos of a goods class.
    std::function<std::shared_ptr<ui::ViewController>(int gc_id)> videoList;

    static CatalogueScreens& shared();
};
