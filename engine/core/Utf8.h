#pragma once
// The one UTF-8 decoder: the engine's text drawing and measuring and the
// app's text checks read code points through it, so they agree on what is a
// character.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eng {

// The code point of the valid UTF-8 sequence at s[i] (i < size) and its
// length, or 0 when the bytes there are not one (overlong, a surrogate, above
// U+10FFFF, a stray continuation byte, cut short).
size_t decodeUtf8(std::string_view s, size_t i, uint32_t& cp);

}  // namespace eng
