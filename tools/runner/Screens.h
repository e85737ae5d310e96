#pragma once
// The screens a runner script can open by name:
//   open NAME [ARG...]    push screen NAME over the running one
// Arguments are blank-separated; "" stands for an empty text. Each screen
// adds one row to the table in Screens.cpp, reading its arguments with
// argText / argInt (a missing argument is "" or 0).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Scene;
}

namespace runner {

using ScreenArgs = std::vector<std::string>;
using ScreenFactory = std::function<std::shared_ptr<eng::Scene>(const ScreenArgs&)>;

const std::map<std::string, ScreenFactory>& screenTable();

// Splits the rest of an "open" line into its name and arguments.
bool parseOpenLine(const std::string& rest, std::string& name, ScreenArgs& args);

std::string argText(const ScreenArgs& args, size_t i);
int argInt(const ScreenArgs& args, size_t i);

}  // namespace runner
