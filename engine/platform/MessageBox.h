#pragma once
// The native message box. The desktop shows a real dialog (and prints the
// text); tests install a recorder.
#include <functional>
#include <string>

namespace eng {
namespace msgbox {

using Handler = std::function<void(const std::string& text, const std::string& title)>;

void show(const std::string& text, const std::string& title);
// Replaces the handler; an empty one restores printing to standard output.
void setHandler(Handler h);

}  // namespace msgbox
}  // namespace eng
