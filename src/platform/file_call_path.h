#pragma once

#include <string>
#include <string_view>

#include "platform/wide_text.h"

namespace sortwick::platform::win {

// The core's path (UTF-8, "\" or "/" between levels) as a wide path for the file calls:
// "/" becomes "\", doubled separators after the root collapse into one, and an absolute
// path gets the "\\?\" prefix, so paths longer than 260 characters work and names are
// taken exactly as given (no trimming of trailing dots or blanks). A separator at the end
// is dropped unless it ends a drive's root.
std::wstring fileCallPath(std::string_view path);

}  // namespace sortwick::platform::win
