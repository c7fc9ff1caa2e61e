// JSON text for the program's machine-readable output: the report, the helper's answer and the
// command line's --json output.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text escaped for a JSON string: a quotation mark and a backslash get a backslash before
// them, every byte below 0x20 becomes \u and four hexadecimal digits; other bytes pass unchanged.
std::string JsonEscaped(std::string_view text);

// The same between quotation marks.
inline std::string JsonString(std::string_view text) {
  return "\"" + JsonEscaped(text) + "\"";
}

}  // namespace platform
