#pragma once
// The runner's widget gallery: one scene showing every shared bar, dialog
// and card of the app, built from sample records, with sample pictures put
// into the picture cache (or absent). Six phone screens (750 x 1334 design
// units each) are built as on a phone and shown side by side at a third of
// their size, three across and two down; in a headless run the gallery
// draws into a 2250 x 2668 frame, so each screen keeps its phone pixels.
#include <memory>

#include "engine/scene/Node.h"

namespace runner {

// Writes the sample pictures, builds the gallery and runs it (the runner's
// app starter for --gallery).
bool startGallery();

}  // namespace runner
