/*
 * Builds cart and order lines from text that the caller hands over by value, each string being
 * moved into its member.
 */
#include "shell/Veg.h"

#include <utility>

// The parameters carry the members' names and are moved from here, so a body added later would
// read emptied strings under the plain names.
Veg::Veg(std::string name, std::string shopname, float price, std::string shopid,
         std::string picurl, std::string vegid, int num, std::string orderid)
    : vegid(std::move(vegid)),
      name(std::move(name)),
      shopid(std::move(shopid)),
      orderid(std::move(orderid)),
      shopname(std::move(shopname)),
      price(price),
      picurl(std::move(picurl)),
      num(num) {}

Veg::Veg(std::string name, std::string shopname, float price, std::string shopid,
         std::string picurl, std::string vegid, int num, std::string orderid,
         std::string logistics, std::string waybill, int orderstate, std::string receiver)
    : Veg(std::move(name), std::move(shopname), price, std::move(shopid), std::move(picurl),
          std::move(vegid), num, std::move(orderid)) {
    // A delegating constructor may have no other member initialisers, so the four order fields are
    // assigned here; this-> is needed because the parameters hide the members.
    this->logistics = std::move(logistics);
    this->waybill = std::move(waybill);
    this->receiver = std::move(receiver);
    this->orderstate = orderstate;
}
