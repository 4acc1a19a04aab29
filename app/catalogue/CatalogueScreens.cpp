/*
 * Keeps the one shared CatalogueScreens, created on the first call.
 */
#include "app/catalogue/CatalogueScreens.hpp"

CatalogueScreens& CatalogueScreens::shared() {
    static CatalogueScreens screens;
    return screens;
}
