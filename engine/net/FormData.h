#pragma once
// Reading "application/x-www-form-urlencoded" bodies (the service side of a
// request: the test stub and the desktop stand-in).
#include <optional>
#include <string>

namespace eng {
namespace form {

// '+' becomes a blank, "%XY" its byte; a malformed escape is kept as it is.
std::string decode(const std::string& s);
// The decoded value of `key`; nullopt when the body has no such field.
std::optional<std::string> value(const std::string& body, const std::string& key);

}  // namespace form
}  // namespace eng
