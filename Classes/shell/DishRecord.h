#pragma once
// A dish record of the dish lists (replies of request type 1002), read once
// from its '|'-separated line; a field the line lacks reads as "". The cards,
// the grids' picture handlers and the screens read its fields by name.
#include <string>

struct DishRecord {
    DishRecord() = default;
    // Reads the line; implicit, so a builder given the reply's line reads it.
    DishRecord(const std::string& line);  // NOLINT(google-explicit-constructor)
    DishRecord(const char* line) : DishRecord(std::string(line)) {}  // NOLINT(google-explicit-constructor)

    std::string name;          // [0]
    std::string merchantName;  // [1]
    std::string distance;      // [2] metres, as text
    std::string price;         // [3] decimal text
    std::string merchantId;    // [4]
    std::string picture;       // [5] path below the service base URL; "" none
    std::string dishId;        // [6]
    std::string stock;         // [7] whole number as text; below 1 sold out
    std::string regularPrice;  // [8] decimal text; struck through when it differs
};
