/*
 * Builds a new scene for the dish, the merchant or the cart and pushes it on the stage, passing
 * the id on exactly as given.
 */
#include "catalogue/CatalogueScreens.h"

#include "catalogue/CaipinMain.h"
#include "catalogue/ShangjiaMain.h"
#include "engine/stage/Stage.h"
#include "orders/GouWuChe.h"

void CatalogueScreens::openDish(const std::string& dishId) {
    eng::Stage::instance().pushScene(CaipinMain::scene(dishId));
}

void CatalogueScreens::openMerchant(const std::string& merchantId) {
    eng::Stage::instance().pushScene(ShangjiaMain::scene(merchantId));
}

void CatalogueScreens::openCart() { eng::Stage::instance().pushScene(GouWuChe::scene()); }
