#pragma once
// The runner's built-in demo: colour layers, sprites (scaled, rotated,
// faded), labels, a nine-slice, a clipped area and two buttons (one shows a
// message box, one opens a second scene; back returns).
#include <memory>

#include "engine/scene/Node.h"

namespace runner {

std::shared_ptr<eng::Scene> makeDemoScene();

}  // namespace runner
