#include "catalogue/CatalogueScreens.h"

#include "engine/platform/Stage.h"

void CatalogueScreens::openDish(const std::string&) {}

// The merchant page is not part of this build yet.
void CatalogueScreens::openMerchant(const std::string&) {}

// The cart is not part of this build yet.
void CatalogueScreens::openCart() {}
