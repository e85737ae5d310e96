#pragma once
// One cart or order line: a plain value record, copied into and out of lists.
#include <memory>
#include <string>

namespace eng {
class Texture;
}

class Veg {
public:
    // A line with every member at its default.
    Veg() = default;

    // A cart line; orderid is the cart line's id.
    Veg(std::string name, std::string shopname, float price, std::string shopid,
        std::string picurl, std::string vegid, int num, std::string orderid);

    // An order line; orderid is the order's id.
    Veg(std::string name, std::string shopname, float price, std::string shopid,
        std::string picurl, std::string vegid, int num, std::string orderid,
        std::string logistics, std::string waybill, int orderstate, std::string receiver);

    std::string vegid;         // dish id
    std::string name;          // dish name
    std::string shopid;        // merchant id; the cart groups and limits checkout by it
    std::string orderid;       // cart line id or order id
    std::string shopname;      // merchant name
    float price = 0.0f;        // unit price in yuan
    int spare1 = 0;            // set by no constructor
    int spare2 = 0;            // set by no constructor
    std::string picurl;        // picture path relative to the service base URL
    int spare3 = 0;            // set by no constructor
    int num = 0;               // quantity
    std::string spareText1;    // set by no constructor
    std::string spareText2;    // set by no constructor
    std::string spareText3;    // set by no constructor
    int spare4 = 0;            // set by no constructor
    // The line's picture once downloaded. Shared by every copy, so a copy kept
    // in a long-lived list keeps the texture alive.
    std::shared_ptr<eng::Texture> texture;
    std::string logistics;     // logistics company of an order line
    std::string waybill;       // waybill number of an order line
    std::string receiver;      // receiver text of an order line
    int orderstate = 0;        // order state of an order line
};
