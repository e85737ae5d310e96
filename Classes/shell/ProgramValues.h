#pragma once
// The program-wide values every subsystem reads and sets: the sign-in state,
// the cart badge, the current position and city, and the cart lines handed to
// the checkout. Defined with the root screen, in home/MainScene.cpp.
#include <string>
#include <vector>

#include "shell/Veg.h"

// Program-wide values: one run's shared state, defined in MainScene.cpp with
// these initial values and never stored. Main thread only.
extern bool islogined;                  // a user is signed in (User holds the account)
extern int ordercount;                  // the cart badge's number when a cart button is built
extern std::string nowpos_x;            // x of the current position, sent as pos_x
extern std::string nowpos_y;            // y of the current position, sent as pos_y
extern std::string nowposition;         // its place text; empty: none found or picked yet
extern std::string nowcity;             // the city of the home top bar
extern std::vector<Veg> selectedgoods;  // the cart lines handed to the checkout
