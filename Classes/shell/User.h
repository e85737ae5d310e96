#pragma once
// The signed-in account, one per process. The login fills it from its reply;
// signed-in requests read userid and thisrand from it. Nothing ever empties
// it: a later login overwrites it member by member.
#include <cstdint>
#include <string>

class User {
public:
    // The process's account, built with the defaults below on the first call
    // (thread-safe) and never destroyed.
    static User* getInstance();

    // A record with the defaults below. The process uses only getInstance();
    // tests build fresh ones to compare against or to reset it.
    User();

    std::string userid;              // sent as "userid" by every signed-in request
    std::string nickname;            // receiver name of the default address
    std::string phone;               // receiver phone of the default address
    std::string addr;                // address detail (house number, street)
    std::string xiaoqu;              // place name of the address; empty: no address yet
    std::string loginField11;        // login reply field 11, kept but not read
    std::string loginField12;        // login reply field 12, kept but not read
    std::string loginField2;         // login reply field 2, kept but not read
    std::string loginField6;         // login reply field 6, kept but not read
    std::string loginField10;        // login reply field 10, kept but not read
    std::string thisrand;            // sign-in value, sent as "thisrand"; never logged
    std::string loginField14;        // login reply field 14, kept but not read
    std::string pos_x;               // x of the address position
    std::string pos_y;               // y of the address position
    int32_t usertype = 1;            // 1 has not applied to be a merchant, 98 has applied
    int32_t applystate = 0;          // merchant review: 1 approved, 2 rejected, else pending
    int32_t cartcount = 0;           // cart count at sign-in, for the home cart badge
    int32_t reserved = -1;           // never filled, never read
    int32_t loginNumber1 = 0;        // login reply field 1, kept but not read
    int32_t loginNumber7 = 0;        // login reply field 7, kept but not read
    int32_t loginNumber8 = 0;        // login reply field 8, kept but not read
    int32_t loginNumber9 = 0;        // login reply field 9, kept but not read
};
