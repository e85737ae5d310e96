#pragma once
// The stand-in's service: answers a form POST to one of the four scripts from
// the catalogue (Catalogue.h) and from what this run has changed so far, kept
// in memory for the service's life: the cart, the orders and their states,
// the favourites, the coupons, the shop's settings, open state and listed
// dishes. One signed-in buyer, who also runs shop 101 (老张家常菜).
//
//   standin::Service s;
//   s.answer("APP_ZEL.aspx", "type=9&userid=u-20261226&thisrand=x&ShangPinID=1001");  // "5"
//   s.answer("APP_ZEL.aspx", "type=8&userid=u-20261226&thisrand=x");  // the cart lines
//
// Safe to call from several threads; the calls are served one at a time.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tools/standin/Catalogue.h"

namespace standin {

class Service {
public:
    Service();
    // The reply to a POST of `body` to `script`; "" for a type it does not know.
    std::string answer(const std::string& script, const std::string& body);
    // Whether `script` and the body's type are requests this service answers.
    static bool knows(const std::string& script, const std::string& type);

    static constexpr const char* kOwnShop = "101";

private:
    struct CartLine {
        std::string id;
        std::string dish;
        int num;
    };
    struct OrderLine {
        std::string dish;
        int num;
        double price;
    };
    struct Order {
        std::string id;
        std::string shop;
        bool mine;  // placed by the signed-in buyer
        int state;  // kDraft, -2 awaiting payment, 0 paid, 1 shipped, 2 received, 3 reviewed, 99 refused
        std::string receiver;
        std::string logistics;
        std::string waybill;
        std::vector<OrderLine> lines;
        std::string coupon;  // the coupon this order uses, "" for none
        std::vector<std::string> cartLines;  // a draft's cart lines, which leave the cart when it is placed
    };
    // An order a checkout prepared and nobody has placed yet: listed nowhere.
    static constexpr int kDraft = -100;
    struct Coupon {
        std::string id;
        std::string code;
        int amount;
        bool usable;
        int minimum;
        std::string from;
        std::string to;
    };
    struct Bill {
        double subtotal = 0, fee = 0, reduction = 0, coupon = 0;
        double total() const { return subtotal + fee - reduction - coupon; }
    };

    std::string fennory(const std::string& type, const std::string& body);
    std::string appZel(const std::string& type, const std::string& body);
    std::string shouji(const std::string& type, const std::string& body);

    std::string userRecord() const;
    std::string feed() const;
    std::string dishList(const std::string& body) const;
    std::string merchantList(const std::string& body) const;
    std::string favouriteList(const std::string& body) const;
    std::string merchantHeader(const std::string& body) const;
    std::string dishDetail(const std::string& id) const;
    std::string backOffice() const;
    std::string couponList() const;
    // A dish list's record; `picture` takes the place of the dish's picture path.
    std::string dishRecord(const Dish& d, const std::string& picture) const;
    std::string setMealRows(const Dish& d) const;
    std::string merchantRecord(const Merchant& m) const;

    std::string cartLines() const;
    std::string addToCart(const std::string& dish);
    std::string changeQuantity(const std::string& line, int num);
    std::string startCheckout(const std::string& lineIds);
    std::string handOver(const std::vector<const Order*>& orders) const;
    std::string submit(const std::string& body);
    std::string orderList(const std::string& body, bool merchantView) const;
    std::string changeOrderState(const std::string& id, int state);
    std::string settings(const std::string& type, const std::string& body);
    std::string withdraw(const std::string& amount);

    bool onSale(const Dish& d) const { return offSale_.count(d.id) == 0; }
    const Merchant& shop(const std::string& id) const;
    Order* findOrder(const std::string& id);
    Bill bill(const Order& o) const;
    int cartCount() const;

    std::mutex mutex_;
    std::map<std::string, Merchant> shops_;  // the catalogue's merchants, with this run's settings
    std::set<std::string> offSale_;
    bool open_ = true;
    double balance_ = 1280.50;
    double pendingWithdrawal_ = 0;
    std::vector<CartLine> cart_;
    int nextLine_ = 20;
    std::vector<Order> orders_;
    int nextOrder_ = 201;
    std::vector<std::string> favourites_;
    std::vector<Coupon> coupons_;
    std::string nickname_ = "王小鲜", phone_ = "13912345678", addr_ = "幸福路8号2单元", xiaoqu_ = "阳光小区";
    std::string posX_ = "120.380000", posY_ = "36.070000";
};

}  // namespace standin
