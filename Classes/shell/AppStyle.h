#pragma once
// The app's palette and shared metrics, each defined once and named for
// what it is; every screen takes its colours and its top bar's height here.
#include "engine/core/Geometry.h"

namespace style {

// Titles, body text, typed text.
inline const eng::Color3 kTextDark(52, 52, 52);
// Secondary text: captions, placeholders, counts, the empty-list notes.
inline const eng::Color3 kTextGrey(134, 134, 134);
// The line struck through a regular price.
inline const eng::Color4 kStrikeLine(134, 134, 134, 255);
inline const eng::Color3 kWhite(255, 255, 255);
// Card accents: a dish's price, a merchant's terms.
inline const eng::Color3 kAccent(255, 100, 78);
// Prices in lists and totals, the city name, the brand red.
inline const eng::Color3 kPriceRed(255, 78, 82);

// The height of every screen's top bar (and of the home and search bars).
constexpr int kTopBarHeight = 116;

// Where the transport finds the home screen and its loading spinner: the
// screen's tag in its scene and the spinner's tag in the screen.
constexpr int kHomeScreenTag = 9988;
constexpr int kHomeSpinnerTag = 981;

}  // namespace style
