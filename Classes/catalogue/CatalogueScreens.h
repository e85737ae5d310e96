#pragma once
// The screens the catalogue's lists and pages open by a tap: the dish page,
// a merchant's page and the cart, each pushed over the running screen.
#include <string>

class CatalogueScreens {
public:
    CatalogueScreens() = delete;
    static void openDish(const std::string& dishId);
    static void openMerchant(const std::string& merchantId);
    static void openCart();
};
