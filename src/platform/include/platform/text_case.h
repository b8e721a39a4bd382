#pragma once

#include <string>
#include <string_view>

namespace sortwick::platform {

// `text` (UTF-8) in upper case by the platform's own Unicode case mapping, so that "é"
// and "É" match as they do on Windows. Invalid UTF-8 bytes are kept as they are.
std::string upperCase(std::string_view text);

// True when both texts are equal once converted to upper case.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace sortwick::platform
