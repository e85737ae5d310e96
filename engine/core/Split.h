// Splitting a text on a separator, the way every reply and stored list is
// read: "a*b*" on "*" gives "a", "b", ""; an empty text gives one empty
// piece; an empty separator adds nothing.
#pragma once

#include <string>
#include <vector>

namespace eng {

// Appends the pieces of `s` between occurrences of `separator` to `out`.
void splitText(const std::string& s, const std::string& separator, std::vector<std::string>& out);

}  // namespace eng
