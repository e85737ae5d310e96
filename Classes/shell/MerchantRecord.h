#pragma once
// A merchant record of the merchant lists (replies of request types 1003 and
// 10031), read once from its '|'-separated line; a field the line lacks reads
// as "". The cards, the column's picture handler and its layout read its
// fields by name.
#include <string>

struct MerchantRecord {
    MerchantRecord() = default;
    // Reads the line; implicit, so a builder given the reply's line reads it.
    MerchantRecord(const std::string& line);  // NOLINT(google-explicit-constructor)
    MerchantRecord(const char* line) : MerchantRecord(std::string(line)) {}  // NOLINT(google-explicit-constructor)

    // A card with both a discount and a full-reduction text has the
    // extension strip.
    bool hasStrip() const { return !discount.empty() && !fullReduction.empty(); }

    std::string id;             // [0]
    std::string name;           // [1]
    std::string rating;         // [2] 0 to 5, decimal text
    std::string sales;          // [3] whole number as text
    std::string distance;       // [4] metres, as text
    std::string minimumOrder;   // [5]
    std::string deliveryFee;    // [6]
    std::string deliveryTime;   // [7] minutes
    std::string discount;       // [8]
    std::string fullReduction;  // [9]
    std::string featuredDish;   // [10] name^price^..., '^'-separated
    std::string picture;        // [11] path below the service base URL; "" none
};
